// The layout window's guides per mouse move: a card of 200 objects (graphics, buttons and fields on the
// card and its background) and a rectangle dragged across it, the guides matched and drawn on the
// overlay at each step, as the object tools do while the user drags. A frame is 16 ms.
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

int32_t plenty() {
    return INT32_MAX;
}

std::unique_ptr<pellamy::ProjectContext> blank() {
    auto c = std::make_unique<pellamy::ProjectContext>();
    std::memset(static_cast<void*>(c.get()), 0, sizeof(pellamy::ProjectContext));
    return c;
}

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
        pellamy::mainglobals.layout.mirror.crosshair = pellamy::kCrosshairOn;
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
