// Chunk scanning over 1 MB texts (in the second-level cache) and 64 MB texts (past the last-level cache,
// so from memory) of 10^5 lines in one-byte and two-byte mode: counting lines, locating the last line
// (the whole text scanned), item j of line k, and counting characters in two-byte mode (in one-byte mode
// the count is the length, with nothing to scan); memchr over the same text as the reference. Reported
// as bytes per second and ns per byte scanned.
//
// A field read as a whole, from outside: the built player runs headless on a copy of the project of
// bench/chunks, fills its card field with N lines (N = 1,000, 10,000 and 100,000, untimed), then times
// `the length of card field 1` and `the number of lines of card field 1` in a loop of its card script;
// Tcl 8.6 times `string length` and `llength [split $t "\r"]` on the same text in the same run. Each
// size reports our ns per call and Tcl's (the best of the rounds), our rate over Tcl's (vs_tcl: above 1
// we are faster) and, over the sizes, the exponent of each program's time per call against N: near 0
// for a call whose cost does not grow with the field, 1 for one that reads every byte once.
#include "platform/text/ScriptManager.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "testing/startup/startupkit.h"

#include "bench/child.h"
#include "bench/peer.h"
#include "bench/rounds.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int kLines = 100000;

// Lines of comma-separated items of letters, spaces and (one in eight items) two-byte characters.
const std::string& sample(int64_t bytes) {
    static std::string small, large;
    std::string& t = bytes <= 1 << 20 ? small : large;
    if (!t.empty()) return t;
    std::mt19937 rng(42);
    const int64_t perline = bytes / kLines;
    for (int l = 0; l < kLines; l++) {
        int64_t n = 0;
        while (n < perline - 1) {
            if (n && n % 9 == 0) {
                t += ',';
            } else if (rng() % 8 == 0 && n + 2 < perline - 1) {
                t += "\x82\xA0";
                n++;
            } else {
                t += char('a' + rng() % 26);
            }
            n++;
        }
        t += '\r';
    }
    return t;
}

void setmode(int64_t two) {
    // The one-byte scanners, as the player installs them.
    static const int16_t installed = startupkit::install({"chunkhooks"});
    (void)installed;
    mainglobals.valuecore.twobyte = two ? 1 : 0;
    mainglobals.valuecore.scriptcode = two ? smJapanese : 0;
}

fred viewof(const std::string& t) {
    fred c{};
    c.kind = kFredView;
    c.type = kFredHandText;
    c.texthand = NewHandle(Size(t.size()));
    std::memcpy(HandlePtr(c.texthand), t.data(), t.size());
    return c;
}

// The sample of the case's size (state.range(0)) in the case's mode (state.range(1)), viewed as a
// chunk's text (disposed of when it goes), and the timer of the case's loop, started last.
struct Scan {
    const std::string& text;
    fred c{};
    benchpeer::LoopTimer timer;
    explicit Scan(benchmark::State& state) : text(sample(state.range(0))) {
        setmode(state.range(1));
        c = viewof(text);
        timer.start();
    }
    ~Scan() { DisposeHandle(c.texthand); }
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;
};

// Bytes per second, and nanoseconds per byte as a plain number (ns per iteration over the bytes).
void report(benchmark::State& state, int64_t scanned, const benchpeer::LoopTimer& timer) {
    state.SetBytesProcessed(state.iterations() * scanned);
    state.counters["ns_per_byte"] = scanned > 0 ? timer.nsperop(state) / double(scanned) : 0;
}

void BM_Memchr(benchmark::State& state) {
    const std::string& t = sample(state.range(0));
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(t.data(), 0x01, t.size()));
    report(state, int64_t(t.size()), timer);
}

void BM_CountLines(benchmark::State& state) {
    Scan s(state);
    int32_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = countchar(&s.c, 0, int32_t(s.text.size()), atom_line));
    if (n != kLines) state.SkipWithError("wrong count");
    report(state, int64_t(s.text.size()), s.timer);
}

void BM_LocateLastLine(benchmark::State& state) {
    Scan scan(state);
    for (auto _ : state) {
        int32_t s = 0, e = int32_t(scan.text.size());
        chunkchar(&scan.c, kLines, kLines, &s, &e, atom_line);
        benchmark::DoNotOptimize(s);
    }
    report(state, int64_t(scan.text.size()), scan.timer);
}

void BM_ItemOfLine(benchmark::State& state) {
    Scan scan(state);
    int32_t scanned = 0;
    for (auto _ : state) {
        int32_t s = 0, e = int32_t(scan.text.size());
        chunkchar(&scan.c, kLines - 1, kLines - 1, &s, &e, atom_line);
        chunkchar(&scan.c, 3, 3, &s, &e, atom_item);
        scanned = e;
        benchmark::DoNotOptimize(s);
    }
    report(state, scanned, scan.timer);
}

