// The byte codecs of the language and the runtime: Base64 (the alphabet and "=" padding of RFC 4648,
// section 4, no line breaks) and form-style percent encoding (RFC 3986 escapes, "+" for a space). The
// encode and decode functions, the urlEncode and urlDecode functions and the runtime's own callers
// all go through these. Every routine works on the caller's memory and allocates nothing.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

// The uppercase hexadecimal digits of percent escapes.
inline constexpr char kCodecHexDigits[] = "0123456789ABCDEF";
// The value of a hexadecimal digit (either case), -1 for any other byte.
int16_t codechexdigit(uint8_t c);

// Base64 of the bytes into `out`, which holds 4 * ceil(length / 3) + 1 bytes: the characters, then a
// NUL. The characters written, without the NUL; no byte past the input is read.
int32_t HTUU_encode(const uint8_t* bytes, int32_t length, char* out);
// The same without the NUL (out holds 4 * ceil(length / 3) bytes).
int32_t HTUU_encodechars(const uint8_t* bytes, int32_t length, uint8_t* out);
// Decodes the NUL-ended text into at most `size` bytes: leading spaces and tabs are skipped, and the
// data ends at the first byte outside the alphabet ("=", a line break, NUL, any byte of 128 or more).
// When the whole would not fit, only the first size * 4 / 3 characters are used. The bytes written.
int32_t HTUU_decode(const char* text, uint8_t* out, int32_t size);

// Percent-encodes the input handle's bytes into the output handle, which is at least three times the
// input's size: letters, digits and "*-._" are copied, a space becomes "+", every other byte "%XX".
// The bytes written (0 for an empty input).
int32_t URLEncode(Handle input, Handle output);
// Decodes the NUL-ended text in place: every "+" becomes a space first, then "%XX" of two hexadecimal
// digits the byte they give; a "%" without two digits after it is dropped. The result is NUL-ended.
void URLDecode(char* text);
