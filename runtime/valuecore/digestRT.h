// What the digest functions read: the argument's text in a copy, so that a variable passed as the
// argument keeps its value and its bytes.
#pragma once
#include "runtime/types/fred.h"

#include <cstdint>

// The argument copied into *copy as handle text; 0, or kErrNoMemory with the copy disposed.
int16_t digesttext(const fred* argument, fred* copy);
