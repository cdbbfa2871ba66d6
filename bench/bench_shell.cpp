// Child processes: the latency of shell("true") and unixTask("", "/bin/true") and the throughput of
// 50 MB of output through shell, beside Python 3's subprocess.run doing the same in the same run.
// Latencies report python_seconds (Python's time per call) and vs_python (ours over Python's); the
// throughput reports bytes_per_second, python_bytes_per_s and vs_python (ours over Python's rate).
#include "runtime/core/mainglobals.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int64_t kFiftyMB = 50 * 1024 * 1024;

// Python's figure for each case: seconds per call for the latencies, bytes per second for "output".
const std::map<std::string, double>& python() {
    static const std::map<std::string, double> figures = [] {
        std::map<std::string, double> r;
        if (std::getenv("TV_BENCH_NO_PYTHON")) return r;
        const char* script =
            "import subprocess, timeit\n"
            "def best(f, n):\n"
            "    return min(timeit.repeat(f, repeat=3, number=n)) / n\n"
            "print('shell', best(lambda: subprocess.run(['/bin/bash', '-c', 'true'], capture_output=True), "
            "50))\n"
            "print('unixtask', best(lambda: subprocess.run(['/bin/true'], capture_output=True), 50))\n"
            "n = 50 * 1024 * 1024\n"
            "t = best(lambda: subprocess.run(['/bin/bash', '-c', 'head -c %d /dev/zero' % n], "
            "capture_output=True), 3)\n"
            "print('output', n / t)\n";
        std::string cmd = std::string("python3 - <<'EOF'\n") + script + "EOF\n";
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char name[32];
            double figure;
            while (std::fscanf(p, "%31s %lf", name, &figure) == 2) r[name] = figure;
            pclose(p);
        }
        return r;
    }();
    return figures;
}

ScriptKit& kit() {
    static ScriptKit* k = [] {
        startupkit::install({"evalhooks", "interphooks"});
        mainglobals.appshell.appleEventTimeout = -1;
        mainglobals.appshell.allowUnixCallbacks = 1;
        return new ScriptKit;
    }();
    return *k;
}

void latency(benchmark::State& state, const char* name, const char* statement) {
    ScriptKit& k = kit();
    python();  // measured before our loop, not inside it
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (k.call(statement) != 0) state.SkipWithError("the call failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    auto it = python().find(name);
    if (it == python().end() || it->second <= 0 || state.iterations() == 0) return;
    state.counters["python_seconds"] = it->second;
    state.counters["vs_python"] = seconds / double(state.iterations()) / it->second;
}

void ShellTrue(benchmark::State& state) {
    latency(state, "shell", "put shell(\"true\") into r");
}

void UnixTaskTrue(benchmark::State& state) {
    latency(state, "unixtask", "put unixTask(\"\", \"/bin/true\") into r");
}

void ShellOutput(benchmark::State& state) {
    ScriptKit& k = kit();
    python();
    const std::string statement =
        "put shell(\"head -c " + std::to_string(kFiftyMB) + " /dev/zero\", raw) into r";
    for (auto _ : state)
        if (k.call(statement) != 0) state.SkipWithError("the call failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiftyMB);
    auto it = python().find("output");
    if (it == python().end() || it->second <= 0) return;
    state.counters["python_bytes_per_s"] = it->second;
    state.counters["vs_python"] =
        benchmark::Counter(double(kFiftyMB) / it->second, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(ShellTrue)->Unit(benchmark::kMillisecond);
BENCHMARK(UnixTaskTrue)->Unit(benchmark::kMillisecond);
BENCHMARK(ShellOutput)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
