// Resizing a spot by one of its four corner knobs with the pointer tool (`resizespot`): the opposite
// corner stays where it is, the grabbed corner follows the pointer (keeping its distance to it) and a
// rubber-band outline shows the new rectangle until the button comes up; the spot then takes the
// rectangle and gets its resize message. `procon` keeps the proportions with the command and shift keys
// or locks the movement to one axis with the shift key alone. Native controls keep their natural
// sizes: progress, indeterminate and relevance bars, pop-ups, combo boxes and search fields their
// height; scroll bars their thickness across; disclosure buttons and triangles, little and chasing
// arrows and segmented controls never grow past it (a pop-up, combo box, search field or segmented
// control is measured on its live control). Main thread only.
#pragma once
#include "runtime/mousetools/createRT.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

// The corners, as the knob hit test numbers them.
inline constexpr int16_t kCornerTopLeft = 1, kCornerTopRight = 2, kCornerBottomRight = 3,
                         kCornerBottomLeft = 4;

// Resizes entry `index` of the list by the corner grabbed at `start`; the result of the resize message.
int16_t resizespot(Handle list, int16_t index, Point start, int16_t corner);
