// Byte order of the classic resources whose numbers the runtime reads itself: colour tables, colour
// icons, format-2 sounds, cursors, pattern lists, brushes, polygons, pixel maps, bitmaps, matrices and
// the fixed-point and floating-point numbers inside them.
//
// Direction as for records (1 host to big-endian, 0 big-endian to host; counts read in host order).
// Converters of variable-size data check every count, row size and offset against the data they are
// given, convert nothing when it does not fit and answer kErrDamagedRecord; 0 otherwise. Converters of
// one fixed-size record take only a pointer: the caller has checked the size.
//
// Colour icons and cursors stay big-endian between uses and are converted to host order around each
// use; sounds are converted to host order once, when fetched for playing; resource data held in a
// project stays big-endian inside its record.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/errors.h"

#include <cstdint>

// The answer for a sound resource whose format word is not 2 (nothing converted).
inline constexpr int16_t sndformaterr = -206;

// ---- variable-size data ----
// A colour table: seed, flags, the count word K (entries minus 1) and K + 1 entries; K below 0: none.
int16_t endianswapclut(void* p, uint32_t size, int16_t dir);
// A polygon: its size word S, bounding rect and (S - 10) / 4 points. Empty data converts nothing.
int16_t endianswapolygon(void* p, uint32_t size, int16_t dir);
// A colour icon: the colour table that follows the mask and bitmap bits, then the 82-byte header.
int16_t endianswapciconbytes(void* p, uint32_t size, int16_t dir);
// A format-2 'snd ' resource: its header words, commands, sound header and sample data. The data begins
// right after the header (22 bytes of a standard one, 64 of an extended or compressed one); each 16- or
// 32-bit sample is converted on its own, so stereo channels keep their order (8-bit sound is left). An
// encoding other than standard, extended or compressed converts only the first three words.
// sndformaterr for another format.
int16_t endianswapsnd2bytes(void* p, uint32_t size, int16_t dir);
// By resource type: 'cicn', 'clut', 'snd ' and 'CURS' (its hot spot); any other type is left alone.
int16_t endianswapimportedxresbytes(void* p, uint32_t size, OSType type, int16_t dir);

// The same on handles; a nil or empty handle answers 0.
int16_t endianswapcicon(Handle h, int16_t dir);
int16_t endianswapsnd2(Handle h, int16_t dir);
int16_t endianswapimportedxres(Handle h, OSType type, int16_t dir);
int16_t endianswapcurs(Handle h);  // the hot spot, a point at 64
// A 'PAT#' list: only its count; the patterns are bytes.
int16_t endianswapatterns(Handle h);
int16_t endianswapatternsBtoL(Handle h);
int16_t endianswapatternsLtoB(Handle h);

// ---- fixed-size records (the caller has checked the size) ----
void endianswapbrushes(void* p);         // 32 bytes: sixteen 16-bit numbers
void endianswapixmap(void* p);           // a 50-byte pixel map
void endianswapbitmap(void* p);          // a 14-byte bitmap
void endianswapmatrix(void* p);          // a 36-byte matrix: nine 32-bit numbers
void endianswapsndcommand(void* p);      // an 8-byte sound command
void endianswapsoundheader(void* p);     // the five 32-bit numbers of a standard sound header
void endianswapextsoundheader(void* p);  // a 64-byte extended sound header
void endianswapcmpsoundheader(void* p);  // a 64-byte compressed sound header

// ---- numbers ----
// Each reverses the four bytes of the bit pattern; nothing is normalised, so every pattern (a
// signalling NaN's included) comes back with exactly its bytes reversed.
int32_t mySwapFixed(int32_t v);
float mySwapFloat(uint32_t pattern);
float Float32HostToBig(float v);
float Float32BigToHost(float v);
// An 80-bit extended float: its five 16-bit numbers converted in place, their order unchanged.
void mySwapFloat80(void* p);
