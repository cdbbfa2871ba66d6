// The show and hide commands (`comshow`, `comhide`) for buttons, fields, graphics and open windows
// (shown "at" a point too), group outlines, the selection's knobs, going through cards, the menu bar,
// the message box and the about box; the display command (`comdisplay`) that shows the about box; and
// the visual command (`comvisi`) with the effect clause (`scanvisi`) that queues an effect for the next
// card change. Show and hide controllers reach the movies through the media seam; there are no help
// balloons. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t comshow(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comhide(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// display [the] about [box | window]: the about box with the program's name, version and credits (and
// a standalone's copyright); 2 without "about", 19 for a word left.
int16_t comdisplay(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// Closes every about box.
void hideabout();

// Goes to the next card `count` times (nothing below 1), stopping at a click, which sets *clicked (its
// mouse events discarded). 0 when the steps were done or a click stopped them, 48 when the user
// aborted, or the go's error for a failed step.
int16_t showutil(int32_t count, bool* clicked);

// Queues a visual effect for the next card change: the name text (the queue owns it), the speed and the
// image. A queue already full drops it. 0.
int16_t pusheffect(Handle name, int16_t speed, int16_t image);
// The effect clause at the atom (its name, then [very] fast/slow, "for" or "wait" ticks, "to" an image):
// queued; 0, 2 for a word it does not take, or the evaluation's error.
int16_t scanvisi(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comvisi(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
