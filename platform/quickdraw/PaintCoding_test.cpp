// The paint bitmaps' row coding: the line code, the row chooser of each kind, repeat groups, unknown
// opcodes, damaged streams, and bitmaps that code and decode back to their bytes.
#include "platform/quickdraw/PaintCoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes rep(size_t n, uint8_t v) {
    return Bytes(n, v);
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The line code of a row, and the row that code decodes to.
Bytes linecode(const Bytes& row) {
    Bytes out(2 * row.size() + 1);
    out.resize(size_t(codelinex(row.data(), out.data(), int16_t(row.size()))));
    return out;
}

PaintGeometry geometry(int16_t kind, int16_t rows, int16_t width) {
    PaintGeometry g{};
    const Rect r{0, 0, rows, width};
    EXPECT_TRUE(PaintGeometryOf(&r, kind, &g));
    return g;
}

Bytes encode(int16_t kind, const PaintGeometry& g, const Bytes& bitmap) {
    Bytes out(PaintCodedBound(g)), scratch(size_t(g.rowbytes) + 1);
    out.resize(PaintEncode(kind, g, bitmap.data(), scratch.data(), out.data()));
    return out;
}

// Decodes into a cleared bitmap, as the record store does.
bool decode(int16_t kind, const PaintGeometry& g, const Bytes& coded, Bytes* bitmap, int32_t* unknown) {
    bitmap->assign(size_t(g.rows) * size_t(g.rowbytes), 0);
    return PaintDecode(kind, g, coded.data(), coded.size(), bitmap->data(), unknown);
}

TEST(PaintCoding, LineCodeRunsAndTheirEnd) {
    struct Case {
        Bytes row, code;
    } cases[] = {
        // Three zeros and two literals in one byte, then the end byte for the trailing zeros.
        {{0, 0, 0, 5, 7, 0, 0}, {0x23, 5, 7, 0}},
        // 63 + 37 zeros in the long form, then a long literal run of one (the zeros are above 15).
        {cat({rep(100, 0), {9}}), {0xFF, 0xE5, 0x81, 9}},
        // Eight literals with no zeros before them: the long form, and no zero-run code.
        {rep(8, 3), cat({{0x88}, rep(8, 3)})},
        // A row of zeros is the end byte alone; a row that ends in a literal has no end byte.
        {rep(6, 0), {0x00}},
        {{1, 0, 2}, {0x10, 1, 0x11, 2}},
        // 70 literals take two long codes.
        {rep(70, 4), cat({{0xBF}, rep(63, 4), {0x87}, rep(7, 4)})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linecode(c.row), c.code);
        Bytes row(c.row.size(), 0xEE);
        EXPECT_EQ(uncodelinex(c.code.data(), c.code.size(), row.data(), int16_t(row.size())),
                  int32_t(c.code.size()));
        EXPECT_EQ(row, c.row);
    }
    // The decoder stops as soon as the row is full and reads no further byte.
    const Bytes more{0x20, 1, 2, 0x55};
    Bytes row(2);
    EXPECT_EQ(uncodelinex(more.data(), more.size(), row.data(), 2), 3);
}

TEST(PaintCoding, DamagedLineCodesAreRefused) {
    Bytes row(4);
    const Bytes pastrow{0x35, 1, 2, 3}, shortliterals{0x83, 1, 2}, ended{0x02};
    EXPECT_EQ(uncodelinex(pastrow.data(), pastrow.size(), row.data(), 4), -1);  // 5 zeros in 4 bytes
    EXPECT_EQ(uncodelinex(shortliterals.data(), shortliterals.size(), row.data(), 4), -1);
    EXPECT_EQ(uncodelinex(ended.data(), ended.size(), row.data(), 4), -1);  // the row is not full
}

TEST(PaintCoding, ScoresAndEarlierRows) {
    // Units 1 2 | 1 2 | 1 2 | 3 4: two units equal the two before them.
    const Bytes row{1, 2, 1, 2, 1, 2, 3, 4}, other{1, 2, 1, 2, 9, 9, 3, 4};
    EXPECT_EQ(corrhorx(row.data(), 8), 2);
    EXPECT_EQ(corrverx(row.data(), other.data(), 8), 2);  // only the second unit and the first
    EXPECT_EQ(corrhorx(row.data(), 2), 0);
    // The row equal to the one 15 rows above is found; at 16 rows it is not.
    Bytes bitmap(17 * 4, 0);
    for (int y = 0; y < 17; y++) bitmap[size_t(y) * 4] = uint8_t(y + 1);
    std::memcpy(&bitmap[15 * 4], &bitmap[0], 4);
    EXPECT_EQ(bestprevx(bitmap.data(), &bitmap[15 * 4], 4), 15);
    std::memcpy(&bitmap[16 * 4], &bitmap[0], 4);
    std::memset(&bitmap[15 * 4], 0x77, 4);
    EXPECT_EQ(bestprevx(bitmap.data(), &bitmap[16 * 4], 4), 0);
}

