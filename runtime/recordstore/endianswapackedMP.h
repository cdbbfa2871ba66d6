// Byte order of whole stored records and of their sub-blocks.
//
// A stored record is converted in place between big-endian (the file) and host order: direction 0
// right after it is read, direction 1 right before it is written. The walkers follow the record exactly
// as the packer laid it out (fixed part, then sub-blocks in the kind's stored order, present when their
// slot is non-zero) and read every count, length, kind and presence word in host order.
//
// Every walker checks the counts, lengths and offsets it meets against the block it walks. It checks the
// whole block before converting anything: a damaged block answers kErrDamagedRecord and is left as it
// was, and nothing is read or written outside the block. A record that ends cleanly at a sub-block
// boundary has its remaining sub-blocks absent, as the unpacker reads it.
//
// Pointers are to the first byte of what is walked; `avail` is the number of bytes from there to the
// end of the memory that holds it. Out sizes receive the bytes the walk took.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/errors.h"

#include <cstdint>

// ---- records ----
// The record in `size` bytes at `rec`, dispatched on its kind: 0, or kErrDamagedRecord for a kind outside
// 0 to 8 or a damaged record (nothing converted).
int16_t endianswapackedrecord(uint8_t* rec, uint32_t size, int16_t dir);
// The same on a record handle; a nil or empty handle answers 0.
int16_t endianswapackedstar(Handle h, int16_t dir);
// Kept for the editor's project store, which calls it.
int16_t endianswapackedstarLtoB(Handle h);
int16_t endianswapackedstarBtoL(Handle h);
// A card's whole-record walk (the kind itself is not checked): 0 or kErrDamagedRecord.
int16_t endianswapackedcard(Handle h, int16_t dir);
// The same walks of the project head, a window, a menu, a background and an xres record, and of the
// directory with its racks; the page and rack records (their first number, then the entries the
// handle's size counts) need no direction.
int16_t endianswapackedhead(Handle h, int16_t dir);
int16_t endianswapackedwind(Handle h, int16_t dir);
int16_t endianswapackedmenu(Handle h, int16_t dir);
int16_t endianswapackedback(Handle h, int16_t dir);
int16_t endianswapackedxres(Handle h, int16_t dir);
int16_t endianswapackedlib(Handle h, int16_t dir);
int16_t endianswapackedpage(Handle h);
int16_t endianswapackedrack(Handle h);

// ---- sub-blocks (p at the length word) ----
int16_t endianswapackedobj(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir);
int16_t endianswapackedscript(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir);
int16_t endianswapackeduprops(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir);
int16_t endianswapackedalts(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir);
int16_t endianswapackedpatterns(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir);
// A plain block whose first sixteen 16-bit numbers are converted (an empty one: nothing).
int16_t endianswapackedbrushes(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t dir);
// One text block; the out size counts the pad byte of an odd length only when `pad` is non-zero.
int16_t endianswapfieldata(uint8_t* p, uint32_t avail, uint32_t* outsize, int16_t pad, int16_t dir);

// ---- data walked without a length word ----
// A spot list of `len` bytes (records, their sub-blocks, the count in the last two bytes); `card` is 1
// on a card (field contents are packed texts) and 0 on a background.
int16_t endianswapackedspots(uint8_t* data, uint32_t len, int16_t dir, int16_t card);
// One embedded object (header and sub-blocks) in `avail` bytes, current and older layout.
int16_t endianswapackediota(uint8_t* p, uint32_t avail, int16_t dir);
int16_t endianswapackedlegacyiota(uint8_t* p, uint32_t avail, int16_t dir);
// A card's background-text records; the background-text extras (alternate data 200); the unshared
// hilites (alternate data 201); picture transforms (alternate data 3).
int16_t endianswapwebacktext(uint8_t* data, uint32_t len, int16_t dir);
int16_t endianswapwebacktextextras(uint8_t* data, uint32_t len, int16_t dir);
int16_t endianswapunsharedhilites(uint8_t* data, uint32_t len, int16_t dir);
int16_t endianswapictrans(uint8_t* data, uint32_t len, int16_t dir);
