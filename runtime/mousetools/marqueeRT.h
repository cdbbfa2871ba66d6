// The marquee selection of the pointer tool (`gatherspot`): a drag from empty card space draws a
// rubber-band rectangle from the start point to the pointer, and on release the spots of the list that
// lie wholly inside it (strictly, on all four sides) are selected; without the shift key every other
// spot of the list is deselected first, with it each spot inside changes its selection. The frame is
// drawn with the dispatcher's exclusive-or pen, so drawing it again removes it. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

// The marquee from `start` over the list; the selection words change, the knobs are painted.
void gatherspot(Handle list, Point start);

// Reshaping a selected graphic by one of its knobs, with the pointer followed while the button is down
// and the new geometry stored (and the spot redrawn) at the release; the caller sends the resize
// message. `sizeline` moves one end of a line (1 the start, 2 the end) against the other, straight with
// the shift key; the moved end is stored as the start. `sizepoly` moves one point of a polygon.
// `rotspot` turns a polygon about the middle of its bounds by the pointer's angle. `shapearc` changes
// an arc's start angle (1) or end angle (2), its direction following the pointer round the oval.
void sizeline(Handle list, int16_t index, int16_t end);
void sizepoly(Handle list, int16_t index, Point start, int16_t point);
void rotspot(Handle list, int16_t index, Point start);
void shapearc(Handle list, int16_t index, Point start, int16_t handle);
// The signed extent of the arc of the oval from s to e in the direction it has been dragged (reset: start
// clockwise), flipping the direction when the extent jumps by more than 90 degrees; the arc is framed.
int16_t arcutil(const Rect* oval, int16_t s, int16_t e, int16_t reset);
