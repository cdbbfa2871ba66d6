// The layout window's guides per mouse move: a card of 200 objects (graphics, buttons and fields on the
// card and its background) and a rectangle dragged across it, the guides matched and drawn on the
// overlay at each step, as the object tools do while the user drags. A frame is 16 ms.
#include "bench/editorproject.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_view.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "testing/project/manifest.h"
#include "testing/store/storecheck.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

// 40 fields on the background, 120 graphics and 40 buttons on the card, in a grid.
std::string manifest() {
    std::ostringstream m;
    m << "window main rect 40,40,640,840\nbackground back cardsize 800,600\n";
    for (int i = 0; i < 40; i++)
        m << "field F" << i << " rect " << (i % 8) * 95 + 10 << "," << (i / 8) * 110 + 10 << ","
          << (i % 8) * 95 + 90 << "," << (i / 8) * 110 + 40 << " text \"line\"\n";
    m << "card first background back\n";
    for (int i = 0; i < 120; i++)
        m << "graphic rectangle G" << i << " rect " << (i % 12) * 63 + 7 << "," << (i / 12) * 57 + 45 << ","
          << (i % 12) * 63 + 51 << "," << (i / 12) * 57 + 80 << "\n";
    for (int i = 0; i < 40; i++)
        m << "button B" << i << " rect " << (i % 8) * 95 + 20 << "," << (i / 8) * 110 + 60 << ","
          << (i % 8) * 95 + 85 << "," << (i / 8) * 110 + 80 << "\n";
    return m.str();
}

struct Fixture : editorbench::LayoutWindow {
    Fixture() : LayoutWindow(manifest()) {
        pellamy::editorglobals.layout.mirror.crosshair = pellamy::kCrosshairOn;
        pellamy::pedit::ovlshow(true);
    }
};

// One layout window for both benchmarks: the layout state is the editor's, one window at a time.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_GuidesPerMouseMove(benchmark::State& state) {
    fixture();
    pellamy::pedit::clipup();
    int16_t step = 0, matched = 0;
    for (auto _ : state) {
        const int16_t x = int16_t(step % 700), y = int16_t((step * 7) % 520);
        const Rect moving{y, x, int16_t(y + 33), int16_t(x + 61)};
        matched |= pellamy::pedit::ovlguides(nilhandle, 100, moving);
        step++;
    }
    pellamy::pedit::clipdown();
    benchmark::DoNotOptimize(matched);
    state.counters["objects"] = 200;
}
BENCHMARK(BM_GuidesPerMouseMove)->Unit(benchmark::kMicrosecond);

void BM_GuideMatchOnly(benchmark::State& state) {
    fixture();
    int16_t step = 0, matched = 0;
    for (auto _ : state) {
        const int16_t x = int16_t(step % 700), y = int16_t((step * 7) % 520);
        matched |=
            pellamy::pedit::guidemask(nilhandle, 300, Rect{y, x, int16_t(y + 33), int16_t(x + 61)}, true);
        step++;
    }
    benchmark::DoNotOptimize(matched);
}
BENCHMARK(BM_GuideMatchOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
