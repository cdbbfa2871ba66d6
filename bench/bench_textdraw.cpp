// Drawing and hit testing of the styled-text engine beside Pango, on a 1 MB text at 400 pixels in
// Geneva 12 (drawn by DejaVu Sans): one screen of 40 lines drawn from the text's middle into a 32-bit
// offscreen world, the point of an offset (WEGetPoint) against pango_layout_index_to_pos, and the
// offset under a point (WEGetOffset) against pango_layout_xy_to_index, over offsets spread through the
// text.
#include "bench/pango.h"
#include "bench/peer.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/startup/startupkit.h"

#include <benchmark/benchmark.h>
#include <pango/pangoft2.h>

#include <cstring>
#include <string>
#include <vector>
#include "bench/sampletext.h"

namespace {

constexpr int32_t kScreenLines = 40;
constexpr int32_t kProbes = 64;

// The offsets probed: spread evenly through the text.
int32_t probe(int32_t i) {
    return int32_t((int64_t(i) * 7919 * 131) % int64_t(kTextBytes));
}

struct Engine {
    startupkit::DrawingHooks drawing;
    GWorldPtr world = 0;
    CGrafPtr saved = 0;
    GDHandle saveddev = 0;
    WEReference we = 0;
    Engine() {
        GetGWorld(&saved, &saveddev);
        Rect r{0, 0, 800, int16_t(kWidth)};
        NewGWorld(&world, 32, &r, nilhandle, 0, 0);
        SetGWorld(world, 0);
        we = laidouttext(800);
        // The view shows the middle of the text.
        WERec* rec = _WERecOf(we);
        const int32_t middle = rec->lineTotal / 2;
        WEOffsetLongRect(&rec->destBounds, 0, -_WELine(rec, middle)->lineTop);
    }
    ~Engine() {
        WEDispose(we);
        SetGWorld(saved, saveddev);
        DisposeGWorld(world);
    }
    int32_t middle() const { return _WERecOf(we)->lineTotal / 2; }
};

struct Pango : benchpango::Layout {
    Pango() : Layout(kSize, kWidth) {
        std::string t = text();
        for (char& c : t)
            if (c == '\r') c = '\n';
        pango_layout_set_text(layout, t.data(), int(t.size()));
        pango_layout_get_line_count(layout);
    }
};

void BM_DrawScreen_40Lines(benchmark::State& state) {
    Engine e;
    const int32_t first = e.middle();
    for (auto _ : state) benchmark::DoNotOptimize(_WEDrawLines(first, first + kScreenLines - 1, true, e.we));
}
BENCHMARK(BM_DrawScreen_40Lines)->Unit(benchmark::kMicrosecond);

void BM_OffsetToPoint_1MB(benchmark::State& state) {
    Engine e;
    Pango p;
    auto ours = [&] {
        for (int32_t i = 0; i < kProbes; i++) {
            LongPt pt{};
            WEGetPoint(probe(i), 0, &pt, nullptr, e.we);
            benchmark::DoNotOptimize(pt);
        }
    };
    auto theirs = [&] {
        for (int32_t i = 0; i < kProbes; i++) {
            PangoRectangle pos;
            pango_layout_index_to_pos(p.layout, probe(i), &pos);
            benchmark::DoNotOptimize(pos);
        }
    };
    for (auto _ : state) ours();
    state.SetItemsProcessed(int64_t(state.iterations()) * kProbes);
    benchpeer::versus(state, "pango", ours, theirs, kProbes);
}
BENCHMARK(BM_OffsetToPoint_1MB)->Unit(benchmark::kMicrosecond);

void BM_PointToOffset_1MB(benchmark::State& state) {
    Engine e;
    Pango p;
    // The points of the probed offsets, in each engine's own coordinates.
    std::vector<LongPt> ourpoints(kProbes);
    std::vector<PangoRectangle> theirpoints(kProbes);
    for (int32_t i = 0; i < kProbes; i++) {
        WEGetPoint(probe(i), 0, &ourpoints[size_t(i)], nullptr, e.we);
        ourpoints[size_t(i)].v += 2;
        pango_layout_index_to_pos(p.layout, probe(i), &theirpoints[size_t(i)]);
    }
    auto ours = [&] {
        for (const LongPt& pt : ourpoints) benchmark::DoNotOptimize(WEGetOffset(&pt, nullptr, e.we));
    };
    auto theirs = [&] {
        for (const PangoRectangle& r : theirpoints) {
            int index = 0, trailing = 0;
            benchmark::DoNotOptimize(
                pango_layout_xy_to_index(p.layout, r.x, r.y + PANGO_SCALE, &index, &trailing));
        }
    };
    for (auto _ : state) ours();
    state.SetItemsProcessed(int64_t(state.iterations()) * kProbes);
    benchpeer::versus(state, "pango", ours, theirs, kProbes);
}
BENCHMARK(BM_PointToOffset_1MB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
