// The built-in commands: 10^6 statements "put x + 1 into x" sent through the command dispatcher, and
// 10^5 runs of "do" on a one-line text, beside Tcl 8.6 doing the same work (set x [expr {$x + 1}], and
// eval of a fresh one-line string), run from here in the same run. Reported as ns per statement and the
// ratio.
#include "runtime/core/mainglobals.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT_testkit.h"
#include "testing/startup/startupkit.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/script/scriptkit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// ns per iteration of the Tcl loop body, measured once; 0 when tclsh is missing.
double tclns(const std::string& setup, const std::string& body, int64_t n) {
    double r = 0;
    const std::string script = "tclsh <<'EOF' 2>/dev/null\nproc run {n} {\n  " + setup +
                               "\n  set t0 [clock microseconds]\n  for {set k 0} {$k < $n} {incr k} { " +
                               body +
                               " }\n  return [expr {double([clock microseconds] - $t0) * 1000.0 / $n}] }\n"
                               "run 1000; puts [run " +
                               std::to_string(n) + "]\nEOF\n";
    if (FILE* p = popen(script.c_str(), "r")) {
        if (std::fscanf(p, "%lf", &r) != 1) r = 0;
        pclose(p);
    }
    return r;
}

// Runs one statement `iterations` times through sendmes and the dispatcher on a kit's path.
void runstatement(benchmark::State& state, const char* statement, double tcl) {
    ScriptKit kit;
    // The command and function tables and the interpreter's rows, as the player's start-up fills them.
    startupkit::install({"commandtable", "commandhooks", "windowcommandseam", "functionhooks"});
    StartupHooks hooks;
    kit.setvar("x", "0");
    kit.setvar("oneline", "put 1 into y");
    HierPath path{};
    makehier(kit.script() ? kit.script() : mainglobals.interpreter.emptyscript, 3, nilhandle, &path.slots[0]);
    makehier(mainglobals.interpreter.emptyscript, kHierLastLevel, nilhandle, &path.slots[1]);
    Str255 s;
    s[0] = uint8_t(std::strlen(statement));
    std::memcpy(s + 1, statement, s[0]);
    Handle stop = nilhandle, list = nilhandle;
    buildmess(s, &stop, &list);
    Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
    for (auto _ : state) {
        if (sendmes(&path.slots[0], atoms, HandlePtr(stop), kit.callervars(), nullptr, kLevelStatement) != 0)
            return state.SkipWithError("the statement failed");
    }
    dumphier(&path);
    DebugDisposeHandle(stop);
    DebugDisposeHandle(list);
    state.counters["ns_per_statement"] = benchmark::Counter(
        double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["tcl_ns"] = tcl;
    state.counters["tcl_over_ours"] =
        benchmark::Counter(tcl * 1e-9 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PutArithmetic(benchmark::State& state) {
    runstatement(state, "put x + 1 into x", tclns("set x 0", "set x [expr {$x + 1}]", 1000000));
}
BENCHMARK(BM_PutArithmetic)->Iterations(1000000)->Unit(benchmark::kMillisecond);

void BM_DoOneLine(benchmark::State& state) {
    runstatement(state, "do oneline", tclns("set line {set y 1}", "eval [string range $line 0 end]", 100000));
}
BENCHMARK(BM_DoOneLine)->Iterations(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
