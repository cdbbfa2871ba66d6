// Seed fills and bitmaps made into regions; see Fill.h.
#include "platform/quickdraw/Fill.h"

#include "platform/quickdraw/QDInternal.h"

#include <bit>
#include <cstring>
#include <vector>

using namespace qdi;

namespace {

// A one-bit destination's rows: sets and tests the bit of a pixel (x, y from its rectangle's top-left).
struct Bits {
    uint8_t* base;
    int32_t rowbytes;
    int32_t left, top;  // the rectangle's top-left pixel in the map
    void set(int32_t x, int32_t y) const {
        // With left 3 and x 7 the bit is 10: byte 1, mask 0x80 >> 2 = 0x20. Neither set nor test
        // checks its range, so callers stay within the rectangle.
        const int32_t bx = left + x;
        base[size_t(top + y) * size_t(rowbytes) + size_t(bx >> 3)] |= uint8_t(0x80 >> (bx & 7));
    }
    bool test(int32_t x, int32_t y) const {
        const int32_t bx = left + x;
        return (base[size_t(top + y) * size_t(rowbytes) + size_t(bx >> 3)] >> (7 - (bx & 7))) & 1;
    }
    // Clears the w × h pixels: whole bytes at once, the bits of the bytes at either end one by one.
    void clear(int32_t w, int32_t h) const {
        // The whole bytes run from first up to, not including, last. With left 3 and w 20 they are
        // 1 and 2: byte 1 is cleared at once, bits 3 to 7 and 16 to 22 singly. A narrow span may
        // hold no whole byte.
        const int32_t first = (left + 7) / 8, last = (left + w) / 8;
        for (int32_t y = 0; y < h; y++) {
            uint8_t* r = base + size_t(top + y) * size_t(rowbytes);
            if (first < last) std::memset(r + first, 0, size_t(last - first));
            for (int32_t bx = left; bx < left + w; bx++) {
                if (first < last && bx == first * 8) bx = last * 8;
                // The jump can land on the row's end: left 0 and w 16 give bit 16, and clearing it
                // would touch the byte after the rectangle.
                if (bx >= left + w) break;
                r[bx >> 3] &= uint8_t(~(0x80 >> (bx & 7)));
            }
        }
    }
};

// The scan-line flood over a w × h grid: `match(x, y)` says whether a pixel belongs to the area; the
// pixels reached are set in `out` (which also marks them taken).
template <class Match>
void flood(int32_t w, int32_t h, int32_t sx, int32_t sy, const Bits& out, Match match) {
    // A seed outside the grid or on a pixel that does not match sets nothing. The area of `out`
    // must be clear beforehand, since a set bit counts as already taken.
    if (sx < 0 || sy < 0 || sx >= w || sy >= h || !match(sx, sy)) return;
    struct Seed {
        int32_t x, y;
    };
    std::vector<Seed> stack{{sx, sy}};
    // Tests the taken bit first, which spares a call to match for pixels already filled.
    auto open = [&](int32_t x, int32_t y) { return !out.test(x, y) && match(x, y); };
    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        // Several runs can push seeds into the same stretch, so one may have been filled by the
        // time its turn comes.
        if (!open(s.x, s.y)) continue;
        int32_t xl = s.x, xr = s.x;
        while (xl > 0 && open(xl - 1, s.y)) xl--;
        while (xr + 1 < w && open(xr + 1, s.y)) xr++;
        for (int32_t x = xl; x <= xr; x++) out.set(x, s.y);
        // Looks just at the columns directly above and below the run, so the area spreads through
        // shared sides and not across corners.
        for (const int32_t ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inrun = false;
            for (int32_t x = xl; x <= xr; x++) {
                const bool o = open(x, ny);
                // One seed per open stretch is enough, because it is widened when popped. Open
                // columns 2 to 4 and 7 to 8 push seeds at 2 and 7.
                if (o && !inrun) stack.push_back({x, ny});
                inrun = o;
            }
        }
    }
}

const PixMap* asmap(const BitMap* b, PixMap* scratch) {
    // The flag in rowBytes tells a pixel map from a plain bitmap. A bitmap is described in scratch
    // as a 1-bit map over the same pixels, so scratch must outlive the pointer returned.
    if (b->rowBytes & kPixMapFlag) return reinterpret_cast<const PixMap*>(b);
    *scratch = PixMap{};
    scratch->baseAddr = b->baseAddr;
    scratch->rowBytes = b->rowBytes;
    scratch->bounds = b->bounds;
    scratch->pixelSize = 1;
    return scratch;
}

