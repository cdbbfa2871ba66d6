// The built-in functions of exactly one argument (`funsing`): case and trimming, lengths and
// characters, digests and encodings, compression, paths, tests, the running handler's parameters,
// random numbers, the instrument names and the evaluation of a text as an expression.
//
// The argument is read once in one of the call forms "the F of x", "F of x" and "F(x)"; isControl and
// projectPath take an object reference there. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t funsing(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);

// Base64 with the standard alphabet and "=" padding, no line breaks. The decoder skips white space and
// stops at "=" or at the first byte outside the alphabet.
void base64encode(const uint8_t* bytes, int32_t length, uint8_t* out);    // 4 * ceil(length / 3) bytes
int32_t base64decode(const uint8_t* text, int32_t length, uint8_t* out);  // answers the bytes written

// The instrument number of a General MIDI name or drum kit (any case), 0 for none; and the name of a
// number (nullptr for none).
int32_t midinametonum(const uint8_t* name, int32_t length);
const char* midinumtoname(int32_t number);
