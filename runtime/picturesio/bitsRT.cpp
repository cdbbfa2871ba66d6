// The picture bits procedure (see bitsRT.h).
#include "runtime/picturesio/bitsRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/picturesio/picturesioown.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/spotfieldsRT.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const SpotRecord* asspot(const uint8_t* spot) {
    return reinterpret_cast<const SpotRecord*>(spot);
}

// The op colour (and in the transparent mode the back colour) for the length of one draw.
struct DrawColours {
    bool op = false, back = false;
    RGBColor savedop{}, savedback{};
    // Without the op colour flag nothing is saved or changed. In the transparent mode QuickDraw
    // leaves out source pixels of the back colour, so the op colour has to become the back colour
    // too.
    DrawColours(const PictInfo& info, int16_t mode) {
        if (!(info.flags & kPictFlagOpColor)) return;
        op = true;
        GetOpColor(&savedop);
        OpColor(&info.opColor);
        if (mode == kModeTransparent) {
            back = true;
            GetBackColor(&savedback);
            RGBBackColor(&info.opColor);
        }
    }
    // Only what the constructor changed is put back, on every return of the draw that holds this
    // object.
    ~DrawColours() {
        if (op) OpColor(&savedop);
        if (back) RGBBackColor(&savedback);
    }
    // A copy would restore the saved colours a second time, when it ends.
    DrawColours(const DrawColours&) = delete;
    DrawColours& operator=(const DrawColours&) = delete;
};

int16_t width(const Rect& r) {
    return int16_t(r.right - r.left);
}
int16_t height(const Rect& r) {
    return int16_t(r.bottom - r.top);
}

// Calls draw(tile) for the tiles of the source's size that cover the destination, rows from the top
// and columns from the left.
template <typename Draw> void eachtile(const Rect& src, const Rect& dst, Draw draw) {
    const int32_t sw = width(src), sh = height(src);
    // An empty source would divide by zero below.
    if (sw <= 0 || sh <= 0) return;
    // The counts are rounded up: a destination 100 wide and a source 30 wide give (100 + 29) / 30
    // = 4 columns, the last reaching 20 past the edge. An empty destination gives none.
    const int32_t cols = (width(dst) + sw - 1) / sw, rows = (height(dst) + sh - 1) / sh;
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++) {
            Rect tile = src;
            // The tile starts at the source's place, so the offset takes src.left off again:
            // source left 10, destination left 50, width 30 and column 1 give an offset of 70,
            // hence a left edge of 80.
            OffsetRect(&tile, int16_t(dst.left + c * sw - src.left), int16_t(dst.top + r * sh - src.top));
            draw(tile);
        }
}

// QuickDraw knows no graphics modes: a copy in one of them is a plain copy.
int16_t copymode(int16_t mode) {
    return mode >= kModeFirstGraphics ? int16_t(srcCopy) : mode;
}

// The column matrix product a · b: the point goes through b first.
PictMatrix multiply(const PictMatrix& a, const PictMatrix& b) {
    PictMatrix out = a;
    ConcatMatrix(&b, &out);
    return out;
}

// Points are column vectors here, so the shift sits in the third column.
PictMatrix translation(double dx, double dy) {
    return PictMatrix{{{1, 0, dx}, {0, 1, dy}, {0, 0, 1}}};
}