void put16(std::vector<uint8_t>* out, int32_t v) {
    // High byte first, whatever the machine's order, keeping the low 16 bits: -2 is written as FF
    // FE.
    out->push_back(uint8_t(uint16_t(v) >> 8));
    out->push_back(uint8_t(v));
}

}  // namespace

void SeedCFill(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect, const Rect* dstRect,
               int16_t seedH, int16_t seedV, ColorSearchProcPtr matchProc, int32_t matchData) {
    (void)matchData;
    if (!srcBits || !dstBits || !srcBits->baseAddr || !dstBits->baseAddr || !srcRect || !dstRect) return;
    PixMap s1{}, d1{};
    const PixMap* spm = asmap(srcBits, &s1);
    const PixMap* dpm = asmap(dstBits, &d1);
    if (dpm->pixelSize != 1) return;
    const int32_t w = srcRect->right - srcRect->left, h = srcRect->bottom - srcRect->top;
    // Nothing is scaled: the rectangles must have equal sizes and not be empty, or the destination
    // is left untouched.
    if (w <= 0 || h <= 0 || dstRect->right - dstRect->left != w || dstRect->bottom - dstRect->top != h)
        return;
    // Both rectangles must lie inside their maps.
    const Rect& sb = spm->bounds;
    const Rect& db = dpm->bounds;
    if (srcRect->left < sb.left || srcRect->top < sb.top || srcRect->right > sb.right ||
        srcRect->bottom > sb.bottom || dstRect->left < db.left || dstRect->top < db.top ||
        dstRect->right > db.right || dstRect->bottom > db.bottom)
        return;
    const Bits out{dpm->baseAddr, PixRowBytes(dpm), dstRect->left - db.left, dstRect->top - db.top};
    // Cleared before the seed is checked, so a seed outside the rectangle yields an empty mask,
    // not the old contents.
    out.clear(w, h);
    const int32_t ox = srcRect->left - sb.left, oy = srcRect->top - sb.top;
    // The seed is counted from the rectangle, the rectangle from the map. With bounds left 10,
    // rectangle left 20 and seed 25, ox is 10, sx is 5 and map column 15 is read.
    const int32_t sx = seedH - srcRect->left, sy = seedV - srcRect->top;
    if (sx < 0 || sy < 0 || sx >= w || sy >= h) return;
    const int32_t rowbytes = PixRowBytes(spm);
    if (matchProc) {
        // The procedure turns a colour into a position, and the area is made of pixels whose
        // position equals the seed's. It can be called more than once for a pixel, as runs above
        // and below test it again.
        auto position = [&](int32_t x, int32_t y) {
            const RGBColor c = pixel2rgb(spm, getpixel(spm, ox + x, oy + y));
            int32_t p = 0;
            matchProc(&c, &p);
            return p;
        };
        const int32_t seed = position(sx, sy);
        flood(w, h, sx, sy, out, [&](int32_t x, int32_t y) { return position(x, y) == seed; });
        return;
    }
    // Reads the bytes directly at this common depth. Indexes are compared, not colours, so two
    // entries of the same colour stay apart.
    if (spm->pixelSize == 8) {
        const uint8_t* base = spm->baseAddr + size_t(oy) * size_t(rowbytes) + size_t(ox);
        const uint8_t seed = base[size_t(sy) * size_t(rowbytes) + size_t(sx)];
        flood(w, h, sx, sy, out,
              [&](int32_t x, int32_t y) { return base[size_t(y) * size_t(rowbytes) + size_t(x)] == seed; });
        return;
    }
    const uint32_t seed = getpixel(spm, ox + sx, oy + sy);
    flood(w, h, sx, sy, out, [&](int32_t x, int32_t y) { return getpixel(spm, ox + x, oy + y) == seed; });
}

void SeedFill(const void* srcPtr, void* dstPtr, int16_t srcRow, int16_t dstRow, int16_t height, int16_t words,
              int16_t seedH, int16_t seedV) {
    if (!srcPtr || !dstPtr || height <= 0 || words <= 0) return;
    // Width is counted in 16-bit words, the row steps in bytes.
    const int32_t w = int32_t(words) * 16;
    const uint8_t* src = static_cast<const uint8_t*>(srcPtr);
    const Bits out{static_cast<uint8_t*>(dstPtr), dstRow, 0, 0};
    out.clear(w, height);
    // Set bits are walls and clear ones the area; a seed on a wall leaves the result empty. The
    // destination needs its own storage, as it is cleared before the source is read.
    flood(w, height, seedH, seedV, out, [&](int32_t x, int32_t y) {
        return ((src[size_t(y) * size_t(srcRow) + size_t(x >> 3)] >> (7 - (x & 7))) & 1) == 0;
    });
}

