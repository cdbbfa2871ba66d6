// Side-by-side timing of a peer: each benchmark runs its own loop, then times its work and the peer's
// doing the same in the same run, in alternating rounds of at least 20 ms (best of five each), and
// reports the peer's cost per operation and our rate divided by the peer's ("vs_<peer>": 1.0 is as fast,
// above 1 faster). Where our work cannot be repeated in rounds, the loop's own mean is used
// (`LoopTimer`).
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace benchpeer {

using Clock = std::chrono::steady_clock;

// Nanoseconds since t0.
inline double nssince(Clock::time_point t0) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

// The figures a peer prints, a "name value" line each, run as the shell command; none when it does not
// run.
inline std::map<std::string, double> figures(const std::string& command) {
    std::map<std::string, double> r;
    if (FILE* p = popen(command.c_str(), "r")) {
        char name[64];
        double v;
        while (std::fscanf(p, "%63s %lf", name, &v) == 2) r[name] = v;
        pclose(p);
    }
    return r;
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

// One round of at least 20 ms of calls of `fn` (each `opspercall` operations): nanoseconds per operation.
// The clock is read once a batch, and batches double while they are short, so that reading it costs
// nothing against operations of a few nanoseconds.
template <class F> double round(F&& fn, double opspercall) {
    int64_t calls = 0, batch = 1;
    Clock::time_point t0 = Clock::now(), t1;
    do {
        for (int64_t i = 0; i < batch; i++) fn();
        calls += batch;
        t1 = Clock::now();
        if (t1 - t0 < std::chrono::milliseconds(2)) batch *= 2;
    } while (t1 - t0 < std::chrono::milliseconds(20));
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count()) /
           (double(calls) * opspercall);
}

// Nanoseconds per operation, the best of five rounds.
template <class F> double nsperop(F&& fn, double opspercall = 1) {
    double best = 0;
    for (int r = 0; r < 5; r++) {
        double ns = round(fn, opspercall);
        if (r == 0 || ns < best) best = ns;
    }
    return best;
}

// Counters "<peer>_ns_per_op" and "vs_<peer>" (our rate over the peer's).
inline void report(benchmark::State& state, const std::string& peer, double oursns, double peerns) {
    state.counters[peer + "_ns_per_op"] = peerns;
    state.counters["vs_" + peer] = oursns > 0 ? peerns / oursns : 0;
}

// Our work and the peer's, timed the same way in alternating rounds (best of five each), so that the
// ratio does not depend on how the machine's load moved: reports as `report` does, and our
// "ours_ns_per_op" beside.
template <class A, class B>
void versus(benchmark::State& state, const std::string& peer, A&& ours, B&& theirs, double opspercall = 1) {
    double o = 0, t = 0;
    for (int r = 0; r < 5; r++) {
        double a = round(ours, opspercall), b = round(theirs, opspercall);
        if (r == 0 || a < o) o = a;
        if (r == 0 || b < t) t = b;
    }
    state.counters["ours_ns_per_op"] = o;
    report(state, peer, o, t);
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
        char* argv[] = {const_cast<char*>("python3"), const_cast<char*>("-c"), const_cast<char*>(kLoop),
                        nullptr};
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
