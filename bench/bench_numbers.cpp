// Numbers written and read by kind: `doformatnumber` and `dounformatnumber` in each kind, and the guess
// of "any" on a text of each kind (the guess tries up to five kinds before the formatter reads it), in
// ns per call, US English. Beside each, Python's decimal and string formatting doing the nearest work,
// timed on this machine in the same run (python_ns_per_op, 0 when python3 is missing or Python has no
// such conversion, as for spelled-out words).
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/functions/numkindRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"

#include "bench/peer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Kind {
    const char* name;
    int16_t kind;
    const char* value;  // what is written
    const char* text;   // what is read
    const char* pywrite;
    const char* pyread;
};
const Kind kKinds[] = {
    {"decimal", kNumberKindDecimal, "1234.5", "1,234.5", "format(d, ',')",
     "Decimal('1,234.5'.replace(',', ''))"},
    {"currency", kNumberKindCurrency, "1234.5", "$1,234.50", "'$' + format(d, ',.2f')",
     "Decimal('$1,234.50'.lstrip('$').replace(',', ''))"},
    {"percent", kNumberKindPercent, "0.15", "15%", "format(p, '.0%')", "Decimal('15%'.rstrip('%')) / 100"},
    {"words", kNumberKindWords, "120", "one hundred twenty", "", ""},
    {"scientific", kNumberKindScientific, "-1500", "-1.5e3", "format(s, 'e')", "Decimal('-1.5e3')"},
};

// Python's guess over the same texts: five parsers tried in order until one reads the text.
const char* const kPythonSetup =
    "from decimal import Decimal\\n"
    "d=Decimal('1234.5'); p=Decimal('0.15'); s=Decimal('-1500')\\n"
    "def cur(t): return Decimal(t.replace('(', '-').rstrip(')').replace('$', '').replace(',', ''))\\n"
    "def pct(t): return Decimal(t.rstrip('%')) / 100 if t.endswith('%') else Decimal('x')\\n"
    "def sci(t): return Decimal(t) if 'e' in t.lower() else Decimal('x')\\n"
    "def dec(t): return Decimal(t.replace(',', ''))\\n"
    "def guess(t):\\n"
    "    for f in (cur, pct, sci, dec):\\n"
    "        try: return f(t)\\n"
    "        except Exception: pass\\n";

void report(benchmark::State& state, double oursns, const std::string& stmt) {
    state.SetItemsProcessed(int64_t(state.iterations()));
    benchpeer::report(state, "python", oursns,
                      stmt.empty() ? 0 : benchpeer::Python::nsperop(kPythonSetup, stmt));
}

// Each pass turns the source text into a new value with `convert`; answers the ns per pass.
template <class Convert> double nsperconversion(benchmark::State& state, const char* text, Convert convert) {
    fred source{};
    textonewfred(text, &source);
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        fred result{};
        textonewfred("", &result);
        benchmark::DoNotOptimize(convert(&source, &result));
        disposfred(&result);
    }
    const double ns = timer.nsperop(state);
    disposfred(&source);
    return ns;
}

void BM_Write(benchmark::State& state, const Kind* k) {
    const double ns = nsperconversion(state, k->value, [k](fred* source, fred* result) {
        return doformatnumber(source, result, k->kind, nullptr);
    });
    report(state, ns, k->pywrite);
}

void BM_Read(benchmark::State& state, const Kind* k, int16_t kind) {
    const double ns = nsperconversion(state, k->text, [kind](fred* source, fred* result) {
        return dounformatnumber(source, result, kind, nullptr);
    });
    const std::string guess = std::string("guess('") + k->text + "')";
    report(state, ns,
           kind == kNumberKindAny ? (k->kind == kNumberKindWords ? std::string() : guess) : k->pyread);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("LANG", "en_US.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    if (InitCocoaBundles() != 0) {
        std::fprintf(stderr, "the bridge bundles did not load\n");
        return 1;
    }
    initnumberformats();
    mainglobals.hooks.bridge.formatdigits = formatdigits;
    initlcache();
    for (const Kind& k : kKinds) {
        benchmark::RegisterBenchmark((std::string("write/") + k.name).c_str(), BM_Write, &k);
        benchmark::RegisterBenchmark((std::string("read/") + k.name).c_str(), BM_Read, &k, k.kind);
        benchmark::RegisterBenchmark((std::string("read_any/") + k.name).c_str(), BM_Read, &k,
                                     kNumberKindAny);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
