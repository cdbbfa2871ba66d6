// The interpreter measured from outside, as a person's script meets it: the built player runs headless on
// a copy of the project of bench/interp, and each case is one message-box line that calls a function of
// the card's script (a counting loop with add, 100,000 calls of a one-line function, put x * 2 + 1 into
// y in a loop, 100,000 appends with put … after, offset over a 1.4 MB global, offset with a start
// stepping through the 32,768 matches of a 1 MB global, item 3 of line i over 10,000 lines, fib(24) by
// its 150,049 recursive calls, and item 3 of line i over the lines of a card field of 1,000 to 100,000
// lines), timed from writing the line to reading its answer, in three rounds (TV_BENCH_ROUNDS sets
// another count), each round's line asked untimed first on the round's CPU until the player is up to
// speed there (benchchild::warmed: the peers' timed work too comes after their own set-up on that CPU).
// Tcl 8.6 (procs, so that Tcl compiles them) and Python 3 (functions) run the same work in the same run,
// each timing itself, each round's three on one CPU; start-up is the time from launching each program to
// its first answer. Each case reports our ns per operation, each peer's (the best round of each), and our
// rate over the peer's (vs_tcl, vs_python: above 1 we are faster), the median of the rounds' rates, or
// for start-up the rate of the best launches. The first three cases run in Tolvane too, the authoring
// program, with no debugger window open, beside the player in the same rounds (vs_player).
#include "bench/besidepeers.h"
#include "bench/child.h"
#include "bench/rounds.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using benchchild::Child;
using benchpeers::Case;
using benchpeers::keep;
using Clock = std::chrono::steady_clock;

const Case kCases[] = {
    {"loop", "loopadd(1000000)", "500000500000", 1e6, "run loop {loopadd 1000000} 1e6",
     "run('loop', loopadd, 1000000)"},
    {"calls", "calls(100000)", "200000", 1e5, "run calls {calls 100000} 1e5", "run('calls', calls, 100000)"},
    {"arith", "arith(1000000)", "2000001", 1e6, "run arith {arith 1000000} 1e6",
     "run('arith', arith, 1000000)"},
    {"appends", "appends(100000)", "1088895", 1e5, "run appends {appends 100000} 1e5",
     "run('appends', appends, 100000)"},
    {"offsets", "offsets(1000)", "10001000", 1e3, "run offsets {offsets 1000} 1e3",
     "run('offsets', offsets, 1000)"},
    {"offsetsfrom", "offsetsfrom()", "32768", 32768, "run offsetsfrom {offsetsfrom} 32768",
     "run('offsetsfrom', lambda n: offsetsfrom(), 32768)"},
    {"items", "itemthree(10000)", "10000", 1e4, "run items {items 10000} 1e4", "run('items', items, 10000)"},
    {"fib", "fib(24)", "46368", 150049, "run fib {fib 24} 150049", "run('fib', lambda n: fib(24), 150049)"},
};