// The source rectangle mapped onto the quad's corners (top left, top right, bottom right, bottom left).
PictMatrix quadmatrix(const Rect& src, const Point quad[4]) {
    const double x0 = quad[0].h, y0 = quad[0].v, x1 = quad[1].h, y1 = quad[1].v;
    const double x2 = quad[2].h, y2 = quad[2].v, x3 = quad[3].h, y3 = quad[3].v;
    // Both sums are 0 exactly when the quad is a parallelogram; an affine matrix is then enough
    // and the perspective terms stay 0.
    const double dx3 = x0 - x1 + x2 - x3, dy3 = y0 - y1 + y2 - y3;
    PictMatrix q{};
    if (dx3 == 0 && dy3 == 0) {
        q = PictMatrix{{{x1 - x0, x2 - x1, x0}, {y1 - y0, y2 - y1, y0}, {0, 0, 1}}};
    } else {
        const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
        // The determinant is 0 when the last three corners lie on one line; g and h then stay 0
        // instead of dividing by it. For the corners (0,0), (4,0), (3,2), (1,2) it is -4, with g =
        // 0 and h = 1: the unit point (0,1) becomes (2,4) over 2, which is the fourth corner
        // (1,2).
        const double det = dx1 * dy2 - dx2 * dy1;
        const double g = det != 0 ? (dx3 * dy2 - dx2 * dy3) / det : 0;
        const double h = det != 0 ? (dx1 * dy3 - dx3 * dy1) / det : 0;
        q = PictMatrix{
            {{x1 - x0 + g * x1, x3 - x0 + h * x3, x0}, {y1 - y0 + g * y1, y3 - y0 + h * y3, y0}, {g, h, 1}}};
    }
    // An empty source counts as one pixel wide or high, which avoids a division by zero. The unit
    // matrix takes the source to the square from 0 to 1, the space q starts from, so it must be
    // applied first.
    const double sw = std::max(1, int(width(src))), sh = std::max(1, int(height(src)));
    const PictMatrix unit{{{1 / sw, 0, -src.left / sw}, {0, 1 / sh, -src.top / sh}, {0, 0, 1}}};
    return multiply(q, unit);
}

// A copy of a 32-bit pixel map whose alpha is scaled for the transparency; a picture without alpha
// (every top byte 0, as QuickDraw's 32-bit pixels are) counts as opaque.
struct AlphaCopy {
    std::vector<uint32_t> pixels;
    PixMap map{};
};

// One non-zero top byte settles it for the whole map; only a map without any is read to its end.
bool hasalpha(const PixMap* src) {
    const int32_t w = width(src->bounds), h = height(src->bounds), stride = PixRowBytes(src);
    for (int32_t y = 0; y < h; y++) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(src->baseAddr + int64_t(y) * stride);
        for (int32_t x = 0; x < w; x++)
            if (row[x] >> 24) return true;
    }
    return false;
}

bool alphacopy(const PixMap* src, int16_t t, AlphaCopy* out) {
    // On false the caller goes on with its own map, and out has not been touched.
    if (src->pixelSize != 32 || !src->baseAddr) return false;
    const int32_t w = width(src->bounds), h = height(src->bounds), stride = PixRowBytes(src);
    if (w <= 0 || h <= 0) return false;
    // Decided once for the whole map: as soon as one pixel has alpha, a top byte of 0 elsewhere
    // means transparent and must not be turned opaque.
    const bool own = hasalpha(src);
    out->pixels.resize(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; y++) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(src->baseAddr + int64_t(y) * stride);
        for (int32_t x = 0; x < w; x++) {
            const uint32_t p = row[x];
            const uint8_t a = opacityalpha(own ? uint8_t(p >> 24) : uint8_t(0xFF), t);
            out->pixels[size_t(y) * size_t(w) + size_t(x)] = (p & 0xFFFFFFu) | uint32_t(a) << 24;
        }
    }
    // The other fields are shared with the source map. The base address points into out->pixels,
    // so the map is usable only while that vector lives and keeps its size.
    out->map = *src;
    out->map.baseAddr = reinterpret_cast<uint8_t*>(out->pixels.data());
    // The top bit marks a pixel map in QuickDraw, and the rest is the row length without padding:
    // a width of 100 gives 0x8000 | 400 = 0x8190.
    out->map.rowBytes = int16_t(0x8000 | (w * 4));
    return true;
}

// The region of the rectangle met with up to two more regions (nil ones are left out): the caller's.
RgnHandle cutrect(const Rect& r, RgnHandle a, RgnHandle b) {
    // The caller must test for nil and dispose of the region. Each intersection is written back
    // into it, so every further region can only make it smaller.
    RgnHandle rgn = NewRgn();
    if (!rgn) return rgn;
    RectRgn(rgn, &r);
    if (a) SectRgn(rgn, a, rgn);
    if (b) SectRgn(rgn, b, rgn);
    return rgn;
}

// The draw's matrix taken from the source map's own coordinates (its bounds' top left as the origin).
PictMatrix frommap(const PixMap* src, const PictMatrix& m) {
    // Pixel column 0 of a map whose bounds start at 10 is x = 10 for m, so this shift has to come
    // before m.
    return multiply(m, translation(src->bounds.left, src->bounds.top));
}

