// Decimal arithmetic, comparison, parsing and formatting: operations per second through the runtime's
// decimal layer (the bound bundle, as scripts reach it) and through the platform's decimal directly,
// beside Python's decimal module (its C implementation, 38 digits) timed on this machine with the same
// operands. Each benchmark reports items_per_second and, as counters, Python's rate
// (python_ops_per_s) and our rate divided by it (vs_python; the tool prints it with a "/s" suffix).
// The machine's load moves both sides: compare figures from the same run.
#include "platform/foundation/NSDecimal.h"
#include "runtime/cocoabridge/nsdecimal.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {
const char* const kA = "12345.6789";
const char* const kB = "-987.654321";
const char* const kParse = "-12345.678901234567";
// Operands 250 decimal places apart: the smaller only decides the rounding of the sum.
const char* const kFar = "1234567890123456789012345678901234567e90";
const char* const kNear = "-987654321e-120";

NSDecimal D(const char* s) {
    NSDecimal d;
    NSDecimalFromChars(s, std::strlen(s), &d);
    return d;
}

// Python's rate for each operation, measured once with timeit (0 when python3 is missing).
const std::map<std::string, double>& python() {
    static const std::map<std::string, double> rates = [] {
        std::map<std::string, double> r;
        if (std::getenv("TV_BENCH_NO_PYTHON")) return r;  // for profiling our side alone
        std::string script =
            "import timeit\n"
            "s='from decimal import Decimal, getcontext, ROUND_HALF_EVEN\\n"
            "c=getcontext(); c.prec=38; c.rounding=ROUND_HALF_EVEN\\n"
            "a=Decimal(\"" +
            std::string(kA) + "\"); b=Decimal(\"" + kB +
            "\"); two=Decimal(2); three=Decimal(3)\\n"
            "far=Decimal(\"" +
            kFar + "\"); near=Decimal(\"" + kNear +
            "\")'\n"
            "for name, stmt in [('add','a+b'),('multiply','a*b'),('divide','two/three'),('compare','a<b'),"
            "('parse','Decimal(\"" +
            kParse +
            "\")'),('format','str(a)'),('addfar','far+near'),"
            "('formatlocale','format(a, \",\")')]:\n"
            "    t = timeit.Timer(stmt, setup=s)\n"
            "    n, secs = t.autorange()\n"
            "    best = min(t.repeat(repeat=3, number=n))\n"
            "    print(name, n / best)\n";
        std::string cmd = "python3 - <<'EOF'\n" + script + "EOF\n";
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char name[32];
            double rate;
            while (std::fscanf(p, "%31s %lf", name, &rate) == 2) r[name] = rate;
            pclose(p);
        }
        return r;
    }();
    return rates;
}

void report(benchmark::State& state, const char* op) {
    state.SetItemsProcessed(int64_t(state.iterations()));
    auto it = python().find(op);
    double py = it == python().end() ? 0.0 : it->second;
    state.counters["python_ops_per_s"] = py;
    state.counters["vs_python"] =
        benchmark::Counter(py > 0 ? double(state.iterations()) / py : 0.0, benchmark::Counter::kIsRate);
}

bool bound() {
    static const bool ok = [] {
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        return InitCocoaBundles() == 0;
    }();
    return ok;
}

void BM_Add(benchmark::State& state) {
    bool layer = state.range(0);
    if (layer && !bound()) return state.SkipWithError("bridge not bound");
    NSDecimal a = D(kA), b = D(kB), r;
    for (auto _ : state) {
        if (layer)
            nsdAdd(&r, &a, &b, 3);
        else
            NSDecimalAdd(&r, &a, &b, NSRoundBankers);
        benchmark::DoNotOptimize(r);
    }
    report(state, "add");
}

void BM_AddFarApart(benchmark::State& state) {
    bool layer = state.range(0);
    if (layer && !bound()) return state.SkipWithError("bridge not bound");
    NSDecimal a = D(kFar), b = D(kNear), r;
    for (auto _ : state) {
        if (layer)
            nsdAdd(&r, &a, &b, 3);
        else
            NSDecimalAdd(&r, &a, &b, NSRoundBankers);
        benchmark::DoNotOptimize(r);
    }
    report(state, "addfar");
}