// One row coded by the chooser after the rows above it (the bitmap's rows, the last one coded).
Bytes chooserow(int16_t kind, const std::vector<Bytes>& rows, int16_t above = -1) {
    Bytes bitmap;
    for (const Bytes& r : rows) bitmap.insert(bitmap.end(), r.begin(), r.end());
    const int16_t n = int16_t(rows[0].size());
    Bytes out(2 * size_t(n) + 3), scratch(static_cast<size_t>(n));
    const uint8_t* row = bitmap.data() + (rows.size() - 1) * size_t(n);
    const int16_t len = kind == kPaintColour
                            ? nextquick(scratch.data(), above, row, bitmap.data(), out.data(), n)
                            : nextimage(scratch.data(), above, row, bitmap.data(), out.data(), n);
    out.resize(size_t(len));
    return out;
}

TEST(PaintCoding, TheRowChooserOfEachKind) {
    const Bytes a{1, 2, 3, 4, 5, 6, 7, 8}, b{8, 7, 6, 5, 4, 3, 2, 1}, c{9, 9, 1, 2, 9, 9, 7, 7};
    // Colour: a uniform byte, a uniform pair, a copy three rows above (no nearer one), raw.
    EXPECT_EQ(chooserow(kPaintColour, {rep(8, 0x42)}), (Bytes{16, 0x42}));
    EXPECT_EQ(chooserow(kPaintColour, {{5, 6, 5, 6, 5, 6, 5, 6}}), (Bytes{17, 5, 6}));
    EXPECT_EQ(chooserow(kPaintColour, {a, b, c, a}), (Bytes{3}));
    EXPECT_EQ(chooserow(kPaintColour, {a}), cat({{0}, a}));
    // One bit: the eight patterns alone, any other uniform byte with its value.
    EXPECT_EQ(chooserow(kPaintOneBit, {rep(4, 0x00)}), (Bytes{16}));
    EXPECT_EQ(chooserow(kPaintOneBit, {rep(4, 0xAA)}), (Bytes{18}));
    EXPECT_EQ(chooserow(kPaintOneBit, {rep(4, 0x88)}), (Bytes{23}));
    EXPECT_EQ(chooserow(kPaintOneBit, {rep(4, 0x33)}), (Bytes{24, 0x33}));
}

