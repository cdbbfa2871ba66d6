// The project browser's paste of a whole window between projects: a window of 500 cards on three
// backgrounds, every card holding spots of every style, copied once from its project into the work
// file, then pasted into another project (every card, page and background read from the work file,
// unpacked and added to the target's record cache under new ids, the window last). Each round pastes
// into a fresh copy of the target, opened outside the timing.
#include "editor/browsers/fourMP_list.h"
#include "editor/browsers/projMP_whole.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/store/cacheMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace tp = tvproject;

namespace {

constexpr int32_t kCards = 500;

int32_t plenty() {
    return INT32_MAX;
}
int16_t nopurge(int32_t) {
    return 0;
}

std::unique_ptr<pellamy::ProjectContext> blank() {
    auto ctx = std::make_unique<pellamy::ProjectContext>();
    std::memset(static_cast<void*>(ctx.get()), 0, sizeof(pellamy::ProjectContext));
    return ctx;
}

// Shows a project's windows list in the project browser's working copy.
void browse(pellamy::ProjectContext* ctx) {
    pellamy::ProjectBrowserData& b = pellamy::mainglobals.browsers.four;
    b = pellamy::ProjectBrowserData{};
    b.project = ctx;
    b.visrows = 20;
    pellamy::switchsee(pellamy::kListWindows);
}
void unbrowse() {
    pellamy::ProjectBrowserData& b = pellamy::mainglobals.browsers.four;
    pellamy::putvir(b.project, b.listmode);
    DisposeHandle(b.selflags);
    b = pellamy::ProjectBrowserData{};
}

struct Fixture {
    ScratchFolder folder;
    std::vector<uint8_t> target;
    std::unique_ptr<pellamy::ProjectContext> work, source;
    Fixture() {
        setfatalhook(throwingfatalhook);
        pellamy::mainglobals.hooks.store.availwork = plenty;
        pellamy::mainglobals.hooks.memory.purgemem = nopurge;
        tp::Shape big;
        big.cards = kCards;
        tp::Shape small;
        small.cards = 3;
        if (tp::writeproject(tp::makeproject(big), folder.vrefnum, folder.dirid, PName("source.tv")) ||
            tp::writeproject(tp::makeproject(small), folder.vrefnum, folder.dirid, PName("target.tv")))
            throw std::runtime_error("writeproject");
        target = readfile(folder.file("target.tv"));
        work = blank();
        pellamy::createstar(folder.vrefnum, folder.dirid, PName("work"));
        pellamy::openstar(folder.vrefnum, folder.dirid, PName("work"), work.get());
        pellamy::mainglobals.store.workfile = work.get();
        source = open("source.tv");
        browse(source.get());
        HandlePtr(pellamy::mainglobals.browsers.four.selflags)[0] = 1;
        if (!pellamy::fourcopy()) throw std::runtime_error("fourcopy");
        unbrowse();
    }
    std::unique_ptr<pellamy::ProjectContext> open(const char* name) {
        auto ctx = blank();
        pellamy::openvir(ctx.get());
        if (pellamy::openstar(folder.vrefnum, folder.dirid, PName(name), ctx.get()))
            throw std::runtime_error("openstar");
        return ctx;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_PasteWindowOf500Cards(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        writefile(f.folder.file("target.tv"), f.target);
        auto ctx = f.open("target.tv");
        browse(ctx.get());
        state.ResumeTiming();
        if (pellamy::fourpaste() != 0) state.SkipWithError("fourpaste");
        state.PauseTiming();
        if (pellamy::bookentries() != 2) state.SkipWithError("entries");
        unbrowse();
        pellamy::dumpvir(ctx.get());
        pellamy::closevir(ctx.get());
        pellamy::closestar(ctx.get());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_PasteWindowOf500Cards)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
