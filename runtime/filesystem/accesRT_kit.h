// What the picture-sequence, film and poof commands share (accesRT.h): reading their operands and the
// speed words, and the result text.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// "fast", "slow", "slowly", "very fast" or "very slow" at the atom: the delay in ticks and the words
// taken. Error 2 for any other word, and for "very" without "fast" or "slow".
int16_t speedword(Atom* atom, const uint8_t* text, int32_t* delay, int32_t* used);
// The words that say how a sequence or film ends, two atoms from the atom: "keep pict" sets *keep,
// "until click" *click, and "until mouse" *click and *mouse. Error 2 for another word after "keep" or
// "until".
int16_t endingwords(Atom* atom, const uint8_t* text, bool* keep, bool* click, bool* mouse);
// The result text emptied.
void clearresulttext();
// Black foreground and white background in the current port, as copies of pixels want them.
void blackonwhite();
