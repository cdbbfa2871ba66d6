// Masks of pictures (CalcMask, CalcCMask) and the proportional mapping of points, rectangles,
// polygons and regions from one rectangle to another.
#include "platform/quickdraw/QDInternal.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace qdi;

namespace {

// The mask of a wall grid: every cell not reached by a four-connected flood across non-wall cells from
// the border. Walls are 1 in `wall`; the answer has 1 for the cells of the mask.
std::vector<uint8_t> enclosed(const std::vector<uint8_t>& wall, int32_t w, int32_t h) {
    std::vector<uint8_t> reached(wall.size(), 0);
    std::vector<int32_t> stack;
    // A cell is marked when it is pushed, not when it is popped, so it enters the stack at most
    // once and the stack stays within w × h entries. Walls are turned away here, which is what
    // stops the flood.
    auto seed = [&](int32_t x, int32_t y) {
        const size_t i = size_t(y) * size_t(w) + size_t(x);
        if (wall[i] || reached[i]) return;
        reached[i] = 1;
        stack.push_back(int32_t(i));
    };
    for (int32_t x = 0; x < w; x++) seed(x, 0), seed(x, h - 1);
    for (int32_t y = 0; y < h; y++) seed(0, y), seed(w - 1, y);
    while (!stack.empty()) {
        const int32_t i = stack.back();
        stack.pop_back();
        const int32_t x = i % w, y = i / w;
        if (x > 0) seed(x - 1, y);
        if (x + 1 < w) seed(x + 1, y);
        if (y > 0) seed(x, y - 1);
        if (y + 1 < h) seed(x, y + 1);
    }
    // Turning the flags round gives 1 to the walls as well as to the open cells the flood missed,
    // so the mask holds an outline together with its inside.
    for (uint8_t& r : reached) r = !r;
    return reached;
}

// The product is taken in 64 bits so that it can't overflow before the division, which truncates
// toward zero: mapping 0..200 onto 20..420, -3 gives -1200 / 200 = -6, hence 14. A reversed
// destination makes dw negative and the map runs backward.
int32_t mapcoord(int32_t c, int32_t s0, int32_t s1, int32_t d0, int32_t d1) {
    const int32_t sw = s1 - s0, dw = d1 - d0;
    // A source side of no length can't be divided by, so the distance from its start is kept: c =
    // 5 with s0 = 0 and d0 = 100 gives 105.
    if (sw == 0) return d0 + (c - s0);
    return d0 + int32_t(int64_t(c - s0) * dw / sw);
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t clamp16(int32_t v) {
    return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

}  // namespace

void CalcMask(const void* srcPtr, void* dstPtr, int16_t srcRow, int16_t dstRow, int16_t height,
              int16_t words) {
    if (!srcPtr || !dstPtr || height <= 0 || words <= 0) return;
    const int32_t w = int32_t(words) * 16, h = height;
    const uint8_t* src = static_cast<const uint8_t*>(srcPtr);
    uint8_t* dst = static_cast<uint8_t*>(dstPtr);
    std::vector<uint8_t> wall(size_t(w) * size_t(h));
    // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 shifted right by 5.
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            wall[size_t(y) * size_t(w) + size_t(x)] = (src[int64_t(y) * srcRow + x / 8] >> (7 - x % 8)) & 1;
    // The source has been read in full before the first destination byte is written, so both may
    // be the same buffer.
    const std::vector<uint8_t> mask = enclosed(wall, w, h);
    for (int32_t y = 0; y < h; y++) {
        uint8_t* row = dst + int64_t(y) * dstRow;
        // Only the words × 2 bytes of the mask are cleared; when dstRow is wider, the rest of the
        // row keeps its contents.
        std::memset(row, 0, size_t(words) * 2);
        for (int32_t x = 0; x < w; x++)
            if (mask[size_t(y) * size_t(w) + size_t(x)]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
}

void CalcCMask(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect, const Rect* dstRect,
               const RGBColor* seedRGB, ColorSearchProcPtr matchProc, int32_t matchData) {
    if (!srcBits || !dstBits || !srcBits->baseAddr || !dstBits->baseAddr) return;
    PixMap scratch{};
    const PixMap* spm = reinterpret_cast<const PixMap*>(srcBits);
    // The flag in rowBytes tells a PixMap from a plain BitMap. A BitMap lacks the fields after its
    // bounds, so it is described by a one-bit PixMap that getpixel and rgb2pixel can take.
    if (!(srcBits->rowBytes & kPixMapFlag)) {
        scratch.baseAddr = srcBits->baseAddr;
        scratch.rowBytes = srcBits->rowBytes;
        scratch.bounds = srcBits->bounds;
        scratch.pixelSize = 1;
        spm = &scratch;
    }
    // Only the part of the rectangles inside both maps counts.
    const int32_t w = srcRect->right - srcRect->left, h = srcRect->bottom - srcRect->top;
    // Nothing is scaled: rectangles of different sizes, or empty ones, leave the destination
    // untouched.
    if (w <= 0 || h <= 0 || dstRect->right - dstRect->left != w || dstRect->bottom - dstRect->top != h)
        return;
    std::vector<uint8_t> wall(size_t(w) * size_t(h), 0);
    int32_t seedindex = 0;
    // The seed colour is turned once into a pixel value of the source map, and walls are then
    // found by comparing values. seedRGB is read only when there is no matchProc.
    if (!matchProc) seedindex = int32_t(rgb2pixel(spm, *seedRGB));
    const Rect& sb = spm->bounds;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int32_t px = srcRect->left + x - sb.left, py = srcRect->top + y - sb.top;
            // Cells outside the source map stay 0, so the flood passes through them as open
            // ground.
            if (px < 0 || py < 0 || px >= sb.right - sb.left || py >= sb.bottom - sb.top) continue;
            const uint32_t pixel = getpixel(spm, px, py);
            bool iswall;
            if (matchProc) {
                const RGBColor c = spm->pixelSize == 1
                                       ? (pixel ? RGBColor{0, 0, 0} : RGBColor{65535, 65535, 65535})
                                       : pixel2rgb(spm, pixel);
                // The procedure may overwrite position, so it starts again from matchData for each
                // pixel. A wall needs both a true answer and a position of 1.
                int32_t position = matchData;
                iswall = matchProc(&c, &position) && position == 1;
            } else {
                iswall = int32_t(pixel) == seedindex;
            }
            wall[size_t(y) * size_t(w) + size_t(x)] = iswall ? 1 : 0;
        }
    const std::vector<uint8_t> mask = enclosed(wall, w, h);
    const int32_t drb = dstBits->rowBytes & kRowBytesMask;
    const Rect& db = dstBits->bounds;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int32_t px = dstRect->left + x - db.left, py = dstRect->top + y - db.top;
            if (px < 0 || py < 0 || px >= db.right - db.left || py >= db.bottom - db.top) continue;
            uint8_t& byte = dstBits->baseAddr[int64_t(py) * drb + px / 8];
            const uint8_t bit = uint8_t(0x80 >> (px % 8));
            // The bit is set or cleared by itself, so pixels beside dstRect that share the byte
            // are kept.
            byte = mask[size_t(y) * size_t(w) + size_t(x)] ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
        }
}

void MapPt(Point* pt, const Rect* s, const Rect* d) {
    pt->h = clamp16(mapcoord(pt->h, s->left, s->right, d->left, d->right));
    pt->v = clamp16(mapcoord(pt->v, s->top, s->bottom, d->top, d->bottom));
}

// The corners are mapped separately and not sorted: through a mirrored destination, left can come
// out greater than right.
void MapRect(Rect* r, const Rect* s, const Rect* d) {
    Point a{r->top, r->left}, b{r->bottom, r->right};
    MapPt(&a, s, d);
    MapPt(&b, s, d);
    *r = Rect{a.v, a.h, b.v, b.h};
}

void MapPoly(PolyHandle poly, const Rect* s, const Rect* d) {
    if (!HandleValid(poly) || GetHandleSize(poly) < 10) return;
    uint8_t* p = HandlePtr(poly);
    Rect box;
    std::memcpy(&box, p + 2, 8);
    MapRect(&box, s, d);
    std::memcpy(p + 2, &box, 8);
    // After the 2-byte size and the 8-byte box come 4-byte points: a 22-byte polygon has (22 - 10)
    // / 4 = 3. The size word stays as it is, since the number of points doesn't change.
    const Size n = (GetHandleSize(poly) - 10) / 4;
    for (Size i = 0; i < n; i++) {
        Point pt;
        std::memcpy(&pt, p + 10 + 4 * i, 4);
        MapPt(&pt, s, d);
        std::memcpy(p + 10 + 4 * i, &pt, 4);
    }
}

void MapRgn(RgnHandle rgn, const Rect* s, const Rect* d) {
    // The region's boxes are mapped one by one: the map keeps the order of lines along each axis (or
    // turns it round), so boxes that touched still touch and the union of the mapped boxes is the
    // mapped region. The stored form holds coordinates below its end mark.
    if (!ForEachRgnSpan(
            rgn, [](void*, int32_t, int32_t, int32_t) { return false; }, nullptr))
        return;
    PixRegion from;
    rgn2pix(rgn, &from.r);
    int n = 0;
    // These boxes belong to `from`, which must stay alive and unchanged until the loop below is
    // done.
    const pixman_box32_t* b = pixman_region32_rectangles(&from.r, &n);
    auto line = [](int32_t c, int32_t s0, int32_t s1, int32_t d0, int32_t d1) {
        return std::clamp(mapcoord(c, s0, s1, d0, d1), -32767, 32766);
    };
    std::vector<pixman_box32_t> boxes;
    boxes.reserve(size_t(n));
    for (int i = 0; i < n; i++) {
        int32_t x1 = line(b[i].x1, s->left, s->right, d->left, d->right);
        int32_t x2 = line(b[i].x2, s->left, s->right, d->left, d->right);
        int32_t y1 = line(b[i].y1, s->top, s->bottom, d->top, d->bottom);
        int32_t y2 = line(b[i].y2, s->top, s->bottom, d->top, d->bottom);
        // A mirrored map reverses the edges: 0..1 through 0..4 onto 4..0 gives 4..3, put back in
        // order as 3..4.
        if (x2 < x1) std::swap(x1, x2);
        if (y2 < y1) std::swap(y1, y2);
        // Boxes that shrink to no width or height are dropped: at half size a column 0..1 becomes
        // 0..0 and goes, while a row 0..3 becomes 0..1 and stays.
        if (x1 < x2 && y1 < y2) boxes.push_back({x1, y1, x2, y2});
    }
    PixRegion to;
    if (!boxes.empty()) {
        // init_rects fills the structure afresh, so the region already there is released first. If
        // it fails, `to` is made an empty region and pix2rgn still gets a valid one.
        pixman_region32_fini(&to.r);
        if (!pixman_region32_init_rects(&to.r, boxes.data(), int(boxes.size()))) pixman_region32_init(&to.r);
    }
    pix2rgn(&to.r, rgn);
}
