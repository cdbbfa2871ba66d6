// Region handles in the classic stored form, their set operations over pixman, and region recording
// with an even-odd scan conversion of the recorded lines.
#include "platform/quickdraw/Regions.h"
#include "platform/quickdraw/LayerState.h"
#include "platform/quickdraw/QDInternal.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

// The layer's record, here so that the region reader's fuzz target, which builds this file alone, has it.
constinit PlatQuickDrawState platquickdraw;

namespace {

// Two bytes of size, then the bounding box as top, left, bottom and right. A handle of exactly
// this length holds an empty region or a single rectangle; any other shape adds rows of flip
// points after it.
constexpr int32_t kHeader = 10;
// Closes each row's list of flip points, and in the place of a row number closes the region.
constexpr int16_t kEndMark = 0x7FFF;
constexpr int32_t kMinCoord = -32767;  // 0x7FFF is the end mark, so coordinates stay below it
constexpr int32_t kMaxCoord = 32766;
// The most rectangles a region may decode or scan-convert into (16 MB of boxes); a damaged or hostile
// region beyond that reads as no region rather than exhausting memory.
constexpr size_t kMaxBoxes = size_t(1) << 20;

// The stored form is big-endian whatever the processor. The cast through 16 bits restores the
// sign: bytes FF FE read as -2.
int16_t be16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}
void put16(std::vector<uint8_t>& out, int32_t v) {
    out.push_back(uint8_t(uint16_t(v) >> 8));
    out.push_back(uint8_t(v));
}
int32_t clampcoord(int32_t v) {
    return std::clamp(v, kMinCoord, kMaxCoord);
}

using qdi::PixRegion;

// Toggles x in a sorted list of flip points.
void toggle(std::vector<int32_t>& set, int32_t x) {
    // The list stays sorted and holds no value twice, which the symmetric difference and the
    // pairing of left and right edges rely on. Toggling 5 in {2, 5, 9} leaves {2, 9}.
    auto it = std::lower_bound(set.begin(), set.end(), x);
    if (it != set.end() && *it == x)
        set.erase(it);
    else
        set.insert(it, x);
}

// Reads a region handle into a pixman region; false for a handle that is no well-formed region.
bool decode(RgnHandle h, pixman_region32_t* out) {
    // The length comes from the handle, not from the stored size word, which is not consulted.
    // Most failures return before `out` is touched, so a caller that passes a fresh region and
    // ignores the result sees an empty one.
    Size size = GetHandleSize(h);
    const uint8_t* p = HandlePtr(h);
    if (!p || size < kHeader) return false;
    int32_t top = be16(p + 2), left = be16(p + 4), bottom = be16(p + 6), right = be16(p + 8);
    // An inverted or zero-sized box is a well-formed empty region, not an error.
    if (size == kHeader) {
        pixman_region32_fini(out);
        if (top < bottom && left < right)
            pixman_region32_init_rect(out, left, top, uint32_t(right - left), uint32_t(bottom - top));
        else
            pixman_region32_init(out);
        return true;
    }
    // `set` holds the flip points in force below row prevv, `row` those of the line being read,
    // and `next` is scratch space for combining the two.
    std::vector<pixman_box32_t> boxes;
    std::vector<int32_t> set, row, next;
    int32_t pos = kHeader;
    int32_t prevv = 0;
    bool ended = false;
    while (pos + 2 <= size) {
        int32_t v = be16(p + pos);
        pos += 2;
        if (v == kEndMark) {
            ended = true;
            break;
        }
        // The band above this row is written before the row's flips take effect. With {0, 10} in
        // force from row 0 and a row 5 that lists 4 and 10, this writes the box 0..10 by 0..5, and
        // the set then becomes {0, 4}.
        if (!set.empty() && v > prevv) {
            // Checked before the boxes are added, with the most that the set can yield.
            if (boxes.size() + set.size() / 2 > kMaxBoxes) return false;
            // Points pair up as left and right edges; an odd last point opens nothing.
            for (size_t i = 0; i + 1 < set.size(); i += 2)
                if (set[i] < set[i + 1]) boxes.push_back({set[i], prevv, set[i + 1], v});
        }
        bool lineend = false;
        row.clear();
        while (pos + 2 <= size) {
            int32_t x = be16(p + pos);
            pos += 2;
            if (x == kEndMark) {
                lineend = true;
                break;
            }
            row.push_back(x);
        }
        // The handle ended in the middle of a row.
        if (!lineend) return false;
        // The row's flip points toggle the current set: a point listed twice cancels out.
        std::sort(row.begin(), row.end());
        // Compacts in place, as `kept` never passes `i`. Pairs cancel, so an odd repeat leaves
        // one: 3, 3, 3, 7 becomes 3, 7.
        size_t kept = 0;
        for (size_t i = 0; i < row.size();) {
            if (i + 1 < row.size() && row[i] == row[i + 1])
                i += 2;
            else
                row[kept++] = row[i++];
        }
        row.resize(kept);
        next.clear();
        std::set_symmetric_difference(set.begin(), set.end(), row.begin(), row.end(),
                                      std::back_inserter(next));
        set.swap(next);
        prevv = v;
    }
    // Without the final end mark the data is cut short and is refused as a whole. Bytes after the
    // mark are ignored.
    if (!ended) return false;
    pixman_region32_fini(out);
    if (boxes.empty())
        pixman_region32_init(out);
    else if (!pixman_region32_init_rects(out, boxes.data(), int(boxes.size()))) {
        // `out` must still be a valid region on failure, since the old one was already released.
        pixman_region32_init(out);
        return false;
    }
    return true;
}

