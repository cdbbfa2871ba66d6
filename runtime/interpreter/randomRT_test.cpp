// Random handlers run by the interpreter against the plain model of randomRT_testkit.h: thousands of
// generated scripts, each called once as `t()`, with the built-in commands and functions installed as the
// player installs them. The interpreter must answer the error the model predicts, or else the value and
// the global glob1 the model gives. A failure prints the seed and the script; TV_RANDOM_SEED=N runs that
// one seed alone.
#include "runtime/interpreter/randomRT_testkit.h"

#include "runtime/commands/commandsown.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/functionsown.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr int kHandlersPerRun = 3000;
constexpr uint32_t kFirstSeed = 1;
constexpr int kFailuresShown = 5;

class RandomHandlers : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"}), 0);
    }

    // What the interpreter does with one script, from the state a main-loop pass starts in.
    randomkit::Outcome run(const std::string& text) {
        mainglobals.interpreter.repeatdepth = mainglobals.interpreter.switchdepth = -1;
        interpreterown().trydepth = 0;
        mainglobals.interpreter.exprdepth = -1;
        SetHandleSize(mainglobals.valuecore.resulttext, 0);
        kit.load(text);
        randomkit::Outcome o;
        std::string value;
        o.error = kit.callfunction("t()", &value);
        if (o.error == 0) o.value = value;
        o.global = kit.global("glob1");
        return o;
    }

    ScriptKit kit;
    // The dispatch tables the rows fill: later tests of the program stand in for the built-ins, which a
    // filled table would run in their place.
    KeepState<EvalHooks, InterpHooks, decltype(CommandsOwn::procs), decltype(FunctionsOwn::procs)> keep{
        mainglobals.hooks.eval, mainglobals.hooks.interp, commandsown().procs, functionsown().procs};
};

std::string readable(std::string s) {
    std::replace(s.begin(), s.end(), '\r', '\n');
    return s;
}

std::string describe(const randomkit::Outcome& o) {
    return "error " + std::to_string(o.error) + ", value \"" + readable(o.value) + "\", glob1 \"" +
           readable(o.global) + "\"";
}

}  // namespace

TEST_F(RandomHandlers, AgreeWithThePlainModel) {
    uint32_t first = kFirstSeed;
    int count = kHandlersPerRun;
    if (const char* seed = std::getenv("TV_RANDOM_SEED")) {
        first = uint32_t(std::strtoul(seed, nullptr, 10));
        const char* more = std::getenv("TV_RANDOM_COUNT");
        count = more ? std::atoi(more) : 1;
    }
    int modelled = 0, failures = 0, errors = 0;
    std::map<int, int> skipped;  // by the model's line
    for (int i = 0; i < count && failures < kFailuresShown; ++i) {
        const uint32_t seed = first + uint32_t(i);
        randomkit::Generator gen(seed);
        randomkit::Program program = gen.make();
        randomkit::Outcome expected;
        try {
            expected = randomkit::runmodel(program);
        } catch (const randomkit::Unmodelled& u) {
            skipped[u.line] += 1;
            continue;
        }
        modelled += 1;
        if (expected.error != 0) errors += 1;
        randomkit::Outcome actual = run(program.text);
        bool same = actual.error == expected.error && actual.global == expected.global &&
                    (expected.error != 0 || actual.value == expected.value);
        if (!same) {
            failures += 1;
            ADD_FAILURE() << "seed " << seed << "\nexpected " << describe(expected) << "\nactual   "
                          << describe(actual) << "\n"
                          << readable(program.text);
        }
    }
    // Most handlers must be ones the model follows, and most of those must run to their end.
    if (count == kHandlersPerRun) {
        EXPECT_GT(modelled, count * 3 / 4);
        EXPECT_LT(errors, modelled / 2);
    }
    std::printf("%d handlers, %d modelled, %d end in a script error; skipped by line:", count, modelled,
                errors);
    for (auto [line, n] : skipped) std::printf(" %d:%d", line, n);
    std::printf("\n");
}