void storematrix(const uint8_t* spot, const PictMatrix& m) {
    const Handle list = spotpictalt(asspot(spot));
    if (!list || !HandleValid(list)) return;
    Handle block = NewHandle(Size(kPictMatrixSize));
    if (!block) return;
    storedmatrix(&m, HandlePtr(block));
    // The block passes to the list only when setaltdata answers 0; otherwise it is still owned
    // here and must be disposed of.
    if (setaltdata(list, block, altpictmatrix) != 0) DisposeHandle(block);
}

}  // namespace

uint8_t opacityalpha(uint8_t a, int16_t t) {
    // A t of kOpacityFull gives 0. The clamp catches a t outside the range, whose product would
    // not fit in a byte.
    const double v = std::round(double(a) * double(kOpacityFull - t) * 0.01);
    return uint8_t(std::clamp(v, 0.0, 255.0));
}

void pictdrawmatrix(const Rect* src, const Rect* dst, int16_t rotation, const Point quad[4],
                    PictMatrix* out) {
    const double sw = std::max(1, int(width(*src))), sh = std::max(1, int(height(*src)));
    // Halving as doubles keeps half pixels: a span from 0 to 5 has its centre at 2.5.
    const double scx = (src->left + src->right) / 2.0, scy = (src->top + src->bottom) / 2.0;
    const double dcx = (dst->left + dst->right) / 2.0, dcy = (dst->top + dst->bottom) / 2.0;
    // The order is: shape with the source's centre at the origin, scale, then move to the
    // destination's centre. With a 10 by 10 source at 0 and a 20 by 20 destination at 0, the
    // corner (10,10) goes to (5,5), (10,10) and (20,20). Scaling after turning means an uneven
    // stretch also skews a turned picture.
    const PictMatrix scale{{{width(*dst) / sw, 0, 0}, {0, height(*dst) / sh, 0}, {0, 0, 1}}};
    PictMatrix shape{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // Rotation wins over the quad; whole turns such as 360 count as none and let the quad through.
    if (rotation % 360) {
        // Positive degrees turn clockwise on the screen, whose vertical axis points down.
        const double a = double(rotation % 360) * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        shape = multiply(PictMatrix{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}}, translation(-scx, -scy));
    } else if (quad && !EmptyQuad(quad)) {
        // The quad is given in the source's coordinates, so it is centred by the source's centre
        // and scaled with it.
        shape = multiply(translation(-scx, -scy), quadmatrix(*src, quad));
    } else {
        shape = translation(-scx, -scy);
    }
    *out = multiply(translation(dcx, dcy), multiply(scale, shape));
}

void storedmatrix(const PictMatrix* m, uint8_t out[kPictMatrixSize]) {
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            // The indices are swapped: the horizontal shift m[0][2] lands in slot 6 and the
            // vertical one in slot 7. Values are 16.16 fixed point, so 1.5 is stored as 98304; the
            // clamp comes before the conversion because a larger value would not fit in 32 bits.
            const double v = std::clamp(m->m[c][r] * 65536.0, -2147483648.0, 2147483647.0);
            const int32_t fixed = int32_t(std::lround(v));
            std::memcpy(out + size_t(r * 3 + c) * 4, &fixed, 4);
        }
}

