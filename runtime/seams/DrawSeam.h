// The card drawing and the card windows as the property setters call them: a spot's drawn extent, the
// re-fit of a spot into a new rectangle and an arc's bounding box (the rendering); deselecting the spots
// of a list; redrawing part or all of a card window, re-applying a window's frame after its style or
// flags changed, moving and sizing an open card window, and showing or hiding one (the shell).
//
// Every call is the implementation's to give. The player installs the shell's; until then the
// not-available one (seams_pending.h) answers: every extent is the spot's bounds, a re-fit only writes
// the new bounds, the arc box is the oval, and the window calls do nothing. Spot lists are handles of
// 98-byte spot records. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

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
    // Mode 1 deselects every selected entry of the list (painting off its knobs with paint set).
    virtual void hilitespot(Handle list, int16_t mode, int16_t paint) = 0;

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
};

// The installed drawing (mainglobals.seams.draw), else the not-available one.
DrawSeam& drawseam();
