// Line layout of the styled-text engine beside Pango: the full layout (WECalText) of a 1 MB text at
// 400 pixels in Geneva 12 (drawn by DejaVu Sans) against pango_layout_set_text and
// pango_layout_get_line_count of the same text in the same font and width, and the re-layout after one
// character typed in the text's middle (the goal: under a millisecond) against Pango laying the
// changed text out again.
#include "bench/pango.h"
#include "bench/peer.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <benchmark/benchmark.h>
#include <pango/pangoft2.h>

#include <cstring>
#include <string>
#include "bench/sampletext.h"

namespace {

// An instance holding the text at the width, laid out once.
struct Engine {
    WEReference we = 0;
    Engine() { we = laidouttext(1000); }
    ~Engine() { WEDispose(we); }
};

struct Pango : benchpango::Layout {
    std::string a, b;  // the text and the text with one character typed in its middle
    bool flip = false;
    Pango() : Layout(kSize, kWidth) {
        a = text();
        b = a;
        b.insert(b.size() / 2, 1, 'x');
    }
    // Lays out the text (alternately the changed one, so that nothing is kept from the call before).
    int layoutonce() {
        flip = !flip;
        const std::string& t = flip ? a : b;
        pango_layout_set_text(layout, t.data(), int(t.size()));
        return pango_layout_get_line_count(layout);
    }
};

void BM_WECalText_1MB(benchmark::State& state) {
    Engine e;
    Pango p;
    for (auto _ : state) benchmark::DoNotOptimize(WECalText(e.we));
    state.counters["lines"] = double(WECountLines(e.we));
    state.counters["pango_lines"] = double(p.layoutonce());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
    benchpeer::versus(
        state, "pango", [&] { benchmark::DoNotOptimize(WECalText(e.we)); },
        [&] { benchmark::DoNotOptimize(p.layoutonce()); });
}
BENCHMARK(BM_WECalText_1MB)->Unit(benchmark::kMillisecond);

// One character typed in the middle and taken out again, each followed by the re-layout of the lines
// it changed: two keystrokes an iteration.
void keystrokes(Engine& e, int32_t offset) {
    int32_t first = WEOffsetToLine(offset, e.we), last = first;
    _WEInsertText(offset, "x", 1, e.we);
    _WERecalBreaks(&first, &last, e.we);
    _WERecalSlops(first, last, e.we);
    first = last = WEOffsetToLine(offset, e.we);
    _WEDeleteRange(offset, offset + 1, e.we);
    _WERecalBreaks(&first, &last, e.we);
    _WERecalSlops(first, last, e.we);
}

void BM_WEKeystrokeRelayout_1MB(benchmark::State& state) {
    Engine e;
    Pango p;
    const int32_t middle = int32_t(text().size() / 2);
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) keystrokes(e, middle);
    const double ours = timer.nsperop(state, 2);
    state.counters["ours_ns_per_keystroke"] = ours;
    state.counters["under_1ms"] = ours < 1e6 ? 1 : 0;
    benchpeer::report(state, "pango", ours,
                      benchpeer::nsperop([&] { benchmark::DoNotOptimize(p.layoutonce()); }));
}
BENCHMARK(BM_WEKeystrokeRelayout_1MB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
