// Value cells: numbers written as text under the number format, numeric texts read as numbers, and
// cells read as 32-bit integers. Each iteration restores the cell's starting form so that every
// operation does its full conversion. Formatting runs beside Python's str(Decimal) on the same numbers
// (one interpreter for the run, asked right after each loop; both sides the best of their timed
// rounds), reading a double beside std::from_chars.
#include "runtime/core/fatalRT.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/fred.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include "bench/peer.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void setup() {
    static bool done = [] {
        if (bindbridgefortests() != 0) {
            std::fprintf(stderr, "the decimal bridge could not be bound: %s\n", bridgebindfailure());
            std::exit(1);
        }
        initnumberformats();
        mainglobals.hooks.bridge.formatdigits = formatdigits;
        resetnumberformat();
        return true;
    }();
    (void)done;
}

// A short-text cell of the benchmark's own, made once the set-up is done and disposed of when it goes.
struct Cell : fred {
    Cell() {
        setup();
        newfred(this, kFredOwner, kFredShortText, 0);
    }
    ~Cell() { disposfred(this); }
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
};

NSDecimal dec(const char* text) {
    NSDecimal d{};
    nsdInitWithString(text, &d);
    return d;
}

void textcell(fred* c, const char* text) {
    c->type = kFredShortText;
    c->text[0] = uint8_t(std::strlen(text));
    std::memcpy(c->text + 1, text, c->text[0]);
}

// Python's str() of the same number as a Decimal at 38 digits.
void vspython(benchmark::State& state, double oursns, const char* number) {
    std::string setup = "from decimal import Decimal, getcontext\\ngetcontext().prec = 38\\na = Decimal('" +
                        std::string(number) + "')";
    benchpeer::report(state, "python", oursns, benchpeer::Python::nsperop(setup, "str(a)"));
}

// A cell of the type holding the number of `text` formatted as text, against Python's str() of it.
void formatcell(benchmark::State& state, uint8_t type, const char* text) {
    Cell c;
    const NSDecimal n = dec(text);
    auto ours = [&] {
        c.type = type;
        c.number = n;
        formatfred(&c, kFredShortText);
        benchmark::DoNotOptimize(c.text);
    };
    for (auto _ : state) ours();
    vspython(state, benchpeer::nsperop(ours), text);
}

void BM_FormatInteger(benchmark::State& state) {
    formatcell(state, kFredInteger, state.range(0) ? "-1234567" : "42");
}
BENCHMARK(BM_FormatInteger)->Arg(0)->Arg(1);

void BM_FormatFraction(benchmark::State& state) {
    formatcell(state, kFredFraction, state.range(0) ? "0.333333333333333333333333333333333333" : "3.25");
}
BENCHMARK(BM_FormatFraction)->Arg(0)->Arg(1);

void BM_TextToDecimal(benchmark::State& state) {
    const char* text = state.range(0) ? " 12345.678 " : "42";
    Cell c;
    NSDecimal d{};
    for (auto _ : state) {
        textcell(&c, text);
        benchmark::DoNotOptimize(fredtonsdecimal(&c, &d));
    }
}
BENCHMARK(BM_TextToDecimal)->Arg(0)->Arg(1);

void BM_TextToDouble(benchmark::State& state) {
    Cell c;
    double x = 0;
    auto ours = [&] {
        textcell(&c, "-1.5e-3");
        benchmark::DoNotOptimize(fredtodouble(&c, &x));
    };
    for (auto _ : state) ours();
    static const char kText[] = "-1.5e-3";
    benchpeer::versus(state, "from_chars", ours, [&] {
        const char* p = kText;
        benchmark::DoNotOptimize(p);
        std::from_chars(p, p + 7, x);
        benchmark::DoNotOptimize(x);
    });
}
BENCHMARK(BM_TextToDouble);

void BM_FredToLongText(benchmark::State& state) {
    Cell c;
    int32_t v = 0;
    for (auto _ : state) {
        textcell(&c, " 2147483647 ");
        benchmark::DoNotOptimize(fredtolong(&c, &v));
    }
}
BENCHMARK(BM_FredToLongText);

void BM_FredToLongNumber(benchmark::State& state) {
    Cell c;
    const NSDecimal n = dec(state.range(0) ? "2.5" : "123456");
    const uint8_t type = state.range(0) ? kFredFraction : kFredInteger;
    int32_t v = 0;
    for (auto _ : state) {
        c.type = type;
        c.number = n;
        benchmark::DoNotOptimize(fredtolong(&c, &v));
    }
}
BENCHMARK(BM_FredToLongNumber)->Arg(0)->Arg(1);
}  // namespace

BENCHMARK_MAIN();
