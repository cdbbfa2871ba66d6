// The idle main loop: the CPU time the loop uses over 5 idle seconds with one shown card window and no
// events (the goal: under 1% of a core). The counter `cpu_percent` is the loop's CPU time over the wall
// time.
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/appshell/mainglobals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

double cpuseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_IdleLoopFiveSeconds(benchmark::State& state) {
    mainglobals.fgSleepTime = kFgSleepTicks;
    mainglobals.bgSleepTime = kBgSleepTicks;
    mainglobals.loopstarted = 1;
    const Rect bounds{60, 100, 360, 500};
    WindRecord r{};
    r.window = CreateNewWindow(kDocumentWindowClass, 0, 1024, &bounds);
    addwind(&r);
    ShowWindow(r.window);
    for (auto _ : state) {
        const double cpu0 = cpuseconds();
        const auto wall0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - wall0 < std::chrono::seconds(5)) looppass();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.counters["cpu_percent"] = (cpuseconds() - cpu0) / wall * 100.0;
    }
    dumpwind(r.window);
    DisposeWindow(r.window);
}
BENCHMARK(BM_IdleLoopFiveSeconds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
