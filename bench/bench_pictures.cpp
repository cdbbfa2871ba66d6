// An image spot's picture drawn: a 2000 × 1500 JPEG-in-PICT decoded cold (the decoded-picture cache
// emptied before each draw) and redrawn warm from the cache, beside libjpeg-turbo's own decode of the
// same JPEG, and the cached picture drawn rotated.
#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/drawpictRT.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/layouts.h"
#include "testing/startup/startupkit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <vector>

namespace {

constexpr int16_t kW = 2000, kH = 1500;

// A photograph-like test image: smooth gradients with a little noise, encoded at the normal quality.
Handle jpegbytes() {
    std::vector<uint32_t> px(size_t(kW) * kH);
    uint32_t seed = 1;
    for (int32_t y = 0; y < kH; y++)
        for (int32_t x = 0; x < kW; x++) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t n = (seed >> 16) & 15;
            const uint32_t r = (uint32_t(x) * 255 / kW + n) & 0xFF, g = (uint32_t(y) * 255 / kH + n) & 0xFF,
                           b = ((uint32_t(x + y) * 255) / (kW + kH)) & 0xFF;
            px[size_t(y) * kW + size_t(x)] = r << 16 | g << 8 | b;
        }
    Handle jpeg = nilhandle;
    PictEncodeJPEG(reinterpret_cast<const uint8_t*>(px.data()), kW, kH, kW * 4, 75, &jpeg);
    return jpeg;
}

struct Scene {
    RefHooks refs = mainglobals.hooks.refs;
    StoreHooks store = mainglobals.hooks.store;
    GWorldPtr world = 0;
    Handle jpeg{}, list{};
    uint8_t spot[sizeof(SpotRecord)] = {};
    explicit Scene(int16_t rotation) {
        startupkit::install({"storehooks", "refhooks"});
        const Rect r{0, 0, kH, kW};
        NewGWorld(&world, 32, &r, nilhandle, 0, 0);
        SetGWorld(world, 0);
        mainglobals.rendering.offscreen.gScreenDepth = 32;
        jpeg = jpegbytes();
        PictWriter w;
        PictOpen(&w, &r);
        PictJPEG(&w, HandlePtr(jpeg), size_t(GetHandleSize(jpeg)), kW, kH, &r);
        list = NewHandle(0);
        Handle rec = NewHandle(Size(kPictInfoSize));
        PictInfo* p = reinterpret_cast<PictInfo*>(HandlePtr(rec));
        PictInfoNew(p);
        p->imageRect = p->sourceRect = r;
        p->rotation = rotation;
        setaltdata(list, rec, altpictinfo);
        setaltdata(list, PictClose(&w), altpicture);
        std::memcpy(spot + spotboundsoff, &r, sizeof r);
        const int16_t style = spotrectangle;
        std::memcpy(spot + spottypeoff, &style, sizeof style);
        std::memcpy(spot + spotpictaltoff, &list, sizeof list);
    }
    ~Scene() {
        purgepictbuffer();
        dumpalt(list);
        DisposeHandle(jpeg);
        SetGWorld(0, 0);
        DisposeGWorld(world);
        mainglobals.hooks.refs = refs;
        mainglobals.hooks.store = store;
    }
};

void BM_ColdDecodeAndDraw(benchmark::State& st) {
    Scene s(0);
    for (auto _ : st) {
        purgepictbuffer();
        DrawPictureInfo(s.spot);
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
}
BENCHMARK(BM_ColdDecodeAndDraw)->Unit(benchmark::kMillisecond);

// The picture drawn once at the angle, then timed drawn again from the cache.
void redrawn(benchmark::State& st, int16_t angle) {
    Scene s(angle);
    DrawPictureInfo(s.spot);
    for (auto _ : st) DrawPictureInfo(s.spot);
    st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
}

void BM_CachedRedraw(benchmark::State& st) {
    redrawn(st, 0);
}
BENCHMARK(BM_CachedRedraw)->Unit(benchmark::kMillisecond);

// libjpeg-turbo decoding the same JPEG into RGB rows: the floor of a cold draw.
void BM_LibjpegDecode(benchmark::State& st) {
    Handle jpeg = jpegbytes();
    std::vector<uint8_t> rgb(size_t(kW) * kH * 3);
    for (auto _ : st) {
        jpeg_decompress_struct d;
        jpeg_error_mgr e;
        d.err = jpeg_std_error(&e);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, HandlePtr(jpeg), static_cast<unsigned long>(GetHandleSize(jpeg)));
        jpeg_read_header(&d, TRUE);
        d.out_color_space = JCS_RGB;
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = rgb.data() + size_t(d.output_scanline) * kW * 3;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(rgb.data());
    }
    DisposeHandle(jpeg);
    st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

// The cached picture turned 30 degrees: bilinear sampling through the matrix.
void BM_RotatedRedraw(benchmark::State& st) {
    redrawn(st, 30);
}
BENCHMARK(BM_RotatedRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