// Writes the pixman region into the handle; memFullErr leaves the handle as it was.
OSErr encode(const pixman_region32_t* region, RgnHandle h) {
    // pixman lists its boxes in bands: sorted by top, then left, with all boxes of a band sharing
    // top and bottom. The row writer below depends on that order.
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(const_cast<pixman_region32_t*>(region), &n);
    std::vector<uint8_t> out;
    // The zeros stay as the bounding box of an empty region.
    out.resize(kHeader, 0);
    if (n > 0) {
        const pixman_box32_t* e = pixman_region32_extents(const_cast<pixman_region32_t*>(region));
        uint8_t* q = out.data();
        auto poke = [&](int at, int32_t v) {
            q[at] = uint8_t(uint16_t(v) >> 8);
            q[at + 1] = uint8_t(v);
        };
        poke(2, e->y1);
        poke(4, e->x1);
        poke(6, e->y2);
        poke(8, e->x2);
    }
    // One rectangle is fully told by the bounding box, so rows are written only from two boxes up.
    if (n > 1) {
        std::vector<int32_t> prev, edges, diff;
        bool haveprev = false;
        int32_t prevy2 = 0;
        // A row without flips changes nothing and is left out.
        auto emit = [&](int32_t v, const std::vector<int32_t>& flips) {
            if (flips.empty()) return;
            put16(out, v);
            for (int32_t x : flips) put16(out, x);
            put16(out, kEndMark);
        };
        for (int i = 0; i < n;) {
            int32_t y1 = b[i].y1, y2 = b[i].y2;
            edges.clear();
            for (; i < n && b[i].y1 == y1; i++) {
                toggle(edges, b[i].x1);
                toggle(edges, b[i].x2);
            }
            // Rows are missing between the bands, so the earlier band is closed at its own bottom
            // and the next starts from nothing.
            if (haveprev && prevy2 < y1) {
                emit(prevy2, prev);
                prev.clear();
            }
            // Only the difference from the band above is written. Under a band with edges {0, 10},
            // a band with edges {0, 4} writes 4 and 10, because the edge at 0 carries on.
            diff = prev;
            for (int32_t x : edges) toggle(diff, x);
            emit(y1, diff);
            prev = edges;
            prevy2 = y2;
            haveprev = true;
        }
        // The last band's edges are flipped off at its bottom, so the set ends empty.
        emit(prevy2, prev);
        put16(out, kEndMark);
    }
    size_t total = out.size();
    // The size word cannot hold more than 65535 and stays there for longer regions; decode goes by
    // the handle's size.
    out[0] = uint8_t(std::min<size_t>(total, 0xFFFF) >> 8);
    out[1] = uint8_t(std::min<size_t>(total, 0xFFFF));
    // The pointer is fetched only after the resize, which may move the block.
    SetHandleSize(h, Size(total));
    if (MemError()) return memFullErr;
    std::memcpy(HandlePtr(h), out.data(), total);
    return noErr;
}