// The same functions in Tcl and Python, and `run`, which times one call and prints "name
// ns-per-operation"; the case's own call is appended to the program.
const char kTcl[] = R"TCL(
proc loopadd {n} { set x 0; for {set i 1} {$i <= $n} {incr i} { incr x $i }; return $x }
proc twice {n} { return [expr {$n * 2}] }
proc calls {n} { for {set i 1} {$i <= $n} {incr i} { set y [twice $i] }; return $y }
proc arith {n} { for {set i 1} {$i <= $n} {incr i} { set y [expr {$i * 2 + 1}] }; return $y }
proc appends {n} { set t ""; for {set i 1} {$i <= $n} {incr i} { append t "line $i\r" }; return [string length $t] }
proc offsets {n} { global big; set k 0; for {set i 1} {$i <= $n} {incr i} { incr k [expr {[string first "zq" $big] + 1}] }; return $k }
proc offsetsfrom {} { global jays; set p 0; set c 0; while {[set k [string first "jay" $jays $p]] >= 0} { set p [expr {$k + 1}]; incr c }; return $c }
proc items {n} { global lines; set l [split $lines "\r"]; for {set i 1} {$i <= $n} {incr i} { set y [lindex [split [lindex $l [expr {$i - 1}]] ,] 2] }; return $y }
set big "[string repeat abcdefghij 1000]zq[string repeat abcdefghij 99]"
for {set i 0} {$i < 7} {incr i} { append big $big }
set jays [string repeat abcdefghijklmnopqrstuvwxyzabcjay 32768]
set lines ""
for {set i 1} {$i <= 10000} {incr i} { append lines "a,b,$i,d\r" }
proc fib {n} { if {$n < 2} { return $n }; return [expr {[fib [expr {$n - 1}]] + [fib [expr {$n - 2}]]}] }
proc rowsof {n} { set t ""; for {set i 1} {$i <= $n} {incr i} { append t "a,b,$i,d\r" }; return $t }
proc fielditems {t n passes} {
  for {set p 0} {$p < $passes} {incr p} { set l [split $t "\r"]; for {set i 1} {$i <= $n} {incr i} { set y [lindex [split [lindex $l [expr {$i - 1}]] ,] 2] } }
  return $y
}
proc run {name call ops} {
  set t0 [clock microseconds]; eval $call; puts "$name [expr {([clock microseconds] - $t0) * 1000.0 / $ops}]"
}
)TCL";

const char kPython[] = R"PY(
import time
def loopadd(n):
    x = 0
    for i in range(1, n + 1): x += i
    return x
def twice(n): return n * 2
def calls(n):
    for i in range(1, n + 1): y = twice(i)
    return y
def arith(n):
    for i in range(1, n + 1): y = i * 2 + 1
    return y
def appends(n):
    t = ''
    for i in range(1, n + 1): t += 'line ' + str(i) + '\r'
    return len(t)
big = 'abcdefghij' * 1000 + 'zq' + 'abcdefghij' * 99
for i in range(7): big += big
def offsets(n):
    k = 0
    for i in range(n): k += big.find('zq') + 1
    return k
jays = 'abcdefghijklmnopqrstuvwxyzabcjay' * 32768
def offsetsfrom():
    p = c = 0
    while True:
        k = jays.find('jay', p)
        if k < 0: return c
        p = k + 1
        c += 1
lines = ''.join('a,b,%d,d\r' % i for i in range(1, 10001))
def items(n):
    l = lines.split('\r')
    for i in range(n): y = l[i].split(',')[2]
    return y
def fib(n): return n if n < 2 else fib(n - 1) + fib(n - 2)
def rowsof(n): return ''.join('a,b,%d,d\r' % i for i in range(1, n + 1))
def fielditems(t, n, passes):
    for p in range(passes):
        l = t.split('\r')
        for i in range(n): y = l[i].split(',')[2]
    return y
def run(name, f, n):
    t0 = time.perf_counter(); f(n); print(name, (time.perf_counter() - t0) * 1e9 / n, flush=True)
)PY";

// The fresh copy of the benchmark's project that the player runs on (it saves into it).
const std::filesystem::path& projectcopy() {
    static const std::filesystem::path copy = benchpeers::projectcopy("interp");
    return copy;
}

// The player on the copy, started once for the run.
Child& player() {
    static Child* c = benchchild::headlessplayer(benchpeers::playerpath(TV_PLAYER_PATH), TV_INTERP_PROJECT,
                                                 projectcopy(), "1");
    return *c;
}

// Tolvane, the authoring program, on a copy of its own: its executor reports to the debugger only while a
// breakpoint is set, a step is under way or a watcher window is open, so with none of them it should run
// each case as fast as the player.
const std::filesystem::path& authoringcopy() {
    static const std::filesystem::path copy = benchpeers::projectcopy("interp_authoring");
    return copy;
}

Child& authoring() {
    static Child* c = benchchild::headlessplayer(TV_TOLVANE_PATH, TV_INTERP_PROJECT, authoringcopy(), "1");
    return *c;
}

using benchrounds::median;
using benchrounds::RoundCPUs;
using benchrounds::rounds;

