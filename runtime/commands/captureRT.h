// The capture command: a picture of the screen or of windows of any program (the bridge's screen
// services, runtime/cocoabridge/screencaptureRT.h), stored in a file (PICT, PNG, JPEG or TIFF) or as the
// picture data of an image spot; and `clampRect`, which moves a rectangle inside bounds. Main thread
// only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// "capture display|screen [N] [from P to P] | window (id list L | id N | N | NAME) | all windows|displays
// [of application NAME] [without frame] [to [the] pictData of OBJECT | to [FORMAT] file PATH]": 0 or a
// script error. 124 when there is no screen to take (no X display); a capture that gives no picture
// stores nothing and answers 0, the result saying that nothing was captured, and a picture whose file
// cannot be written answers 0 with the result saying so.
int16_t comcapture(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// Moves the rectangle without changing its size into the bounds: its left and top edges first, then
// its right and bottom, so the left and top win when it is larger than the bounds.
void clampRect(Rect* r, const Rect* bounds);
