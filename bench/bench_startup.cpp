// The player's start-up: the time from launching TolvanePlayer to the answer of the first line it reads
// (start-up, the bridge bundles, the start-up table, the message box, then one line "1"), and the
// process's peak resident memory over that run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

extern char** environ;

namespace {

// Runs the player once: the seconds until its first answer and its peak resident size in kilobytes.
bool runonce(double* seconds, long* peakkb) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC)) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    char player[] = TV_PLAYER_PATH, headless[] = "--headless";
    char* argv[] = {player, headless, nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int err = posix_spawn(&pid, player, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    if (err) return false;
    (void)!write(in[1], "1\n", 2);
    char c = 0;
    bool answered = read(out[0], &c, 1) == 1;
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    close(in[1]);
    while (read(out[0], &c, 1) == 1) {
    }
    close(out[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    *peakkb = ru.ru_maxrss;
    return answered && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
