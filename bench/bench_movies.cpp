// The movies' poll: the cost of one `checkmovies` pass (the null event every pass of the main loop
// offers) with 0, 1 and 10 paused movies of the table in a shown card window, and the CPU a paused movie
// takes while the loop polls it 60 times a second for 3 seconds (the goal: about 0, the counter
// `cpu_percent` being the CPU time over the wall time). The movie is made by the test sources.
#include "platform/media/Movies.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/media/PmovieRT.h"
#include "runtime/media/PmovieRT_ctl.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "testing/movies/movies.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

double cpuseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A shown window whose table holds `count` paused movies of one file, as play movie with a controller
// leaves them once the first poll has run; all of it goes with the record.
class Movies {
  public:
    explicit Movies(int32_t count) {
        path_ = "/tmp/bench_movies" + std::to_string(getpid()) + ".mov";
        if (!maketestmovie(path_, 30, 0x008000, 64, 48)) return;
        const Rect bounds{60, 100, 360, 500};
        window_ = CreateNewWindow(kDocumentWindowClass, 0, 1024, &bounds);
        ShowWindow(window_);
        Handle& table = mainglobals.appshell.movietable;
        if (!HandleIsLive(table)) table = DebugNewHandle(0);
        for (int32_t i = 0; i < count; i++) {
            MovieEntry e{};
            if (OpenMovieFile(path_.c_str(), &e.moviehand) != 0) return;
            e.moviewindow = window_;
            e.moviebox = Rect{10, 10, 58, 74};
            e.moviectl = newcontroller(e.moviehand, e.moviebox, false, path_);
            e.moovrate = kFixedOne;
            int32_t at = moviecount();
            qadd(table, &at, int16_t(sizeof e));
            std::memcpy(HandlePtr(table) + size_t(at) * sizeof e, &e, sizeof e);
            mainglobals.appshell.moviecount++;
        }
        ok_ = true;
    }
    ~Movies() {
        if (window_) dumpmoovs(window_, 0);
        if (window_) DisposeWindow(window_);
        std::remove(path_.c_str());
    }
    bool ok() const { return ok_; }

  private:
    std::string path_;
    WindowRef window_ = 0;
    bool ok_ = false;
};

void BM_CheckMovies(benchmark::State& state) {
    Movies movies(int32_t(state.range(0)));
    if (!movies.ok()) {
        state.SkipWithError("the test movie could not be made or opened");
        return;
    }
    const EventRecord idle{};
    for (auto _ : state) benchmark::DoNotOptimize(checkmovies(&idle));
}
BENCHMARK(BM_CheckMovies)->Arg(0)->Arg(1)->Arg(10);

void BM_PausedMovieIdleCpu(benchmark::State& state) {
    Movies movies(1);
    if (!movies.ok()) {
        state.SkipWithError("the test movie could not be made or opened");
        return;
    }
    const EventRecord idle{};
    for (auto _ : state) {
        const double cpu0 = cpuseconds();
        const auto wall0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - wall0 < std::chrono::seconds(3)) {
            checkmovies(&idle);
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.counters["cpu_percent"] = (cpuseconds() - cpu0) / wall * 100.0;
    }
}
BENCHMARK(BM_PausedMovieIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
