// The row coding of paint bitmaps: the line code, the row transforms and scores, the row chooser of
// each kind, and the bitmap frames that add repeat bytes when packing and follow them when unpacking.
#include "platform/quickdraw/PaintCoding.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The longest runs one code byte of the long forms covers.
constexpr int32_t kLongRun = 63;
// The short form: up to 7 literals after up to 15 zeros.
constexpr int32_t kShortLiterals = 7, kShortZeros = 15;
// The three constants split the code byte into ranges that uncodelinex tests in ascending order: 0
// ends the row, 0x01 to 0x7F is the short form, 0x80 to 0xBF a long literal run and 0xC0 to 0xFF a
// long zero run.
constexpr uint8_t kLiteralRun = 0x80, kZeroRun = 0xC0, kLongMask = 0x3F;
// The longest repeat group a repeat byte covers, and the byte that covers the current row only.
constexpr int16_t kMostRepeats = 127;
constexpr uint8_t kOneRepeat = kPaintRepeat | 1;
// The opcode above the top row: one no opcode has.
constexpr int16_t kNoOpcode = -1;

// What the row chooser needs of a kind.
struct Kind {
    bool patterns;  // one-bit: the uniform byte of a pattern is its own opcode
    uint8_t byteop, pairop, horizontal, above, twoabove;
    int16_t threshold;
    bool exclusive;  // the vertical delta is an exclusive-or of 16-bit units, else a subtraction
};
constexpr Kind kColour{false,        kColourByte,     kColourPair, kColourHorizontal,
                       kColourAbove, kColourTwoAbove, 10,          false};
constexpr Kind kImage{true, kImageByte, kImagePair, kImageHorizontal, kImageAbove, kImageTwoAbove, 4, true};

// Any value other than kPaintColour selects the one-bit kind.
const Kind& kindof(int16_t kind) {
    return kind == kPaintColour ? kColour : kImage;
}

bool sameunit(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1];
}

// The row chooser: the uniform cases first, then an equal earlier row, then the best delta when its
// score passes the kind's threshold, else the raw row.
int16_t nextrow(const Kind& k, uint8_t* scratch, int16_t above, const uint8_t* row, const uint8_t* first,
                uint8_t* out, int16_t n) {
    // A row shorter than two bytes counts as uniform, so an empty row gets an opcode without
    // row[0] ever being read.
    const bool uniformbyte = n < 2 || std::all_of(row + 1, row + n, [&](uint8_t b) { return b == row[0]; });
    if (uniformbyte) {
        const uint8_t v = n > 0 ? row[0] : 0;
        if (k.patterns) {
            // The index in the table becomes the opcode: 0xAA stands at index 2 and is coded as 16
            // + 2 = 18, with no data byte.
            const uint8_t* p = std::find(std::begin(kImagePatterns), std::end(kImagePatterns), v);
            if (p != std::end(kImagePatterns)) {
                out[0] = uint8_t(kImageFirstPattern + (p - kImagePatterns));
                return 1;
            }
        }
        out[0] = k.byteop;
        out[1] = v;
        return 2;
    }
    // Each unit is compared with the first one. A two-byte row such as 1 2 never enters the loop
    // and so counts as a uniform pair.
    bool uniformpair = true;
    for (int16_t j = 2; j + 1 < n && uniformpair; j += 2) uniformpair = sameunit(row + j, row);
    if (uniformpair) {
        out[0] = k.pairop;
        out[1] = row[0];
        out[2] = row[1];
        return 3;
    }
    // The distance is itself the opcode, so a copy takes one byte; 0 means that no row matched,
    // which is why it can serve as the false case here.
    if (const int16_t back = bestprevx(first, row, n)) {
        out[0] = uint8_t(back);
        return 1;
    }
    const ptrdiff_t offset = row - first;
    int16_t score = corrhorx(row, n);
    uint8_t choice = k.horizontal;
    // The row above is tried before the row two above, so the first distance that would reach over
    // the top of the bitmap ends the search.
    for (const auto& [rowsup, op] : {std::pair<int32_t, uint8_t>{1, k.above}, {2, k.twoabove}}) {
        if (offset < ptrdiff_t(rowsup) * n) break;
        const int16_t s = corrverx(row, row - ptrdiff_t(rowsup) * n, n);
        // On a tie the later candidate wins only if the row above used its opcode, because equal
        // opcodes in a row let PaintEncode form a repeat group. Otherwise a candidate needs a
        // strictly higher score, and the horizontal delta keeps its place as the starting choice.
        if (s == score && above == op) {
            choice = op;
        } else if (s > score) {
            choice = op;
            score = s;
        }
    }
    if (score <= k.threshold) {
        out[0] = kPaintRaw;
        std::memcpy(out + 1, row, size_t(n));
        return int16_t(n + 1);
    }
    // The delta is formed in the scratch row because the bitmap must stay as it is: the rows below
    // are compared with this row's original bytes.
    rowmovex(row, scratch, n);
    if (choice == k.horizontal) {
        subcolx(scratch, n);
    } else {
        const uint8_t* ref = row - ptrdiff_t(choice == k.above ? 1 : 2) * n;
        if (k.exclusive)
            doeorx(ref, scratch, n);
        else
            subrowx(ref, scratch, n);
    }
    out[0] = choice;
    return int16_t(1 + codelinex(scratch, out + 1, n));
}