void BM_CountChars(benchmark::State& state) {
    Scan s(state);
    for (auto _ : state) benchmark::DoNotOptimize(countchar(&s.c, 0, int32_t(s.text.size()), atom_char));
    report(state, int64_t(s.text.size()), s.timer);
}

// The same reads in Tcl over the text `rows` makes; `run` times k calls and prints "name ns-per-call".
const char kTcl[] = R"TCL(
proc rows {n} { set l {}; for {set i 0} {$i < $n} {incr i} { lappend l "abcdefghijklmnopqrstuvwxyzabcjay" }; return "[join $l \r]\r" }
proc lengths {t k} { for {set i 0} {$i < $k} {incr i} { set n [string length $t] }; return $n }
proc countlines {t k} { for {set i 0} {$i < $k} {incr i} { set n [llength [split $t "\r"]] }; return $n }
proc run {name what t k} { $what $t 1; set t0 [clock microseconds]; $what $t $k; puts "$name [expr {([clock microseconds] - $t0) * 1000.0 / $k}]"; flush stdout }
)TCL";

const std::filesystem::path& projectcopy() {
    static const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / ("tv_bench_chunks_" + std::to_string(getpid()));
    return copy;
}

benchchild::Child& player() {
    static benchchild::Child* c =
        benchchild::headlessplayer(TV_PLAYER_PATH, TV_CHUNKS_PROJECT, projectcopy(), "1");
    return *c;
}

// state.range(0): 0 times the length, 1 the count of lines.
void BM_FieldWhole(benchmark::State& state) {
    benchchild::Child& p = player();
    if (!p.pid) return state.SkipWithError("the player did not start");
    const char* what = state.range(0) ? "countlines" : "lengths";
    const int sizes[] = {1000, 10000, 100000};
    std::vector<double> ns, ours, tcls;
    benchrounds::RoundCPUs cpus(p.pid);
    for (auto _ : state) {
        for (const int size : sizes) {
            const std::string n = std::to_string(size);
            std::string answer;
            if (!p.ask("fill(" + n + ")", &answer) || answer != n)
                return state.SkipWithError(("the field was not filled: " + answer).c_str());
            // Enough calls for some milliseconds at every size.
            const int calls = state.range(0) ? std::max(20, 2000000 / size) : 20000;
            const std::string call = std::string(what) + "(" + std::to_string(calls) + ")";
            const std::string want = state.range(0) ? n : std::to_string(33 * size);
            const std::string tclcall =
                std::string("run ") + what + " " + what + " [rows " + n + "] " + std::to_string(calls);
            benchchild::BesideTcl b;
            if (const std::string fault =
                    benchchild::besidetcl(p, cpus, call, want, calls, kTcl, tclcall, &b);
                !fault.empty())
                return state.SkipWithError(fault.c_str());
            benchchild::besidetclcounters(state, b, "call", n);
            ns.push_back(size);
            ours.push_back(b.ours);
            tcls.push_back(b.tcl);
        }
    }
    state.counters["exponent"] = benchrounds::exponent(ns, ours);
    if (tcls.back() > 0) state.counters["tcl_exponent"] = benchrounds::exponent(ns, tcls);
}

constexpr int64_t kSmallText = int64_t(1) << 20, kLargeText = int64_t(64) << 20;

void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t bytes : {kSmallText, kLargeText})
        for (int64_t two : {0, 1}) b->Args({bytes, two});
    b->ArgNames({"bytes", "twobyte"})->Unit(benchmark::kMicrosecond);
}

void twobyteonly(benchmark::internal::Benchmark* b) {
    for (int64_t bytes : {kSmallText, kLargeText}) b->Args({bytes, 1});
    b->ArgNames({"bytes", "twobyte"})->Unit(benchmark::kMicrosecond);
}
}  // namespace

BENCHMARK(BM_Memchr)
    ->Args({kSmallText, 0})
    ->Args({kLargeText, 0})
    ->ArgNames({"bytes", "twobyte"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountLines)->Apply(sizes);
BENCHMARK(BM_LocateLastLine)->Apply(sizes);
BENCHMARK(BM_ItemOfLine)->Apply(sizes);
BENCHMARK(BM_CountChars)->Apply(twobyteonly);
BENCHMARK(BM_FieldWhole)->Arg(0)->Arg(1)->ArgName("lines")->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchchild::runbenchmarks(argc, argv);
    benchchild::endplayer(player(), projectcopy());
    return 0;
}
