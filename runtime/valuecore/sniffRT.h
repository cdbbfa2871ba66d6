// Text encoding sniffing and property-list text: the encoding in which bytes of unknown origin (a
// file's text, a drop, dragged data) should be read, with byte-order marks removed on the way; the
// byte swaps of UTF-16 text; a property list in either form turned into its XML text.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr CFStringEncoding kCFStringEncodingUTF16BE = 0x10000100;
inline constexpr CFStringEncoding kCFStringEncodingUTF16LE = 0x14000100;
// The byte orders smells_like_utf16 reports: every counted zero byte at an even offset (the high byte
// comes first), or every one at an odd offset.
inline constexpr int16_t kUTF16BigEndian = 4;
inline constexpr int16_t kUTF16LittleEndian = 5;

// The encoding of the bytes in the handle: RTF (its text is ASCII) and anything unrecognised read as
// MacRoman, a byte-order mark (which is removed) or the look of the bytes choose UTF-8 or UTF-16 of
// either order. Word and PDF documents of 8 bytes or more are first turned into RTF in place (answering
// MacRoman); one that cannot be converted is examined like any other bytes.
CFStringEncoding sniffEncoding(Handle bytes);
// True when the bytes look like UTF-16 text: zero bytes (the high bytes of Latin text) stand in one
// column of the byte pairs, one stray zero of the other column forgiven. *order becomes
// kUTF16BigEndian or kUTF16LittleEndian when every counted zero stood in one column; when zeros of
// both columns survive the answer is true and *order is left as it was.
bool smells_like_utf16(const uint8_t* bytes, size_t length, int16_t* order);
// True when the bytes, not empty, are well-formed UTF-8 to their last byte (a zero byte is a valid
// character).
bool smells_like_utf8(const uint8_t* bytes, size_t length);

// Swap the two bytes of every 16-bit unit of the handle in place; an odd last byte stays as it is.
void endianswapUTF16(Handle h);
// UTF-16 text of the named order made host (little-endian) order, in place.
void endianswapUTF16BigToHost(Handle h);
void endianswapUTF16LittleToHost(Handle h);

// The property list in the handle, binary or XML, replaced by its XML text; *length (when given)
// receives the new byte count. kErrBadFlavour, the handle untouched, for bytes that are no property
// list; the memory error when the handle cannot take the text.
int16_t convertbinaryplist(Handle h, int32_t* length);
