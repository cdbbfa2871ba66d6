// Secured scripts: a script stored scrambled behind an 8-byte header, which runs normally but cannot be
// read back through the script property.
//
// Layout of a secured script handle: a 4-byte marker (big-endian `securemarker`), a 4-byte variant word
// (all bits clear: the plain variant; all bits set: the chained variant; anything else: unknown), the
// scrambled body, and the 24-byte script trailer, which is never read or changed. The body is restored
// in place, byte by byte from its first byte on, without changing the size.
//
// Plain variant: each byte on its own, plain = rotate-right-3(stored XOR plainmask).
// Chained variant: plain = stored XOR state, where the state starts at chainseed and after each byte
// becomes state * 5 + stored + 1 (mod 256), so every byte depends on the stored bytes before it.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

inline constexpr uint32_t securemarker = 0x54565343u;  // "TVSC"
inline constexpr int32_t secureheadersize = 8;
inline constexpr int32_t securetrailersize = 24;  // the script trailer behind the body
inline constexpr uint8_t secureplainmask = 0xA7;
inline constexpr uint8_t securechainseed = 0x6D;

// Classes answered by securescript.
inline constexpr int16_t kScriptPlain = 0;     // not secured
inline constexpr int16_t kScriptSecured = 2;   // the plain variant
inline constexpr int16_t kScriptChained = 3;   // the chained variant
inline constexpr int16_t kScriptUnknown = -1;  // the marker with a variant word of neither form

// Variants for codescript.
inline constexpr int16_t kCodePlain = 0;
inline constexpr int16_t kCodeChained = 1;

// The class of a script text handle (nil, fewer than 8 bytes or another first word: 0). Reads only.
int16_t securescript(Handle script);
// Restores the body of a secured copy in place; a handle of 32 bytes or fewer, nil, or a variant other
// than kCodePlain and kCodeChained leaves everything unchanged. Callers pass a copy.
void codescript(Handle script, int16_t variant);
// The restore step over `count` bytes at `body` (the first body byte on); the cache restores its copy
// with it before lexing.
void restorebody(uint8_t* body, int32_t count, int16_t variant);
