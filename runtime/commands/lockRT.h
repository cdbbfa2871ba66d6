// The lock and unlock commands (`comlock`, `comunlock`): messages, error dialogs and the nesting screen
// lock of the current card window, kept as the hidden depth of its port's pen. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t comlock(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// unlock screen [now] [with [visual [effect]] words...]: the effect words are read past and the card
// is shown at once when the last level goes; "using AREA" plays the queued effects into the area
// alone (unlockusing).
int16_t comunlock(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// Removes one level of the current card window's screen lock (every level with `all`); when that
// unlocks it, the card is redrawn whole. 0 when unlocked (or it was not locked), else the depth left.
int16_t unlockwindow(int16_t all);