// A reader over the coded bytes that answers false once they are used up.
struct Input {
    const uint8_t* p;
    size_t size, at;
    bool take(uint8_t* b) {
        if (at >= size) return false;
        *b = p[at++];
        return true;
    }
    bool take(uint8_t* dst, size_t n) {
        // `at` never passes `size`, since each advance is checked first, so the subtraction cannot
        // wrap. Comparing it with n also avoids an overflow that at + n could have.
        if (size - at < n) return false;
        if (n == 0) return true;
        std::memcpy(dst, p + at, n);
        at += n;
        return true;
    }
    bool line(uint8_t* row, int16_t n) {
        // The line code carries no length of its own; the count uncodelinex returns is what places
        // `at` on the next row's first byte.
        const int32_t used = uncodelinex(p + at, size - at, row, n);
        if (used < 0) return false;
        at += size_t(used);
        return true;
    }
};

void fillpairs(uint8_t* row, int16_t n, uint8_t a, uint8_t b) {
    for (int16_t j = 0; j + 1 < n; j += 2) {
        row[j] = a;
        row[j + 1] = b;
    }
}

// Decodes the row of one opcode of the kind: 1 done, 0 an opcode the kind does not know, -1 damaged.
// `done` rows lie above this one.
int16_t decoderow(const Kind& k, int16_t op, Input* in, uint8_t* row, int16_t n, int32_t done) {
    if (op == kPaintRaw) return in->take(row, size_t(n)) ? 1 : -1;
    if (op >= 1 && op <= kPaintFarthestCopy) {
        // The limit is the number of rows decoded so far, not the row's number in the stream,
        // because unknown opcodes leave no row behind to refer to.
        if (done < op) return -1;
        std::memmove(row, row - ptrdiff_t(op) * n, size_t(n));
        return 1;
    }
    if (k.patterns && op >= kImageFirstPattern && op < kImageFirstPattern + 8) {
        std::memset(row, kImagePatterns[op - kImageFirstPattern], size_t(n));
        return 1;
    }
    uint8_t a, b;
    if (op == k.byteop) {
        if (!in->take(&a)) return -1;
        std::memset(row, a, size_t(n));
        return 1;
    }
    if (op == k.pairop) {
        if (!in->take(&a) || !in->take(&b)) return -1;
        fillpairs(row, n, a, b);
        return 1;
    }
    if (op == k.horizontal) {
        if (!in->line(row, n)) return -1;
        addcolx(row, n);
        return 1;
    }
    if (op == k.above || op == k.twoabove) {
        const int32_t up = op == k.above ? 1 : 2;
        // The reference row must already be complete, as the delta in `row` is turned back into
        // pixels by combining it with those bytes in place.
        if (done < up || !in->line(row, n)) return -1;
        const uint8_t* ref = row - ptrdiff_t(up) * n;
        if (k.exclusive)
            doeorx(ref, row, n);
        else
            addrowx(ref, row, n);
        return 1;
    }
    // Nothing has been read from the input at this point, so the byte after an unknown opcode is
    // taken as the next opcode or repeat byte unless a repeat group is still running.
    return 0;
}

}  // namespace

