// The editor's start-up and rest. First in the process with the headless backend: from the cleared
// global record through the start-up table to the splash window, the editor's first window (the goal:
// well under a second). Then the built editor on an Xvfb display of its own (skipped when Xvfb or
// xdotool is not installed): the time from launch until its splash window is on the display; the time
// until a project's browser is, beside the player's first window in the same run; and the
// CPU time it uses over 5 seconds at rest in its main loop once the splash has gone, without a project
// and with one open in its project browser (the goal: near 0; the counter `cpu_percent` is the CPU time
// over the wall time).
#include "bench/child.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/startMP.h"
#include "editor/pellamy/startupMP.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void BM_EditorStartToSplash(benchmark::State& state) {
    for (auto _ : state) {
        pellamy::cleareditorglobals();
        pellamy::runstartupinstalls();
        pellamy::handedoff(uint32_t(std::time(nullptr)));
        pellamy::splash();
        benchmark::DoNotOptimize(pellamy::editorglobals.shell.splash);
        state.PauseTiming();
        pellamy::closesplash(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorStartToSplash)->Unit(benchmark::kMillisecond);

#ifdef TV_PELLAMY_PATH
using benchchild::processcpu;
using benchchild::spawn;

void stop(pid_t pid) {
    if (!pid) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// An X server of its own and folders of its own for the editor's cache and configuration; undone at
// the end.
struct Display {
    pid_t server = 0;
    std::filesystem::path folder;
    Display() {
        folder = std::filesystem::temp_directory_path() / ("pellamybench" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        server = spawn({"/usr/bin/Xvfb", ":94", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        std::this_thread::sleep_for(std::chrono::seconds(1));
        setenv("DISPLAY", ":94", 1);
    }
    ~Display() {
        stop(server);
        std::filesystem::remove_all(folder);
    }
};

bool tools(benchmark::State& state) {
    if (access("/usr/bin/Xvfb", X_OK) != 0 || std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        state.SkipWithError("Xvfb or xdotool is not installed");
        return false;
    }
    return true;
}

bool splashshown() {
    return std::system("xdotool search --onlyvisible --name '^Pellamy$' >/dev/null 2>&1") == 0;
}

void BM_EditorLaunchToSplashOnDisplay(benchmark::State& state) {
    if (!tools(state)) return;
    Display display;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t editor = spawn({TV_PELLAMY_PATH});
        bool shown = false;
        while (!(shown = splashshown()) && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        stop(editor);
        if (!shown) {
            state.SkipWithError("the splash window did not appear");
            return;
        }
    }
}
BENCHMARK(BM_EditorLaunchToSplashOnDisplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Whether a window of the title (a pattern of xdotool's) is on the display.
bool windowshown(const std::string& title) {
    return std::system(("xdotool search --onlyvisible --name '^" + title + "$' >/dev/null 2>&1").c_str()) ==
           0;
}

// The seconds from the launch of the program with the arguments until a window of `first` shows, and
// until one of `last` shows (negative when none came within 20 seconds); the program is then ended.
std::pair<double, double> launchtimes(std::vector<std::string> args, const std::string& first,
                                      const std::string& last) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t program = spawn(std::move(args));
    auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
    double a = -1, b = -1;
    while ((a < 0 || b < 0) && since() < 20) {
        if (a < 0 && windowshown(first)) a = since();
        if (b < 0 && windowshown(last)) b = since();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop(program);
    return {a, b};
}

// The player's first window on the display, from its launch on the example project: the time the
// editor's project window below is set beside.
void BM_PlayerLaunchToFirstWindowOnDisplay(benchmark::State& state) {
    if (!tools(state)) return;
    Display display;
    for (auto _ : state) {
        const auto [shown, _again] = launchtimes({TV_PLAYER_PATH, TV_PLAYER_PROJECT}, "Hello", "Hello");
        if (shown < 0) {
            state.SkipWithError("the player's window did not appear");
            return;
        }
        state.SetIterationTime(shown);
    }
}
BENCHMARK(BM_PlayerLaunchToFirstWindowOnDisplay)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The editor started on a project: the time until its project browser is on the display, and (the
// counter `after_first_ms`) how long after the editor's first window, its splash (the goal: within
// 150 ms; the browser opens as soon as the project is read, with no wait for the splash).
void BM_EditorLaunchToProjectBrowserOnDisplay(benchmark::State& state) {
    if (!tools(state)) return;
    Display display;
    double after = 0;
    for (auto _ : state) {
        const auto [splash, browser] =
            launchtimes({TV_PELLAMY_PATH, TV_PELLAMY_PROJECT}, "Pellamy", "Project \"PellamyIdle.tv\"");
        if (browser < 0) {
            state.SkipWithError("the project browser did not appear");
            return;
        }
        state.SetIterationTime(browser);
        after += splash < 0 ? 0 : browser - splash;
    }
    state.counters["after_first_ms"] = benchmark::Counter(after * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditorLaunchToProjectBrowserOnDisplay)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The CPU time of the editor at rest, started with the arguments, once the window of that title shows.
void idle(benchmark::State& state, std::vector<std::string> args, const std::string& title) {
    if (!tools(state)) return;
    Display display;
    const pid_t editor = spawn(std::move(args));
    std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up and the splash's time
    const std::string search = "xdotool search --onlyvisible --name '^" + title + "$' >/dev/null 2>&1";
    bool shown = false;
    for (int i = 0; i < 100 && !(shown = std::system(search.c_str()) == 0); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!shown) {
        stop(editor);
        state.SkipWithError("the editor's window did not appear");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the window drawn
    for (auto _ : state) {
        const double cpu0 = processcpu(editor);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        state.counters["cpu_percent"] = (processcpu(editor) - cpu0) / 5.0 * 100.0;
    }
    stop(editor);
}

void BM_IdleEditorOnDisplay(benchmark::State& state) {
    idle(state, {TV_PELLAMY_PATH}, "Pellamy");
}
BENCHMARK(BM_IdleEditorOnDisplay)->Iterations(1)->Unit(benchmark::kSecond);

// With a project open: its project browser in front.
void BM_IdleEditorWithProjectOnDisplay(benchmark::State& state) {
    idle(state, {TV_PELLAMY_PATH, TV_PELLAMY_PROJECT}, "Project \"PellamyIdle.tv\"");
}
BENCHMARK(BM_IdleEditorWithProjectOnDisplay)->Iterations(1)->Unit(benchmark::kSecond);
#endif

}  // namespace

BENCHMARK_MAIN();
