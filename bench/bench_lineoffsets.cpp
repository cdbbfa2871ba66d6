// The lineOffset walk measured from outside, as a person's script meets it: the built player runs headless
// on a copy of the project of bench/lineoffsets, whose card script walks a global text of N lines, each
// holding "jay" once, by `put lineOffset("jay", t, p) into k; add k to p` until it answers 0, at N =
// 4,096, 32,768 and 131,072 (the text made by an untimed line first). Tcl 8.6 walks the same lines in the
// same run with `lsearch -start` over the list of the text's lines (split inside the timing). Each size
// reports our ns per step, Tcl's (the best round of each) and our rate over Tcl's (vs_tcl: above 1 we are
// faster, the median of the rounds' rates, each round's two programs on one CPU), and each program's
// exponent: the slope of log time against log N over the three sizes, 1 for a walk that grows as the text
// does. TV_BENCH_ROUNDS sets the count of rounds (three).
#include "bench/child.h"
#include "bench/rounds.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using benchchild::Child;
using Clock = std::chrono::steady_clock;

// The same walk in Tcl, over the text `rows` makes; `run` times one walk and prints "name ns-per-step".
const char kTcl[] = R"TCL(
proc rows {n} { set l {}; for {set i 0} {$i < $n} {incr i} { lappend l "abcdefghijklmnopqrstuvwxyzabcjay" }; return "[join $l \r]\r" }
proc walk {t} { set l [split $t "\r"]; set p 0; set c 0; while {[set k [lsearch -start $p $l *jay*]] >= 0} { set p [expr {$k + 1}]; incr c }; return $c }
proc run {name t n} { set t0 [clock microseconds]; walk $t; puts "$name [expr {([clock microseconds] - $t0) * 1000.0 / $n}]"; flush stdout }
)TCL";

const std::filesystem::path& projectcopy() {
    static const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / ("tv_bench_lineoffsets_" + std::to_string(getpid()));
    return copy;
}

Child& player() {
    static Child* c = benchchild::headlessplayer(TV_PLAYER_PATH, TV_LINEOFFSETS_PROJECT, projectcopy(), "1");
    return *c;
}

void BM_LineOffsetWalk(benchmark::State& state) {
    Child& p = player();
    if (!p.pid) return state.SkipWithError("the player did not start");
    const int sizes[] = {4096, 32768, 131072};
    std::vector<double> ns, ourstotal, tcltotal;
    benchrounds::RoundCPUs cpus(p.pid);
    for (auto _ : state) {
        for (const int size : sizes) {
            const std::string n = std::to_string(size);
            std::string answer;
            if (!p.ask("fill(" + n + ")", &answer) || answer != n)
                return state.SkipWithError(("the text was not made: " + answer).c_str());
            const std::string tclcall = "run walk [rows " + n + "] " + n;
            benchchild::BesideTcl b;
            if (const std::string fault =
                    benchchild::besidetcl(p, cpus, "walk()", n, size, kTcl, tclcall, &b);
                !fault.empty())
                return state.SkipWithError(fault.c_str());
            benchchild::besidetclcounters(state, b, "step", n);
            ns.push_back(size);
            ourstotal.push_back(b.ours * size);
            tcltotal.push_back(b.tcl * size);
        }
    }
    state.counters["exponent"] = benchrounds::exponent(ns, ourstotal);
    if (tcltotal.back() > 0) state.counters["tcl_exponent"] = benchrounds::exponent(ns, tcltotal);
}

}  // namespace

BENCHMARK(BM_LineOffsetWalk)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchchild::runbenchmarks(argc, argv);
    benchchild::endplayer(player(), projectcopy());
    return 0;
}
