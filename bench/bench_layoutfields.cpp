// Keystroke to paint in the layout window: a card of 100 fields, one of them open for editing; each
// iteration types a character into the open field, invalidates the field as the layout editor does
// and paints the update as the main loop does. The fields' text-engine records come from the canvas's
// cache, so a paint makes no record and draws only the objects the update reaches (the counters say
// how many of each a keystroke took). A frame is 16 ms.
#include "editor/canvas/drawMP.h"
#include "bench/editorproject.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_view.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/seams/TextEngineSeam.h"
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

// 100 fields of three lines each on the card, in a grid of 10 by 10, 18 pixels apart: the drawing bounds
// of neighbours (4 pixels around each) do not meet the area a field's change invalidates.
constexpr int kFields = 100, kOpenField = 45;
std::string manifest() {
    std::ostringstream m;
    m << "window main rect 40,40,640,840\nbackground back cardsize 800,600\ncard first background back\n";
    for (int i = 0; i < kFields; i++)
        m << "field F" << i << " rect " << (i / 10) * 58 + 6 << "," << (i % 10) * 79 + 6 << ","
          << (i / 10) * 58 + 46 << "," << (i % 10) * 79 + 67 << " text \"Field " << i
          << "|second line|third line\"\n";
    return m.str();
}

struct Fixture : editorbench::LayoutWindow {
    Fixture() : LayoutWindow(manifest()) { SizeWindow(window, 860, 660, true); }
    // One update of the window, as the main loop paints it.
    void paint() {
        SetPort(GetWindowPort(window));
        BeginUpdate(window);
        pellamy::runmain(pellamy::kMsgUpdate, 0, window);
        EndUpdate(window);
    }
};

void BM_KeystrokeToPaint(benchmark::State& state) {
    Fixture f;
    const Handle spots = pellamy::editorglobals.layout.mirror.cardspots;
    // The first paint makes every field's record.
    const Rect whole{0, 0, 660, 860};
    InvalWindowRect(f.window, &whole);
    f.paint();
    // The field open for editing: its record is the one the canvas keeps.
    SetPort(GetWindowPort(f.window));
    pellamy::pedit::clipup();
    const pellamy::WERecHandle we = pellamy::westupidestext(spots, kOpenField);
    pellamy::pedit::clipdown();
    pellamy::openfield() = pellamy::OpenObject{spots, int16_t(kOpenField), we};
    const int32_t made = pellamy::weqmadecount(), drawn = drawdispatchcount();
    int64_t keys = 0;
    for (auto _ : state) {
        // The layout editor types in card coordinates.
        SetPort(GetWindowPort(f.window));
        pellamy::pedit::clipup();
        textengine().WEInsert("x", 1, we);
        pellamy::invalspot(spots, kOpenField);
        pellamy::pedit::clipdown();
        f.paint();
        keys++;
    }
    state.counters["records made per key"] = double(pellamy::weqmadecount() - made) / double(keys);
    state.counters["objects drawn per key"] = double(drawdispatchcount() - drawn) / double(keys);
    state.counters["fields"] = kFields;
    pellamy::openfield() = pellamy::OpenObject{};
}
BENCHMARK(BM_KeystrokeToPaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
