// The card drawing and the card windows as the commands, functions and property setters call them: a
// spot's drawn extent, the re-fit of a spot into a new rectangle and an arc's bounding box, a spot's
// outline and hit test (the rendering); selecting and deselecting spots and painting their knobs; the
// live controls, lists, cached renderings and colours of spots, the colour table of a card, the text
// graphic's height, and the queued visual effects; redrawing part or all of a card window or every one,
// re-applying a window's frame after its style or flags changed, moving and sizing an open card window,
// showing or hiding one, the palettes' transparency and the offscreen buffer's size and depth; the tool
// tip and the object cursor (the shell).
//
// Every call is the implementation's to give. The player installs the shell's; until then the
// not-available one (seams_pending.h) answers: every extent is the spot's bounds, a re-fit only writes
// the new bounds, the arc box is the oval, deselecting clears the select words, nothing is hit, a
// spot has no outline (a nil region), a colour table answers kErrWindowsNotAvailable, a list mode
// answers the flag asked for, no control is measured or rebuilt, the offscreen buffer refuses a size
// and keeps its depth, and the other calls do nothing. Spot lists are handles of 98-byte spot
// records. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

struct ObjectDescriptor;
struct WindRecord;

// What magicrebuild did.
inline constexpr int16_t kMagicNotRebuilt = 0, kMagicItemsReplaced = 1, kMagicBuiltAt = 2;

class DrawSeam {
  public:
    virtual ~DrawSeam() = default;

    // ---- spot geometry ----
    // The drawn extent of entry `index` (its bounds plus its shadow, pen and focus ring); the zero
    // rectangle for an absent list or entry.
    virtual void calcspot(Handle list, int16_t index, Rect* out) = 0;
    // Re-fits the entry to the new rectangle with everything that hangs on it (polygon points, line
    // ends, an arc's oval, a bitmap's pixels with scale 1, a group's members) and writes it back.
    virtual void mapspot(Handle list, int16_t index, Rect* newrect, int16_t scale) = 0;
    // The bounding box of the wedge of the oval from start over arc degrees.
    virtual void arcbounds(const Rect* oval, int16_t start, int16_t arc, Rect* out) = 0;
    // A new region (the caller's) of the outline of a 98-byte spot record: the area unlock screen using
    // a spot shows the card in.
    virtual RgnHandle spotregion(const uint8_t* spot) = 0;
    // The hit test of entry `index` (from 0) at a point in the card window's content coordinates: 1 on
    // a hit.
    virtual int16_t spothit(Handle spots, int16_t index, Point p) = 0;

    // ---- selection ----
    // Marks entry `index` selected (no drawing).
    virtual void selone(Handle list, int16_t index) = 0;
    // kHiliteSelect selects the unselected entries, kHiliteDeselect deselects the selected ones and
    // kHiliteRepaint repaints the selected ones' knobs, painting with paint set.
    virtual void hilitespot(Handle list, int16_t mode, int16_t paint) = 0;
    // Paints (exclusive-or) the knobs of entry `index` of the list, or with a nil list those of every
    // selected spot of the record's background and card, in the record's window, when it is the current
    // card window and knobs show under its tool: what a redraw that wiped them calls.
    virtual void paintknobs(const WindRecord* record, Handle list, int16_t index) = 0;

    // ---- what hangs on spots ----
    // Disposes of the live controls the descriptor names and redraws the object (`all`: every control,
    // else tabs and pop-up menus): 0, or the pen level of a hidden pen.
    virtual int16_t lowflush(const ObjectDescriptor* desc, bool all) = 0;
    // Drops the cached PDF renderings of a spot list, keeping its entry.
    virtual void pdqclean(Handle list) = 0;
    // Remaps the colour indexes of the bitmaps of entries [first, end) from the colour table `from` to
    // the table `to`.
    virtual void remapcolors(Handle spots, int16_t first, int16_t end, Handle from, Handle to) = 0;
    // Plays the queued visual effects in the current card window: what unlock screen with visual does
    // before the card is redrawn.
    virtual void draweffect(int16_t grow, RgnHandle area) = 0;
    // Gives the card or background the descriptor names the colour table of the id: its spots'
    // colours remapped, the id stored, an open window drawn again. 0; 2 for another kind of object.
    virtual int16_t applyclut(ObjectDescriptor* desc, int32_t id) = 0;
    // Switches a field spot's list on (the style set, a fresh list) or off (its list disposed): the
    // flag; nothing for other spots.
    virtual int16_t listmode(uint8_t* spot, bool on, int16_t style) = 0;
    // The width the spot's control wants in its text font and size: false when the descriptor names no
    // spot of a live window or no control can be made.
    virtual bool controlwidth(const ObjectDescriptor* desc, int16_t* width) = 0;
    // Rebuilds the live control of the spot after its items or settings changed: kMagicNotRebuilt,
    // kMagicItemsReplaced, or kMagicBuiltAt with *bounds where the control was placed.
    virtual int16_t magicrebuild(const ObjectDescriptor* desc, Rect* bounds) = 0;
    // Makes the text graphic being edited as high as its text; nothing when none is open.
    virtual void calgraphrect() = 0;

    // ---- card windows ----
    // Redraws the record's open window: whole (area nullptr) or the local rectangle grown by 4 pixels.
    virtual void drawedit(const WindRecord* record, const Rect* area) = 0;
    // Re-applies the record's style and flags to its open window, keeping the scroll bars' values, and
    // redraws the frame and the card.
    virtual void resetwindow(const WindRecord* record) = 0;
    // Limits a window's content rectangle to the offscreen buffer and to the record's background.
    virtual void limitwindowrect(const WindRecord* record, Rect* rect) = 0;
    // Moves and sizes the record's open window to the global content rectangle and redraws it.
    virtual void movewindow(const WindRecord* record, const Rect* rect) = 0;
    // Shows or hides the record's open window, keeping its latent visibility; a window that comes to
    // be shown is redrawn whole.
    virtual void showwindow(const WindRecord* record, int16_t show) = 0;
    // Starts or stops the idle animation of every window's live controls as idleControls and each
    // window's dontIdleControls say.
    virtual void setcontrolidleall() = 0;
    // Replaces the record's open window by a new one at the same card, so that a style or flag that a
    // window takes only when it is made shows: in the old one's place in the order, shown as it was, no
    // open or close messages sent. `restyled`: the new content rectangle goes into the window record.
    // 0 or the answer of opening the card again.
    virtual int16_t rebuildwindow(const WindRecord* record, int16_t restyled) = 0;
    // Redraws every card window.
    virtual void draweditall() = 0;
    // Applies the palette transparency to the palette windows.
    virtual void checkpalettealpha() = 0;
    // Fits every card window into the offscreen buffer's bounds.
    virtual void fitwindows() = 0;
    // The offscreen buffer resized to the rectangle: 1 when refused (its old size kept), 0 when done.
    virtual int16_t setoffscreensize(const Rect* r) = 0;
    // The offscreen buffer made of the depth: 1 when it has it now, 0 when nothing changed.
    virtual int16_t changeoffscreendepth(int16_t depth) = 0;

    // ---- the mouse over card windows ----
    // Takes down the tool tip shown.
    virtual void cleartooltip() = 0;
    // Looks the object cursor up again (with atom_set: after the cursor properties changed).
    virtual void objectcursor(int16_t atom) = 0;
};

// The installed drawing (mainglobals.seams.draw), else the not-available one.
DrawSeam& drawseam();
