// Checking a script without running it: the script is lexed and each of its handlers compiled as its
// first call would compile it, and the first error found is answered with its line.
//
// The check finds what the compiler reads of a handler: its "end" line (the rule a call finds its block
// by), the parts of its if structures (the crawlers) and the else and end if lines outside them, its
// loops' end repeat lines and the links of its
// switch and try structures. A command's own words are read by the command when it runs, so a check
// says nothing of them; nor is anything run, sent or posted.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

// The first error of a script: its number (0 when none), the line it lies on (from 1) and the offset
// of the word it was found at (-1 when none).
struct ScriptCheck {
    int16_t error = 0;
    int32_t line = 0;
    int32_t offset = -1;
};

// Checks the first `length` bytes of `text` (cut to the handle's size) and puts the first error, in the
// order of the text, into *check. Answers 0, or 37 when the script cannot be lexed for want of memory.
// The handler flags the lexer sets for a script's handlers are left as they were.
int16_t checkscript(Handle text, int32_t length, ScriptCheck* check);
