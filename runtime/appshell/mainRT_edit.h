// The card window's run routine and its drawing.
//
// `runedit` takes one step of a card window (kStep...): redraw, click, resize, idle, key, cursor.
// `drawedit` draws the record's card into the window's own backing surface; the shared offscreen
// buffer is not used for redraws. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Windows.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

inline constexpr int16_t kStepRedraw = 0, kStepClick = 1, kStepResize = 2, kStepIdle = 3, kStepKey = 4,
                         kStepCursor = 5;

// The card window's run routine.
int16_t runedit(int16_t step, int32_t value, WindowRef window);

// Draws the record's card into its window's surface inside `area` (local; nullptr for the whole
// window) and shows that part on the screen.
void drawedit(const WindRecord* record, const Rect* area);
// How many card redraws (drawedit calls) have run, and the last area drawn: for tests.
int32_t drawcount();
Rect lastdrawnarea();
