// Side-by-side timing of a peer: each benchmark times its own loop and then the peer doing the same work
// in the same run, and reports the peer's cost per operation and our rate divided by the peer's
// ("vs_<peer>": 1.0 is as fast, above 1 faster). The peer is timed right after our loop, best of five
// rounds of at least 20 ms, so both sides see the same state of the machine.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace benchpeer {

using Clock = std::chrono::steady_clock;

// Nanoseconds since t0.
inline double nssince(Clock::time_point t0) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

// Times the loop of one benchmark run: start() before `for (auto _ : state)`, then nsperop() after it.
struct LoopTimer {
    Clock::time_point t0;
    void start() { t0 = Clock::now(); }
    double nsperop(const benchmark::State& state, double opsperiteration = 1) const {
        double ns = nssince(t0);
        double ops = double(state.iterations()) * opsperiteration;
        return ops > 0 ? ns / ops : 0;
    }
};

// The peer's nanoseconds per operation: `fn` does `opspercall` operations a call.
template <class F>
double nsperop(F&& fn, double opspercall = 1) {
    double best = 0;
    for (int round = 0; round < 5; round++) {
        int64_t calls = 0;
        Clock::time_point t0 = Clock::now(), t1;
        do {
            fn();
            calls++;
            t1 = Clock::now();
        } while (t1 - t0 < std::chrono::milliseconds(20));
        double ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count()) /
                    (double(calls) * opspercall);
        if (round == 0 || ns < best) best = ns;
    }
    return best;
}

// Counters "<peer>_ns_per_op" and "vs_<peer>" (our rate over the peer's).
inline void report(benchmark::State& state, const std::string& peer, double oursns, double peerns) {
    state.counters[peer + "_ns_per_op"] = peerns;
    state.counters["vs_" + peer] = oursns > 0 ? peerns / oursns : 0;
}

}  // namespace benchpeer

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace benchpeer {

// One Python interpreter for the whole run, started on first use, that times a statement when asked:
// each benchmark asks right after its own loop. `setup` and `stmt` are single lines of Python (use \n
// escapes inside a string for more). Answers nanoseconds per execution, or 0 without python3 or with
// TV_BENCH_NO_PYTHON set.
class Python {
public:
    static double nsperop(const std::string& setup, const std::string& stmt) {
        static Python py;
        return py.time(setup, stmt);
    }

private:
    FILE* to = nullptr;
    FILE* from = nullptr;
    pid_t pid = 0;
    Python() {
        if (std::getenv("TV_BENCH_NO_PYTHON")) return;
        int in[2], out[2];
        if (pipe(in) || pipe(out)) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        // Reads pairs of lines (setup, statement) and answers the best of five autoranged runs.
        static const char kLoop[] =
            "import sys, timeit\n"
            "while True:\n"
            "    s = sys.stdin.readline()\n"
            "    if not s: break\n"
            "    stmt = sys.stdin.readline()\n"
            "    t = timeit.Timer(stmt.strip(), setup=s.strip().encode().decode('unicode_escape'))\n"
            "    n, _ = t.autorange()\n"
            "    print(min(t.repeat(repeat=5, number=n)) / n * 1e9, flush=True)\n";
        char* argv[] = {const_cast<char*>("python3"), const_cast<char*>("-c"), const_cast<char*>(kLoop), nullptr};
        if (posix_spawnp(&pid, "python3", &fa, nullptr, argv, environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        if (!pid) {
            close(in[1]);
            close(out[0]);
            return;
        }
        to = fdopen(in[1], "w");
        from = fdopen(out[0], "r");
    }
    ~Python() {
        if (to) std::fclose(to);
        if (from) std::fclose(from);
        if (pid) waitpid(pid, nullptr, 0);
    }
    double time(const std::string& setup, const std::string& stmt) {
        if (!to || !from) return 0;
        std::fprintf(to, "%s\n%s\n", setup.c_str(), stmt.c_str());
        std::fflush(to);
        double ns = 0;
        if (std::fscanf(from, "%lf", &ns) != 1) return 0;
        return ns;
    }
};

}  // namespace benchpeer