bool PaintGeometryOf(const Rect* bounds, int16_t kind, PaintGeometry* g) {
    const int32_t rows = std::max(0, int32_t(bounds->bottom) - bounds->top);
    const int32_t width = std::max(0, int32_t(bounds->right) - bounds->left);
    // Colour: width 5 gives (5 + 3) & ~3 = 8 bytes. One bit: width 20 gives 35 / 16 = 2 units, so
    // 4 bytes.
    const int32_t rowbytes = kind == kPaintColour ? (width + 3) & ~3 : (width + 15) / 16 * 2;
    // The row bytes need their own check because rounding can push them past the limit when the
    // width still fits: a colour width of 32766 becomes 32768.
    if (rows > INT16_MAX || width > INT16_MAX || rowbytes > INT16_MAX) return false;
    if (int64_t(rows) * rowbytes > kPaintMaxBytes) return false;
    *g = PaintGeometry{int16_t(rows), int16_t(width), int16_t(rowbytes)};
    return true;
}

size_t PaintCodedBound(const PaintGeometry& g) {
    // A line code takes at most 2n bytes and its opcode one more. The constant also covers rows of
    // no bytes, where the colour kind still writes an opcode and a value.
    return size_t(g.rows) * (2 * size_t(g.rowbytes) + 3);
}

// Each pass takes a run of zeros and the literals that follow it. For 0 0 0 5 7 0 0 the first pass
// finds 3 zeros and 2 literals and writes 2 * 16 + 3 = 0x23, 5, 7; the second finds only zeros up
// to the end and writes 0.
int16_t codelinex(const uint8_t* row, uint8_t* out, int16_t n) {
    int32_t pos = 0, o = 0;
    while (pos < n) {
        int32_t zeros = 0;
        while (pos + zeros < n && row[pos + zeros] == 0) zeros++;
        if (pos + zeros == n) {
            out[o++] = 0;
            break;
        }
        int32_t literals = 0;
        const int32_t from = pos + zeros;
        while (from + literals < n && row[from + literals] != 0) literals++;
        // At least one literal follows here, so a short code is 0x10 or more and cannot be
        // mistaken for the end byte 0. The largest is 7 * 16 + 15 = 0x7F, just below the long
        // forms.
        if (literals <= kShortLiterals && zeros <= kShortZeros) {
            out[o++] = uint8_t(literals * 16 + zeros);
            std::memcpy(out + o, row + from, size_t(literals));
            o += literals;
        } else {
            // 100 zeros are split into 63 and 37, written as 0xFF and 0xE5. With no zeros the loop
            // writes nothing and the literal codes come first.
            for (int32_t z = zeros; z > 0; z -= std::min(z, kLongRun))
                out[o++] = uint8_t(kZeroRun | std::min(z, kLongRun));
            for (int32_t at = from, l = literals; l > 0;) {
                const int32_t m = std::min(l, kLongRun);
                out[o++] = uint8_t(kLiteralRun | m);
                std::memcpy(out + o, row + at, size_t(m));
                o += m;
                at += m;
                l -= m;
            }
        }
        pos = from + literals;
    }
    return int16_t(o);
}

int32_t uncodelinex(const uint8_t* in, size_t size, uint8_t* row, int16_t n) {
    size_t at = 0;
    int32_t pos = 0;
    // The full row ends the loop, so a row that closes with literals needs no end byte. A long
    // code with a count of 0 leaves `pos` alone but still uses up a byte, so the loop ends at the
    // latest with the input.
    while (pos < n) {
        if (at >= size) return -1;
        const uint8_t code = in[at++];
        int32_t zeros, literals;
        if (code == 0) {
            zeros = n - pos;
            literals = 0;
        } else if (code < kLiteralRun) {
            zeros = code & 0x0F;
            literals = code >> 4;
        } else if (code < kZeroRun) {
            zeros = 0;
            literals = code & kLongMask;
        } else {
            zeros = code & kLongMask;
            literals = 0;
        }
        // Both limits are checked before anything is written: the run must fit the rest of the
        // row, and its literals must be present in the input.
        if (zeros + literals > n - pos || size_t(literals) > size - at) return -1;
        std::memset(row + pos, 0, size_t(zeros));
        pos += zeros;
        if (literals) std::memcpy(row + pos, in + at, size_t(literals));
        pos += literals;
        at += size_t(literals);
    }
    return int32_t(at);
}

