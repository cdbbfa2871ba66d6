// Byte order of the fixed parts and elements of stored records.
//
// A project file stores every number big-endian; the runtime works on records in host order. These
// converters reverse the numbers of one fixed-size element in place, so one call serves both directions,
// except where a count, kind or flags word decides what follows: those take the direction (1 host to
// big-endian, 0 big-endian to host) and read the deciding value in host order. Bytes that are not numbers
// (text, single bytes, reserved bytes) are left as they are. The walkers of whole records and sub-blocks
// are in endianswapackedMP.h; resources in endianswapMP_resources.h.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/errors.h"

#include <cstdint>

// ---- fixed parts of the record kinds ----
// The directory fixed part and its racks, the window fixed part and its card list: 0, or
// kErrDamagedRecord (nothing converted) when the entries do not fit in `size` bytes or their count is
// negative.
int16_t endianswaplib(void* p, uint32_t size, int16_t dir);
int16_t endianswapwind(void* p, uint32_t size, int16_t dir);

// ---- spot records ----
// One 98-byte spot record; its kind and flags word are read in host order.
void endianswapspot(void* p, int16_t dir);
void endianswapspotLtoB(void* p);
void endianswapspotBtoL(void* p);
// Only the kind-dependent bytes 70 to 81 of a spot record whose style is in host order.
void endianswapbranch(void* p, int16_t kind);
// 1 for a button (kind 1) whose flags word has 0x200000, else 0.
int16_t endianspotisversion4(int16_t kind, int32_t flags);

// ---- entries and small elements ----
void endianswapscriptail(void* p);  // the 24-byte script tail: twelve 16-bit numbers
// The tail at the end of a script text handle; a handle shorter than its tail is left alone.
void endianswapscript(Handle h);
void endianswapictinfo(void* p);  // picture information, 102 bytes (its floats reversed bit-exactly)
void endianswapword(void* p);     // one entry, all sixteen numbers
// A page record: its kind, then (size - 2) / 64 entries from offset 2 as the card-list entries are converted.
void endianswapage(Handle h);
void endianswaprefs(void* p, int32_t count);  // 6-byte entries: a 16-bit and a 32-bit number
// In the 16-bit units 0 to n: finds the highest unit at or below n that holds zero; unless it is unit
// 129, converts the 32-bit number made of the unit below it and the zero unit. Nothing when no unit
// from 1 to n is zero. Reads units 0 to n only.
void endianswapvirname(void* p, int16_t n);
