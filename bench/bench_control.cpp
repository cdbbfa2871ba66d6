// Loops: "repeat with i = 1 to 1000000 / add i to x / end repeat", the same loop with an empty body, and
// "repeat for each line l in t / add 1 to n / end repeat" over 10^5 lines, each in a handler, beside the same
// loops in Tcl 8.6 (inside a proc, so that Tcl compiles it) and in Python 3 (inside a function), run from
// here in the same run. Reported as ns per pass, with each peer's time per pass and its ratio to ours (above
// 1: we are faster). Last, the compile of a 1,000-line handler against one run of it.
//
// "add" is a stand-in of the built-in command (add a number to a variable) until the built-in
// commands exist; "put" is not needed.
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/compiledRT.h"
#include "runtime/interpreter/controlRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/sendRT_testkit.h"
#include "runtime/objectrefs/cellsRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "testing/script/scriptkit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int64_t kCount = 1000000;
constexpr int64_t kLines = 100000;

int16_t addcommand(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (atom->id != atom_add) return kErrNotHandled;
    fred value{};
    int32_t used = 0;
    int16_t err = expression(context, atom + 1, text, vars, &used, &value);
    NSDecimal addend{};
    if (err == 0) err = fredtonsdecimal(&value, &addend);
    disposfred(&value);
    if (err) return err;
    Atom* to = atom + 1 + used;
    VarRecord rec{};
    if (to->id != atom_to || createvars(to + 1, text, vars, &rec) != 0) return kErrBadParameter;
    fred* cell = handfred(rec.cell);
    NSDecimal old{}, sum{};
    if (!cell || fredtonsdecimal(cell, &old) != 0) return kErrBadParameter;
    NSDecimalAdd(&sum, &old, &addend, NSRoundPlain);
    cell->number = sum;
    cell->type = nsdecimalfinfo(&sum) ? kFredFraction : kFredInteger;
    return 0;
}

// Seconds per pass that a peer prints for its loop; 0 when the peer is missing.
double peer(const char* command) {
    double r = 0;
    if (FILE* p = popen(command, "r")) {
        if (std::fscanf(p, "%lf", &r) != 1) r = 0;
        pclose(p);
    }
    return r;
}

const char* const kTclCount = "tclsh <<'EOF' 2>/dev/null\n"
                              "proc run {n} { set x 0; set t0 [clock microseconds]\n"
                              "  for {set i 1} {$i <= $n} {incr i} { incr x $i }\n"
                              "  return [expr {double([clock microseconds] - $t0) * 1000.0 / $n}] }\n"
                              "run 1000; puts [run 1000000]\n"
                              "EOF\n";
const char* const kPythonCount = "python3 - <<'EOF' 2>/dev/null\n"
                                 "import time\n"
                                 "def run(n):\n"
                                 "    x = 0\n"
                                 "    t0 = time.perf_counter()\n"
                                 "    for i in range(1, n + 1):\n"
                                 "        x += i\n"
                                 "    return (time.perf_counter() - t0) * 1e9 / n\n"
                                 "run(1000); print(run(1000000))\n"
                                 "EOF\n";
const char* const kTclEmpty = "tclsh <<'EOF' 2>/dev/null\n"
                              "proc run {n} { set t0 [clock microseconds]\n"
                              "  for {set i 1} {$i <= $n} {incr i} { }\n"
                              "  return [expr {double([clock microseconds] - $t0) * 1000.0 / $n}] }\n"
                              "run 1000; puts [run 1000000]\n"
                              "EOF\n";
const char* const kPythonEmpty = "python3 - <<'EOF' 2>/dev/null\n"
                                 "import time\n"
                                 "def run(n):\n"
                                 "    t0 = time.perf_counter()\n"
                                 "    for i in range(1, n + 1):\n"
                                 "        pass\n"
                                 "    return (time.perf_counter() - t0) * 1e9 / n\n"
                                 "run(1000); print(run(1000000))\n"
                                 "EOF\n";