int16_t bestprevx(const uint8_t* first, const uint8_t* row, int16_t n) {
    // Without this, rows of no bytes would compare equal at distance 1 even for the first row,
    // which has nothing above it.
    if (n <= 0) return 0;
    const ptrdiff_t offset = row - first;
    for (int16_t k = 1; k <= kPaintFarthestCopy && ptrdiff_t(k) * n <= offset; k++)
        if (std::memcmp(row - ptrdiff_t(k) * n, row, size_t(n)) == 0) return k;
    return 0;
}

// Counting starts at the third unit and needs three equal units in a row. Seven equal units
// followed by different ones count at k = 2 to 6, which gives 5 and a score of 10.
int16_t corrhorx(const uint8_t* row, int16_t n) {
    const int32_t units = n / 2;
    int32_t count = 0;
    for (int32_t k = 2; k < units; k++)
        count += sameunit(row + 2 * k, row + 2 * k - 2) && sameunit(row + 2 * k - 2, row + 2 * k - 4);
    return int16_t(2 * count);
}

// A unit that matches alone adds nothing; only neighbouring matches count. If the first three of
// four units match, k = 1 and k = 2 count and the score is 4.
int16_t corrverx(const uint8_t* row, const uint8_t* other, int16_t n) {
    const int32_t units = n / 2;
    int32_t count = 0;
    for (int32_t k = 1; k < units; k++)
        count += sameunit(row + 2 * k, other + 2 * k) && sameunit(row + 2 * k - 2, other + 2 * k - 2);
    return int16_t(2 * count);
}

void subcolx(uint8_t* row, int16_t n) {
    // Working from the right keeps each left neighbour at its original value until it has been
    // subtracted. addcolx must go the other way, because it needs the neighbour already restored.
    for (int32_t j = n - 1; j >= 1; j--) row[j] = uint8_t(row[j] - row[j - 1]);
}

void addcolx(uint8_t* row, int16_t n) {
    for (int32_t j = 1; j < n; j++) row[j] = uint8_t(row[j] + row[j - 1]);
}

void blokmovex(const uint8_t* src, uint8_t* dst, int32_t n) {
    for (int32_t j = 0; j < n; j++) dst[j] = src[j];
}

void rowmovex(const uint8_t* src, uint8_t* dst, int16_t n) {
    // Only whole 16-bit units are moved, so the last byte of an odd n is not copied.
    if (n > 1) std::memmove(dst, src, size_t(n / 2) * 2);
}

void subrowx(const uint8_t* reference, uint8_t* row, int16_t n) {
    // Differences wrap modulo 256, which is what lets addrowx restore them: 5 - 7 is stored as
    // 254, and 254 + 7 gives 5 again.
    for (int32_t j = 0; j < n; j++) row[j] = uint8_t(row[j] - reference[j]);
}

void addrowx(const uint8_t* reference, uint8_t* row, int16_t n) {
    for (int32_t j = 0; j < n; j++) row[j] = uint8_t(row[j] + reference[j]);
}

void doeorx(const uint8_t* reference, uint8_t* row, int16_t n) {
    for (int32_t j = 0; j + 1 < n; j += 2) {
        row[j] ^= reference[j];
        row[j + 1] ^= reference[j + 1];
    }
}

void clearquick(uint8_t* bitmap, int16_t rowbytes, int16_t width, int16_t rows) {
    if (width < 0 || width >= rowbytes) return;
    for (int32_t y = 0; y < rows; y++)
        std::memset(bitmap + ptrdiff_t(y) * rowbytes + width, 0, size_t(rowbytes - width));
}

