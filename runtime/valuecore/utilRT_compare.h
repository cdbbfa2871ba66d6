// Comparing and searching text under the runtime's case rule: A to Z equal a to z, every other byte
// (accented letters and bytes of two-byte characters included) compares exactly.
#pragma once
#include "platform/memory/Memory.h"

bool equalchars(const void* a, const void* b, int32_t n);
bool equalintlchars(const void* a, const void* b, int32_t n);
bool myequalstring(ConstStr255Param a, ConstStr255Param b);
bool equalhand(Handle h, ConstStr255Param s);
bool equalhands(Handle a, Handle b);
int32_t fast_compare(const void* a, const void* b, int32_t n);
int16_t diffdata(const void* a, const void* b, int32_t n);
// The 1-based position of the pattern in the text (case rule), 0 when absent, 1 for an empty pattern.
int32_t domeststringoff(const uint8_t* text, int32_t textlen, const uint8_t* pat, int32_t patlen);
// The last occurrence, `leave` bytes at the end left out: the distance from its start to the range's end.
int32_t domestreversestringoff(const uint8_t* text, int32_t textlen, const uint8_t* pat, int32_t patlen,
                               int32_t leave);
bool textispath(const uint8_t* text, int32_t len);
bool cstringispath(const char* text);
bool goodhint(const uint32_t* wanted, const uint32_t* card);

// Whether a byte starts a two-byte character of the system script (the script code of mainglobals), as
// the script system answers.
bool isleadbyte(uint8_t byte);
