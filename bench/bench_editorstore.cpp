// The editor's store on a 10,000-card project: open it, change 500 cards through the record cache
// (fetched, marked changed, released, spilled to the work file) and save, beside the player's own open
// and save of the same 500 cards (each read and written back through its store, then flushed). Each
// round starts from a fresh copy of the project file, made outside the timing.
#include "bench/editorstore.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/store/cacheMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/recordstore/starRT.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace tp = tvproject;

namespace {

constexpr int32_t kCards = 10000;
// Must divide kCards evenly, because card() uses the integer quotient as its stride.
constexpr int32_t kChanged = 500;

struct Fixture {
    ScratchFolder folder;
    PName name{"large.tv45"};
    tp::Project project;
    std::vector<uint8_t> file;
    std::unique_ptr<pellamy::ProjectContext> work;
    // The fatal hook goes in before any store call runs. The project is written once and its bytes
    // are read back into file before either benchmark changes it, so that copy is the unmodified
    // image every round starts from.
    Fixture() {
        setfatalhook(throwingfatalhook);
        tp::Shape shape;
        shape.cards = kCards;
        project = tp::makeproject(shape);
        if (tp::writeproject(project, folder.vrefnum, folder.dirid, name) != 0)
            throw std::runtime_error("writeproject");
        file = readfile(folder.file("large.tv45"));
        work = editorbench::openworkfile(folder);
        pellamy::editorglobals.hooks.store.availwork = editorbench::plenty;
    }
    // Overwrites the project with the saved bytes, undoing the previous round's changes. The
    // caller pauses the timer around it and calls it only when the last round has closed the file.
    void fresh() { writefile(folder.file("large.tv45"), file); }
    // Spreads the changes evenly over the card list: the stride is 10000 / 500 = 20, so k = 0, 1
    // and 499 pick entries 0, 20 and 9980. k must stay below kChanged.
    int32_t card(int32_t k) const { return project.cards[size_t(k * (kCards / kChanged))]; }
};

// Built on the first call and shared by both benchmarks. Each calls it ahead of its loop, so
// building the project is not timed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_EditorOpenChangeSave(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.fresh();
        state.ResumeTiming();
        // A new context each round keeps records cached by the last round from shortening this
        // one. Creating it is part of the timed work.
        auto ctx = editorbench::blankcontext();
        pellamy::openvir(ctx.get());
        if (pellamy::openstar(f.folder.vrefnum, f.folder.dirid, f.name, ctx.get()))
            state.SkipWithError("open");
        for (int32_t k = 0; k < kChanged; k++) {
            Handle obj;
            int32_t id = f.card(k);
            // A nonzero answer is a failure and ends the chain, so a card is marked only once
            // fetched and released only once marked. The record's contents are never edited; the
            // mark alone makes it count as changed.
            if (pellamy::getvir(ctx.get(), id, &obj) || pellamy::changevir(ctx.get(), id) ||
                pellamy::putvir(ctx.get(), id))
                state.SkipWithError("change");
        }
        if (pellamy::savevir(ctx.get())) state.SkipWithError("save");
        pellamy::dumpvir(ctx.get());
        pellamy::closevir(ctx.get());
        pellamy::closestar(ctx.get());
    }
    // An item is one changed card, so the time per item also carries a 1/500 share of the open,
    // save and close.
    state.SetItemsProcessed(state.iterations() * kChanged);
}
BENCHMARK(BM_EditorOpenChangeSave)->Unit(benchmark::kMillisecond);

void BM_PlayerOpenChangeSave(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.fresh();
        state.ResumeTiming();
        ProjectContext ctx{};
        // The leading :: selects the player's global functions; the editor's functions of the same
        // name live in pellamy.
        if (::openstar(f.folder.vrefnum, f.folder.dirid, f.name, &ctx)) state.SkipWithError("open");
        // One handle serves all 500 cards, so the loop measures store calls and not a handle
        // allocation per card.
        Handle h = NewHandle(0);
        for (int32_t k = 0; k < kChanged; k++) {
            int32_t id = f.card(k);
            if (::getstar(&ctx, id, h) || ::savestar(&ctx, id, h)) state.SkipWithError("change");
        }
        DisposeHandle(h);
        ctx.headchanged = 1;
        if (::flushstar(&ctx)) state.SkipWithError("save");
        ::closestar(&ctx);
    }
    state.SetItemsProcessed(state.iterations() * kChanged);
}
BENCHMARK(BM_PlayerOpenChangeSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
