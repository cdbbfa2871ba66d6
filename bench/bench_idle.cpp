// The idle main loop: the CPU time used over 5 idle seconds (the goal: under 1% of a core). The counter
// `cpu_percent` is the CPU time over the wall time. First the loop itself with the headless backend and
// one shown card window, without and with the player's media seam (which polls sounds only while one
// plays, so the two should match); then the built player on the example project with the gtk backend
// on an Xvfb display of its own (skipped when Xvfb is not installed).
#include "bench/child.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "testing/startup/startupkit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

double cpuseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void idleloop(benchmark::State& state) {
    // The loop's services as the player installs them (menus, dialogs, tooltips, the terminal's lines).
    const LoopHooks saved = mainglobals.hooks.loop;
    startupkit::install({"loophooks"});
    mainglobals.appshell.fgSleepTime = kFgSleepTicks;
    mainglobals.appshell.bgSleepTime = kBgSleepTicks;
    mainglobals.appshell.loopstarted = 1;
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
    mainglobals.hooks.loop = saved;
}

void BM_IdleLoopFiveSeconds(benchmark::State& state) {
    idleloop(state);
}
BENCHMARK(BM_IdleLoopFiveSeconds)->Iterations(1)->Unit(benchmark::kSecond);

// The same loop with the player's media seam installed and no sound playing.
void BM_IdleLoopWithSoundFiveSeconds(benchmark::State& state) {
    MediaSeam* const saved = mainglobals.seams.media;
    startupkit::install({"mediaseam"});
    idleloop(state);
    mainglobals.seams.media = saved;
}
BENCHMARK(BM_IdleLoopWithSoundFiveSeconds)->Iterations(1)->Unit(benchmark::kSecond);

#ifdef TV_PLAYER_PATH
using benchchild::processcpu;
using benchchild::spawn;

void BM_IdlePlayerOnDisplay(benchmark::State& state) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    const pid_t server = spawn({"/usr/bin/Xvfb", ":93", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    setenv("DISPLAY", ":93", 1);
    const pid_t player = spawn({TV_PLAYER_PATH, TV_EXAMPLE_PATH});
    std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up and the first frame
    for (auto _ : state) {
        const double cpu0 = processcpu(player);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        state.counters["cpu_percent"] = (processcpu(player) - cpu0) / 5.0 * 100.0;
    }
    for (pid_t pid : {player, server}) {
        if (!pid) continue;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}
BENCHMARK(BM_IdlePlayerOnDisplay)->Iterations(1)->Unit(benchmark::kSecond);
#endif

}  // namespace

BENCHMARK_MAIN();
