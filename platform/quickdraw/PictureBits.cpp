// A picture's pixels drawn through a matrix: pixman's projective transform with bilinear sampling,
// composited into the current port under its clip (see Pictures.h).
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDInternal.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qdi;

namespace {

void boxshape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, pixman_region32_t* out) {
    pixman_region32_fini(out);
    if (x2 > x1 && y2 > y1)
        pixman_region32_init_rect(out, x1, y1, uint32_t(x2 - x1), uint32_t(y2 - y1));
    else
        pixman_region32_init(out);
}

}  // namespace

void DrawBitsThroughMatrix(const PixMap* src, const PictMatrix* matrix, bool alpha, RgnHandle mask) {
    Port* p = current();
    const PixMap* dpm = &p->pm;
    if (!src || !matrix || src->pixelSize != 32 || dpm->pixelSize != 32 || !src->baseAddr || !dpm->baseAddr)
        return;
    const int32_t sw = src->bounds.right - src->bounds.left, sh = src->bounds.bottom - src->bounds.top;
    const int32_t dw = dpm->bounds.right - dpm->bounds.left, dh = dpm->bounds.bottom - dpm->bounds.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // pixman maps destination pixels back to the source: the matrix is inverted, the port's bounds
    // taken as the destination image's origin.
    pixman_f_transform forward, inverse;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) forward.m[r][c] = matrix->m[r][c];
    const double ox = dpm->bounds.left, oy = dpm->bounds.top;
    for (int c = 0; c < 3; c++) {
        forward.m[0][c] -= ox * forward.m[2][c];
        forward.m[1][c] -= oy * forward.m[2][c];
    }
    if (!pixman_f_transform_invert(&inverse, &forward)) return;
    pixman_transform fixed;
    if (!pixman_transform_from_pixman_f_transform(&fixed, &inverse)) return;
    // The source's corners through the matrix bound what can be drawn.
    double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
    const double corners[4][2] = {{0, 0}, {double(sw), 0}, {double(sw), double(sh)}, {0, double(sh)}};
    for (const auto& k : corners) {
        pixman_f_vector v{{k[0], k[1], 1}};
        if (!pixman_f_transform_point(&forward, &v)) return;
        x1 = std::min(x1, v.v[0]), y1 = std::min(y1, v.v[1]);
        x2 = std::max(x2, v.v[0]), y2 = std::max(y2, v.v[1]);
    }
    x1 = std::max(x1, 0.0), y1 = std::max(y1, 0.0), x2 = std::min(x2, double(dw)),
    y2 = std::min(y2, double(dh));
    if (x2 <= x1 || y2 <= y1) return;
    // An opaque source is sampled as a8r8g8b8 with its alpha set, so that the area outside it stays
    // transparent at the edges of the transformed picture.
    std::vector<uint32_t> opaque;
    uint32_t* bits = reinterpret_cast<uint32_t*>(src->baseAddr);
    int32_t stride = PixRowBytes(src);
    if (!alpha) {
        opaque.resize(size_t(sw) * size_t(sh));
        for (int32_t y = 0; y < sh; y++) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(src->baseAddr + int64_t(y) * stride);
            for (int32_t x = 0; x < sw; x++)
                opaque[size_t(y) * size_t(sw) + size_t(x)] = row[x] | 0xFF000000u;
        }
        bits = opaque.data();
        stride = sw * 4;
    }
    pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, bits, stride);
    pixman_image_t* di = pixman_image_create_bits(
        PIXMAN_x8r8g8b8, dw, dh, reinterpret_cast<uint32_t*>(dpm->baseAddr), PixRowBytes(dpm));
    pixman_image_set_transform(si, &fixed);
    pixman_image_set_filter(si, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(si, PIXMAN_REPEAT_NONE);
    // The clip: the port's pixels, visible and clip regions, and the mask, in the image's coordinates.
    PixRegion clip, part;
    boxshape(dpm->bounds.left, dpm->bounds.top, dpm->bounds.right, dpm->bounds.bottom, &clip.r);
    rgn2pix(p->visRgn, &part.r);
    pixman_region32_intersect(&clip.r, &clip.r, &part.r);
    rgn2pix(p->clipRgn, &part.r);
    pixman_region32_intersect(&clip.r, &clip.r, &part.r);
    if (mask) {
        rgn2pix(mask, &part.r);
        pixman_region32_intersect(&clip.r, &clip.r, &part.r);
    }
    pixman_region32_translate(&clip.r, -dpm->bounds.left, -dpm->bounds.top);
    pixman_image_set_clip_region32(di, &clip.r);
    const int32_t left = int32_t(std::floor(x1)), top = int32_t(std::floor(y1));
    const int32_t right = int32_t(std::ceil(x2)), bottom = int32_t(std::ceil(y2));
    pixman_image_composite32(PIXMAN_OP_OVER, si, nullptr, di, left, top, 0, 0, left, top, right - left,
                             bottom - top);
    pixman_image_unref(si);
    pixman_image_unref(di);
}