// Records success as well as failure, so QDError tells of the latest store.
void store(const pixman_region32_t* region, RgnHandle h) {
    platquickdraw.qderr = encode(region, h);
}

// Keeps a region's coordinates within what the stored form can hold.
void clip(pixman_region32_t* region) {
    // An edge at 32767 would read back as the end mark and break the row, so pixels beyond the
    // limits are dropped.
    pixman_box32_t* e = pixman_region32_extents(region);
    if (e->x1 >= kMinCoord && e->y1 >= kMinCoord && e->x2 <= kMaxCoord && e->y2 <= kMaxCoord) return;
    PixRegion limits;
    pixman_region32_fini(&limits.r);
    pixman_region32_init_rect(&limits.r, kMinCoord, kMinCoord, uint32_t(kMaxCoord - kMinCoord),
                              uint32_t(kMaxCoord - kMinCoord));
    pixman_region32_intersect(region, region, &limits.r);
}

using PixOp = pixman_bool_t (*)(pixman_region32_t*, const pixman_region32_t*, const pixman_region32_t*);

// Both operands are decoded into copies before anything is written, so the destination may be one
// of them. An operand that is no region counts as empty, and a failed operation leaves the
// destination alone.
void combine(RgnHandle a, RgnHandle b, RgnHandle destination, PixOp op) {
    PixRegion ra, rb, result;
    decode(a, &ra.r);
    decode(b, &rb.r);
    if (!op(&result.r, &ra.r, &rb.r)) {
        platquickdraw.qderr = memFullErr;
        return;
    }
    store(&result.r, destination);
}

// The pixels in exactly one of the two: a less b, joined with b less a. The first step that fails
// ends it, and combine reports memFullErr.
pixman_bool_t xorop(pixman_region32_t* out, const pixman_region32_t* a, const pixman_region32_t* b) {
    PixRegion ab, ba;
    return pixman_region32_subtract(&ab.r, a, b) && pixman_region32_subtract(&ba.r, b, a) &&
           pixman_region32_union(out, &ab.r, &ba.r);
}

// ---- recording ----

using Edge = PlatQuickDrawState::Edge;
using Recorder = PlatQuickDrawState::Recorder;

// The column at which an edge crosses the middle of row y, rounded to the nearest line between pixels.
int32_t crossing(const Edge& e, int32_t y) {
    // x = x0 + (y + 1/2 - y0) * (x1 - x0) / (y1 - y0), rounded half up.
    int64_t dy = int64_t(e.y1) - e.y0;
    // The fraction num / den is the exact crossing, with everything doubled to stay in whole
    // numbers. The edge (0, 0) to (4, 4) at row 1 gives 12 / 8 = 1.5; then t = 32 and d = 16 give
    // 2. The products can exceed 32 bits, and y1 must be above y0 in value or den would not be
    // positive.
    int64_t num = 2 * int64_t(e.x0) * dy + (2 * int64_t(y) + 1 - 2 * int64_t(e.y0)) * (int64_t(e.x1) - e.x0);
    int64_t den = 2 * dy;
    int64_t t = 2 * num + den, d = 2 * den;
    int64_t q = t / d;
    // Division truncates toward zero; this turns it into a floor, so that negative columns round
    // the same way as positive ones.
    if ((t % d != 0) && ((t < 0) != (d < 0))) q--;
    return int32_t(q);
}

