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
