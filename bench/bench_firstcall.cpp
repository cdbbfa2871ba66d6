// Scripts as a person runs them: a fresh player for each call. Each round of a case starts the built
// player headless on a fresh copy of the project of bench/interp, asks it "1" (start-up), then times the
// first call of one of the card script's functions, from writing the line to reading its answer (a
// counting loop of 10^6 adds, 10^5 calls of a one-line function, 10^5 and 10^4 appends with put …
// after, offset with a start through the 32,768 matches of a 1 MB text, fib(24)). Tcl 8.6 and Python 3
// run the same work in fresh processes of their own in the same round, each timing its own first call,
// the three on one CPU a round (the next round on the next CPU). Each case reports the best round of each
// program in ns per operation and our rate over each peer's (vs_tcl, vs_python: above 1 we are faster),
// the median of the rounds' rates.
//
// BM_StartToFirstAnswer times launching each program to its first answer (the player's "1", tclsh's and
// python3's `puts 1` / `print(1)`), the best of the rounds, with the player's count of shared libraries
// mapped once it answered (the programs' own libraries, the bundles and the system's) and its resident
// size then.
#include "bench/besidepeers.h"
#include "bench/child.h"
#include "bench/rounds.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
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
    {"appends", "appends(100000)", "1088895", 1e5, "run appends {appends 100000} 1e5",
     "run('appends', appends, 100000)"},
    {"appends10k", "appends(10000)", "98894", 1e4, "run appends {appends 10000} 1e4",
     "run('appends', appends, 10000)"},
    {"offsetsfrom", "offsetsfrom()", "32768", 32768, "run offsetsfrom {offsetsfrom} 32768",
     "run('offsetsfrom', lambda n: offsetsfrom(), 32768)"},
    {"fib", "fib(24)", "46368", 150049, "run fib {fib 24} 150049", "run('fib', lambda n: fib(24), 150049)"},
};

// The peers' functions, as bench_interp's; `run` times one call and prints "name ns-per-operation".
const char kTcl[] = R"TCL(
proc loopadd {n} { set x 0; for {set i 1} {$i <= $n} {incr i} { incr x $i }; return $x }
proc twice {n} { return [expr {$n * 2}] }
proc calls {n} { for {set i 1} {$i <= $n} {incr i} { set y [twice $i] }; return $y }
proc appends {n} { set t ""; for {set i 1} {$i <= $n} {incr i} { append t "line $i\r" }; return [string length $t] }
proc offsetsfrom {} { global jays; set p 0; set c 0; while {[set k [string first "jay" $jays $p]] >= 0} { set p [expr {$k + 1}]; incr c }; return $c }
set jays [string repeat abcdefghijklmnopqrstuvwxyzabcjay 32768]
proc fib {n} { if {$n < 2} { return $n }; return [expr {[fib [expr {$n - 1}]] + [fib [expr {$n - 2}]]}] }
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
def appends(n):
    t = ''
    for i in range(1, n + 1): t += 'line ' + str(i) + '\r'
    return len(t)
jays = 'abcdefghijklmnopqrstuvwxyzabcjay' * 32768
def offsetsfrom():
    p = c = 0
    while True:
        k = jays.find('jay', p)
        if k < 0: return c
        p = k + 1
        c += 1
def fib(n): return n if n < 2 else fib(n - 1) + fib(n - 2)
def run(name, f, n):
    t0 = time.perf_counter(); f(n); print(name, (time.perf_counter() - t0) * 1e9 / n, flush=True)
)PY";

const std::filesystem::path& projectcopy() {
    static const std::filesystem::path copy = benchpeers::projectcopy("firstcall");
    return copy;
}

const char* playerpath() {
    return benchpeers::playerpath(TV_PLAYER_PATH);
}

double since(Clock::time_point t0) {
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// One round's first call in a fresh player: ns per operation, 0 when it did not answer as expected.
double firstcall(const Case& c, std::string* answer) {
    Child& p = *benchchild::headlessplayer(playerpath(), TV_INTERP_PROJECT, projectcopy(), "1", "1");
    double ns = 0;
    if (p.pid) {
        const auto t0 = Clock::now();
        if (p.ask(c.line, answer)) ns = since(t0) / c.ops;
        p.finish();
    }
    delete &p;
    return *answer == c.answer ? ns : 0;
}

void BM_FirstCall(benchmark::State& state, const Case& c) {
    benchpeers::Tally tally(kTcl, kPython);
    benchrounds::RoundCPUs pinned(0);  // this process, whose programs inherit its CPU
    for (auto _ : state) {
        for (int r = 0; r < benchrounds::rounds(); r++) {
            pinned.round(r);
            std::string answer;
            const double ours = firstcall(c, &answer);
            if (ours == 0) return state.SkipWithError(("the player answered " + answer).c_str());
            tally.round(ours, c.tcl, c.python);
        }
    }
    tally.report(state);
}

// The shared objects a process maps (each file once), from its maps.
int mappedlibraries(pid_t pid, long* residentkb) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string file = line.substr(slash);
        if (file.find(".so") != std::string::npos || file.find(".bundle") != std::string::npos)
            files.insert(file);
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) *residentkb = std::atol(line.c_str() + 6);
    return int(files.size());
}

// A peer launched to its first printed line, in ns; 0 when it printed nothing.
double peerstart(const std::vector<std::string>& args, const std::string& program) {
    Child c;
    const auto t0 = Clock::now();
    if (!c.start(args)) return 0;
    const std::string l = program + "\n";
    std::string answer;
    double ns = 0;
    if (write(c.to, l.data(), l.size()) == ssize_t(l.size())) {
        char ch = 0;
        while (read(c.from, &ch, 1) == 1 && ch != '\n') answer += ch;
        ns = since(t0);
    }
    c.finish();
    return answer == "1" ? ns : 0;
}

void BM_StartToFirstAnswer(benchmark::State& state) {
    double ours = 0, tcl = 0, python = 0;
    int libraries = 0;
    long resident = 0;
    benchrounds::RoundCPUs pinned(0);  // this process, whose programs inherit its CPU
    for (auto _ : state) {
        for (int r = 0; r < std::max(benchrounds::rounds(), 10); r++) {
            pinned.round(r);
            Child p;
            const auto t0 = Clock::now();
            std::string answer;
            if (!p.start({playerpath(), "--headless"}) || !p.ask("1", &answer) || answer != "1")
                return state.SkipWithError("the player did not answer its first line");
            keep(&ours, since(t0));
            libraries = mappedlibraries(p.pid, &resident);
            p.finish();
            keep(&tcl, peerstart({"tclsh"}, "puts 1"));
            keep(&python, peerstart({"python3", "-u", "-c", "print(input())"}, "1"));
        }
    }
    state.counters["ours_ms"] = ours / 1e6;
    state.counters["libraries_mapped"] = libraries;
    state.counters["resident_kb"] = double(resident);
    if (tcl > 0) state.counters["tclsh_ms"] = tcl / 1e6, state.counters["vs_tclsh"] = tcl / ours;
    if (python > 0) state.counters["python_ms"] = python / 1e6, state.counters["vs_python"] = python / ours;
}

}  // namespace

int main(int argc, char** argv) {
    benchpeers::registercases("BM_FirstCall", BM_FirstCall, kCases);
    benchmark::RegisterBenchmark("BM_StartToFirstAnswer", BM_StartToFirstAnswer)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchchild::runbenchmarks(argc, argv);
    return 0;
}