// Ours, Tcl's and Python's in turn on one CPU a round (RoundCPUs): each program's best round, and our
// rate over each peer's as the median of the rounds' rates, each of them the two programs on the same
// CPU in the same seconds, which moves far less with the machine's load than the rate of the two best
// rounds (a quiet moment of a core seldom comes to both).
void BM_Interp(benchmark::State& state, const Case& c) {
    Child& p = player();
    if (!p.pid) return state.SkipWithError("the player did not start");
    benchpeers::Tally tally(kTcl, kPython);
    RoundCPUs cpus(p.pid);
    for (auto _ : state) {
        for (int r = 0; r < rounds(); r++) {
            cpus.round(r);
            std::string answer;
            if (!benchchild::warmed(p, c.line)) return state.SkipWithError("the player stopped");
            const auto t0 = Clock::now();
            if (!p.ask(c.line, &answer)) return state.SkipWithError("the player stopped");
            const double ours = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / c.ops;
            if (answer != c.answer) return state.SkipWithError(("the player answered " + answer).c_str());
            tally.round(ours, c.tcl, c.python);
        }
    }
    tally.report(state);
}

// The field chunk loop: item 3 of line i of card field 1 for i = 1 to N over a card field of N lines, at
// N = 1,000, 10,000 and 100,000 (the field filled by an untimed line first), beside Tcl's and Python's
// same loop over the list of the same text's lines (split again each pass). Each timed line runs the loop
// as many passes as make 100,000 operations (kFieldItemsOps), so that the small sizes are not a
// message's round trip and a few scheduler ticks. Each size reports our ns per operation, the peers'
// and our rate over each (the median of the rounds' rates, as BM_Interp's), and each program's
// exponent: the slope of log time against log N over the three sizes, 1 for a loop whose time a pass
// grows as N does.
void BM_FieldItems(benchmark::State& state) {
    Child& p = player();
    if (!p.pid) return state.SkipWithError("the player did not start");
    const int sizes[] = {1000, 10000, 100000};
    constexpr int kFieldItemsOps = 100000;
    std::vector<double> ns, oursall, tclall, pythonall;
    RoundCPUs cpus(p.pid);
    for (auto _ : state) {
        for (const int size : sizes) {
            const std::string n = std::to_string(size);
            const int passes = std::max(1, kFieldItemsOps / size);
            const std::string k = std::to_string(passes), ops = std::to_string(size * passes);
            std::string answer;
            if (!p.ask("fillrows(" + n + ")", &answer) || answer != n)
                return state.SkipWithError(("the field was not filled: " + answer).c_str());
            const std::string tclcall =
                "set ::t [rowsof " + n + "]; run fielditems {fielditems $::t " + n + " " + k + "} " + ops;
            const std::string pycall = "t = rowsof(" + n + ")\nrun('fielditems', lambda _: fielditems(t, " +
                                       n + ", " + k + "), " + ops + ")";
            benchpeers::Tally tally(kTcl, kPython);
            for (int r = 0; r < rounds(); r++) {
                cpus.round(r);
                if (!benchchild::warmed(p, "fielditems(" + n + ", " + k + ")"))
                    return state.SkipWithError("the player stopped");
                const auto t0 = Clock::now();
                if (!p.ask("fielditems(" + n + ", " + k + ")", &answer))
                    return state.SkipWithError("the player stopped");
                const double ours =
                    std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / (size * passes);
                if (answer != n) return state.SkipWithError(("the player answered " + answer).c_str());
                tally.round(ours, tclcall.c_str(), pycall.c_str());
            }
            tally.report(state, "op", "_" + n);
            ns.push_back(size);
            oursall.push_back(tally.ours() * size);
            tclall.push_back(tally.tcl() * size);
            pythonall.push_back(tally.python() * size);
        }
    }
    state.counters["exponent"] = benchrounds::exponent(ns, oursall);
    if (tclall.back() > 0) state.counters["tcl_exponent"] = benchrounds::exponent(ns, tclall);
    if (pythonall.back() > 0) state.counters["python_exponent"] = benchrounds::exponent(ns, pythonall);
}

