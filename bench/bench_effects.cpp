// Visual effects: one frame of each kind of effect composed at 1024 × 768 in 32 bits, to set against
// the frame period of the fastest speed (1/240 s, 4.17 ms), beside a plain memcpy of the frame.
#include "runtime/rendering/effectRT.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int16_t kW = 1024, kH = 768;

// Source a is white with every seventh pixel coloured, b is solid black, and out starts as zeros.
// All hold 1024 × 768 = 786,432 pixels.
struct Images {
    std::vector<uint32_t> a, b, out;
    Images() : a(size_t(kW) * kH, 0xFFFFFFFFu), b(size_t(kW) * kH, 0xFF000000u), out(size_t(kW) * kH) {
        for (size_t i = 0; i < a.size(); i += 7) a[i] = 0xFF336699u;
    }
    // Borrows the vector's storage without copying, with rows of 1024 * 4 = 4096 bytes. The vector
    // must outlive the result and must not be resized while it is in use.
    EffectImage image(std::vector<uint32_t>& v) {
        return EffectImage{reinterpret_cast<uint8_t*>(v.data()), kW * 4, kW, kH};
    }
};

// The reported time is a mean over the frames of a six-frame effect, since successive iterations
// compose successive frames.
void BM_EffectFrame(benchmark::State& st, OSType type) {
    Images im;
    const EffectImage a = im.image(im.a), b = im.image(im.b), out = im.image(im.out);
    const int32_t count = 6;
    int32_t frame = 1;
    for (auto _ : st) {
        composeeffect(type, frame, count, a, b, out);
        benchmark::DoNotOptimize(im.out.data());
        // Steps 1, 2, 3, 4, 5, 6 and back to 1: 6 % 6 + 1 = 1. Frame 0 is never composed.
        frame = frame % count + 1;
    }
    st.counters["period_ms"] = double(kEffectPeriodNs) / 1e6;
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(im.out.size() * 4));
}
BENCHMARK_CAPTURE(BM_EffectFrame, dissolve, kEffectDissolve)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectFrame, wipe_left, kEffectWipeLeft)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectFrame, scroll_up, kEffectScrollUp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectFrame, iris_open, kEffectIrisOpen)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectFrame, zoom_open, kEffectZoomOpen)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectFrame, checkerboard, kEffectChecker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectFrame, stretch_from_center, kEffectStretchCenter)->Unit(benchmark::kMillisecond);

// Copies b to out and counts the same 3,145,728 bytes per frame as BM_EffectFrame, so the two byte
// rates compare directly.
void BM_FrameMemcpy(benchmark::State& st) {
    Images im;
    for (auto _ : st) {
        std::memcpy(im.out.data(), im.b.data(), im.b.size() * 4);
        benchmark::DoNotOptimize(im.out.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(im.out.size() * 4));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
