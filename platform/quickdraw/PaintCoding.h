// The row coding of paint bitmaps (bitmap graphics) as project files store them: colour paint objects
// with one byte a pixel and one-bit images, both coded row by row from the top.
//
// Each row is an opcode byte (0 to 0x7F) and the data that opcode prescribes, or a repeat byte
// 0x80 | N followed by the data of this row and of the next N - 1 rows, all with the opcode of the row
// above. Opcode 0 is a raw row, 1 to 15 a copy of the row that many rows above; the higher opcodes are
// the kind's: uniform rows (a byte, a pair of bytes, or for one-bit images eight fixed patterns), and
// delta rows against the left neighbour byte or the row one or two above, stored in the line code (runs
// of zero bytes and literal bytes). The stream has no header, length or end marker: the rows and the
// row bytes come from the bitmap's bounds.
//
// The decoder reads only the bytes it is given and writes only the bitmap it is given: a stream that ends
// early, a code that runs past its row, or a row referring above the first row is damaged, and the whole
// bitmap is refused. An opcode the kind does not know produces no row (the rows at the bottom stay
// zero) and is counted. Nothing here allocates: the caller owns every buffer.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstddef>
#include <cstdint>

// The two kinds, by the spot's colour flag.
inline constexpr int16_t kPaintOneBit = 0, kPaintColour = 1;
// The largest bitmap coded or decoded, in bytes (rows times row bytes); larger bounds are refused.
inline constexpr int64_t kPaintMaxBytes = int64_t(64) * 1024 * 1024;
// The row opcodes both kinds share: a raw row, and the copies of the 15 rows above.
inline constexpr uint8_t kPaintRaw = 0, kPaintFarthestCopy = 15;
// The first repeat byte; 0x80 | N repeats the opcode above for N rows.
inline constexpr uint8_t kPaintRepeat = 0x80;
// The colour kind's opcodes.
inline constexpr uint8_t kColourByte = 16, kColourPair = 17, kColourHorizontal = 18, kColourAbove = 19,
                         kColourTwoAbove = 20;
// The one-bit kind's: eight fixed patterns from 16, then the others.
inline constexpr uint8_t kImageFirstPattern = 16, kImageByte = 24, kImagePair = 25, kImageHorizontal = 26,
                         kImageAbove = 27, kImageTwoAbove = 28;
inline constexpr uint8_t kImagePatterns[8] = {0x00, 0xFF, 0xAA, 0x55, 0xDD, 0x77, 0x22, 0x88};

// What the bounds make of a bitmap of the kind: its rows, its width in pixels and its row bytes (the
// width rounded up to a multiple of 4 bytes for colour, to 16 pixels for one bit).
struct PaintGeometry {
    int16_t rows, width, rowbytes;
};
// The geometry of the bounds; false when a side is negative, a count does not fit 16 bits or the bitmap
// would be larger than kPaintMaxBytes.
bool PaintGeometryOf(const Rect* bounds, int16_t kind, PaintGeometry* g);
// The bytes the coded form of any bitmap of the geometry can take at most.
size_t PaintCodedBound(const PaintGeometry& g);

// ---- rows ----

// The line code of the row's n bytes written to out (at most 2n bytes): its length.
int16_t codelinex(const uint8_t* row, uint8_t* out, int16_t n);
// Decodes one line code from in[0, size) into the n bytes of row: the bytes consumed, or -1 when the
// input ends first or a code runs past the row's end.
int32_t uncodelinex(const uint8_t* in, size_t size, uint8_t* row, int16_t n);
// The nearest k from 1 to 15 whose row, k rows above `row` and at or after `first`, equals it; else 0.
int16_t bestprevx(const uint8_t* first, const uint8_t* row, int16_t n);
// The similarity scores that choose a delta: twice the 16-bit units equal to the two before them, and
// twice the units that equal, with the unit before them, the units of the other row.
int16_t corrhorx(const uint8_t* row, int16_t n);
int16_t corrverx(const uint8_t* row, const uint8_t* other, int16_t n);
// The horizontal delta in place (each byte less its left neighbour) and its inverse (a running sum).
void subcolx(uint8_t* row, int16_t n);
void addcolx(uint8_t* row, int16_t n);
// Copies n bytes one at a time from the first (a block moved towards its start may overlap), and n / 2
// 16-bit units.
void blokmovex(const uint8_t* src, uint8_t* dst, int32_t n);
void rowmovex(const uint8_t* src, uint8_t* dst, int16_t n);
// The colour vertical delta against a reference row and its inverse, byte by byte.
void subrowx(const uint8_t* reference, uint8_t* row, int16_t n);
void addrowx(const uint8_t* reference, uint8_t* row, int16_t n);
// The one-bit vertical delta: each 16-bit unit exclusive-or the reference's (its own inverse).
void doeorx(const uint8_t* reference, uint8_t* row, int16_t n);
// Clear the padding of every row: the bytes past the width (colour), the bits past it (one bit).
void clearquick(uint8_t* bitmap, int16_t rowbytes, int16_t width, int16_t rows);
void clearimage(uint8_t* bitmap, int16_t rowbytes, int16_t width, int16_t rows);
// Code one row at out, given the opcode of the row above (-1 for none), the bitmap's first row and a
// scratch row of rowbytes: the bytes written, at most 2 * rowbytes + 3.
int16_t nextquick(uint8_t* scratch, int16_t above, const uint8_t* row, const uint8_t* first, uint8_t* out,
                  int16_t rowbytes);
int16_t nextimage(uint8_t* scratch, int16_t above, const uint8_t* row, const uint8_t* first, uint8_t* out,
                  int16_t rowbytes);

// ---- bitmaps ----

// Codes the bitmap (its padding already cleared) into out, which holds PaintCodedBound bytes, with a
// scratch row of rowbytes: the bytes written.
size_t PaintEncode(int16_t kind, const PaintGeometry& g, const uint8_t* bitmap, uint8_t* scratch,
                   uint8_t* out);
// Decodes in[0, size) into the rows * rowbytes bytes of bitmap, which the caller has cleared. True
// when the stream fits the bitmap, with *unknown rows of opcodes the kind does not know; false when it
// is damaged (the bitmap's contents are then undefined).
bool PaintDecode(int16_t kind, const PaintGeometry& g, const uint8_t* in, size_t size, uint8_t* bitmap,
                 int32_t* unknown);
