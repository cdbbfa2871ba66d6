// Text encoding sniffing: the encoding in which bytes of unknown origin (a file's text, a drop) should be
// read, with byte-order marks removed on the way.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr CFStringEncoding kCFStringEncodingUTF16BE = 0x10000100;
inline constexpr CFStringEncoding kCFStringEncodingUTF16LE = 0x14000100;
// The answer of smells_like_utf16 for big-endian text.
inline constexpr int16_t kUTF16BigEndian = 4;
inline constexpr int16_t kUTF16LittleEndian = 2;

// The encoding of the bytes in the handle: RTF (its text is ASCII) and anything unrecognised read as
// MacRoman, a byte-order mark (which is removed) or the look of the bytes choose UTF-8 or UTF-16 of
// either order. Word and PDF documents would be turned into RTF by the bridge; while it cannot, their
// bytes are examined like any others.
CFStringEncoding sniffEncoding(Handle bytes);
// kUTF16BigEndian or kUTF16LittleEndian when the bytes look like UTF-16 text (NUL high bytes in one
// column of byte pairs), else 0.
int16_t smells_like_utf16(const uint8_t* bytes, size_t length);
// True when the bytes are well-formed UTF-8 without NUL bytes.
bool smells_like_utf8(const uint8_t* bytes, size_t length);
