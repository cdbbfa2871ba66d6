// Chunk loops as a script runs them: `repeat for each word` and `repeat for each item` over a text of
// 10^5 words or items held in a global, each pass adding the length of its chunk to a count. The built
// player runs headless on a fresh copy of the project of bench/loops; it makes the two texts once, then
// each round asks one loop warm on the round's CPU (warmed) and times it, from writing the line to
// reading its answer. Tcl 8.6 and Python 3 make the same texts and time the same loop (foreach over the
// text as a list or split at the commas; a loop over str.split) in fresh processes of their own in the
// same round, on the same CPU. Each case reports the best round of each program in ns per pass and our
// rate over each peer's (vs_tcl, vs_python: above 1 we are faster), the median of the rounds' rates.
#include "bench/besidepeers.h"
#include "bench/child.h"
#include "bench/rounds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using benchchild::Child;
using benchpeers::Case;
using Clock = std::chrono::steady_clock;

// The sum of the lengths of "w1" to "w100000" (and of "i1" to "i100000").
const Case kCases[] = {
    {"eachword", "eachword()", "588895", 1e5, "run eachword eachword", "run('eachword', eachword)"},
    {"eachitem", "eachitem()", "588895", 1e5, "run eachitem eachitem", "run('eachitem', eachitem)"},
};

const char kTcl[] = R"TCL(
set words ""; for {set i 1} {$i <= 100000} {incr i} { append words "w$i " }
set items ""; for {set i 1} {$i <= 100000} {incr i} { append items "i$i," }
proc eachword {} { global words; set c 0; foreach w $words { incr c [string length $w] }; return $c }
proc eachitem {} { global items; set c 0; foreach w [split $items ,] { incr c [string length $w] }; return $c }
proc run {name call} {
  set t0 [clock microseconds]; $call; puts "$name [expr {([clock microseconds] - $t0) * 1000.0 / 1e5}]"
}
)TCL";

const char kPython[] = R"PY(
import time
words = ''.join('w%d ' % i for i in range(1, 100001))
items = ''.join('i%d,' % i for i in range(1, 100001))
def eachword():
    c = 0
    for w in words.split(): c += len(w)
    return c
def eachitem():
    c = 0
    for w in items.split(','): c += len(w)
    return c
def run(name, f):
    t0 = time.perf_counter(); f(); print(name, (time.perf_counter() - t0) * 1e9 / 1e5, flush=True)
)PY";

const std::filesystem::path& projectcopy() {
    static const std::filesystem::path copy = benchpeers::projectcopy("chunkloops");
    return copy;
}

void BM_ChunkLoop(benchmark::State& state, const Case& c) {
    benchpeers::Tally tally(kTcl, kPython);
    Child& p = *benchchild::headlessplayer(benchpeers::playerpath(TV_PLAYER_PATH), TV_LOOPS_PROJECT,
                                           projectcopy(), "1", "1");
    std::string answer;
    if (!p.pid || !p.ask("makewords(100000)", &answer) || answer != "100000" ||
        !p.ask("makeitems(100000)", &answer) || answer != "100000") {
        delete &p;
        return state.SkipWithError(("the player did not make the texts: " + answer).c_str());
    }
    {
        benchrounds::RoundCPUs cpus(p.pid);
        for (auto _ : state) {
            for (int r = 0; r < benchrounds::rounds(); r++) {
                cpus.round(r);
                if (!benchchild::warmed(p, c.line)) break;
                const auto t0 = Clock::now();
                if (!p.ask(c.line, &answer) || answer != c.answer) break;
                tally.round(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / c.ops,
                            c.tcl, c.python);
            }
        }
    }
    p.finish();
    delete &p;
    if (tally.ours() == 0) return state.SkipWithError(("the player answered " + answer).c_str());
    tally.report(state, "pass");
}

}  // namespace

int main(int argc, char** argv) {
    benchpeers::registercases("BM_ChunkLoop", BM_ChunkLoop, kCases);
    benchchild::runbenchmarks(argc, argv);
    return 0;
}
