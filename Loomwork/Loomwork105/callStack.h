// Inside the second bundle: the text of a call stack from its symbol lines, as callstack gives it.
#pragma once
#include <cstdint>
#include <string>

// Mode 0: every line from the second on (the first is the caller of this text's maker), each followed
// by a return. Any other mode: from the third line on, the function names alone, innermost first,
// joined by "<-", up to the first frame of "main", "HandleEvent" or the runtime's Apple event
// dispatcher. A line is the C library's "object(name+0xoffset) [0xaddress]"; a line without a name
// adds nothing.
std::string LWCallStackText(const char* const* lines, int count, int16_t mode);
