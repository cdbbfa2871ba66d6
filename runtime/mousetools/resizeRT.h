// Resizing a spot by one of its four corner knobs with the pointer tool (`resizespot`): the opposite
// corner stays where it is, the grabbed corner follows the pointer (keeping its distance to it) and a
// rubber-band outline shows the new rectangle until the button comes up; the spot then takes the
// rectangle and gets its resize message. `procon` keeps the proportions with the command and shift keys
// or locks the movement to one axis with the shift key alone. Native progress and indeterminate bars
// keep their natural height and chasing arrows never grow past their natural size. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

// The corners, as the knob hit test numbers them.
inline constexpr int16_t kCornerTopLeft = 1, kCornerTopRight = 2, kCornerBottomRight = 3,
                         kCornerBottomLeft = 4;

// Resizes entry `index` of the list by the corner grabbed at `start`; the result of the resize message.
int16_t resizespot(Handle list, int16_t index, Point start, int16_t corner);
// The proportion rule of a resize from the fixed corner `fixed` with the corner `grabbed` at the start:
// with command and shift held the pointer is moved so that the rectangle keeps its proportions; with
// shift alone the first move decides an axis (*axis 1 vertical, 2 horizontal; 0 undecided) and the
// pointer keeps to it. A rectangle without width or height keeps the pointer as it is.
void procon(Point fixed, Point grabbed, Point* pointer, int16_t* axis);
