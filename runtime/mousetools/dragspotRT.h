// Moving spots with the selection tools and the outlines shown while spots are moved or resized:
// `dragspot` follows the pointer while the button is down, shows where the selected spots of one list
// would go and moves them when it comes up; `dragutil` draws the outlines of the selected, unlocked
// spots at the pointer's travel; `displayspot` draws one spot's outline as if its bounds were a given
// rectangle, by the spot's style; `hyperdrag` is the click of the tools bound to one spot kind: it
// selects the frontmost spot of that kind under the point and reports a double click or drags it.
//
// Outlines are drawn with the pen the tool dispatcher set (1 by 1, the grey pattern, pattern
// exclusive-or), so drawing one twice removes it. `shiftpoint` is the straight-line rule the drags
// share: with the shift key down the pointer keeps to the horizontal or the vertical through the
// anchor. The pointer and the button are read through mousestateRT.h. Main thread only.
#pragma once
#include "runtime/mousetools/createRT.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

// What dragspot answers when the selection was moved.
inline constexpr int16_t kDragMoved = -1;
// The kind hyperdrag and hyperclick take for "every kind of spot".
inline constexpr int16_t kAnySpotKind = 4;

// Drags the selected spots of the list from `start`, the click on entry `index`: "pointerDown" to that
// spot first (its non-zero result is answered). kDragMoved when the spots were moved, 0 when nothing
// moved or a drop during the click took over. Locked spots stay where they are but are redrawn.
int16_t dragspot(Handle list, int16_t index, Point start);
// The outline of every selected, unlocked spot of the list moved by current minus start.
void dragutil(Handle list, Point start, Point current);
// The outline of entry `index` as if its bounds were `r`; a hidden spot is skipped unless the window
// shows invisible objects, and a style without an outline draws nothing.
void displayspot(Handle list, int16_t index, const Rect* r);
// The frontmost spot of the kind (kAnySpotKind: any) under the point, selected and its knobs drawn,
// then its double-click message or the drag and its drag message. *found tells whether there was one;
// the result of what was done (0 when nothing was found or nothing moved).
int16_t hyperdrag(Handle list, int16_t kind, Point where, int16_t* found);
// The rubber-band pen: 1 by 1, the grey pattern, pattern exclusive-or. Painting knobs leaves the pen
// black, so every tracking loop sets it again before its first outline.
void xorpen();
// The current card window redrawn over `area` (grown by the knobs' reach) and shown, then the knobs of
// the list's selected spots painted again, since the redraw wipes them.
void redrawspots(Handle list, const Rect* area);
