// The card layout window's records: each layout window's private data (LayoutEditorData, in a handle
// its DeskEntry holds), its modes, tools and guide-line styles, and the pen and text settings the
// creation tools, the paint tools and the drop handlers read. They sit with the editor's global record
// because the layout code keeps the loaded window's copy there (EditorLayoutState, subsystemsMP.h);
// the code that works on them is editor/layout (peditMP.h).
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

struct CGContext;

namespace pellamy {

struct ProjectContext;

// What the layout window lays out: its mode chooses the palette, the tools and the click routine.
enum LayoutMode : int16_t {
    kModeGraphics = 3,
    kModePaint = 4,
    kModeFields = 5,
    kModeButtons = 6,
    kModeIndicators = 7,
};
inline constexpr int16_t kFirstLayoutMode = kModeGraphics, kLastLayoutMode = kModeIndicators;

// The palette slot chosen: 0 the mode slot, 1 the selection arrow in every mode, then the mode's tools.
using LayoutTool = int16_t;
inline constexpr LayoutTool kToolNone = 0, kToolArrow = 1;

// The edited layer, how the other layer is shown, hidden objects, the crosshair (LayoutEditorData).
inline constexpr int16_t kLayerBackground = 1, kLayerCard = -9;
inline constexpr int16_t kOtherHidden = 9, kOtherDimmed = 10, kOtherShown = 11;
inline constexpr int16_t kShowHidden = 13, kFlagOff = -10, kCrosshairOn = 14;

// The pen and fill settings of new objects and the paint tools, shown in the fill and pen swatches.
// Pattern index kNoPattern is no pen or no fill; colour indexes select entries of the colour table.
inline constexpr int16_t kNoPattern = 63;
struct LayoutPenState {
    int16_t penpattern = 0;
    int16_t fillpattern = 0;
    int16_t penfore = 0, fillfore = 0;
    int16_t penback = 0, fillback = 0;
    int16_t pensize = 1;  // 1 to 8
    int16_t brush = 0;
    Handle patterns{};  // the project's pattern table (from the head record)
    Handle clut{};      // the colour table of the layer being edited
    Handle brushes{};   // the project's brush table (from the head record)
};

// The text attributes of the selection and of new text objects.
struct TextAttributeState {
    int16_t mask = 0;  // which of the attributes below are uniform over the selection
    int16_t font = 0, size = 0, style = 0, align = 0;
    int16_t lineheight = -1;  // -1: the natural height
    int16_t sizestep = 0;
};

// One guide line's stroke, and the dash of the inactive lines (either length 0: solid).
struct GuideLineStyle {
    float width = 0, red = 0, green = 0, blue = 0, alpha = 0;
};
struct GuideDash {
    float first = 0, second = 0;
    int16_t phase = 0;
};
struct GuideSettings {
    GuideLineStyle centeractive{}, centerinactive{};
    GuideDash centerdash{};
    GuideLineStyle edgeactive{}, edgeinactive{};
    GuideDash edgedash{};
    GuideLineStyle textactive{}, textinactive{};
    GuideDash textdash{};
};

// The open fill or pen panel: its window, the port to return to, the panel's port, its offscreen
// world, the saved world and device, the locked pixel map.
struct LayoutPanelState {
    WindowRef window = 0;
    uint32_t returnport = 0, panelport = 0, world = 0, savedworld = 0, saveddevice = 0, pixmap = 0;
};

// The private data of one layout window. The window record id, card id and background id sit at the
// offsets haswind and the window path compare (windowsMP.h, checked in peditMP.h).
struct LayoutEditorData {
    int16_t layer = 0;       // kLayerBackground or kLayerCard
    int16_t mode = 0;        // a LayoutMode
    int16_t otherview = 0;   // kOtherHidden, kOtherDimmed, kOtherShown
    int16_t showhidden = 0;  // kShowHidden, or kFlagOff: objects whose visible flag is clear are absent
    LayoutTool tool = 0;
    int16_t reloadback = 0;  // activation gives the background's fields the card's texts again
    int32_t windrecord = 0;  // record id of the project window
    int32_t windnumber = 0;  // as the opener shows it; kept, not used
    WindowRef opener = 0;    // the card browser that receives forwarded requests
    int32_t cardid = 0;
    int32_t cardnumber = 0;
    Handle cardrecord{};  // held CardObject
    Handle cardspots{};   // its spot list
    Handle cardclut{};    // colour mode only
    int32_t backid = 0;
    int32_t backnumber = 0;
    Handle backrecord{};  // held BackObject
    Handle backspots{};
    Handle backclut{};
    int32_t layerid = 0;                    // record id of the edited layer
    Handle layerspots{};                    // spot list of the edited layer: every object command works on it
    int16_t cardwidth = 0, cardheight = 0;  // from the background record
    uint32_t hbar = 0, vbar = 0;            // live scroll bars (ControlRef)
    LayoutPenState savedpen{};
    TextAttributeState savedtext{};
    Handle colourpict{}, patternpict{}, pensizepict{};  // the panels' grids (PicHandle)
    Handle fieldcache{};
    LayoutPanelState panel{};
    WindowRef overlay = 0;
    CGContext* overlayctx = nullptr;
    int16_t crosshair = 0;  // kCrosshairOn or kFlagOff
    GuideSettings guides{};
};

// The layout windows that show the field and the text graphic being typed into in place (at most one
// of each over all layout windows). Which object is open, its spot list and its live text-engine
// record are the canvas's open objects (openfield, opengraph, openbmap: editor/canvas/drawMP.h).
struct InPlaceEditState {
    WindowRef fieldwindow = 0, graphwindow = 0;
};

// The open field's scroll bars (peditMP_fieldbars.h): the bounds the last recalculation measured for
// paging and for keeping the caret in view, the bars while they are shown (ControlRef, 0 when parked),
// and whether the text engine is tracking a click in the field.
struct FieldBarState {
    int32_t pintop = 0, pinbot = 0, pinleft = 0, pinright = 0;
    uint32_t globcontrolV = 0, globcontrolH = 0;
    int16_t tracking = 0;
};

// A request to forward to the browser that shows an object (message 28): target 1 the card browser,
// 2 the menu editor, 0 none; the two values are handed on unchanged.
struct LayoutReveal {
    int16_t target = 0;
    int32_t firstid = 0;
    int32_t secondid = 0;
};

// editor/layout's state: the loaded layout window (its DeskEntry's fields and the mirror of its data),
// the requests pending until runedit ends, and the current pen and text settings.
struct EditorLayoutState {
    int16_t kind = 0;  // the loaded DeskEntry
    WindowRef window = 0;
    Handle data{};
    ProjectContext* project = nullptr;
    LayoutEditorData mirror{};
    LayoutReveal mom{};
    int16_t cycle = 0;  // kCycleFirst to kCycleLast while a card change is pending
    LayoutPenState pen{};
    TextAttributeState textattrs{};
    // The palette's tool tip: its window and the window it belongs to, its slot and mode (-1 none), the
    // tick it was made at plus 30, the slot rectangle it belongs to; the card point of the last guides.
    WindowRef toolwind = 0, toolparentwind = 0;
    int16_t tipitem = -1, tipmode = -1;
    uint32_t tooltick = 0;
    Rect lastoolrect{};
    Point oldloc{};
    // The paint mode's hint that the first drag makes the bitmap's frame was shown since the mode was
    // last chosen.
    bool painthinted = false;
    // The fill and pen panel: its window, the cell marked last ((-10, -10, -10, -10) none), the tick of
    // that mark, 1 when no cell is marked, the cell of the last tip (-1 none), the panel's tip and the
    // tick it was made at, and 1 while a shift-click keeps the panel open.
    WindowRef overlaywd = 0;
    Rect sr{-10, -10, -10, -10};
    uint32_t lastime = 0;
    int16_t blinkonoff = 1;
    int16_t lastindex = -1;
    WindowRef paneltip = 0;
    uint32_t paneltick = 0;
    int16_t panelopen = 0;
    // The find-objects dialog's last choices: the kinds (1 graphics, 2 bitmaps, 4 buttons, 8 fields; 0
    // all), the search kind (7 to 12; 0 the first) and the text.
    int16_t objectype = 0, searchtype = 0;
    uint8_t searchstring[256] = {};
    // Drops from other programs: the window that receives them, whether every item of the drag is
    // acceptable (decided as it enters a window), whether it carries an image file, the card point of the
    // top-left corner of the first object the last drop made, and the hilited window.
    WindowRef droptarget = 0;
    int16_t canaccept = 0;
    int16_t hasimagefile = 0;
    Point refloc{};
    WindowRef dragwindow = 0;
    // The open field and text graphic (peditMP_inplace.h).
    InPlaceEditState inplace{};
    FieldBarState fieldbars{};
    // The single-level undo of objects and paint pixels (peditMP_edit.h): deep copies of the layer's
    // objects before the last edit, the painted bitmap's pixels before the last paint edit, the undo
    // state (kUndoNone, kUndoSaved, or kept for a run of typed keys or nudges), the windows whose edits
    // they belong to, and for each whether the last Undo has been done (the next one swaps back).
    Handle undocopy{};
    Handle paintundobits{};
    int16_t undostate = 0;
    WindowRef undowindow = 0, paintundowindow = 0;
    int16_t undophase = 0, paintundophase = 0;
    // The object clipboard: deep copies of the objects last cut or copied or made from a picture on the
    // system clipboard, the colour table (2064 bytes) that goes with their colour indexes, and whether
    // that table came from the picture (1) or from a layer (0).
    Handle objectclip{};
    Handle clipclut{};
    int16_t clipfrompicture = 0;
    // Duplicate's step: its distances, the centre (v, h) of the selection duplicated last, and whether
    // they hold (cleared whenever the selection is replaced, and when a layout window opens).
    int16_t dupdh = 5, dupdv = 5;
    Point dupcentre{};
    int16_t dupvalid = 0;
    // The scale dialog's last choices: the radio items of the two factors (0 before the first use) and
    // the texts of the two custom percentages.
    int16_t hrad = 0, vrad = 0;
    uint8_t hstr[32] = {}, vstr[32] = {};
    // The object rectangle dialog's last anchor item (0 before the first use).
    int16_t rectanchor = 0;
    // The double-click test of the selection arrow: the card point and the time of the last click.
    Point lastclick{-32768, -32768};
    uint32_t lastclicktime = 0;
};

}  // namespace pellamy
