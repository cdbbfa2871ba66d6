// Child processes: the latency of shell("true") and unixTask("", "/bin/true") and the throughput of
// 50 MB of output through shell, beside Python 3's subprocess.run doing the same in the same run.
// Latencies report python_seconds (Python's time per call) and vs_python (ours over Python's); the
// throughput reports bytes_per_second, python_bytes_per_s and vs_python (ours over Python's rate).
// The memory of 100 MB of text output (converted from UTF-8, line ends changed) reports peak_per_byte:
// how far the process's peak resident size rose during the call, over the output's size; the goal is
// near 1 (the value itself), not a multiple of it.
#include "bench/peer.h"
#include "runtime/core/mainglobals.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int64_t kFiftyMB = 50 * 1024 * 1024;

// Python's figure for each case: seconds per call for the latencies, bytes per second for "output".
const std::map<std::string, double>& python() {
    static const std::map<std::string, double> figures = [] {
        if (std::getenv("TV_BENCH_NO_PYTHON")) return std::map<std::string, double>();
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
        return benchpeer::figures(std::string("python3 - <<'EOF'\n") + script + "EOF\n");
    }();
    return figures;
}

ScriptKit& kit() {
    static ScriptKit* k = [] {
        startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"});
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

// A field of /proc/self/status in bytes (VmRSS, VmHWM); 0 when it cannot be read.
int64_t statusbytes(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    int64_t kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atoll(line + n + 1);
    std::fclose(f);
    return kb * 1024;
}

// Starts a new peak of the resident size (Linux's clear_refs 5); false when it cannot.
bool resetpeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

void ShellTextOutputPeak(benchmark::State& state) {
    ScriptKit& k = kit();
    constexpr int64_t kHundredMB = 100 * 1000 * 1000;
    const std::string statement = "put the length of shell(\"yes abcdefghijklmnopqrstuvwxyz | head -c " +
                                  std::to_string(kHundredMB) + "\") into r";
    double rise = 0;
    for (auto _ : state) {
        k.call("put empty into r");
        if (!resetpeak()) state.SkipWithError("the peak resident size cannot be reset");
        const int64_t before = statusbytes("VmRSS");
        if (k.call(statement) != 0) state.SkipWithError("the call failed");
        rise = std::max(rise, double(statusbytes("VmHWM") - before));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kHundredMB);
    state.counters["peak_per_byte"] = rise / double(kHundredMB);
}

}  // namespace

BENCHMARK(ShellTrue)->Unit(benchmark::kMillisecond);
BENCHMARK(UnixTaskTrue)->Unit(benchmark::kMillisecond);
BENCHMARK(ShellOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(ShellTextOutputPeak)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