void clearimage(uint8_t* bitmap, int16_t rowbytes, int16_t width, int16_t rows) {
    const int32_t inside = width % 16;
    if (width <= 0 || inside == 0 || rowbytes < 2) return;
    // The leftmost pixels are the high bits. For width 20, 4 pixels lie in the last unit, so the
    // mask is 0xF000: the first byte keeps its upper four bits and the second is cleared.
    const uint16_t keep = uint16_t(0xFFFF << (16 - inside));
    for (int32_t y = 0; y < rows; y++) {
        uint8_t* unit = bitmap + ptrdiff_t(y) * rowbytes + rowbytes - 2;
        unit[0] &= uint8_t(keep >> 8);
        unit[1] &= uint8_t(keep);
    }
}

int16_t nextquick(uint8_t* scratch, int16_t above, const uint8_t* row, const uint8_t* first, uint8_t* out,
                  int16_t rowbytes) {
    return nextrow(kColour, scratch, above, row, first, out, rowbytes);
}

int16_t nextimage(uint8_t* scratch, int16_t above, const uint8_t* row, const uint8_t* first, uint8_t* out,
                  int16_t rowbytes) {
    return nextrow(kImage, scratch, above, row, first, out, rowbytes);
}

size_t PaintEncode(int16_t kind, const PaintGeometry& g, const uint8_t* bitmap, uint8_t* scratch,
                   uint8_t* out) {
    const Kind& k = kindof(kind);
    const int16_t n = g.rowbytes;
    int16_t above = kNoOpcode, repeats = 0;
    size_t pos = 0, mark = 0;
    for (int32_t y = 0; y < g.rows; y++) {
        // The row is first written in full with its own opcode, and the code below then replaces
        // or removes that byte. So out needs room for a whole row at `pos`, even where the row
        // ends up shorter.
        int16_t len = nextrow(k, scratch, above, bitmap + ptrdiff_t(y) * n, bitmap, out + pos, n);
        const uint8_t op = out[pos];
        if (op != above) {
            above = op;
            repeats = 0;
        } else if (repeats == 0) {
            // The repeat byte takes the place of the opcode, so the second equal row saves nothing
            // yet. `mark` remembers where it stands, so that later rows can raise its count.
            out[pos] = kOneRepeat;
            mark = pos;
            repeats = 1;
        } else if (repeats < kMostRepeats) {
            repeats++;
            out[mark] = uint8_t(kPaintRepeat | repeats);
            // From the third equal row on, the opcode is dropped by moving the data down one byte
            // over it. A copy row has no data and then takes no space: four rows with opcode 2
            // become 2, 0x83.
            blokmovex(out + pos + 1, out + pos, len - 1);
            len--;
        } else {
            // `above` stays the same, so the next row with this opcode opens a new group. 200
            // equal colour rows become one row, a group of 127, one row and a group of 71.
            repeats = 0;  // the group is full: this row writes its opcode again
        }
        pos += size_t(len);
    }
    return pos;
}

bool PaintDecode(int16_t kind, const PaintGeometry& g, const uint8_t* in, size_t size, uint8_t* bitmap,
                 int32_t* unknown) {
    const Kind& k = kindof(kind);
    const int16_t n = g.rowbytes;
    Input input{in, size, 0};
    // If the stream opens with a repeat byte, this value matches no opcode, so the rows of that
    // group are counted as unknown.
    int16_t op = 0x100;  // none yet: above every opcode
    int32_t left = 0, done = 0;
    *unknown = 0;
    // Rows of no bytes still read their opcodes' data; they decode into a byte of their own.
    uint8_t none[1];
    uint8_t* base = n > 0 ? bitmap : none;
    for (int32_t y = 0; y < g.rows; y++) {
        // `left` counts the rows still to come in the group after the current one. A repeat byte
        // of 0x80 sets it to -1, which still decodes the current row and then reads a new code,
        // just as 0x81 does.
        if (left <= 0) {
            uint8_t c;
            if (!input.take(&c)) return false;
            if (c >= kPaintRepeat)
                left = (c & 0x7F) - 1;
            else
                op = c;
        } else {
            left--;
        }
        // The target follows `done`, not `y`, so the rows after an unknown opcode close up and
        // leave no gap.
        const int16_t r = decoderow(k, op, &input, base + ptrdiff_t(done) * n, n, done);
        if (r < 0) return false;
        if (r == 0)
            ++*unknown;
        else
            done++;
    }
    // Input left over after the last row is not looked at and does not change the result.
    return true;
}
