// The card drawing and the card windows as the commands, functions and property setters call them: a
// spot's drawn extent, the re-fit of a spot into a new rectangle and an arc's bounding box, a spot's
// outline and hit test (the rendering); selecting and deselecting spots and painting their knobs; the
// live controls, cached renderings and colours of spots, and the queued visual effects; redrawing part
// or all of a card window, re-applying a window's frame after its style or flags changed, moving and
// sizing an open card window, and showing or hiding one (the shell).
//
// Every call is the implementation's to give. The player installs the shell's; until then the
// not-available one (seams_pending.h) answers: every extent is the spot's bounds, a re-fit only writes
// the new bounds, the arc box is the oval, deselecting clears the select words, nothing is hit, a
// spot has no outline (a nil region), and the other calls do nothing. Spot lists are handles of 98-byte spot
// records. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

struct ObjectDescriptor;
struct WindRecord;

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
};

// The installed drawing (mainglobals.seams.draw), else the not-available one.
DrawSeam& drawseam();
