// Card reference resolution in a 10,000-card project: "card 9000" and "next card" decide from the page
// that holds the card (a walk over the short page list, then one cached page); a card found by name
// walks the card list comparing name keys, shown beside them for scale.
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/cardresolveRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/cardform.h"
#include "runtime/types/objdesc.h"
#include "testing/fakes/seamfakes.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace tp = tvproject;

namespace {

// The current window: card 8999 of window 1 of the project.
struct CurrentWindow : fakes::BlankWindow {
    WindRecord current{};
    const WindRecord* currentwindowrecord() override { return &current; }
};

struct Fixture {
    ScratchFolder folder;
    ProjectContext* ctx = nullptr;
    CurrentWindow window;
    Fixture() {
        setfatalhook(throwingfatalhook);
        tp::Shape shape;
        shape.cards = 10000;
        shape.backgrounds = 3;
        tp::writeproject(tp::makeproject(shape), folder.vrefnum, folder.dirid, PName("big.tv"));
        ctx = newprojectcontext();
        openvir(folder.vrefnum, folder.dirid, PName("big.tv"), ctx);
        window.current.path = ctx;
        window.current.windnum = 1;
        window.current.cardnum = 8999;
        mainglobals.seams.window = &window;
    }
    ~Fixture() {
        mainglobals.seams.window = nullptr;
        closevir(ctx);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void resolve(benchmark::State& state, int16_t how, int32_t value, const char* name) {
    Fixture& f = fixture();
    for (auto _ : state) {
        CardForm form{};
        form.card.how = how;
        form.card.value = value;
        if (name) {
            form.card.name = NewHandle(Size(std::strlen(name)));
            std::memcpy(HandlePtr(form.card.name), name, std::strlen(name));
        }
        ProjectContext* p = nullptr;
        int32_t card = 0, window = 0;
        if (formtonums(&form, &p, &card, &window, 0) != 0) state.SkipWithError("no card");
        benchmark::DoNotOptimize(card);
        if (form.card.name) DisposeHandle(form.card.name);
        (void)f;
    }
}

void BM_Card9000(benchmark::State& state) {
    resolve(state, hownumber, 9000, nullptr);
}
void BM_NextCard(benchmark::State& state) {
    resolve(state, hownext, 8999, nullptr);
}
void BM_CardByIdNear9000(benchmark::State& state) {
    resolve(state, howid, 1000 + 8999, nullptr);
}

}  // namespace

BENCHMARK(BM_Card9000);
BENCHMARK(BM_NextCard);
BENCHMARK(BM_CardByIdNear9000);
BENCHMARK_MAIN();
