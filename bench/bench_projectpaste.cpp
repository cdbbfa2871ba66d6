// The project browser's paste of a whole window between projects: a window of 500 cards on three
// backgrounds, every card holding spots of every style, copied once from its project into the work
// file, then pasted into another project (every card, page and background read from the work file,
// unpacked and added to the target's record cache under new ids, the window last). Beside it, the same
// 500 cards pasted through the card browser's clipboard into a window of the target that has none.
// Each round pastes into a fresh copy of the target, opened outside the timing.
#include "bench/editorstore.h"
#include "editor/browsers/cardMP_clip.h"
#include "editor/browsers/cardMP_list.h"
#include "editor/browsers/fourMP_list.h"
#include "editor/browsers/projMP_whole.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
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
// The target's windows: its own and one without cards.
constexpr int32_t kTargetWindows = 2;

int16_t nopurge(int32_t) {
    return 0;
}

// Shows a project's windows list in the project browser's working copy.
void browse(pellamy::ProjectContext* ctx) {
    pellamy::ProjectBrowserData& b = pellamy::editorglobals.browsers.four;
    b = pellamy::ProjectBrowserData{};
    b.project = ctx;
    b.visrows = 20;
    pellamy::switchsee(pellamy::kListWindows);
}
void unbrowse() {
    pellamy::ProjectBrowserData& b = pellamy::editorglobals.browsers.four;
    pellamy::putvir(b.project, b.listmode);
    DisposeHandle(b.selflags);
    b = pellamy::ProjectBrowserData{};
}

// Shows a window's cards in the card browser's working copy, holding the window.
void browsecards(pellamy::ProjectContext* ctx, int32_t wind) {
    pellamy::CardBrowserData& c = pellamy::editorglobals.browsers.card;
    c = pellamy::CardBrowserData{};
    c.project = ctx;
    c.windrecord = wind;
    pellamy::getvir(ctx, wind, &c.wind);
    c.visrows = 20;
    c.selflags = pellamy::myNewHandleClear(Size(pellamy::cardentries()));
    c.insertrow = pellamy::cardentries();
}
void unbrowsecards() {
    pellamy::CardBrowserData& c = pellamy::editorglobals.browsers.card;
    pellamy::putvir(c.project, c.windrecord);
    DisposeHandle(c.selflags);
    c = pellamy::CardBrowserData{};
}

struct Fixture {
    ScratchFolder folder;
    std::vector<uint8_t> target;
    std::unique_ptr<pellamy::ProjectContext> work, source;
    int32_t sourcewindow = 0, emptywindow = 0;
    Fixture() {
        setfatalhook(throwingfatalhook);
        pellamy::editorglobals.hooks.store.availwork = editorbench::plenty;
        pellamy::editorglobals.hooks.memory.purgemem = nopurge;
        tp::Shape big;
        big.cards = kCards;
        tp::Shape small;
        small.cards = 3;
        const tp::Project from = tp::makeproject(big);
        tp::Project to = tp::makeproject(small);
        // The card paste's target: a window without cards, the windows directory's second entry.
        emptywindow = int32_t(to.records.size());
        to.records.push_back(tp::stored(tp::windrecord({})));
        to.records[size_t(to.racks[0])] = tp::rackrecord(
            {{to.windows[0], 100, tp::namekey("main"), 0}, {emptywindow, 101, tp::namekey("empty"), 0}});
        to.records[size_t(to.libs[0])] = tp::librecord(2, 102, {{2, to.racks[0]}});
        sourcewindow = from.windows[0];
        if (tp::writeproject(from, folder.vrefnum, folder.dirid, PName("source.tv")) ||
            tp::writeproject(to, folder.vrefnum, folder.dirid, PName("target.tv")))
            throw std::runtime_error("writeproject");
        target = readfile(folder.file("target.tv"));
        work = editorbench::openworkfile(folder);
        source = open("source.tv");
    }
    std::unique_ptr<pellamy::ProjectContext> open(const char* name) {
        auto ctx = editorbench::blankcontext();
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

// The rounds of a paste: each opens a fresh copy of the target and shows it (show), times the paste
// (true when it went), checks what it made (true when right) and closes the target (hide), all but
// the paste outside the timing.
template <typename Show, typename Paste, typename Made, typename Hide>
void rounds(benchmark::State& state, Show show, Paste paste, Made made, Hide hide) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        writefile(f.folder.file("target.tv"), f.target);
        auto ctx = f.open("target.tv");
        show(ctx.get());
        state.ResumeTiming();
        const bool pasted = paste();
        state.PauseTiming();
        const bool right = pasted && made();
        hide();
        pellamy::dumpvir(ctx.get());
        pellamy::closevir(ctx.get());
        pellamy::closestar(ctx.get());
        if (!right) {
            state.SkipWithError(pasted ? "wrong paste" : "paste");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_PasteWindowOf500Cards(benchmark::State& state) {
    Fixture& f = fixture();
    browse(f.source.get());
    HandlePtr(pellamy::editorglobals.browsers.four.selflags)[0] = 1;
    const bool copied = pellamy::fourcopy();
    unbrowse();
    if (!copied) {
        state.SkipWithError("fourcopy");
        return;
    }
    rounds(
        state, browse, [] { return pellamy::fourpaste() == 0; },
        [] { return pellamy::bookentries() == kTargetWindows + 1; }, unbrowse);
    pellamy::killfourclip();
}
BENCHMARK(BM_PasteWindowOf500Cards)->Unit(benchmark::kMillisecond);

void BM_PasteCardsOf500Cards(benchmark::State& state) {
    Fixture& f = fixture();
    browsecards(f.source.get(), f.sourcewindow);
    std::memset(HandlePtr(pellamy::editorglobals.browsers.card.selflags), 1, size_t(kCards));
    const bool copied = pellamy::cardcopy();
    unbrowsecards();
    if (!copied) {
        state.SkipWithError("cardcopy");
        return;
    }
    rounds(
        state, [&](pellamy::ProjectContext* ctx) { browsecards(ctx, f.emptywindow); },
        [] { return pellamy::cardpaste() == 0; }, [] { return pellamy::cardentries() == kCards; },
        unbrowsecards);
    pellamy::killcardclip();
}
BENCHMARK(BM_PasteCardsOf500Cards)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
