// Keystroke to paint in the layout window: a card of 100 fields, one of them open for editing; each
// iteration types a character into the open field, invalidates the field as the layout editor does
// and paints the update as the main loop does. The fields' text-engine records come from the canvas's
// cache, so a paint makes no record and draws only the objects the update reaches (the counters say
// how many of each a keystroke took). A frame is 16 ms.
#include "editor/canvas/drawMP.h"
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

int32_t plenty() {
    return INT32_MAX;
}

std::unique_ptr<pellamy::ProjectContext> blank() {
    auto c = std::make_unique<pellamy::ProjectContext>();
    std::memset(static_cast<void*>(c.get()), 0, sizeof(pellamy::ProjectContext));
    return c;
}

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

struct Fixture {
    ScratchFolder folder;
    tvproject::Project built;
    std::unique_ptr<pellamy::ProjectContext> work, ctx;
    WindowRef window = 0;
    Fixture() {
        setfatalhook(throwingfatalhook);
        if (pellamy::runstartupinstalls() != 0) throw std::runtime_error("installs");
        pellamy::mainglobals.hooks.store.availwork = plenty;
        pellamy::mainglobals.hooks.store.availmem = plenty;
        std::filesystem::create_directory(folder.file("src"));
        std::ofstream(folder.file("src/project.txt")) << manifest();
        std::string error;
        if (!tvproject::readmanifest(folder.file("src"), &built, &error)) throw std::runtime_error(error);
        int32_t card = 0, back = 0, wind = 0;
        for (size_t id = 4; id < built.records.size(); id++) {
            if (built.records[id].size() < 2) continue;
            int16_t kind;
            std::memcpy(&kind, built.records[id].data(), 2);
            if (kind == 4 && !wind) wind = int32_t(id);
            if (kind == 7 && !card) card = int32_t(id);
            if (kind == 8 && !back) back = int32_t(id);
        }
        if (tvproject::writeproject(built, folder.vrefnum, folder.dirid, PName("p.tv")) != 0)
            throw std::runtime_error("writeproject");
        work = blank();
        pellamy::createstar(folder.vrefnum, folder.dirid, PName("work"));
        pellamy::openstar(folder.vrefnum, folder.dirid, PName("work"), work.get());
        pellamy::mainglobals.store.workfile = work.get();
        ctx = blank();
        if (pellamy::openvir(ctx.get()) != 0 ||
            pellamy::openstar(folder.vrefnum, folder.dirid, PName("p.tv"), ctx.get()) != 0)
            throw std::runtime_error("openstar");
        pellamy::LayoutOpenRequest r{};
        r.size = 1000;
        r.cardid = card;
        r.backid = back;
        r.windrecord = wind;
        r.cardnumber = r.backnumber = r.windnumber = 1;
        r.project = ctx.get();
        if (pellamy::openlayoutwindow(&r) != 0) throw std::runtime_error("openlayoutwindow");
        window = pellamy::mainglobals.layout.window;
        SizeWindow(window, 860, 660, true);
    }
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
    const Handle spots = pellamy::mainglobals.layout.mirror.cardspots;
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
