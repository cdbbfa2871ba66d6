// The file commands: "read from file ... until eof" of a 100 MB file, and "write" of a text of
// 1,000,000 lines to a new file, beside Python 3 doing the same to the same files in the same run
// (f.read() of the whole file; writelines of the 1,000,000 lines and close). Reported as ms per run of
// ours and Python's, and Python's time over ours (above 1: we are faster).
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/userfilesRT.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include "bench/peer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int64_t kReadBytes = int64_t(100) << 20;
constexpr int32_t kLines = 1000000;

// The scratch folder of the run (the working directory while it runs).
std::string scratch() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/tvbenchfilesXXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    return dir;
}

// Milliseconds per run of the Python code, the best of five; 0 when python3 is missing.
double pythonms(const std::string& setup, const std::string& body) {
    const std::string script =
        "cd '" + scratch() + "' && python3 - <<'EOF' 2>/dev/null\nimport time\n" + setup +
        "\nbest = None\nfor _ in range(5):\n    t0 = time.perf_counter()\n" + body +
        "\n    t = (time.perf_counter() - t0) * 1000\n    best = t if best is None or t < best "
        "else best\nprint(best)\nEOF\n";
    double r = 0;
    if (FILE* p = popen(script.c_str(), "r")) {
        if (std::fscanf(p, "%lf", &r) != 1) r = 0;
        pclose(p);
    }
    return r;
}

struct Kit {
    Kit() {
        startupkit::install({"commandtable", "functiontable", "interphooks", "commandhooks"});
        if (chdir(scratch().c_str()) != 0) std::abort();
    }
    ~Kit() {
        closealluserfiles();
        mainglobals.hooks.command = CommandHooks{};
        mainglobals.hooks.interp = InterpHooks{};
    }
    ScriptKit kit;
};

void report(benchmark::State& state, double oursms, double pythonms) {
    state.counters["ours_ms"] = oursms;
    state.counters["python_ms"] = pythonms;
    state.counters["vs_python"] = oursms > 0 ? pythonms / oursms : 0;
}

void BM_ReadUntilEof100MB(benchmark::State& state) {
    Kit k;
    if (FILE* f = std::fopen("big.txt", "wb")) {
        std::string block(1 << 20, 'x');
        for (size_t i = 0; i < block.size(); i += 64) block[i] = '\r';
        for (int64_t n = 0; n < kReadBytes; n += int64_t(block.size()))
            std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        if (k.kit.call("open file \"big.txt\"") || k.kit.call("read from file \"big.txt\" until eof") ||
            k.kit.call("close file \"big.txt\""))
            return state.SkipWithError("the read failed");
    }
    const double ours = timer.nsperop(state) / 1e6;
    report(state, ours, pythonms("", "    with open('big.txt', 'rb') as f:\n        data = f.read()"));
}
BENCHMARK(BM_ReadUntilEof100MB)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_WriteMillionLines(benchmark::State& state) {
    Kit k;
    std::string lines;
    for (int32_t i = 0; i < kLines; i++) lines += "line " + std::to_string(i) + "\r";
    k.kit.setvar("x", lines);
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        if (k.kit.call("open file \"lines.txt\"") || k.kit.call("write x to file \"lines.txt\"") ||
            k.kit.call("close file \"lines.txt\""))
            return state.SkipWithError("the write failed");
    }
    const double ours = timer.nsperop(state) / 1e6;
    report(state, ours,
           pythonms("lines = ['line %d\\r' % i for i in range(" + std::to_string(kLines) + ")]",
                    "    with open('lines.txt', 'w', newline='') as f:\n        f.writelines(lines)"));
}
BENCHMARK(BM_WriteMillionLines)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::system(("rm -rf '" + scratch() + "'").c_str());
    return 0;
}