// The even-odd region of the recorded edges.
bool scanconvert(const std::vector<Edge>& input, pixman_region32_t* out) {
    // A sorted copy, so each edge joins `active` once as y reaches its top. `active` points into
    // this vector, which must not change size afterwards.
    std::vector<Edge> edges(input);
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    std::vector<pixman_box32_t> boxes;
    std::vector<const Edge*> active;
    std::vector<int32_t> xs, prevxs;
    int32_t bandtop = 0;
    size_t next = 0;
    // Writes the band that began at bandtop, pairing crossings by the even-odd rule: inside from
    // the first to the second, outside to the third.
    auto flush = [&](int32_t bottom) {
        for (size_t i = 0; i + 1 < prevxs.size(); i += 2)
            if (prevxs[i] < prevxs[i + 1]) boxes.push_back({prevxs[i], bandtop, prevxs[i + 1], bottom});
    };
    int32_t ymax = kMinCoord;
    for (const Edge& e : edges) ymax = std::max(ymax, e.y1);
    int32_t y = edges.empty() ? 0 : edges.front().y0;
    for (; !edges.empty() && y < ymax; y++) {
        while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
        // An edge covers its top row but not its bottom one, so two edges that meet at a corner
        // are not both counted in one row.
        std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
        if (active.empty() && next < edges.size()) {
            // A gap between parts of the outline: close the band and jump to the next edge.
            flush(y);
            prevxs.clear();
            bandtop = y = edges[next].y0;
            // Undoes the loop's own increment, so that the next pass starts on the edge's first
            // row.
            y--;
            continue;
        }
        xs.clear();
        for (const Edge* e : active) xs.push_back(crossing(*e, y));
        std::sort(xs.begin(), xs.end());
        // Rows with the same crossings share one band, so a recorded rectangle comes out as a
        // single box however tall it is.
        if (xs != prevxs) {
            if (boxes.size() + prevxs.size() / 2 > kMaxBoxes) return false;
            flush(y);
            prevxs = xs;
            bandtop = y;
        }
    }
    // y has reached the lowest bottom here, which closes the last band.
    flush(y);
    pixman_region32_fini(out);
    if (boxes.empty()) {
        pixman_region32_init(out);
        return true;
    }
    return pixman_region32_init_rects(out, boxes.data(), int(boxes.size()));
}

}  // namespace

// The drawing code reads and writes regions through the same codec as the region calls.
void qdi::rgn2pix(RgnHandle rgn, pixman_region32_t* out) {
    // A failed decode may leave the caller's earlier content in `out`; it is replaced so that a
    // damaged handle draws as an empty region.
    if (!decode(rgn, out)) {
        pixman_region32_fini(out);
        pixman_region32_init(out);
    }
}
void qdi::pix2rgn(const pixman_region32_t* region, RgnHandle rgn) {
    store(region, rgn);
}

OSErr QDError() {
    return platquickdraw.qderr;
}

RgnHandle NewRgn() {
    Handle r = NewHandleClear(kHeader);
    platquickdraw.qderr = r ? noErr : memFullErr;
    // The size word is big-endian and the rest already zero, so setting its low byte completes an
    // empty region.
    if (r) HandlePtr(r)[1] = kHeader;
    return r;
}

void DisposeRgn(RgnHandle r) {
    if (HandleIsLive(r)) DisposeHandle(r);
}

void GetRegionBounds(RgnHandle r, Rect* bounds) {
    *bounds = Rect{};
    // The bounds are worked out from the decoded pixels rather than read from the stored box. An
    // empty or malformed region answers the zero rectangle.
    PixRegion pr;
    if (!decode(r, &pr.r) || !pixman_region32_not_empty(&pr.r)) return;
    const pixman_box32_t* e = pixman_region32_extents(&pr.r);
    *bounds = Rect{int16_t(e->y1), int16_t(e->x1), int16_t(e->y2), int16_t(e->x2)};
}

bool EmptyRgn(RgnHandle r) {
    PixRegion pr;
    return !decode(r, &pr.r) || !pixman_region32_not_empty(&pr.r);
}

bool IsRegionRectangular(RgnHandle r) {
    PixRegion pr;
    if (!decode(r, &pr.r)) return false;
    // An empty region has no boxes and counts as rectangular; a malformed one does not.
    int n = 0;
    pixman_region32_rectangles(&pr.r, &n);
    return n <= 1;
}

bool EqualRgn(RgnHandle a, RgnHandle b) {
    PixRegion ra, rb;
    // A malformed handle compares as an empty region.
    decode(a, &ra.r);
    decode(b, &rb.r);
    return pixman_region32_equal(&ra.r, &rb.r);
}

bool PtInRgn(Point pt, RgnHandle r) {
    PixRegion pr;
    return decode(r, &pr.r) && pixman_region32_contains_point(&pr.r, pt.h, pt.v, nullptr);
}

void SetEmptyRgn(RgnHandle r) {
    PixRegion empty;
    store(&empty.r, r);
}

