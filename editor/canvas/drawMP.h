// The canvas of the card layout editor: drawing the objects of an object array (a layer's SpotRecords,
// index 0 at the back) with the editor's marks on them.
//
// The objects are drawn by the runtime's own spot drawing (runtime/rendering), so that the layout
// window shows a card as the player does; the editor's differences are handed to it: the layer being
// edited and its colour table, invisible objects shown or not, the gray outline of empty objects
// (the outline mode), the objects open for editing drawn last from their live state, and the text-engine
// records of fields and text graphics taken from the editor's cache instead of being made for every
// drawing. The selection handles, the drawing bounds used for invalidation and the outline regions are
// the editor's own.
//
// Every routine draws into the current port in card coordinates; the caller sets the port and the
// current colour table (::mainglobals.rendering.curclut) first. Main thread only.
#pragma once
#include "editor/core/mainglobalsMP.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"

#include <cstdint>

namespace pellamy {

struct ProjectContext;

// Which empty objects a redraw outlines in gray: a mode's own kind while it is being laid out, none for
// a plain redraw, every kind when the outlines are asked for.
enum OutlineMode : int16_t {
    kOutlineGraphics = 0,
    kOutlineButtons = 1,
    kOutlineFields = 2,
    kOutlineNone = 3,
    kOutlineAll = 4,
};

// A text-engine record (WEReference).
using WERecHandle = uint32_t;

// ---- drawing objects ----

// Every object of the array, back to front, in outline mode 3 (the layer that is not being edited).
void backspot(Handle spots);
// Every object of the array but the one open for editing in it, then the open field, text graphic and
// paint layer of the array (not while a group's members are drawn).
void drawspot(Handle spots);
// One object, dispatched by its style; `mode` is an OutlineMode.
void lowdrawspots(int16_t mode, Handle spots, int16_t index);
// One object for printing or a picture: what the platform draws goes through an offscreen copied with
// a mask of its non-white pixels. Unless printing, an object whose drawing bounds miss `region` is
// skipped.
void lowimagespots(int16_t mode, Handle spots, int16_t index, RgnHandle region);
// The open field, text graphic or paint layer, when it belongs to the array; nothing otherwise.
void drawopenfield(Handle spots);
void drawopengraph(Handle spots);
void drawopenbmap(Handle spots);
// Fat bits: the open paint layer magnified, each pixel a square of kFatScale card pixels, its top-left
// pixel at the card's origin. True while it is shown (a layer open and the magnified view on); `view`
// is then its rectangle, (0, 0) to the layer's height and width times kFatScale, and `source`, when
// asked for, the layer's own rectangle on the card (whose top-left pixel the view's first square shows).
inline constexpr int16_t kFatScale = 8, kFatShift = 3;
bool fatview(Rect* view, Rect* source = nullptr);
// The port's pen transfer mode from an object's mode code.
void penmode(int16_t mode);
// Foreground and background from two indexes of the current colour table (colour screens only).
void setforeback(int16_t fore, int16_t back);
// The colour search of colour masks: white is index 0, every other colour 1; always handled.
bool matchproc(const RGBColor* colour, int32_t* index);
// The rectangle procedure of a port while the layout is printed: a rectangle whose bottom is above its
// top or whose right is left of its left is dropped, any other goes to the standard procedure.
void PdrawMPsanitycheckedrectproc(GrafVerb verb, const Rect* r);
// The slots of the editor's callback table (procsMP.h) that hold the drawing's routines.
inline constexpr int16_t kMatchProcSlot = 7, kSanityCheckedRectSlot = 65;
// A bitmap graphic (style 105) from its pixels: transparent (mode -1) leaves what lies below visible
// through its white pixels.
void LowDrawPaintGrc(SpotRecord* spot);

// The open objects of the layout window: the field, the text graphic and the paint layer being edited
// (index -1 none), each in its object array, with the live record of the field and the graphic
// (OpenObject, editor/core/subsystemsMP.h).
OpenObject& openfield();
OpenObject& opengraph();
OpenObject& openbmap();

// The runtime's current window record made the layout window's for the length of a drawing call (or
// of opening a bitmap for the paint tools), so that the runtime's spot drawing draws the layout
// editor's layers with its differences: the edited layer, invisible objects shown or not, the layers'
// colour tables and the project whose records a drawing routine marks changed. Nested calls share the
// outermost record.
struct CanvasWindow {
    WindRecord saved{};
    Handle windata{};
    CanvasWindow();
    ~CanvasWindow();
    CanvasWindow(const CanvasWindow&) = delete;
    CanvasWindow& operator=(const CanvasWindow&) = delete;
};

// Set while the layout is printed, and while a layer is drawn into a picture.
void setprinting(int16_t on);
void setpicturecapture(int16_t on);

// ---- bounds, outlines and handles ----

// The all-zero rectangle.
inline constexpr Rect kNoRect{0, 0, 0, 0};
// The drawing bounds of one object (kNoRect for none).
void lowcalc(const SpotRecord* spot, Rect* out);
// The drawing bounds of object `index` (kNoRect for an invalid array or index).
void calcspot(Handle spots, int16_t index, Rect* out);
// The union of the drawing bounds of the unselected (which 0), selected (1) or all (2) objects;
// (32767, 32767, -32768, -32768) when none is included.
void calcbounds(Handle spots, Rect* out, int16_t which);
// Invalidates the object's drawing bounds grown by 3 on every side in the current port's window.
void invalspot(Handle spots, int16_t index);
// A new region with the object's outline (the caller disposes it); null for a style without one.
void getrgnfromspot(const SpotRecord* spot, RgnHandle* out);
// One 5 x 5 handle centred on the point, black or gray, in exclusive-or.
void drawknob(Point where, int16_t gray);
// The handles of one object by its select word; drawn a second time they are gone.
void drawhand(Handle spots, int16_t index);
// drawhand of every object that is not locked (while objects are dragged).
void drawuact(Handle spots);
// The modes of hilitespot.
inline constexpr int16_t kHiliteSelectAll = 0, kHiliteDeselectAll = 1, kHiliteRedraw = 2;
// Selects (0), deselects (1) or redraws the handles of (2) every object of the array; with `inval`
// non-zero the handles' area is invalidated instead of drawn.
void hilitespot(Handle spots, int16_t mode, int16_t inval);
// The theme edit-text frame of the rectangle, its inside untouched.
void myDrawThemeEditTextFrame(const Rect* r, bool active);

// ---- fields and the cache of text-engine records ----

// One entry of the cache (a handle of them in the layout window's data, `fieldcache`).
struct WeqEntry {
    Handle spots;
    int32_t id;
    WERecHandle record;
};
// The valid cached record of the object of that id (stale entries met are deleted), or 0.
WERecHandle weqgetbyid(Handle spots, int32_t id);
WERecHandle weqgetbynum(Handle spots, int16_t index);
WERecHandle getwe(Handle spots, int16_t index);
// Caches a record of a field or text graphic: 1 when the array is neither the card's nor the
// background's (nothing cached), else 0.
int16_t weqput(Handle spots, const SpotRecord* spot, WERecHandle record);
// Disposes the cached record of the object and removes its entry; 0.
int16_t weqcut(Handle spots, const SpotRecord* spot);
// Disposes every valid record of the cache and empties it (the handle stays).
void weqclean(Handle cache);
// Disposes every valid record and the cache's handle; the last memory error.
int16_t weqdump(Handle cache);
// The number of records the canvas made for fields and text graphics since start: what tests of the
// cache compare.
int32_t weqmadecount();
// The cached record of a plain or scrolling field (300, 301), made when missing.
WERecHandle westupidestext(Handle spots, int16_t index);
// The cached record of a list field (302, 303) or a text graphic (106), made when missing.
WERecHandle westupidatext(Handle spots, int16_t index);
// Draws a field (the copy `spot` of object `index`) in the outline mode.
void LowDrawField(SpotRecord* spot, int16_t mode, Handle spots, int16_t index);
// A scrolling field's scroll bars, drawn without a live control.
void wefakecontrol(SpotRecord* spot, WERecHandle record);
// The table set-up of a list field's record, and its removal.
void initable(const SpotRecord* spot, WERecHandle record);
void detable(WERecHandle record);
// The current port's font, size and face set to those of the record's style run at the offset (the
// port's own where the record says none).
void textstyleat(int32_t offset, WERecHandle record);
// The "columnPad" (12 when absent) and "columnWidth" (0 when absent) of a table field, 0 to 32767.
int16_t getColumnPad(const SpotRecord* spot);
int16_t getColumnFixedWidth(const SpotRecord* spot);
// Rows, columns and the widest cell (in the port's font) of a tab-separated text; outputs may be null.
void calcols(const uint8_t* text, int32_t length, int32_t* rows, int32_t* columns, int16_t* widest);
void WERemoveColumnCount(WERecHandle record);
// The text engine scrolled a record by itself (the caret kept in view): when it is the open field's,
// the field keeps the new scroll and its area is drawn again.
void fieldscrolled(WERecHandle record);

// ---- button titles and icons ----

// A rectangle or polygon button's title and icon inside its shape.
void buttoname(SpotRecord* spot);
// The project's 'ICON' (128 bytes), 'icns' data and colour icon of the id: 1 when found, 0 otherwise.
int16_t lowicon(ProjectContext* project, int32_t id, uint8_t* buffer);
int16_t lowicns(ProjectContext* project, int32_t id, Handle* out);
int16_t lowcicon(ProjectContext* project, int32_t id, Handle* out);
// A colour icon from stored 'cicn' data: 1, or 0 and a null handle.
int16_t handtocicon(Handle data, Handle* out);

// ---- pen settings of the selection ----

// The setting codes of setspotpen.
inline constexpr int16_t kPenLinePattern = 1, kPenFillPattern = 2, kPenLineFore = 3, kPenFillFore = 4,
                         kPenLineBack = 5, kPenFillBack = 6, kPenLineSize = 7;
// The current pen settings read back from the frontmost selected object (or the colour of the text
// being edited).
void getspotpen(Handle spots);
// One current setting applied to every selected object (or the text being edited).
void setspotpen(Handle spots, int16_t code);

}  // namespace pellamy