void BM_Multiply(benchmark::State& state) {
    bool layer = state.range(0);
    if (layer && !bound()) return state.SkipWithError("bridge not bound");
    NSDecimal a = D(kA), b = D(kB), r;
    for (auto _ : state) {
        if (layer)
            nsdMultiply(&r, &a, &b, 3);
        else
            NSDecimalMultiply(&r, &a, &b, NSRoundBankers);
        benchmark::DoNotOptimize(r);
    }
    report(state, "multiply");
}

void BM_Divide(benchmark::State& state) {
    bool layer = state.range(0);
    if (layer && !bound()) return state.SkipWithError("bridge not bound");
    NSDecimal a = D("2"), b = D("3"), r;
    for (auto _ : state) {
        if (layer)
            nsdDivide(&r, &a, &b, 3);
        else
            NSDecimalDivide(&r, &a, &b, NSRoundBankers);
        benchmark::DoNotOptimize(r);
    }
    report(state, "divide");
}

void BM_Compare(benchmark::State& state) {
    bool layer = state.range(0);
    if (layer && !bound()) return state.SkipWithError("bridge not bound");
    NSDecimal a = D(kA), b = D(kB);
    for (auto _ : state) {
        int c = layer ? nsdCompare(&a, &b) : NSDecimalCompare(&a, &b);
        benchmark::DoNotOptimize(c);
    }
    report(state, "compare");
}

void BM_Parse(benchmark::State& state) {
    bool layer = state.range(0);
    if (layer && !bound()) return state.SkipWithError("bridge not bound");
    NSDecimal r;
    const size_t n = std::strlen(kParse);
    for (auto _ : state) {
        if (layer)
            nsdInitWithString(kParse, &r);
        else
            NSDecimalFromChars(kParse, n, &r);
        benchmark::DoNotOptimize(r);
    }
    report(state, "parse");
}

void BM_Format(benchmark::State& state) {
    bool layer = state.range(0);
    if (layer && !bound()) return state.SkipWithError("bridge not bound");
    NSDecimal a = D(kA);
    char buf[320];
    for (auto _ : state) {
        if (layer) {
            CFStringRef s = nsdCreateString(&a);
            benchmark::DoNotOptimize(s);
            CFRelease(s);
        } else {
            benchmark::DoNotOptimize(NSDecimalToChars(&a, buf, sizeof buf));
        }
    }
    report(state, "format");
}

// Decimal style in en_US (grouping, "." as point) beside Python's format(a, ","), which writes the same
// text.
void BM_FormatLocaleUS(benchmark::State& state) {
    if (!bound()) return state.SkipWithError("bridge not bound");
    NSDecimal a = D(kA);
    Str255 loc = {5, 'e', 'n', '_', 'U', 'S'};
    for (auto _ : state) {
        CFStringRef s = nsdCreateFormattedString(&a, 1, loc);
        benchmark::DoNotOptimize(s);
        CFRelease(s);
    }
    report(state, "formatlocale");
}

// Locale formatting through the cached formatter (no Python counterpart).
void BM_FormatLocale(benchmark::State& state) {
    if (!bound()) return state.SkipWithError("bridge not bound");
    NSDecimal a = D(kA);
    Str255 loc = {5, 'd', 'e', '_', 'D', 'E'};
    for (auto _ : state) {
        CFStringRef s = nsdCreateFormattedString(&a, 1, loc);
        benchmark::DoNotOptimize(s);
        CFRelease(s);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
}  // namespace

// Argument 1: through the runtime's layer and the bundle; 0: the platform's decimal alone.
BENCHMARK(BM_Add)->ArgName("layer")->Arg(1)->Arg(0);
BENCHMARK(BM_AddFarApart)->ArgName("layer")->Arg(1)->Arg(0);
BENCHMARK(BM_Multiply)->ArgName("layer")->Arg(1)->Arg(0);
BENCHMARK(BM_Divide)->ArgName("layer")->Arg(1)->Arg(0);
BENCHMARK(BM_Compare)->ArgName("layer")->Arg(1)->Arg(0);
BENCHMARK(BM_Parse)->ArgName("layer")->Arg(1)->Arg(0);
BENCHMARK(BM_Format)->ArgName("layer")->Arg(1)->Arg(0);
BENCHMARK(BM_FormatLocaleUS);
BENCHMARK(BM_FormatLocale);

BENCHMARK_MAIN();