void SetRectRgn(RgnHandle r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    PixRegion pr;
    if (left < right && top < bottom) {
        pixman_region32_fini(&pr.r);
        // A right or bottom edge of 32767 becomes 32766, since the stored form cannot hold it.
        int32_t l = clampcoord(left), t = clampcoord(top), rt = clampcoord(right), b = clampcoord(bottom);
        pixman_region32_init_rect(&pr.r, l, t, uint32_t(rt - l), uint32_t(b - t));
    }
    store(&pr.r, r);
}

void RectRgn(RgnHandle r, const Rect* rect) {
    SetRectRgn(r, rect->left, rect->top, rect->right, rect->bottom);
}

void CopyRgn(RgnHandle source, RgnHandle destination) {
    // Returns before any store, so QDError keeps its earlier answer.
    if (source == destination) return;
    PixRegion pr;
    decode(source, &pr.r);
    store(&pr.r, destination);
}

void OffsetRgn(RgnHandle r, int16_t dh, int16_t dv) {
    PixRegion pr;
    if (!decode(r, &pr.r)) return;
    pixman_region32_translate(&pr.r, dh, dv);
    // Pixels moved past the limits are lost; moving the region back does not restore them.
    clip(&pr.r);
    store(&pr.r, r);
}

void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle destination) {
    combine(a, b, destination, pixman_region32_union);
}
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle destination) {
    combine(a, b, destination, pixman_region32_intersect);
}
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle destination) {
    combine(a, b, destination, pixman_region32_subtract);
}
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle destination) {
    combine(a, b, destination, xorop);
}

void MoveTo(int16_t h, int16_t v) {
    platquickdraw.pen.pen = Point{v, h};
}

void RecordLineTo(int16_t h, int16_t v) {
    Point from = platquickdraw.pen.pen;
    // The pen moves whether or not a region is being recorded.
    platquickdraw.pen.pen = Point{v, h};
    if (!platquickdraw.pen.open || from.v == v) return;  // horizontal lines never cross a row's middle
    // Edges are kept with the smaller v first, as crossing and scanconvert require. The direction
    // is lost, which the even-odd rule does not need.
    if (from.v < v)
        platquickdraw.pen.edges.push_back({from.h, from.v, h, v});
    else
        platquickdraw.pen.edges.push_back({h, v, from.h, from.v});
}

bool RgnRecording() {
    return platquickdraw.pen.open;
}

void GetPen(Point* pt) {
    *pt = platquickdraw.pen.pen;
}

void OpenRgn() {
    // Opening again drops whatever was recorded so far.
    platquickdraw.pen.edges.clear();
    platquickdraw.pen.open = true;
}

void CloseRgn(RgnHandle destination) {
    PixRegion pr;
    bool ok = true;
    // Without an open recording the destination simply becomes empty.
    if (platquickdraw.pen.open) ok = scanconvert(platquickdraw.pen.edges, &pr.r);
    // Recorded lines may reach 32767, the stored form's end mark, and -32768: clip as OffsetRgn does.
    if (ok) clip(&pr.r);
    platquickdraw.pen.open = false;
    platquickdraw.pen.edges.clear();
    platquickdraw.pen.edges.shrink_to_fit();
    if (!ok) {
        PixRegion empty;
        store(&empty.r, destination);
        // Set after the store, which would otherwise overwrite it with its own result.
        platquickdraw.qderr = memFullErr;
        return;
    }
    store(&pr.r, destination);
}

// False means only that the handle is no region; a callback that stops the walk early still gets
// true.
bool ForEachRgnSpan(RgnHandle r, bool (*span)(void*, int32_t, int32_t, int32_t), void* context) {
    PixRegion pr;
    if (!decode(r, &pr.r)) return false;
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(&pr.r, &n);
    for (int i = 0; i < n;) {
        // Boxes i to j - 1 form one band. Going through them again for each row delivers the spans
        // from top to bottom and, within a row, from left to right.
        int j = i;
        while (j < n && b[j].y1 == b[i].y1) j++;
        for (int32_t v = b[i].y1; v < b[i].y2; v++)
            for (int k = i; k < j; k++)
                if (!span(context, v, b[k].x1, b[k].x2)) return true;
        i = j;
    }
    return true;
}
