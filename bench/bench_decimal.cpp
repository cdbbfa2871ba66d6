// Decimal arithmetic, comparison, parsing and formatting: operations per second through the runtime's
// decimal layer (the bound bundle, as scripts reach it) and through the platform's decimal directly,
// beside Python's decimal module (its C implementation, 38 digits) timed on this machine with the same
// operands, timed right after each of our loops. Each benchmark reports items_per_second and, as
// counters, Python's nanoseconds per operation (python_ns_per_op) and our rate divided by Python's
// (vs_python).
#include "platform/foundation/NSDecimal.h"
#include "runtime/cocoabridge/nsdecimal.h"

#include "bench/peer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {
const char* const kA = "12345.6789";
const char* const kB = "-987.654321";
// Compared with kA: the same sign and exponent, differing in the last digit, so the compare reads the
// whole coefficient.
const char* const kC = "12345.6788";
const char* const kParse = "-12345.678901234567";
// Operands 250 decimal places apart: the smaller only decides the rounding of the sum.
const char* const kFar = "1234567890123456789012345678901234567e90";
const char* const kNear = "-987654321e-120";

NSDecimal D(const char* s) {
    NSDecimal d;
    NSDecimalFromChars(s, std::strlen(s), &d);
    return d;
}

// Python's decimal (its C implementation, 38 digits, rounding half-even) on the same operands: each
// operation's statement, timed by the one interpreter of the run right after our loop.
double pythonns(const std::string& op) {
    static const std::map<std::string, std::string> stmts = {
        {"add", "a+b"},
        {"multiply", "a*b"},
        {"divide", "two/three"},
        {"compare", "a<c"},
        {"parse", "Decimal('" + std::string(kParse) + "')"},
        {"format", "str(a)"},
        {"addfar", "far+near"},
        {"formatlocale", "format(a, ',')"}};
    std::string setup =
        "from decimal import Decimal, getcontext, ROUND_HALF_EVEN\\nc=getcontext(); c.prec=38; "
        "c.rounding=ROUND_HALF_EVEN\\na=Decimal('" +
        std::string(kA) + "'); b=Decimal('" + kB + "'); c=Decimal('" + kC +
        "'); two=Decimal(2); three=Decimal(3)\\nfar=Decimal('" + kFar + "'); near=Decimal('" + kNear + "')";
    return benchpeer::Python::nsperop(setup, stmts.at(op));
}

void report(benchmark::State& state, const char* op, double oursns) {
    state.SetItemsProcessed(int64_t(state.iterations()));
    benchpeer::report(state, "python", oursns, pythonns(op));
}

bool bound() {
    static const bool ok = [] {
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        return InitCocoaBundles() == 0;
    }();
    return ok;
}

// One binary operation timed through the runtime's decimal layer (layer 1, the bridge, banker's
// rounding as its code 3) or the platform's decimal directly (layer 0).
using LayerOp = int16_t (*)(NSDecimal*, const NSDecimal*, const NSDecimal*, int16_t);
using PlatformOp = NSCalculationError (*)(NSDecimal*, const NSDecimal*, const NSDecimal*, NSRoundingMode);
void binary(benchmark::State& state, const char* op, const char* x, const char* y, LayerOp layerop,
            PlatformOp platformop) {
    bool layer = state.range(0);
    if (layer && !bound()) return state.SkipWithError("bridge not bound");
    NSDecimal a = D(x), b = D(y), r;
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        if (layer)
            layerop(&r, &a, &b, 3);
        else
            platformop(&r, &a, &b, NSRoundBankers);
        benchmark::DoNotOptimize(r);
    }
    report(state, op, timer.nsperop(state));
}

void BM_Add(benchmark::State& state) {
    binary(state, "add", kA, kB, nsdAdd, NSDecimalAdd);
}
void BM_AddFarApart(benchmark::State& state) {
    binary(state, "addfar", kFar, kNear, nsdAdd, NSDecimalAdd);
}
void BM_Multiply(benchmark::State& state) {
    binary(state, "multiply", kA, kB, nsdMultiply, NSDecimalMultiply);
}
void BM_Divide(benchmark::State& state) {
    binary(state, "divide", "2", "3", nsdDivide, NSDecimalDivide);
}

void BM_Compare(benchmark::State& state) {
    bool layer = state.range(0);
    if (layer && !bound()) return state.SkipWithError("bridge not bound");
    NSDecimal a = D(kA), b = D(kC);
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        int c = layer ? nsdCompare(&a, &b) : NSDecimalCompare(&a, &b);
        benchmark::DoNotOptimize(c);
    }
    report(state, "compare", timer.nsperop(state));
}

void BM_Parse(benchmark::State& state) {
    bool layer = state.range(0);
    if (layer && !bound()) return state.SkipWithError("bridge not bound");
    NSDecimal r;
    const size_t n = std::strlen(kParse);
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        if (layer)
            nsdInitWithString(kParse, &r);
        else
            NSDecimalFromChars(kParse, n, &r);
        benchmark::DoNotOptimize(r);
    }
    report(state, "parse", timer.nsperop(state));
}

void BM_Format(benchmark::State& state) {
    bool layer = state.range(0);
    if (layer && !bound()) return state.SkipWithError("bridge not bound");
    NSDecimal a = D(kA);
    char buf[320];
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        if (layer) {
            CFStringRef s = nsdCreateString(&a);
            benchmark::DoNotOptimize(s);
            CFRelease(s);
        } else {
            benchmark::DoNotOptimize(NSDecimalToChars(&a, buf, sizeof buf));
        }
    }
    report(state, "format", timer.nsperop(state));
}

// The benchmark's loop of decimal style formats of kA in the locale (a Pascal string): ns per format.
double formatinlocale(benchmark::State& state, const Str255 loc) {
    NSDecimal a = D(kA);
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        CFStringRef s = nsdCreateFormattedString(&a, 1, loc);
        benchmark::DoNotOptimize(s);
        CFRelease(s);
    }
    return timer.nsperop(state);
}

// Decimal style in en_US (grouping, "." as point) beside Python's format(a, ","), which writes the same
// text.
void BM_FormatLocaleUS(benchmark::State& state) {
    if (!bound()) return state.SkipWithError("bridge not bound");
    const Str255 loc = {5, 'e', 'n', '_', 'U', 'S'};
    report(state, "formatlocale", formatinlocale(state, loc));
}

// Locale formatting through the cached formatter (no Python counterpart).
void BM_FormatLocale(benchmark::State& state) {
    if (!bound()) return state.SkipWithError("bridge not bound");
    const Str255 loc = {5, 'd', 'e', '_', 'D', 'E'};
    formatinlocale(state, loc);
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
