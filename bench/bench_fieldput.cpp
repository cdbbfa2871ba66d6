// Puts into a card field as a script makes them: the built player runs headless on a fresh copy of the
// project of bench/fields for each case and round, and the case's line calls a function of the card's
// script that puts into the card's one field (a text of 10^4 lines put once; 10^3 short puts into the
// field; 10^3 lines put after it one by one; the short puts again inside lock screen). Each case
// reports the best round of the first call in the fresh player ("first_ms", start-up not counted) and
// of the same line asked again right after ("warm_ms"), from writing the line to reading its answer.
#include "bench/besidepeers.h"
#include "bench/child.h"
#include "bench/rounds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using benchchild::Child;
using benchpeers::keep;
using Clock = std::chrono::steady_clock;

struct Case {
    const char* name;
    const char* line;
    const char* answer;
};

const Case kCases[] = {
    {"once10k", "fieldonce(10000)", "98894"},
    {"loop1k", "fieldloop(1000)", "line 1000"},
    {"after1k", "fieldafter(1000)", "8893"},
    {"locked1k", "locked(1000)", "line 1000"},
};

const std::filesystem::path& projectcopy() {
    static const std::filesystem::path copy = benchpeers::projectcopy("fieldput");
    return copy;
}

double since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_FieldPut(benchmark::State& state, const Case& c) {
    double first = 0, warm = 0;
    for (auto _ : state) {
        for (int r = 0; r < benchrounds::rounds(); r++) {
            Child& p = *benchchild::headlessplayer(benchpeers::playerpath(TV_PLAYER_PATH), TV_FIELDS_PROJECT,
                                                   projectcopy(), "1", "1");
            std::string answer;
            double one = 0, two = 0;
            if (p.pid) {
                auto t0 = Clock::now();
                if (p.ask(c.line, &answer) && answer == c.answer) one = since(t0);
                t0 = Clock::now();
                if (one > 0 && p.ask(c.line, &answer) && answer == c.answer) two = since(t0);
                p.finish();
            }
            delete &p;
            if (two == 0) return state.SkipWithError(("the player answered " + answer).c_str());
            keep(&first, one);
            keep(&warm, two);
        }
    }
    std::filesystem::remove(projectcopy());
    state.counters["first_ms"] = first;
    state.counters["warm_ms"] = warm;
}

}  // namespace

int main(int argc, char** argv) {
    benchpeers::registercases("BM_FieldPut", BM_FieldPut, kCases);
    benchchild::runbenchmarks(argc, argv);
    return 0;
}