const char* const kTclLines = "tclsh <<'EOF' 2>/dev/null\n"
                              "proc run {t} { set n 0; set t0 [clock microseconds]\n"
                              "  foreach l [split $t \"\\r\"] { incr n }\n"
                              "  return [expr {double([clock microseconds] - $t0) * 1000.0 / $n}] }\n"
                              "set t [string repeat \"line of text\\r\" 100000]\n"
                              "run $t; puts [run $t]\n"
                              "EOF\n";
const char* const kPythonLines = "python3 - <<'EOF' 2>/dev/null\n"
                                 "import time\n"
                                 "def run(t):\n"
                                 "    n = 0\n"
                                 "    t0 = time.perf_counter()\n"
                                 "    for l in t.split('\\r'):\n"
                                 "        n += 1\n"
                                 "    return (time.perf_counter() - t0) * 1e9 / n\n"
                                 "t = 'line of text\\r' * 100000\n"
                                 "run(t); print(run(t))\n"
                                 "EOF\n";

const char* const kTclLinesEmpty =
    "tclsh <<'EOF' 2>/dev/null\n"
    "proc run {t} { set t0 [clock microseconds]\n"
    "  foreach l [split $t \"\\r\"] { }\n"
    "  return [expr {double([clock microseconds] - $t0) * 1000.0 / 100000}] }\n"
    "set t [string repeat \"line of text\\r\" 100000]\n"
    "run $t; puts [run $t]\n"
    "EOF\n";
const char* const kPythonLinesEmpty = "python3 - <<'EOF' 2>/dev/null\n"
                                      "import time\n"
                                      "def run(t):\n"
                                      "    t0 = time.perf_counter()\n"
                                      "    for l in t.split('\\r'):\n"
                                      "        pass\n"
                                      "    return (time.perf_counter() - t0) * 1e9 / 100000\n"
                                      "t = 'line of text\\r' * 100000\n"
                                      "run(t); print(run(t))\n"
                                      "EOF\n";

struct Loops {
    ScriptKit kit;
    StartupHooks hooks;  // the interpreter's rows as the player fills them, put back at the end
    Loops() {
        mainglobals.hooks.interp.syscom = addcommand;
        mainglobals.hooks.interp.commandprocs = nullptr;  // every command line goes to addcommand
        initqueues();
    }
};

