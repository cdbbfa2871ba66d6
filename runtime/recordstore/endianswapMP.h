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
// The fixed part alone of the project head, a menu, one 42-byte menu item, a card, a background and an
// xres record.
void endianswaphead(void* p);
void endianswapmenu(void* p);
void endianswapitem(void* p);
void endianswapcard(void* p);
void endianswapback(void* p);
void endianswapxres(void* p);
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
// `count` 64-byte card-list entries as the page walk converts them (the first entry's hint once per
// entry).
void endianswapwords(void* p, int32_t count);
void endianswapbook(void* p);                   // one 16-byte directory entry: four 32-bit numbers
void endianswapbooks(void* p, int32_t count);   // `count` of them
void endianswapshorts(void* p, int32_t count);  // `count` 16-bit numbers
void endianswapiota(void* p);                   // an embedded object header: eight 32-bit numbers
void endianswapuprop(void* p);                  // one user-property entry: three 32-bit numbers
void endianswapalt(void* p);                    // one alternate-data entry: two 32-bit numbers
void endianswapshare(void* p);                  // four 16-bit numbers
void endianswapthemespot(void* p);              // 12 bytes: 16-bit numbers at 0, 2, 4, 6 and 10
void endianswapscrapelement(void* p);           // one 20-byte style element (bytes 10 and 11 left)
void endianswaprect(void* p);
void endianswapoint(void* p);
void endianswaprgb(void* p);
// In the 16-bit units 0 to n: finds the highest unit at or below n that holds zero; unless it is unit
// 129, converts the 32-bit number made of the unit below it and the zero unit. Nothing when no unit
// from 1 to n is zero. Reads units 0 to n only.
void endianswapvirname(void* p, int16_t n);
