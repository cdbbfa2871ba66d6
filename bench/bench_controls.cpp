// Drawing a 1024 × 768 card of 50 native controls (every control kind in turn, with names, some
// highlighted, some disabled) into the offscreen card image of a card window, warm: each control is put
// up (refreshed from its spot), drawn in the flat theme and put down again, as every card redraw does.
// Each redraw is timed on its own; p50_ms and p99_ms are the median and the 99th percentile of the run,
// per_control_us the median divided among the controls. The goal is well under a frame (16 ms).
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Windows.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/drawcardRT.h"

#include "bench/frames.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int16_t kW = 1024, kH = 768, kControls = 50;
constexpr int16_t kKinds[] = {201, 203, 204, 205, 206, 207, 209, 210, 211, 212, 213, 214, 215, 216,
                              217, 218, 219, 220, 221, 222, 223, 225, 226, 228, 229, 230, 231, 232};

Handle text(const char* s) {
    Handle h = NewHandle(Size(std::strlen(s)));
    std::memcpy(HandlePtr(h), s, std::strlen(s));
    return h;
}

void fillcard(cardkit::Card& c) {
    for (int32_t i = 0; i < kControls; i++) {
        const int16_t kind = kKinds[i % int32_t(std::size(kKinds))];
        const int16_t left = int16_t(20 + (i % 5) * 200), top = int16_t(20 + (i / 5) * 72);
        const Rect r{top, left, int16_t(top + 26), int16_t(left + 170)};
        SpotRecord s = cardkit::graphic(spotrectangle, 100 + i, r);
        setspottype(&s, kind);
        setspotkind(&s, spotbutton);
        uint32_t flags = uint32_t(spotflagvisible | spotflagshowname | spotflagversion4);
        if (i % 4 == 1) flags |= uint32_t(spotflaghilite);
        if (i % 7 == 3) flags |= uint32_t(spotflagdisabled);
        setspotflags(&s, int32_t(flags));
        setspottextfont(&s, 3);
        setspottextsize(&s, 12);
        const int16_t values[4] = {int16_t(i * 2), 0, 100, 10};
        std::memcpy(spotbytes(&s) + spotcontrolvalueoff, values, sizeof values);
        std::memset(spotbytes(&s) + spotcontroloff, 0, 4);
        setspotname(&s, text("Control"));
        cardkit::append(c.card(), s);
    }
}

void BM_CardWithNativeControls(benchmark::State& st) {
    cardkit::Card c(kW, kH, 32);
    const Rect wb{0, 0, kH, kW};
    const WindowRef window = NewHeadlessWindow(&wb, 114, "controls");
    mainglobals.appshell.currwind.window = window;
    fillcard(c);
    c.draw();
    const double median = benchframes::timedraws(st, [&] { c.draw(); });
    if (median > 0) st.counters["per_control_us"] = median * 1000.0 / kControls;
    putdowncontrols(c.card());
    for (int16_t i = 0; i < spotcount(c.card()); i++) {
        SpotRecord s;
        getspotat(c.card(), i, &s);
        if (HandleValid(spotname(&s))) DisposeHandle(spotname(&s));
    }
    mainglobals.appshell.currwind.window = 0;
    DisposeWindow(window);
}
BENCHMARK(BM_CardWithNativeControls)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
