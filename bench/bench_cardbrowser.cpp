// The editor's card browser on projects of 100 and 10,000 cards: opening its window (the first view
// reads only the rows it shows, so it does not grow with the card count), scrolling to the end a page
// at a time, and finding a card by its name. Headless, through the editor's start-up rows.
#include "bench/editorproject.h"
#include "editor/browsers/cardMP_find.h"
#include "editor/browsers/cardMP_list.h"
#include "editor/browsers/cardMP_window.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "platform/toolbox/Controls.h"
#include "runtime/core/fatalRT_testkit.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

namespace tp = tvproject;

namespace {

// Builds a generated project of the given number of cards, opens it in the editor, and opens and
// closes its card browser through the same `runcard` messages for every benchmark below. Fixtures
// are shared between benchmarks, so each one closes the window it opened before it returns.
struct Fixture : editorbench::EditorProject {
    explicit Fixture(int32_t cards) {
        tp::Shape shape;
        shape.cards = cards;
        openproject(tp::makeproject(shape), "cards.tv");
    }
    WindowRef open() {
        const pellamy::CardBrowserRequest request{built.windows[0], 1, 100, Rect{}};
        pellamy::BrowserOpenRequest p{ctx.get(), &request};
        // The request travels as an integer holding the address of `p`, which itself points to
        // `request`; both are locals, so they last until this call returns.
        if (pellamy::runcard(pellamy::kMsgOpen, intptr_t(&p), 0) != 0) throw std::runtime_error("open");
        pellamy::DeskEntry e;
        WindowRef w = 0;
        // The message hands back no window, so the desk's entries are walked to the end and the
        // last is taken as the browser just opened.
        for (int16_t i = 0; pellamy::windat(i, &e); i++) w = e.window;
        return w;
    }
    void close(WindowRef w) { pellamy::runcard(pellamy::kMsgClose, 0, w); }
};

Fixture& fixture(int32_t cards) {
    // Kept for the whole run, so a project is built once per card count, before a benchmark's
    // timed loop. If building throws, the slot stays null and the next call tries again.
    static std::map<int32_t, std::unique_ptr<Fixture>> all;
    auto& f = all[cards];
    if (!f) f = std::make_unique<Fixture>(cards);
    return *f;
}

void BM_OpenBrowser(benchmark::State& state) {
    Fixture& f = fixture(int32_t(state.range(0)));
    for (auto _ : state) {
        const WindowRef w = f.open();
        state.PauseTiming();
        f.close(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBrowser)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ScrollToTheEnd(benchmark::State& state) {
    Fixture& f = fixture(int32_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const WindowRef w = f.open();
        pellamy::loadcardcopy(w);
        // A reference, so the loop below sees `toprow` move as `scrollist` changes it.
        pellamy::CardBrowserData& c = pellamy::editorglobals.browsers.card;
        state.ResumeTiming();
        // The top row at which the last page shows: 100 entries with 20 visible rows give 80. When
        // all entries fit, this is zero or less and a list at row 0 is not scrolled.
        const int32_t end = pellamy::cardentries() - c.visrows;
        while (c.toprow < end) pellamy::scrollist(c.scrollbar, kControlPageDownPart);
        state.PauseTiming();
        pellamy::storecardcopy();
        f.close(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScrollToTheEnd)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FindTheLastCardByName(benchmark::State& state) {
    Fixture& f = fixture(int32_t(state.range(0)));
    const WindowRef w = f.open();
    pellamy::loadcardcopy(w);
    Str255 name;
    // Names count from 0, so 100 cards end at "card 99", stored below as a length byte of 7 and
    // seven characters with no terminator.
    const std::string last = "card " + std::to_string(state.range(0) - 1);
    name[0] = uint8_t(last.size());
    std::memcpy(name + 1, last.data(), last.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(pellamy::findcards(pellamy::kFindName, pellamy::kFindCards, name));
    pellamy::storecardcopy();
    f.close(w);
}
BENCHMARK(BM_FindTheLastCardByName)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
