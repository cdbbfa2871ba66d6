// Redrawing a 1024 × 768 card of 80 graphic spots of every style (fills, patterns, pens, polygons,
// arcs and a few text graphics) into a 32-bit world: the whole card, and the area one changed spot
// damages; and a card of 40 large arcs, filled and framed, whose wedges are most of the work. Warm: the
// card is drawn once before timing. The goal for the whole redraw is well under a frame (16 ms).
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/spotgeomRT.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int16_t kW = 1024, kH = 768, kSpots = 80;

void fillcard(cardkit::Card& c) {
    std::mt19937 rng(37);
    auto upto = [&](int n) { return int16_t(rng() % uint32_t(n)); };
    const int16_t styles[] = {spotrectangle, spotroundrect, spotoval,        spotline,
                              spotpolygon,   spotarc,       spottextgraphic, spotrectangle};
    for (int32_t i = 0; i < kSpots; i++) {
        const int16_t style = styles[i % 8];
        const int16_t w = int16_t(60 + upto(140)), h = int16_t(40 + upto(120));
        const int16_t left = upto(kW - w), top = upto(kH - h);
        const Rect r{top, left, int16_t(top + h), int16_t(left + w)};
        SpotRecord s = cardkit::graphic(style, i + 1, r);
        setspotshowfill(&s, style != spotline);
        setspotfillfore(&s, uint8_t(upto(256)));
        setspotpenwidth(&s, int16_t(1 + upto(4)));
        setspotpenheight(&s, int16_t(1 + upto(4)));
        Pattern p;
        for (uint8_t& b : p.pat) b = (i % 3) ? 0xFF : uint8_t(upto(256));
        setspotfillpat(&s, p);
        setspotcornerwidth(&s, 16);
        setspotcornerheight(&s, 16);
        setspotstartangle(&s, upto(360));
        setspotarcangle(&s, int16_t(60 + upto(240)));
        if (style == spotpolygon)
            setspotdata(&s, cardkit::polygondata({{r.top, int16_t(left + w / 2)},
                                                  {int16_t(r.bottom - 1), int16_t(r.right - 1)},
                                                  {int16_t(r.bottom - 1), left},
                                                  {r.top, int16_t(left + w / 2)}}));
        if (style == spottextgraphic) setspotdata(&s, cardkit::textdata("A text graphic on a busy card"));
        cardkit::append(c.card(), s);
    }
}

// The card filled by `fill` and drawn once; then timed drawn whole again.
void drawnagain(benchmark::State& st, void (*fill)(cardkit::Card&)) {
    cardkit::Card c(kW, kH, 32);
    fill(c);
    c.draw();
    for (auto _ : st) c.draw();
}

void BM_WholeCard(benchmark::State& st) {
    drawnagain(st, fillcard);
}
BENCHMARK(BM_WholeCard)->Unit(benchmark::kMillisecond);

// One spot changes colour: its extent grown by 4 is erased and the card drawn within it.
void BM_OneSpotChanged(benchmark::State& st) {
    cardkit::Card c(kW, kH, 32);
    fillcard(c);
    c.draw();
    constexpr int16_t kChanged = 41;
    RgnHandle damage = NewRgn(), whole = NewRgn();
    Rect all{0, 0, kH, kW};
    RectRgn(whole, &all);
    uint8_t colour = 0;
    for (auto _ : st) {
        SpotRecord s;
        getspotat(c.card(), kChanged, &s);
        setspotfillfore(&s, colour++);
        putspotat(c.card(), kChanged, &s);
        Rect e;
        lowcalc(&s, &e);
        InsetRect(&e, -4, -4);
        RectRgn(damage, &e);
        SetPortVisibleRegion(c.world, damage);
        EraseRect(&e);
        backspot(0);
        SetPortVisibleRegion(c.world, whole);
    }
    DisposeRgn(damage);
    DisposeRgn(whole);
}
BENCHMARK(BM_OneSpotChanged)->Unit(benchmark::kMillisecond);

// Forty arcs of 150 to 450 pixels across at every start and extent, half of them framed with thick pens.
void fillarcs(cardkit::Card& c) {
    std::mt19937 rng(41);
    auto upto = [&](int n) { return int16_t(rng() % uint32_t(n)); };
    for (int32_t i = 0; i < 40; i++) {
        const int16_t w = int16_t(150 + upto(300)), h = int16_t(150 + upto(300));
        const int16_t left = upto(kW - w), top = upto(kH - h);
        SpotRecord s = cardkit::graphic(spotarc, i + 1, Rect{top, left, int16_t(top + h), int16_t(left + w)});
        setspotshowfill(&s, i % 2 == 0);
        setspotfillfore(&s, uint8_t(upto(256)));
        setspotpenwidth(&s, int16_t(1 + upto(6)));
        setspotpenheight(&s, int16_t(1 + upto(6)));
        setspotstartangle(&s, upto(360));
        setspotarcangle(&s, int16_t(30 + upto(300)));
        cardkit::append(c.card(), s);
    }
}

void BM_ArcCard(benchmark::State& st) {
    drawnagain(st, fillarcs);
}
BENCHMARK(BM_ArcCard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