namespace {

// The draw's pixels put into the port (see PpdataRTstdbitsproc).
void drawspotbits(const SpotPictDraw* d, const PixMap* src, const Rect* srcRect, const Rect* dstRect,
                  RgnHandle mask) {
    const SpotRecord* spot = asspot(d->spot);
    const int16_t mode = spotmode(spot);
    const Handle list = spotpictalt(spot);
    const PictInfo& info = d->info;
    const BitMap* bits = reinterpret_cast<const BitMap*>(src);
    DrawColours colours(info, mode);
    // Magnifying needs an outline; without one the flag is ignored and the ordinary paths below
    // draw the picture.
    if ((info.flags & kPictFlagMagnify) && d->clip) {
        // The part under the outline drawn m times larger about the outline's centre.
        const float m = GetMag(list);
        if (m > 1.0f) {
            Rect box;
            GetRegionBounds(d->clip, &box);
            Rect c = box;
            MapRect(&c, dstRect, srcRect);
            // Half the growth goes to each side: a box 100 wide at m = 2 gives dh = 50, so g is
            // 200 wide about the same centre.
            const int16_t dh = int16_t((float(width(box)) * m - float(width(box))) * 0.5f);
            const int16_t dv = int16_t((float(height(box)) * m - float(height(box))) * 0.5f);
            const Rect g{int16_t(box.top - dv), int16_t(box.left - dh), int16_t(box.bottom + dv),
                         int16_t(box.right + dh)};
            Rect x, y;
            // The outline may reach past the source. Only the overlap is drawn, and mapping it
            // from c to g keeps the magnification the same there; with no overlap nothing is
            // drawn.
            if (SectRect(&c, srcRect, &x)) {
                y = x;
                MapRect(&y, &c, &g);
                StdBits(bits, &x, &y, copymode(mode), d->clip);
            }
        } else {
            StdBits(bits, srcRect, dstRect, copymode(mode), d->clip);
        }
        return;
    }
    const int16_t t = info.transparency;
    const bool matrixdraw = info.rotation != 0 || !EmptyQuad(info.quad);
    // The don't-cache flag forces the plain copy even for a turned picture or an alpha mode, which
    // copymode then turns into srcCopy.
    const bool simple = (info.flags & kPictFlagDontCache) ||
                        !(matrixdraw || mode >= kModeFirstGraphics || (t && mode == kModeStraightAlpha));
    const int16_t aspect = int16_t(GetAspectMode(list));
    if (simple) {
        if (aspect == kAspectRepeat)
            eachtile(*srcRect, *dstRect,
                     [&](const Rect& tile) { StdBits(bits, srcRect, &tile, copymode(mode), d->clip); });
        else
            StdBits(bits, srcRect, dstRect, copymode(mode), d->clip);
        return;
    }
    // Declared outside the branches because src may point into it until the last draw.
    AlphaCopy copy;
    const bool alpha = mode >= kModeFirstGraphics;
    // Straight alpha with a transparency scales the alpha. Any other graphics mode only needs a
    // copy when the source has no alpha, since all-zero top bytes would composite as fully
    // transparent. If the copy fails, the source is drawn as it is.
    if (t && mode == kModeStraightAlpha && alphacopy(src, t, &copy))
        src = &copy.map;
    else if (alpha && !hasalpha(src) && alphacopy(src, 0, &copy))
        src = &copy.map;
    if (matrixdraw) {
        PictMatrix m;
        pictdrawmatrix(srcRect, dstRect, info.rotation, info.quad, &m);
        // Without a region nothing is drawn, since the matrix draw would have no bounds to keep
        // to.
        if (RgnHandle clip = cutrect(*dstRect, mask, d->clip)) {
            const PictMatrix fm = frommap(src, m);
            DrawBitsThroughMatrix(src, &fm, alpha, clip);
            DisposeRgn(clip);
        }
        // The matrix is stored in the source rectangle's coordinates, not the map's, and also when
        // no region could be made. This path returns before the repeat mode is looked at, so
        // turned or distorted pictures are not tiled.
        storematrix(d->spot, m);
        return;
    }
    // An alpha mode: the source composited over the destination (each tile of the repeat mode).
    auto once = [&](const Rect& tile) {
        PictMatrix m;
        // No rotation and no quad are passed: pictures with either have already returned, leaving
        // only scaling and moving.
        pictdrawmatrix(srcRect, &tile, 0, nullptr, &m);
        if (RgnHandle clip = cutrect(tile, mask, nilhandle)) {
            const PictMatrix fm = frommap(src, m);
            DrawBitsThroughMatrix(src, &fm, true, clip);
            DisposeRgn(clip);
        }
    };
    if (aspect == kAspectRepeat)
        eachtile(*srcRect, *dstRect, once);
    else
        once(*dstRect);
}

}  // namespace

void PpdataRTstdbitsproc(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                         RgnHandle mask) {
    // The current draw is shared state and not an argument, as the bits procedure's signature has
    // no room for it. With none set, this is the standard procedure.
    const SpotPictDraw* d = picturesioown().draw;
    if (!d) {
        StdBits(srcBits, srcRect, dstRect, mode, mask);
        return;
    }
    // From here the mode comes from the spot and the mode argument is dropped. srcBits is read as
    // a pixel map, so during a draw it must be one.
    drawspotbits(d, reinterpret_cast<const PixMap*>(srcBits), srcRect, dstRect, mask);
}

void PpdataRTquartzstdbitsproc(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                               RgnHandle mask) {
    PpdataRTstdbitsproc(srcBits, srcRect, dstRect, mode, mask);
}