void report(benchmark::State& state, int64_t passes, const char* tcl, const char* python) {
    state.counters["ns_per_pass"] =
        benchmark::Counter(double(state.iterations()) * double(passes) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const double t = peer(tcl), p = peer(python);
    state.counters["tcl_ns"] = t;
    state.counters["python_ns"] = p;
    state.counters["tcl_over_ours"] = benchmark::Counter(
        t * 1e-9 * double(passes) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["python_over_ours"] = benchmark::Counter(
        p * 1e-9 * double(passes) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Each pass calls the loaded handler and expects its answer; then the peers' figures for as many passes.
void looped(benchmark::State& state, Loops& loops, const char* call, const std::string& answer,
            int64_t passes, const char* tcl, const char* python) {
    for (auto _ : state) {
        if (loops.kit.call(call) != 0 || loops.kit.result() != answer)
            return state.SkipWithError("the loop failed");
    }
    report(state, passes, tcl, python);
}

// The variable t holds kLines lines of text.
void withlines(Loops& loops) {
    std::string t;
    for (int64_t i = 0; i < kLines; i++) t += "line of text\r";
    loops.kit.setvar("t", t);
}

void BM_RepeatWithAdd(benchmark::State& state) {
    Loops loops;
    loops.kit.load(
        "on run\rlocal x = 0\rrepeat with i = 1 to 1000000\radd i to x\rend repeat\rreturn x\rend run\r");
    looped(state, loops, "run", "500000500000", kCount, kTclCount, kPythonCount);
}
BENCHMARK(BM_RepeatWithAdd)->Iterations(5)->Unit(benchmark::kMillisecond);

// The loop alone, without a command in its body: what the counting and the end repeat line cost.
void BM_RepeatWithEmpty(benchmark::State& state) {
    Loops loops;
    loops.kit.load("on run\rrepeat with i = 1 to 1000000\rend repeat\rreturn i\rend run\r");
    looped(state, loops, "run", "1000000", kCount, kTclEmpty, kPythonEmpty);
}
BENCHMARK(BM_RepeatWithEmpty)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ForEachLine(benchmark::State& state) {
    Loops loops;
    withlines(loops);
    loops.kit.load(
        "on run t\rlocal n = 0\rrepeat for each line l in t\radd 1 to n\rend repeat\rreturn n\rend run\r");
    looped(state, loops, "run @t", std::to_string(kLines), kLines, kTclLines, kPythonLines);
}
BENCHMARK(BM_ForEachLine)->Iterations(20)->Unit(benchmark::kMillisecond);

// The chunk loop alone: taking each line into the loop variable.
void BM_ForEachLineEmpty(benchmark::State& state) {
    Loops loops;
    withlines(loops);
    loops.kit.load("on run t\rrepeat for each line l in t\rend repeat\rreturn l\rend run\r");
    looped(state, loops, "run @t", "line of text", kLines, kTclLinesEmpty, kPythonLinesEmpty);
}
BENCHMARK(BM_ForEachLineEmpty)->Iterations(20)->Unit(benchmark::kMillisecond);

// A handler of 1,000 lines (100 blocks of an add, an if / else if / else structure and a loop of two
// passes): compiling it once against running it once, its form already made. The compile is reported
// as its share of one run (compile_vs_run).
std::string thousandlines() {
    std::string s = "on big\r";
    for (int i = 0; i < 100; i++)
        s += "add 1 to x\rif x mod 3 = 0 then\radd 2 to y\relse if x mod 3 = 1 then add 3 to y\relse\r"
             "add 4 to y\rend if\rrepeat 2 times\radd 1 to z\rend repeat\r";
    return s + "end big\r";
}

// The form the kit's call of big made, and the entry it was compiled from.
CompiledHandler* bigform(HierSlot* entry) {
    const HierSlot* entries =
        reinterpret_cast<const HierSlot*>(HandlePtr(mainglobals.interpreter.scriptcache));
    for (int32_t i = 0; i < interpreterown().scriptcachecount; i++) {
        auto it = interpreterown().compiled.find(entries[i].atoms.id);
        if (it == interpreterown().compiled.end() || it->second.handlers.empty()) continue;
        *entry = entries[i];
        return it->second.handlers.front().get();
    }
    return nullptr;
}

void BM_CompileThousandLines(benchmark::State& state) {
    Loops loops;
    loops.kit.load(thousandlines());
    if (loops.kit.call("big") != 0) state.SkipWithError("big failed");
    HierSlot entry{};
    const CompiledHandler* made = bigform(&entry);
    if (!made) {
        state.SkipWithError("no form");
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    int64_t compiles = 0;
    for (auto _ : state) {
        CompiledHandler form;
        form.nameindex = made->nameindex;
        form.end = made->end;
        form.name = made->name;
        compilehandler(&entry, &form);
        benchmark::DoNotOptimize(form.records.data());
        compiles++;
    }
    const double compile =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(compiles);
    const auto t1 = std::chrono::steady_clock::now();
    constexpr int kRuns = 20;
    for (int i = 0; i < kRuns; i++) loops.kit.call("big");
    const double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count() / kRuns;
    state.counters["records"] = double(made->records.size());
    state.counters["compile_us"] = compile * 1e6;
    state.counters["run_us"] = run * 1e6;
    state.counters["compile_vs_run"] = compile / run;
}
BENCHMARK(BM_CompileThousandLines)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
