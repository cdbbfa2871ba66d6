// What the card-drawing benchmarks share: each redraw timed on its own, and the run's median and 99th
// percentile reported as the counters p50_ms and p99_ms.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchframes {

// Runs the benchmark's loop, one `draw` an iteration, and reports p50_ms and p99_ms; answers the
// median in milliseconds (0 for a run of no iterations).
template <class F> double timedraws(benchmark::State& st, F&& draw) {
    std::vector<double> ms;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        draw();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    st.counters["p50_ms"] = ms[ms.size() / 2];
    st.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    return ms[ms.size() / 2];
}

}  // namespace benchframes
