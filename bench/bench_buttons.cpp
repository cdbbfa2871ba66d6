// Redrawing a 1024 × 768 card of 20 buttons (rectangle, polygon and theme-control styles, with their
// names; some highlighted, some disabled) over 50 graphics into a 32-bit world, warm: the card is drawn
// once before timing. Each redraw is timed on its own, and the median and the 99th percentile of the
// run are reported as the counters p50_ms and p99_ms. The goal is well under a frame (16 ms), also for
// the same card antialiased with shadows.
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/pdfcacheRT.h"
#include "runtime/rendering/renderingown.h"
#include "runtime/recordstore/transMP_lists.h"

#include "bench/frames.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int16_t kW = 1024, kH = 768, kGraphics = 50, kButtons = 20;
constexpr int16_t kButtonStyles[] = {200, 201, 202, 203, 204, 205, 206, 207, 209, 210,
                                     212, 213, 214, 216, 219, 220, 223, 226, 230, 232};

Handle text(const char* s) {
    Handle h = NewHandle(Size(std::strlen(s)));
    std::memcpy(HandlePtr(h), s, std::strlen(s));
    return h;
}

void fillcard(cardkit::Card& c) {
    std::mt19937 rng(53);
    auto upto = [&](int n) { return int16_t(rng() % uint32_t(n)); };
    const int16_t styles[] = {spotrectangle, spotroundrect, spotoval, spotline, spotarc};
    for (int32_t i = 0; i < kGraphics; i++) {
        const int16_t style = styles[i % 5];
        const int16_t w = int16_t(60 + upto(160)), h = int16_t(40 + upto(140));
        const int16_t left = upto(kW - w), top = upto(kH - h);
        SpotRecord s = cardkit::graphic(style, i + 1, Rect{top, left, int16_t(top + h), int16_t(left + w)});
        setspotshowfill(&s, style != spotline);
        setspotfillfore(&s, uint8_t(upto(256)));
        setspotcornerwidth(&s, 12);
        setspotcornerheight(&s, 12);
        setspotstartangle(&s, upto(360));
        setspotarcangle(&s, int16_t(60 + upto(240)));
        cardkit::append(c.card(), s);
    }
    for (int32_t i = 0; i < kButtons; i++) {
        const int16_t style = kButtonStyles[i];
        const int16_t left = int16_t(20 + (i % 5) * 200), top = int16_t(40 + (i / 5) * 180);
        const Rect r{top, left, int16_t(top + 28), int16_t(left + 150)};
        SpotRecord s = cardkit::graphic(spotrectangle, 100 + i, r);
        setspottype(&s, style);
        setspotkind(&s, spotbutton);
        uint32_t flags = uint32_t(spotflagvisible | spotflagshowname);
        if (i % 4 == 1) flags |= uint32_t(spotflaghilite);
        if (i % 7 == 3) flags |= uint32_t(spotflagdisabled);
        if (style != spotrectbutton && style != spotpolygon2) flags |= uint32_t(spotflagversion4);
        setspotflags(&s, int32_t(flags));
        setspotshowfill(&s, 1);
        Pattern white{};
        setspotfillpat(&s, white);
        setspotfillfore(&s, 255);
        setspottextfont(&s, 3);
        setspottextsize(&s, 12);
        const int16_t values[4] = {40, 0, 100, 10};
        if (flags & uint32_t(spotflagversion4))
            std::memcpy(spotbytes(&s) + spotcontrolvalueoff, values, sizeof values);
        setspotname(&s, text("Button name"));
        if (style == spotpolygon2)
            setspotdata(&s, cardkit::polygondata({{r.top, r.left},
                                                  {r.top, int16_t(r.right - 12)},
                                                  {int16_t((r.top + r.bottom) / 2), r.right},
                                                  {r.bottom, int16_t(r.right - 12)},
                                                  {r.bottom, r.left},
                                                  {r.top, r.left}}));
        cardkit::append(c.card(), s);
    }
}

void disposenames(Handle list) {
    for (int16_t i = 0; i < spotcount(list); i++) {
        SpotRecord s;
        getspotat(list, i, &s);
        if (HandleValid(spotname(&s))) DisposeHandle(spotname(&s));
    }
}

void BM_CardWithButtons(benchmark::State& st) {
    cardkit::Card c(kW, kH, 32);
    fillcard(c);
    c.draw();
    benchframes::timedraws(st, [&] { c.draw(); });
    disposenames(c.card());
}
BENCHMARK(BM_CardWithButtons)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same card in a window that draws through Quartz with shadows (blur 4, offset 3 by 5): its
// graphics come from their cached crutches, each with its soft shadow; warm, so every crutch is made
// before timing.
void BM_CardWithButtonsAntialiasedWithShadows(benchmark::State& st) {
    cardkit::Card c(kW, kH, 32);
    fillcard(c);
    mainglobals.rendering.offscreen.gOffWorld = c.world;
    mainglobals.appshell.bufferMode = 32;
    c.setwindowflags(windantialiased | windshadows);
    Handle alt = NewHandle(0);
    auto befloats = [](std::initializer_list<float> fs) {
        std::vector<uint8_t> bytes;
        for (float f : fs) {
            const uint32_t u = std::bit_cast<uint32_t>(f);
            for (int b = 0; b < 4; b++) bytes.push_back(uint8_t(u >> (24 - 8 * b)));
        }
        Handle h = NewHandle(Size(bytes.size()));
        std::memcpy(HandlePtr(h), bytes.data(), bytes.size());
        return h;
    };
    setaltdata(alt, befloats({4}), altshadowblur);
    setaltdata(alt, befloats({3, 5}), altshadowoffset);
    pokehandle(HandlePtr(c.windata), offsetof(WindObject, altdata), alt);
    c.draw();
    const int32_t made = renderingown().crutchesmade;
    benchframes::timedraws(st, [&] { c.draw(); });
    st.counters["crutches_remade"] = renderingown().crutchesmade - made;
    pdqdump(c.card());
    pdqdump(c.back());
    dumpalt(alt);
    pokehandle(HandlePtr(c.windata), offsetof(WindObject, altdata), nilhandle);
    mainglobals.rendering.offscreen.gOffWorld = 0;
    mainglobals.appshell.bufferMode = 0;
    disposenames(c.card());
}
BENCHMARK(BM_CardWithButtonsAntialiasedWithShadows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