OSErr BitMapToRegion(RgnHandle region, const BitMap* bMap) {
    if (!bMap || !bMap->baseAddr) return paramErr;
    PixMap scratch{};
    const PixMap* pm = asmap(bMap, &scratch);
    if (pm->pixelSize != 1) return pixmapTooDeepErr;
    const Rect& b = pm->bounds;
    const int32_t w = b.right - b.left, h = b.bottom - b.top;
    const int32_t rowbytes = PixRowBytes(pm);
    if (w <= 0 || h <= 0) {
        SetEmptyRgn(region);
        return QDError();
    }
    // Each row as 64-bit words, first pixel in the top bit, with room for the edge after the last pixel.
    const size_t nwords = size_t(w) / 64 + 1;
    std::vector<uint64_t> edges(nwords, 0), previous(nwords, 0), bits(nwords, 0);
    const int32_t fullbytes = w / 8, tail = w % 8;
    std::vector<uint8_t> data;
    int32_t top = -1, bottom = 0, left = INT32_MAX, right = INT32_MIN, rows = 0, points = 0;
    std::vector<int32_t> xs;
    // Runs one row past the last. That row is clear, so shapes touching the bottom get their
    // closing points.
    for (int32_t y = 0; y <= h; y++) {
        std::fill(bits.begin(), bits.end(), 0);
        if (y < h) {
            const uint8_t* r = pm->baseAddr + size_t(y) * size_t(rowbytes);
            for (int32_t i = 0; i < fullbytes; i++)
                bits[size_t(i) / 8] |= uint64_t(r[i]) << (56 - 8 * (i % 8));
            if (tail) {
                // Drops the padding bits after the last pixel: a tail of 3 gives the mask 0xE0.
                const uint8_t last = uint8_t(r[fullbytes] & uint8_t(0xFF00 >> tail));
                bits[size_t(fullbytes) / 8] |= uint64_t(last) << (56 - 8 * (fullbytes % 8));
            }
        }
        // Edges: a pixel differs from the one on its left (the pixel left of the first is clear).
        uint64_t carry = 0;
        for (size_t i = 0; i < nwords; i++) {
            // Row 0110 shifted is 0011, and their exclusive or, 0101, marks edges at 1 and 3:
            // where the run starts and just past its end. The carry takes a word's last pixel into
            // the next word.
            const uint64_t shifted = (bits[i] >> 1) | carry;
            carry = bits[i] << 63;
            edges[i] = bits[i] ^ shifted;
        }
        // Inversion points: where this row's edges differ from the row above's.
        xs.clear();
        for (size_t i = 0; i < nwords; i++) {
            // For a block on rows 1 and 2, row 1 yields its two edges, row 2 nothing, and row 3
            // the same two again, which end it.
            uint64_t inv = edges[i] ^ previous[i];
            while (inv) {
                const int32_t bit = std::countl_zero(inv);
                xs.push_back(int32_t(i) * 64 + bit);
                inv &= ~(uint64_t(1) << (63 - bit));
            }
        }
        // Done before the empty test and without copying; edges is wholly rewritten for the next
        // row.
        previous.swap(edges);
        if (xs.empty()) continue;
        if (top < 0) top = y;
        // The last row with points is the first one below the shape, so bottom is exclusive, and
        // so is right, taken from the last edge.
        bottom = y;
        left = std::min(left, xs.front());
        right = std::max(right, xs.back());
        rows++;
        points += int32_t(xs.size());
        put16(&data, y + b.top);
        for (const int32_t x : xs) put16(&data, x + b.left);
        put16(&data, 0x7FFF);
    }
    if (top < 0) {
        SetEmptyRgn(region);
        return QDError();
    }
    const Rect box{int16_t(top + b.top), int16_t(left + b.left), int16_t(bottom + b.top),
                   int16_t(right + b.left)};
    // A rectangle is the header alone.
    if (rows == 2 && points == 4) {
        RectRgn(region, &box);
        return QDError();
    }
    put16(&data, 0x7FFF);
    // Ten bytes of header: the size word and the four words of the box.
    const size_t size = 10 + data.size();
    SetHandleSize(region, Size(size));
    if (MemError() != noErr || GetHandleSize(region) != Size(size)) return memFullErr;
    std::vector<uint8_t> head;
    // A size that does not fit in the 16-bit field is stored as 0xFFFF.
    put16(&head, size > 0xFFFF ? 0xFFFF : int32_t(size));
    put16(&head, box.top);
    put16(&head, box.left);
    put16(&head, box.bottom);
    put16(&head, box.right);
    // Fetched after the resize, which may move the block.
    uint8_t* p = HandlePtr(region);
    std::memcpy(p, head.data(), 10);
    std::memcpy(p + 10, data.data(), data.size());
    return noErr;
}