TEST(PaintCoding, DeltasPassTheThresholdOnly) {
    // Colour: a horizontal score of exactly 10 is raw, 12 is the horizontal delta.
    const Bytes ten = cat({rep(14, 0), {3, 4, 5, 6, 7, 8}}), twelve = cat({rep(16, 0), {3, 4, 5, 6}});
    Bytes tenrow = ten, twelverow = twelve;
    for (size_t j = 0; j < 14; j++) tenrow[j] = uint8_t(1 + j % 2);
    for (size_t j = 0; j < 16; j++) twelverow[j] = uint8_t(1 + j % 2);
    ASSERT_EQ(corrhorx(tenrow.data(), 20), 10);
    ASSERT_EQ(corrhorx(twelverow.data(), 20), 12);
    EXPECT_EQ(chooserow(kPaintColour, {tenrow}), cat({{0}, tenrow}));
    EXPECT_EQ(chooserow(kPaintColour, {twelverow})[0], kColourHorizontal);
    // One bit: a score of exactly 4 against the row above is raw; a row that differs from the one above
    // in one unit is the exclusive-or delta, whose only literals are that unit's difference.
    const Bytes up{1, 2, 3, 4, 5, 6, 7, 8}, four{1, 2, 3, 4, 5, 6, 9, 9};
    ASSERT_EQ(corrverx(four.data(), up.data(), 8), 4);
    EXPECT_EQ(chooserow(kPaintOneBit, {up, four}), cat({{0}, four}));
    const Bytes longup{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        longdown{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x49, 0x1A};
    EXPECT_EQ(chooserow(kPaintOneBit, {longup, longdown}), (Bytes{kImageAbove, 0x2A, 0x42, 0x16}));
}

TEST(PaintCoding, TiesKeepTheEarlierCandidateUnlessTheRowAboveUsedTheLaterOne) {
    // A row whose horizontal score and score against the row above are both 6.
    const Bytes up{1, 1, 1, 1, 1, 1, 1, 1, 7, 7, 9, 8, 6, 6}, row{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9, 8, 5, 5};
    ASSERT_EQ(corrhorx(row.data(), 14), 6);
    ASSERT_EQ(corrverx(row.data(), up.data(), 14), 6);
    EXPECT_EQ(chooserow(kPaintOneBit, {up, row})[0], kImageHorizontal);
    EXPECT_EQ(chooserow(kPaintOneBit, {up, row}, kImageAbove)[0], kImageAbove);
}

TEST(PaintCoding, RepeatGroupsCoverUpTo127Rows) {
    // 200 uniform colour rows: each row of a group keeps its own data byte.
    const PaintGeometry g = geometry(kPaintColour, 200, 8);
    EXPECT_EQ(encode(kPaintColour, g, rep(200 * 8, 0x42)),
              cat({{16, 0x42, 0xFF}, rep(127, 0x42), {16, 0x42, 0xC7}, rep(71, 0x42)}));
    // A raw row, a horizontal delta row, then 129 rows of the delta against the row above: the opcode
    // and its row, 0xFF and the next 127 rows, the opcode again and the last row.
    const PaintGeometry d = geometry(kPaintColour, 131, 20);
    Bytes bitmap(131 * 20);
    for (size_t x = 0; x < 20; x++) bitmap[x] = uint8_t(x * 37 + 1);
    for (size_t y = 1; y < 131; y++) {
        for (size_t x = 0; x < 18; x++) bitmap[y * 20 + x] = uint8_t(1 + x % 2);
        bitmap[y * 20 + 18] = uint8_t(y);
    }
    Bytes h(bitmap.begin() + 20, bitmap.begin() + 40);
    subcolx(h.data(), 20);
    const Bytes v{0xD2, 0x81, 0x01, 0x00};  // 18 zeros, the literal 1, the trailing zero
    Bytes group;
    for (int k = 0; k < 127; k++) group.insert(group.end(), v.begin(), v.end());
    const Bytes coded = encode(kPaintColour, d, bitmap);
    EXPECT_EQ(coded, cat({{0},
                          Bytes(bitmap.begin(), bitmap.begin() + 20),
                          {kColourHorizontal},
                          linecode(h),
                          {kColourAbove},
                          v,
                          {0xFF},
                          group,
                          {kColourAbove},
                          v}));
    Bytes out;
    int32_t unknown;
    ASSERT_TRUE(decode(kPaintColour, d, coded, &out, &unknown));
    EXPECT_EQ(out, bitmap);
    // Alternating rows A and B that no delta fits: a raw row, a repeated raw row, then copies.
    const Bytes ra{1, 2, 3, 4}, rb{9, 7, 5, 3};
    const PaintGeometry six = geometry(kPaintOneBit, 6, 32);
    EXPECT_EQ(encode(kPaintOneBit, six, cat({ra, rb, ra, rb, ra, rb})),
              cat({{0}, ra, {0x81}, rb, {2, 0x83}}));
    // Uniform rows come before copies: 0xAA and 0x55 alternate as their own opcodes.
    EXPECT_EQ(encode(kPaintOneBit, geometry(kPaintOneBit, 4, 16),
                     cat({rep(2, 0xAA), rep(2, 0x55), rep(2, 0xAA), rep(2, 0x55)})),
              (Bytes{18, 19, 18, 19}));
}

TEST(PaintCoding, UnknownOpcodesProduceNoRow) {
    const PaintGeometry g = geometry(kPaintColour, 3, 4);
    Bytes out;
    int32_t unknown;
    ASSERT_TRUE(decode(kPaintColour, g, {0x15, 0x10, 0x07, 0x10, 0x09}, &out, &unknown));
    EXPECT_EQ(unknown, 1);
    EXPECT_EQ(out, cat({rep(4, 7), rep(4, 9), rep(4, 0)}));
    // A repeat byte before any opcode: the rows it covers have none.
    ASSERT_TRUE(decode(kPaintColour, geometry(kPaintColour, 6, 4), {0x85, 0x10, 0x07}, &out, &unknown));
    EXPECT_EQ(unknown, 5);
    EXPECT_EQ(out, cat({rep(4, 7), rep(20, 0)}));
    // One bit: 29 and up are unknown; a copy counts rows from where the output stands.
    ASSERT_TRUE(
        decode(kPaintOneBit, geometry(kPaintOneBit, 4, 16), {0x11, 0x1D, 0x18, 0x3C, 0x01}, &out, &unknown));
    EXPECT_EQ(unknown, 1);
    EXPECT_EQ(out, (Bytes{0xFF, 0xFF, 0x3C, 0x3C, 0x3C, 0x3C, 0, 0}));
}

TEST(PaintCoding, DamagedStreamsAreRefused) {
    struct Case {
        int16_t kind, rows, width;
        Bytes coded;
    } cases[] = {
        {kPaintColour, 2, 4, {0x10, 0x07}},              // the second row has no code
        {kPaintColour, 1, 4, {0x00, 1, 2, 3}},           // a raw row one byte short
        {kPaintColour, 2, 4, {0x10, 0x07, 0x02}},        // a copy of a row above the first
        {kPaintColour, 1, 4, {0x13, 0x00}},              // a delta against a row above the first
        {kPaintColour, 2, 4, {0x10, 0x07, 0x14, 0x00}},  // two rows above
        {kPaintColour, 1, 8, {0x12, 0x45, 1, 2, 3, 4}},  // 5 zeros and 4 literals in 8 bytes
        {kPaintOneBit, 1, 16, {0x19, 0x33}},             // a pair with one byte
        {kPaintOneBit, 2, 16, {0x10, 0x1C, 0x00}},       // the one-bit delta two rows above
        {kPaintOneBit, 1, 16, {0x1A}},                   // a line code with no byte at all
    };
    for (const Case& c : cases) {
        Bytes out;
        int32_t unknown;
        EXPECT_FALSE(decode(c.kind, geometry(c.kind, c.rows, c.width), c.coded, &out, &unknown))
            << int(c.coded[0]);
    }
}

TEST(PaintCoding, GeometryAndPadding) {
    PaintGeometry g;
    const Rect five{10, 20, 13, 25}, twenty{0, 0, 2, 20}, wide{0, 0, 2, 32766}, huge{0, 0, 30000, 30000};
    ASSERT_TRUE(PaintGeometryOf(&five, kPaintColour, &g));
    EXPECT_EQ(g.rows, 3);
    EXPECT_EQ(g.rowbytes, 8);
    ASSERT_TRUE(PaintGeometryOf(&twenty, kPaintOneBit, &g));
    EXPECT_EQ(g.rowbytes, 4);
    EXPECT_FALSE(PaintGeometryOf(&wide, kPaintColour, &g));  // 32768 row bytes do not fit 16 bits
    EXPECT_FALSE(PaintGeometryOf(&huge, kPaintColour, &g));  // past the size limit
    // Colour padding: bytes 5 to 7 of every row; one bit: the bits past pixel 19.
    Bytes colour(16, 0xFF);
    clearquick(colour.data(), 8, 5, 2);
    EXPECT_EQ(colour, cat({rep(5, 0xFF), rep(3, 0), rep(5, 0xFF), rep(3, 0)}));
    Bytes bits(8, 0xFF);
    clearimage(bits.data(), 4, 20, 2);
    EXPECT_EQ(bits, (Bytes{0xFF, 0xFF, 0xF0, 0, 0xFF, 0xFF, 0xF0, 0}));
    Bytes full(8, 0xFF);
    clearimage(full.data(), 4, 32, 2);
    EXPECT_EQ(full, rep(8, 0xFF));
}

TEST(PaintCoding, BitmapsCodeAndDecodeBack) {
    // Rows of every shape the chooser tells apart, in both kinds, at widths with and without padding.
    uint32_t seed = 7;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    for (int16_t kind : {kPaintColour, kPaintOneBit})
        for (int16_t width : {int16_t(1), int16_t(13), int16_t(64), int16_t(203)}) {
            const PaintGeometry g = geometry(kind, 300, width);
            const size_t n = size_t(g.rowbytes);
            Bytes bitmap(size_t(g.rows) * n);
            for (size_t y = 0; y < size_t(g.rows); y++) {
                uint8_t* row = &bitmap[y * n];
                const uint32_t shape = y ? next() % 6 : 0;
                if (shape == 0) std::memset(row, int(next()), n);
                if (shape == 1) std::memcpy(row, row - n * std::min<size_t>(y, 1 + next() % 16), n);
                if (shape == 2 || shape == 3) {
                    std::memcpy(row, row - n * std::min<size_t>(y, shape - 1), n);
                    row[next() % n] ^= uint8_t(1 + next() % 255);
                }
                if (shape == 4)
                    for (size_t x = 0; x < n; x++) row[x] = uint8_t(x * (y % 7));
                if (shape == 5)
                    for (size_t x = 0; x < n; x++) row[x] = uint8_t(next());
            }
            if (kind == kPaintColour)
                clearquick(bitmap.data(), g.rowbytes, g.width, g.rows);
            else
                clearimage(bitmap.data(), g.rowbytes, g.width, g.rows);
            const Bytes coded = encode(kind, g, bitmap);
            Bytes out;
            int32_t unknown = -1;
            ASSERT_TRUE(decode(kind, g, coded, &out, &unknown)) << width;
            EXPECT_EQ(unknown, 0);
            EXPECT_EQ(out, bitmap) << kind << " " << width;
            EXPECT_EQ(encode(kind, g, out), coded);
        }
    // No rows: an empty stream, which decodes to nothing.
    const PaintGeometry none = geometry(kPaintColour, 0, 8);
    EXPECT_TRUE(encode(kPaintColour, none, {}).empty());
}

}  // namespace