// The same case in Tolvane with no debugger window open and no breakpoint, beside the player, both on
// one CPU a round (which of the two goes first alternates): Tolvane's best ns per operation, the
// player's, and the player's time over Tolvane's (vs_player: 1 is as fast, below 1 slower) as the median
// of the rounds' rates, and as the rate of the two best rounds (vs_player_best), which moves less with a
// busy machine.
void BM_AuthoringBesidePlayer(benchmark::State& state, const Case& c) {
    Child& p = player();
    Child& a = authoring();
    if (!p.pid) return state.SkipWithError("the player did not start");
    if (!a.pid) return state.SkipWithError("Tolvane did not start");
    const int n = std::max(rounds(), 5);
    double best = 0, playerbest = 0;
    std::vector<double> vsplayer;
    // The time of the case's line in one program: 0 when it stopped or answered wrongly.
    auto timed = [&](Child& child) {
        std::string answer;
        const auto t0 = Clock::now();
        if (!child.ask(c.line, &answer) || answer != c.answer) return 0.0;
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / c.ops;
    };
    RoundCPUs playercpus(p.pid), authoringcpus(a.pid);
    for (auto _ : state) {
        for (int r = 0; r < n; r++) {
            playercpus.round(r);
            authoringcpus.round(r);
            double ours = 0, theirs = 0;
            if (r % 2) {
                theirs = timed(p);
                ours = timed(a);
            } else {
                ours = timed(a);
                theirs = timed(p);
            }
            if (ours <= 0 || theirs <= 0) return state.SkipWithError("a program stopped or answered wrongly");
            keep(&best, ours);
            keep(&playerbest, theirs);
            vsplayer.push_back(theirs / ours);
        }
    }
    state.counters["ours_ns_per_op"] = best;
    state.counters["player_ns_per_op"] = playerbest;
    state.counters["vs_player"] = median(vsplayer);
    state.counters["vs_player_best"] = playerbest / best;
}

// Seconds from launching the program to its first byte of answer to the line written at once.
double firstanswer(const std::vector<std::string>& args, const std::string& line) {
    Child c;
    const auto t0 = Clock::now();
    if (!c.start(args)) return 0;
    std::string answer;
    const bool ok = c.ask(line, &answer);
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    c.finish();
    return ok ? ns : 0;
}

double bestof(int n, const std::vector<std::string>& args, const std::string& line) {
    double best = 0;
    for (int i = 0; i < n; i++) {
        const double ns = firstanswer(args, line);
        if (ns > 0 && (best == 0 || ns < best)) best = ns;
    }
    return best;
}

void BM_StartToFirstAnswer(benchmark::State& state) {
    double ours = 0;
    for (auto _ : state) ours = bestof(20, {benchpeers::playerpath(TV_PLAYER_PATH), "--headless"}, "1");
    if (ours <= 0) return state.SkipWithError("the player did not answer");
    const double t = bestof(20, {"tclsh"}, "puts 1; flush stdout");
    const double p =
        std::getenv("TV_BENCH_NO_PYTHON")
            ? 0
            : bestof(20, {"python3", "-u", "-c", "import sys\nfor l in sys.stdin: print(eval(l))"}, "1");
    state.counters["ours_ns_per_op"] = ours;
    if (t > 0) state.counters["tcl_ns_per_op"] = t, state.counters["vs_tcl"] = t / ours;
    if (p > 0) state.counters["python_ns_per_op"] = p, state.counters["vs_python"] = p / ours;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Interp, loop, kCases[0])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Interp, calls, kCases[1])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Interp, arith, kCases[2])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Interp, appends, kCases[3])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Interp, offsets, kCases[4])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Interp, offsetsfrom, kCases[5])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Interp, items, kCases[6])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Interp, fib, kCases[7])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AuthoringBesidePlayer, loop, kCases[0])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AuthoringBesidePlayer, calls, kCases[1])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AuthoringBesidePlayer, arith, kCases[2])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldItems)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstAnswer)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchchild::runbenchmarks(argc, argv);
    benchchild::endplayer(player(), projectcopy());
    benchchild::endplayer(authoring(), authoringcopy());
    return 0;
}
