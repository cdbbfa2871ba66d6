// The text functions on large texts: replace and replicate over 10 MB, merge of a template of 10,000
// bracketed expressions, Base64 and URL encoding, in bytes per second, beside Python 3's str.replace,
// str multiplication, re.sub with eval, base64.b64encode and urllib.parse.quote on the same inputs,
// timed in the same run. Each benchmark reports bytes_per_second and, as counters, Python's rate
// (python_bytes_per_s) and our rate divided by it (vs_python).
#include "bench/peer.h"
#include "runtime/functions/funsingRT.h"
#include "runtime/functions/funtextRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// The Python script, the literal counts in the calls below and the sizes given to report repeat
// this figure by hand, so they have to change together for the two rates to cover the same work.
constexpr int kTenMB = 10 * 1024 * 1024;

// Appends the 45-byte sentence until the size is reached, then cuts the overshoot: 233,017 copies
// make 10,485,765 bytes, of which the last 5 are dropped. The script's t is built to the same
// bytes.
std::string sampletext() {
    std::string s;
    const std::string part = "the quick brown fox jumps over the lazy dog. ";
    while (int(s.size()) < kTenMB) s += part;
    s.resize(kTenMB);
    return s;
}

// Python's byte rate for each case (0 when python3 is missing).
const std::map<std::string, double>& python() {
    // A static local, so the script runs once, at the first report, and later calls reuse its
    // figures. That first call comes after a timed loop has ended, so Python's run is not counted
    // in it.
    static const std::map<std::string, double> rates = [] {
        // Setting the variable to anything, even nothing, skips Python; report then finds no name
        // and leaves out both counters.
        if (std::getenv("TV_BENCH_NO_PYTHON")) return std::map<std::string, double>();
        const char* script =
            "import timeit, base64, urllib.parse, re\n"
            "part='the quick brown fox jumps over the lazy dog. '\n"
            "t=(part*(10*1024*1024//len(part)+1))[:10*1024*1024]\n"
            "tpl='x [[1 + 2]] '*10000\n"
            "cases=[('replace',lambda: t.replace('fox','cat'),len(t)),\n"
            "       ('replicate',lambda: 'abcdefgh'*(10*1024*1024//8),10*1024*1024),\n"
            "       ('merge',lambda: re.sub(r'\\[\\[(.*?)\\]\\]',lambda m: "
            "str(eval(m.group(1))),tpl),len(tpl)),\n"
            "       ('base64',lambda: base64.b64encode(t.encode()),len(t)),\n"
            "       ('urlencode',lambda: urllib.parse.quote(t[:1048576]),1048576)]\n"
            "for name,f,n in cases:\n"
            "    tm=timeit.Timer(f); k,secs=tm.autorange(); best=min(tm.repeat(repeat=3,number=k))\n"
            "    print(name, n*k/best)\n";
        // The quotes around EOF keep the shell from expanding anything in the script, so its
        // backslashes reach Python as written.
        return benchpeer::figures(std::string("python3 - <<'EOF'\n") + script + "EOF\n");
    }();
    return rates;
}

// The name must match one the script prints, or the comparison is dropped without a message.
void report(benchmark::State& state, const char* name, int64_t bytes) {
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    auto it = python().find(name);
    if (it == python().end() || it->second <= 0) return;
    state.counters["python_bytes_per_s"] = it->second;
    // The library multiplies this value by the iterations and divides by the elapsed time. With
    // Python at 1e9 bytes/s, 10,485,760 bytes give 0.0105; 100 iterations in 0.5 s make that 2.1,
    // our rate over Python's.
    state.counters["vs_python"] =
        benchmark::Counter(double(bytes) / it->second, benchmark::Counter::kIsIterationInvariantRate);
}

void Replace(benchmark::State& state) {
    const std::string s = sampletext();
    Handle text = ScriptKit::maketext(s), find = ScriptKit::maketext("fox"),
           with = ScriptKit::maketext("cat");
    for (auto _ : state) {
        // Each result is disposed inside the loop, so its release is timed too; kept, they would
        // add some 10 MB an iteration.
        Handle out = repl_hand(text, find, with, 0, -1);
        benchmark::DoNotOptimize(out);
        DebugDisposeHandle(out);
    }
    for (Handle h : {text, find, with}) DebugDisposeHandle(h);
    report(state, "replace", kTenMB);
}

// Through a script, as "replicate" is called.
void Replicate(benchmark::State& state) {
    startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks", "fileseam"});
    ScriptKit kit;
    // 8 letters times 1,310,720 is 10,485,760 bytes, the kTenMB reported below.
    for (auto _ : state) kit.call("put replicate(\"abcdefgh\", 1310720) into r");
    report(state, "replicate", kTenMB);
}

void Merge(benchmark::State& state) {
    startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks", "fileseam"});
    ScriptKit kit;
    std::string tpl;
    for (int i = 0; i < 10000; i++) tpl += "x [[1 + 2]] ";
    kit.setvar("t", tpl);
    for (auto _ : state) kit.call("put merge(t) into r");
    // The rate counts template bytes, 12 an expression and 120,000 in all, not the shorter merged
    // text; the script divides by len(tpl) likewise.
    report(state, "merge", int64_t(tpl.size()));
}

void Base64(benchmark::State& state) {
    const std::string s = sampletext();
    // Four characters for every three bytes begun: 10,485,760 bytes need 13,981,016. Allocated
    // once, outside the timing.
    std::string out(size_t((s.size() + 2) / 3 * 4), '\0');
    for (auto _ : state) {
        base64encode(reinterpret_cast<const uint8_t*>(s.data()), int32_t(s.size()),
                     reinterpret_cast<uint8_t*>(out.data()));
        benchmark::DoNotOptimize(out.data());
    }
    report(state, "base64", kTenMB);
}

void UrlEncode(benchmark::State& state) {
    startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks", "fileseam"});
    ScriptKit kit;
    // Only the first 1,048,576 bytes are encoded, as in the script's slice, so report gets that
    // count instead of kTenMB.
    kit.setvar("t", sampletext().substr(0, 1048576));
    for (auto _ : state) kit.call("put urlEncode(t) into r");
    report(state, "urlencode", 1048576);
}

}  // namespace

BENCHMARK(Replace)->Unit(benchmark::kMillisecond);
BENCHMARK(Replicate)->Unit(benchmark::kMillisecond);
BENCHMARK(Merge)->Unit(benchmark::kMillisecond);
BENCHMARK(Base64)->Unit(benchmark::kMillisecond);
BENCHMARK(UrlEncode)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
