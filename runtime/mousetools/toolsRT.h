// The mouse tools: the mouse-down dispatcher by the current card window's tool (`handletools`). The
// browse tool hit-tests the spots under the click (the card's from its last entry, then the
// background's), opens an unlocked text field and places its caret, and otherwise sends the click's
// messages to the spot hit, or to the card when none is: "mouseDown", "mouseStillDown" while the
// button is held, then "mouseUp" when it is released over the same spot (or inside the card window
// for the card) and "mouseRelease" when it is not. The object, creation and paint tools come later:
// their clicks do nothing yet. Main thread only; no state.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>

// A click at `start` (card coordinates of the current card window); `now` is the same point and
// `flag` 0. The result of the last message sent (-991 when a handler went to another card or window),
// 0 when none was sent.
int16_t handletools(Point start, Point now, int16_t flag);
