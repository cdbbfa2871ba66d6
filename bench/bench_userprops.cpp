// The user-property window with 1,000 properties: opening it, stepping through every row (each step
// saves the pane and loads the next value), scrolling the list and a long value by the wheel, and
// typing into a property while its window is laid out again, and drawing the window after a key. Headless,
// through the editor's start-up.
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_lists.h"
#include "editor/pellamy/startupMP.h"
#include "editor/store/userpropsMP.h"
#include "editor/uprop/upropMP.h"
#include "editor/uprop/upropMP_layout.h"
#include "editor/uprop/upropMP_tools.h"
#include "editor/uprop/upropMP_window.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/dialogmenus/scriptdrawRT.h"
#include "runtime/textengine/weRT.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int32_t kProperties = 1000;

Handle makelist() {
    Handle list = pellamy::myNewHandle(0);
    std::string value;
    for (int i = 0; i < 40; i++) value += "line " + std::to_string(i) + " of the property's value\r";
    for (int32_t i = 0; i < kProperties; i++) {
        Str255 name;
        const std::string n = "prop" + std::to_string(i);
        name[0] = uint8_t(n.size());
        std::memcpy(name + 1, n.data(), n.size());
        pellamy::defineprop(&list, name);
        Handle v{};
        pellamy::proputil(list, name, &v);
        SetHandleSize(v, Size(value.size()));
        std::memcpy(HandlePtr(v), value.data(), value.size());
    }
    return list;
}

struct Fixture {
    Handle list{};
    Fixture() {
        setfatalhook(throwingfatalhook);
        if (pellamy::runstartupinstalls() != 0) throw std::runtime_error("installs");
        list = makelist();
    }
    ~Fixture() {
        pellamy::closeprop();
        pellamy::dumprop(list);
    }
};

void BM_OpenThousandProperties(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        pellamy::openprop(f.list);
        benchmark::DoNotOptimize(pellamy::proprowcount());
        pellamy::closeprop();
    }
}
BENCHMARK(BM_OpenThousandProperties)->Unit(benchmark::kMillisecond);

void BM_StepThroughEveryRow(benchmark::State& state) {
    Fixture f;
    pellamy::openprop(f.list);
    for (auto _ : state)
        for (int32_t row = 0; row < pellamy::proprowcount(); row++) pellamy::clickpropRow(row);
    state.SetItemsProcessed(state.iterations() * kProperties);
}
BENCHMARK(BM_StepThroughEveryRow)->Unit(benchmark::kMillisecond);

void BM_WheelThroughListAndValue(benchmark::State& state) {
    Fixture f;
    pellamy::openprop(f.list);
    pellamy::EditorUpropState& u = pellamy::editorglobals.uprop;
    const Point list{int16_t(u.listview.top + 2), int16_t(u.listview.left + 2)};
    const Point text{int16_t(u.viewtop + 2), int16_t(u.viewleft + 2)};
    for (auto _ : state) {
        for (int i = 0; i < kProperties; i++) pellamy::wheelprop(list, pellamy::kWheelVertical, -1, 0, true);
        for (int i = 0; i < 100; i++) pellamy::wheelprop(text, pellamy::kWheelVertical, -1, 0, true);
        u.toprow = 0;
        pellamy::livetracking(&u.vcontrol, 0);
    }
}
BENCHMARK(BM_WheelThroughListAndValue)->Unit(benchmark::kMillisecond);

void BM_TypeIntoAProperty(benchmark::State& state) {
    Fixture f;
    pellamy::openprop(f.list);
    pellamy::clickpropRow(kProperties / 2);
    const WEReference we = pellamy::editorglobals.uprop.propedit;
    for (auto _ : state) {
        WESetSelection(0, 0, we);
        pellamy::upinsertext("x", 1, false);
    }
}
BENCHMARK(BM_TypeIntoAProperty)->Unit(benchmark::kMicrosecond);

// A key typed into the pane and the whole window drawn into its pixels, as the desktop's drawn window
// does after every key: within a frame (16 ms), or typing outruns the screen.
void BM_TypeAndDrawTheWindow(benchmark::State& state) {
    Fixture f;
    pellamy::openprop(f.list);
    pellamy::clickpropRow(kProperties / 2);
    const pellamy::EditorUpropState& u = pellamy::editorglobals.uprop;
    const int16_t w = int16_t(u.bounds.right - u.bounds.left), h = int16_t(u.bounds.bottom - u.bounds.top);
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    int16_t ended = -1;
    for (auto _ : state) {
        pellamy::propkey('x', false, false, f.list, &ended);
        drawtopixels(
            w, h, [](void*) { pellamy::DrawContents(); }, nullptr, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_TypeAndDrawTheWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
