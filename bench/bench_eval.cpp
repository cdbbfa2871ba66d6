// The expression evaluator on compiled lines: `x * 2 + 1` and `item 3 of line i of t` (t of 10^5 lines,
// i stepping through the first W lines by a stride of 7919), 10^6 evaluations each, beside the same work in
// Tcl 8.6 (a proc with expr and lindex/split over the text split into lines once) and Python 3 (the same over
// a list of lines), both run from here in the same run. Reported as ns per evaluation and as ratios to each
// peer (above 1: the peer takes longer).
#include "bench/peer.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/interpreter/chunkRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/cellsRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "testing/startup/startupkit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kLines = 100000;
constexpr int64_t kEvaluations = 1000000;

// ns per evaluation of each peer, measured once ("tcl arith", "python item100" ...; see
// benchpeer::figures); empty when the interpreter is missing.
const std::map<std::string, double>& tcl() {
    static const std::map<std::string, double> r = benchpeer::figures(
        "tclsh <<'EOF' 2>/dev/null\n"
        "proc arith {n} { set x 7; set t0 [clock microseconds]\n"
        "  for {set k 0} {$k < $n} {incr k} { set r [expr {$x * 2 + 1}] }\n"
        "  return [expr {double([clock microseconds] - $t0) * 1000.0 / $n}] }\n"
        "proc item {n w lines} { set t0 [clock microseconds]\n"
        "  for {set k 0} {$k < $n} {incr k} { set i [expr {($k * 7919) % $w}]\n"
        "    set r [lindex [split [lindex $lines $i] ,] 2] }\n"
        "  return [expr {double([clock microseconds] - $t0) * 1000.0 / $n}] }\n"
        "set l {}; for {set i 1} {$i <= 100000} {incr i} { lappend l \"a$i,b$i,c$i,d$i\" }\n"
        "set lines [split [join $l \\n] \\n]\n"
        "puts \"arith [arith 1000000]\"\n"
        "puts \"item100 [item 1000000 100 $lines]\"\n"
        "puts \"item100000 [item 1000000 100000 $lines]\"\n"
        "EOF\n");
    return r;
}
const std::map<std::string, double>& python() {
    static const std::map<std::string, double> r = benchpeer::figures(
        "python3 - <<'EOF' 2>/dev/null\n"
        "import time\n"
        "def arith(n):\n"
        "    x = 7; t0 = time.perf_counter()\n"
        "    for k in range(n): r = x * 2 + 1\n"
        "    return (time.perf_counter() - t0) * 1e9 / n\n"
        "def item(n, w, lines):\n"
        "    t0 = time.perf_counter()\n"
        "    for k in range(n): r = lines[(k * 7919) % w].split(',')[2]\n"
        "    return (time.perf_counter() - t0) * 1e9 / n\n"
        "lines = '\\n'.join('a%d,b%d,c%d,d%d' % (i, i, i, i) for i in range(1, 100001)).split('\\n')\n"
        "print('arith', arith(1000000))\n"
        "print('item100', item(1000000, 100, lines))\n"
        "print('item100000', item(1000000, 100000, lines))\n"
        "EOF\n");
    return r;
}

void report(benchmark::State& state, const std::string& name) {
    state.SetItemsProcessed(int64_t(state.iterations()));
    auto peer = [&](const std::map<std::string, double>& m) {
        auto it = m.find(name);
        return it == m.end() ? 0.0 : it->second;
    };
    const double t = peer(tcl()), p = peer(python());
    state.counters["tcl_ns"] = t;
    state.counters["python_ns"] = p;
    // The peers' times over ours (printed as a rate: read 0.5/s as "the peer takes half our time").
    state.counters["tcl_over_ours"] =
        benchmark::Counter(t * 1e-9 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["python_over_ours"] =
        benchmark::Counter(p * 1e-9 * double(state.iterations()), benchmark::Counter::kIsRate);
}

bool setup() {
    static const bool ok = [] {
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        if (InitCocoaBundles() != 0) return false;
        startupkit::install({"initnumberformats", "bridgehooks", "lexhooks", "variablehooks", "refhooks"});
        resetnumberformat();
        if (hashtokens() != 0 || initeval() != 0) return false;
        startupkit::install({"expressionhooks", "chunkhooks", "interpreterhooks"});
        return true;
    }();
    return ok;
}

struct Line {
    Handle text{}, list{};
    explicit Line(const char* source) {
        text = NewHandle(Size(std::strlen(source)));
        std::memcpy(HandlePtr(text), source, std::strlen(source));
        tokenize(text, &list);
    }
    ~Line() {
        DisposeHandle(list);
        DisposeHandle(text);
    }
    Atom* atoms() { return reinterpret_cast<Atom*>(HandlePtr(list)); }
};

// A variable in the table; its value cell.
fred* addvariable(Handle table, const char* name) {
    Str255 n;
    n[0] = uint8_t(std::strlen(name));
    std::memcpy(n + 1, name, n[0]);
    VarRecord rec{};
    lowcreate(n, &rec, 0);
    addvars(table, &rec);
    return handfred(rec.cell);
}

void BM_Arithmetic(benchmark::State& state) {
    if (!setup()) return state.SkipWithError("the decimal bridge is not bound");
    Handle table = NewHandle(0);
    longtofred(7, addvariable(table, "x"));
    Line line("x * 2 + 1");
    for (auto _ : state) {
        fred v{};
        int32_t count = 0;
        if (expression(nullptr, line.atoms(), HandlePtr(line.text), table, &count, &v) != 0)
            return state.SkipWithError("evaluation failed");
        disposfred(&v);
    }
    report(state, "arith");
    dumpvars(table);
}
BENCHMARK(BM_Arithmetic)->Iterations(kEvaluations)->Unit(benchmark::kNanosecond);

void BM_ItemOfLine(benchmark::State& state) {
    if (!setup()) return state.SkipWithError("the decimal bridge is not bound");
    const int64_t window = state.range(0);
    Handle table = NewHandle(0);
    std::string t;
    for (int i = 1; i <= kLines; i++) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "a%d,b%d,c%d,d%d", i, i, i, i);
        t += buf;
        if (i < kLines) t += '\r';
    }
    Handle th = NewHandle(Size(t.size()));
    std::memcpy(HandlePtr(th), t.data(), t.size());
    handtofred(th, addvariable(table, "t"));
    DisposeHandle(th);
    fred* icell = addvariable(table, "i");
    Line line("item 3 of line i of t");
    int64_t k = 0;
    for (auto _ : state) {
        longtofred(int32_t((k++ * 7919) % window) + 1, icell);
        fred v{};
        int32_t count = 0;
        if (expression(nullptr, line.atoms(), HandlePtr(line.text), table, &count, &v) != 0)
            return state.SkipWithError("evaluation failed");
        disposfred(&v);
    }
    report(state, "item" + std::to_string(window));
    dumpvars(table);
}
BENCHMARK(BM_ItemOfLine)->Arg(100)->Iterations(kEvaluations)->Unit(benchmark::kNanosecond);
// i over all 10^5 lines: the line is found by scanning the text, so fewer evaluations are timed.
BENCHMARK(BM_ItemOfLine)->Arg(kLines)->Iterations(2000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
