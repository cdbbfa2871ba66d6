// Handler invocation and the compiled-script cache: 10^5 calls of a one-line function handler, a cache
// hit, and making the cache entry of a 5,000-line script (copy and lex), beside 10^5 calls of a Tcl 8.6
// proc doing the same work, run from here in the same run. Reported as ns per call and the ratio.
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/sendRT_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/script/scriptkit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int64_t kCalls = 100000;

// ns per proc call in tclsh, measured once; 0 when tclsh is missing.
double tclcall() {
    static const double ns = [] {
        double r = 0;
        if (FILE* p = popen("tclsh <<'EOF' 2>/dev/null\n"
                            "proc inc {n} { return [expr {$n + 1}] }\n"
                            "proc run {n} { set t0 [clock microseconds]\n"
                            "  for {set k 0} {$k < $n} {incr k} { set r [inc 1] }\n"
                            "  return [expr {double([clock microseconds] - $t0) * 1000.0 / $n}] }\n"
                            "run 1000; puts [run 100000]\n"
                            "EOF\n",
                            "r")) {
            if (std::fscanf(p, "%lf", &r) != 1) r = 0;
            pclose(p);
        }
        return r;
    }();
    return ns;
}

void BM_FunctionHandlerCall(benchmark::State& state) {
    ScriptKit kit;
    StartupHooks hooks;
    kit.load("function inc n\rreturn n + 1\rend inc\r");
    HierPath path{};
    makehier(kit.script(), 3, nilhandle, &path.slots[0]);
    makehier(mainglobals.interpreter.emptyscript, kHierLastLevel, nilhandle, &path.slots[1]);
    Handle stop = nilhandle, list = nilhandle;
    buildmess(reinterpret_cast<const uint8_t*>("\x06inc(1)"), &stop, &list);
    Atom* message = reinterpret_cast<Atom*>(HandlePtr(list));
    for (auto _ : state) {
        fred value{};
        if (sendmes(&path.slots[0], message, HandlePtr(stop), nilhandle, &value, 1) != 0)
            return state.SkipWithError("the call failed");
        disposfred(&value);
    }
    dumphier(&path);
    DebugDisposeHandle(stop);
    DebugDisposeHandle(list);
    const double tcl = tclcall();
    state.counters["ns_per_call"] = benchmark::Counter(
        double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["tcl_ns"] = tcl;
    state.counters["tcl_over_ours"] =
        benchmark::Counter(tcl * 1e-9 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FunctionHandlerCall)->Iterations(kCalls)->Unit(benchmark::kMillisecond);

// A hit on the last of 31 cached entries: the linear lookup at its longest.
void BM_CacheHit(benchmark::State& state) {
    ScriptKit kit;
    StartupHooks hooks;
    Handle script = ScriptKit::makescript("on f\rend f\r");
    std::vector<Handle> owners;
    HierSlot s{};
    for (int i = 0; i < 31; i++) {
        owners.push_back(ScriptKit::maketext("card id " + std::to_string(i)));
        makehier(script, 3, owners.back(), &s);
        releasehier(&s);
    }
    for (auto _ : state) {
        makehier(script, 3, owners.back(), &s);
        releasehier(&s);
    }
    for (Handle h : owners) DebugDisposeHandle(h);
    DebugDisposeHandle(script);
}
BENCHMARK(BM_CacheHit);

// A miss: the 5,000-line script copied and lexed into a new entry, then dropped again.
void BM_Makehier5000Lines(benchmark::State& state) {
    ScriptKit kit;
    StartupHooks hooks;
    std::string text;
    for (int h = 0; h < 250; h++) {  // 250 handlers of 20 lines
        text += "on handler" + std::to_string(h) + " a, b\r";
        for (int i = 0; i < 18; i++)
            text += "  put line i of field \"Names\" && \"(\" & i & \")\" after theList\r";
        text += "end handler" + std::to_string(h) + "\r";
    }
    Handle script = ScriptKit::makescript(text);
    Handle owner = ScriptKit::maketext("card id 1");
    HierSlot s{};
    for (auto _ : state) {
        makehier(script, 3, owner, &s);
        releasehier(&s);
        markhier(3, owner);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    DebugDisposeHandle(owner);
    DebugDisposeHandle(script);
}
BENCHMARK(BM_Makehier5000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
