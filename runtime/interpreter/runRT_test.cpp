// The statement executor: the level record a command line runs in, and the statements it reports to the
// debugger.
#include "runtime/interpreter/runRT.h"

#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/sendRT_testkit.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "testing/script/scriptkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Each run of the probe's row: whether the innermost level was the statement's (the table, text, slot
// and first atom the row was given, kind 2), and the statement's offset.
struct Seen {
    bool statementlevel;
    int32_t offset;
};
std::vector<Seen> seen;

int16_t levelprobe(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    const LevelRecord* level = addlevel(0);
    seen.push_back({level && level->variables == vars && level->text == text && level->context == context &&
                        level->atoms == atom && level->kind == kLevelStatement,
                    atom->offset});
    return 0;
}

// The rows of the command range while it lives: beep's is the probe (no script takes beep, so that its
// lines go straight to it), every other word has none. The pacing's count of sends starts again, so that
// the clock's turn, which sends a line the general way, falls in none of the test's lines whatever the
// tests before it sent.
struct ProbeRows {
    std::array<CommandRowHandler, atom_lastcommand - atom_firstcommand + 1> rows{};
    KeepState<const CommandRowHandler*, uint8_t, uint32_t> keep{
        mainglobals.hooks.interp.commandprocs,
        interpreterown().comhandlerflags[atom_beep - atom_firstcommand], interpreterown().pacedsends};
    ProbeRows() {
        rows[atom_beep - atom_firstcommand] = levelprobe;
        mainglobals.hooks.interp.commandprocs = rows.data();
        interpreterown().comhandlerflags[atom_beep - atom_firstcommand] = 0;
        interpreterown().pacedsends = 0;
        seen.clear();
    }
};

}  // namespace

// A command line runs in its handler's level made the statement's: first in the level as the call
// pushed it, then after a call of another handler (whose statements had their own level), in a part of
// an if structure, in a loop's passes and in a one-line part.
TEST(RunRT, ACommandRunsInItsStatementsLevel) {
    StartupHooks hooks;
    ProbeRows probe;
    ScriptKit kit;
    const char* script = "on f\rbeep\rg\rbeep\rif true then\rbeep\rend if\rrepeat 2\rbeep\rend repeat\r"
                         "if true then beep\rend f\ron g\rbeep\rend g\r";
    kit.load(script);
    ASSERT_EQ(kit.call("f"), 0);
    const std::vector<int32_t> offsets = {5, 96, 12, 30, 51, 51, 80};
    ASSERT_EQ(seen.size(), offsets.size());
    for (size_t i = 0; i < seen.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[i].statementlevel);
        EXPECT_EQ(seen[i].offset, offsets[i]);
    }
    EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
}

// The debugger hears every statement while it listens and none while it does not; the stop it answers
// ends the handler before the statement runs.
TEST(RunRT, TheDebuggerHearsStatementsOnlyWhileItListens) {
    StartupHooks hooks;
    ProbeRows probe;
    KeepState<DebugHooks, bool> keep{mainglobals.hooks.debug, interpreterown().debuglistening};
    static int32_t heard, stopat;
    mainglobals.hooks.debug.statement = [](HierSlot*, Atom*, Handle) -> int16_t {
        return ++heard == stopat ? kRunExitToTop : 0;
    };
    ScriptKit kit;
    kit.load("on f\rbeep\rif true then\rbeep\rend if\rbeep\rend f\r");
    struct Row {
        bool listening;
        int32_t stopat;
        int16_t answer;
        int32_t heard;
        size_t beeps;
    } rows[] = {
        {false, 1, 0, 0, 3},
        {true, 0, 0, 4, 3},
        {true, 3, kRunExitToTop, 3, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stopat);
        setdebuglistening(r.listening);
        heard = 0, stopat = r.stopat;
        seen.clear();
        EXPECT_EQ(kit.call("f"), r.answer);
        EXPECT_EQ(heard, r.heard);
        EXPECT_EQ(seen.size(), r.beeps);
    }
}

// A function's return makes its value in the call's result: a return whose value fails leaves the empty
// text the call began with, for a try that catches the failure and for a return after it alike.
TEST(RunRT, AFunctionsReturnFillsItsResult) {
    StartupHooks hooks;
    const char* bad = "function bad n\rreturn n * 2\rend bad\r";
    struct Row {
        const char* what;
        const char* script;
        const char* call;
        const char* value;
    } rows[] = {
        {"a number made at once", "function f n\rreturn n\rend f\r", "f(5)", "5"},
        {"a long text", "function f n\rreturn n & \"abcdefghijklmnopqrstuvwxyz0123456789\"\rend f\r", "f(1)",
         "1abcdefghijklmnopqrstuvwxyz0123456789"},
        {"a call's value made in place", "function f n\rreturn bad(n)\rend f\r", "f(4)", "8"},
        {"a failed return caught leaves the value empty",
         "function f\rtry\rreturn bad(\"a\")\rcatch e\rend try\rend f\r", "f()", ""},
        {"a failed row caught leaves the value empty",
         "function f\rtry\rreturn 1 + \"a\"\rcatch e\rend try\rend f\r", "f()", ""},
        {"a return after a caught failed one gives its value",
         "function f\rtry\rreturn bad(\"a\")\rcatch e\rend try\rreturn \"after \" & e\rend f\r", "f()",
         "after 9"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ScriptKit kit;
        kit.load(std::string(r.script) + bad);
        std::string value;
        EXPECT_EQ(kit.callfunction(r.call, &value), 0);
        EXPECT_EQ(value, r.value);
        EXPECT_EQ(mainglobals.interpreter.leveldepth, -1);
    }
}

namespace {

int gPoolRenewals = 0;
int16_t gPoolBusy = -1;

}  // namespace

// The bridge's autorelease pool is renewed once in every 101 block entries, with the bridge's busy
// count: a handler's body is one entry and each part of an if another; a body that is empty is none.
TEST(RunRT, TheAutoreleasePoolIsRenewedOnceInEvery101BlockEntries) {
    StartupHooks hooks;
    KeepState keep(cocoabridgeown().nsd, mainglobals.cocoabridge.bridgebusy, interpreterown().poolcounter);
    ScriptKit kit;
    // The bridge's table as bound, with a pool service that counts.
    NSDProcs table = nsd() ? *nsd() : NSDProcs{};
    table.servicePublicPool = [](int16_t busy) {
        gPoolRenewals++;
        gPoolBusy = busy;
    };
    cocoabridgeown().nsd = &table;
    mainglobals.cocoabridge.bridgebusy = 3;
    gPoolRenewals = 0;
    kit.load("on one\r  return 1\rend one\ron two\r  if true then\r    return 1\r  end if\rend two\r"
             "on none\rend none\r");
    interpreterown().poolcounter = 0;
    for (int i = 0; i < 100; i++) ASSERT_EQ(kit.call("one"), 0);
    for (int i = 0; i < 10; i++) ASSERT_EQ(kit.call("none"), 0);
    EXPECT_EQ(gPoolRenewals, 0);
    EXPECT_EQ(kit.call("one"), 0);
    EXPECT_EQ(gPoolRenewals, 1);
    EXPECT_EQ(gPoolBusy, 3);
    for (int i = 0; i < 50; i++) ASSERT_EQ(kit.call("two"), 0);
    EXPECT_EQ(gPoolRenewals, 1);
    EXPECT_EQ(kit.call("two"), 0);  // entries 101 and 102 after the renewal
    EXPECT_EQ(gPoolRenewals, 2);
}
