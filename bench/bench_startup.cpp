// The player's start-up: the time from launching TolvanePlayer to the answer of the first line it reads
// (start-up, the bridge bundles, the start-up table, the message box, then one line "1"), and the
// process's peak resident memory over that run.
#include "bench/child.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <string>

namespace {

// Runs the player once: the seconds until its first answer and its peak resident size in kilobytes.
bool runonce(double* seconds, long* peakkb) {
    benchchild::Child player;
    const auto t0 = std::chrono::steady_clock::now();
    if (!player.start({TV_PLAYER_PATH, "--headless"})) return false;
    std::string answer;
    const bool answered = player.ask("1", &answer);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage ru{};
    const bool exited = player.finish(&ru);
    *peakkb = ru.ru_maxrss;
    return answered && exited;
}

void BM_PlayerStartToFirstLine(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state) {
        double s = 0;
        if (!runonce(&s, &peak)) {
            state.SkipWithError("the player did not answer its first line");
            return;
        }
        state.SetIterationTime(s);
    }
    state.counters["peak_rss_kb"] = double(peak);
}
BENCHMARK(BM_PlayerStartToFirstLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
