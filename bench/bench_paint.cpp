// Painting a megapixel: the bucket's seed fill of a 1024 × 1024 8-bit bitmap with holes beside
// pixman filling the same area (its boxes known beforehand), and the lasso's BitMapToRegion of the
// same area's one-bit mask beside cairo painting through that mask (clipping by the same area).
#include "platform/quickdraw/Fill.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <random>
#include <vector>

namespace {

constexpr int32_t kSide = 1024;

// The bitmap: white with black blots; the area is the white connected to the top-left corner.
struct Bitmap {
    std::vector<uint8_t> px = std::vector<uint8_t>(size_t(kSide) * kSide, 0);
    int32_t maskrow = (kSide + 15) / 16 * 2;
    std::vector<uint8_t> mask = std::vector<uint8_t>(size_t(maskrow) * kSide, 0);
    PixMap pm{};
    Rect r{0, 0, int16_t(kSide), int16_t(kSide)};
    Bitmap() {
        std::mt19937 rng(66);
        for (int i = 0; i < 3000; i++) {
            const int32_t x = int32_t(rng() % kSide), y = int32_t(rng() % kSide), s = 2 + int32_t(rng() % 10);
            for (int32_t v = y; v < std::min(kSide, y + s); v++)
                for (int32_t u = x; u < std::min(kSide, x + s); u++) px[size_t(v) * kSide + size_t(u)] = 255;
        }
        pm.baseAddr = px.data();
        pm.rowBytes = int16_t(kPixMapFlag | kSide);
        pm.bounds = r;
        pm.pixelSize = 8;
        fill();
    }
    void fill() {
        const BitMap dst{mask.data(), int16_t(maskrow), r};
        SeedCFill(reinterpret_cast<const BitMap*>(&pm), &dst, &r, &r, 0, 0, nullptr, 0);
    }
};

// The area's boxes, one run of a row each.
std::vector<pixman_box32_t> boxes(const Bitmap& b) {
    std::vector<pixman_box32_t> out;
    for (int32_t y = 0; y < kSide; y++)
        for (int32_t x = 0; x < kSide;) {
            auto on = [&](int32_t i) {
                return (b.mask[size_t(y) * size_t(b.maskrow) + size_t(i >> 3)] >> (7 - (i & 7))) & 1;
            };
            if (!on(x)) {
                x++;
                continue;
            }
            int32_t e = x;
            while (e < kSide && on(e)) e++;
            out.push_back(pixman_box32_t{x, y, e, y + 1});
            x = e;
        }
    return out;
}

void BM_BucketSeedFill(benchmark::State& st) {
    Bitmap b;
    for (auto _ : st) {
        b.fill();
        benchmark::DoNotOptimize(b.mask.data());
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kSide * kSide);
}
BENCHMARK(BM_BucketSeedFill)->Unit(benchmark::kMillisecond);

void BM_PixmanFillSameArea(benchmark::State& st) {
    Bitmap b;
    const std::vector<pixman_box32_t> area = boxes(b);
    pixman_image_t* image =
        pixman_image_create_bits(PIXMAN_a8, kSide, kSide, reinterpret_cast<uint32_t*>(b.px.data()), kSide);
    const pixman_color_t colour{0x8000, 0x8000, 0x8000, 0xFFFF};
    for (auto _ : st) {
        pixman_image_fill_boxes(PIXMAN_OP_SRC, image, &colour, int(area.size()), area.data());
        benchmark::DoNotOptimize(b.px.data());
    }
    pixman_image_unref(image);
    st.SetItemsProcessed(int64_t(st.iterations()) * kSide * kSide);
}
BENCHMARK(BM_PixmanFillSameArea)->Unit(benchmark::kMillisecond);

void BM_LassoBitMapToRegion(benchmark::State& st) {
    Bitmap b;
    const BitMap map{b.mask.data(), int16_t(b.maskrow), b.r};
    RgnHandle rgn = NewRgn();
    for (auto _ : st) {
        BitMapToRegion(rgn, &map);
        benchmark::DoNotOptimize(rgn);
    }
    st.counters["region_bytes"] = double(GetHandleSize(rgn));
    DisposeRgn(rgn);
    st.SetItemsProcessed(int64_t(st.iterations()) * kSide * kSide);
}
BENCHMARK(BM_LassoBitMapToRegion)->Unit(benchmark::kMillisecond);

void BM_CairoClipSameArea(benchmark::State& st) {
    Bitmap b;
    // The same mask as a cairo A1 surface (its bits run from the least significant one on this host).
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, kSide, kSide);
    uint8_t* mp = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int32_t y = 0; y < kSide; y++)
        for (int32_t x = 0; x < kSide; x++)
            if ((b.mask[size_t(y) * size_t(b.maskrow) + size_t(x >> 3)] >> (7 - (x & 7))) & 1)
                reinterpret_cast<uint32_t*>(mp + size_t(y) * size_t(stride))[x >> 5] |= 1u << (x & 31);
    cairo_surface_mark_dirty(mask);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(target);
    for (auto _ : st) {
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_mask_surface(cr, mask, 0, 0);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    cairo_surface_destroy(mask);
    st.SetItemsProcessed(int64_t(st.iterations()) * kSide * kSide);
}
BENCHMARK(BM_CairoClipSameArea)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
