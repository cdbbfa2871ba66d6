// The start-up table: each install makes its service live, and the runner's error rule.
#include "runtime/player/startupRT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/seams/MessageBoxSeam.h"

#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Disposes the block only when the handle is valid and then sets it to nil, so resets can follow
// one another on the same global, as a test's opening loop and TearDown do, without disposing a
// block twice.
void dropglobal(Handle* h) {
    if (validhandle(*h)) DebugDisposeHandle(*h);
    *h = nilhandle;
}

// The first atom's id of the text lexed through the value layer's hook, or -1.
int16_t firstlexed(const char* text) {
    fred cell{};
    Handle list{};
    int16_t id = -1;
    // The steps are chained so that a failure stops the rest. The size test keeps an empty token
    // list from being read as an Atom; in both cases id stays -1.
    if (charstonewfred(text, int32_t(std::strlen(text)), &cell) == 0 && tokenizefred(&cell, &list) == 0 &&
        GetHandleSize(list) >= Size(sizeof(Atom)))
        id = reinterpret_cast<const Atom*>(HandlePtr(list))->id;
    // The clean-up runs whichever step failed, which is why the cell and the list start out
    // zeroed; the list is disposed only if one was made.
    disposfred(&cell);
    if (validhandle(list)) DebugDisposeHandle(list);
    return id;
}

// A row of the start-up table paired with a way to undo it and a way to see its effect. After
// `reset`, `live` must answer false without calling through a cleared hook.
struct Probe {
    const char* name;
    void (*reset)();  // back to the state before any install
    bool (*live)();   // whether the service the row installs answers
};

// The order counts: EachRowMakesItsServiceLive installs these one after another with no reset
// between them, so a probe may lean on the rows above it. "lexhooks", which looks words up and
// lexes, stands after "hashtokens" for that.
const Probe kProbes[] = {
    {"initnumberformats",
     [] {
         dropglobal(&mainglobals.valuecore.numberformat);
         dropglobal(&mainglobals.valuecore.defaultnumberformat);
     },
     [] {
         return validhandle(mainglobals.valuecore.numberformat) &&
                validhandle(mainglobals.valuecore.defaultnumberformat);
     }},
    {"bridgehooks", [] { mainglobals.hooks.bridge = BridgeHooks{}; },
     [] { return mainglobals.hooks.bridge.nsdresult == nsdresult; }},
    {"memoryhooks", [] { mainglobals.hooks.memory = MemoryHooks{}; },
     [] { return mainglobals.hooks.memory.nomemory != nullptr; }},
    {"variablehooks", [] { mainglobals.hooks.variables = VariableHooks{}; },
     [] {
         // The pointer is tested first, so `namekey` is not called while the hook is cleared. The
         // argument is a Pascal string: length byte 4, then "name". The hex escape ends at the "n"
         // because that is no hex digit; a name starting with a to f would be swallowed by it.
         return mainglobals.hooks.variables.namekey &&
                namekey(reinterpret_cast<ConstStr255Param>("\x04name")) != 0;
     }},
    {"hashtokens", [] { dropglobal(&interpreterown().tokenhash); },
     [] { return validhandle(interpreterown().tokenhash); }},
    {"lexhooks", [] { mainglobals.hooks.lex = LexHooks{}; },
     [] {
         // Both hooks are tested before the calls that need them. The word is then checked two
         // ways: looked up directly by its three bytes, and as the first atom of a lexed line.
         return mainglobals.hooks.lex.keyword && mainglobals.hooks.lex.lex &&
                keywordid(reinterpret_cast<const uint8_t*>("put"), 3) == atom_put &&
                firstlexed("put 1 into x") == atom_put;
     }},
    {"initeval", [] { dropglobal(&mainglobals.interpreter.operandstack); },
     [] {
         // The reset drops only the stack and leaves `exprdepth` alone, so after a reset it is the
         // nil handle that makes this answer false.
         return validhandle(mainglobals.interpreter.operandstack) && mainglobals.interpreter.exprdepth == -1;
     }},
    {"expressionhooks", [] { mainglobals.hooks.expression = ExpressionHooks{}; },
     [] { return mainglobals.hooks.expression.list != nullptr; }},
    {"installfatalservices", [] { mainglobals.hooks.fatal = FatalServices{}; },
     [] {
         return fatalservices().alert != nullptr && fatalservices().writerrlog != nullptr &&
                fatalservices().dumpglobs != nullptr;
     }},
    {"errorhooks", [] { mainglobals.hooks.error.alert = nullptr; },
     [] { return mainglobals.hooks.error.alert != nullptr; }},
};

struct Startup : ::testing::Test {
    void SetUp() override { setfatalhook(throwingfatalhook); }
    void TearDown() override {
        // Undoes what the test installed, so that the next one does not find these services live
        // by inheritance.
        for (const Probe& p : kProbes) p.reset();
        mainglobals.seams = Seams{};  // the player's, once the whole table ran
        setfatalhook(nullptr);
    }
};

TEST_F(Startup, EachRowMakesItsServiceLive) {
    // Everything is cleared once, before the loop, so the installs build on one another as they do
    // at start-up.
    for (const Probe& p : kProbes) p.reset();
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.name);
        const StartupInstall* row = findstartupinstall(p.name);
        ASSERT_NE(row, nullptr);
        // Shows that the reset took effect and that no row installed so far in the loop already
        // provides this service; without it the later check could pass with an install that does
        // nothing.
        EXPECT_FALSE(p.live());
        EXPECT_EQ(row->install(), 0);
        EXPECT_TRUE(p.live());
    }
}

TEST_F(Startup, TheWholeTableInstallsOnceEachAndAnswersZero) {
    std::set<std::string> names;
    for (const StartupInstall& row : startupinstalls())
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_EQ(findstartupinstall("nosuchinstall"), nullptr);
    for (const Probe& p : kProbes) p.reset();
    EXPECT_EQ(runstartupinstalls(), 0);
    for (const Probe& p : kProbes) EXPECT_TRUE(p.live()) << p.name;
}

// Another program's table from the player's: a replaced row keeps the player's row's place, a dropped
// one is gone, the added ones follow, and each is found by its name; a name the player's table lacks
// is refused.
TEST_F(Startup, AProgramsTableReplacesAndDropsThePlayersRowsByName) {
    const std::span<const StartupInstall> player = startupinstalls();
    ASSERT_GE(player.size(), 3u);
    const auto zero = [] { return int16_t(0); };
    // The names are taken from the player's table by position, so the test does not depend on
    // which rows stand there.
    const StartupInstall own[] = {{player[1].name, "test", zero}};
    const std::string_view dropped[] = {player[2].name};
    const StartupInstall added[] = {{"testrow", "test", zero}};
    const std::vector<StartupInstall> rows = startupinstallsfrom(own, dropped, added);
    // One row is replaced in place, one dropped and one added, so the count is the player's again:
    // N - 1 + 1.
    ASSERT_EQ(rows.size(), player.size());
    EXPECT_EQ(rows[0].install, player[0].install);
    EXPECT_STREQ(rows[1].name, player[1].name);
    EXPECT_EQ(rows[1].install, own[0].install);
    EXPECT_STREQ(rows[2].name, player[3].name);
    EXPECT_STREQ(rows.back().name, "testrow");
    // Addresses are compared, not contents: the lookup answers the very row of the array it came
    // from, not a copy.
    EXPECT_EQ(findstartupinstallfrom(own, dropped, added, player[0].name), &player[0]);
    EXPECT_EQ(findstartupinstallfrom(own, dropped, added, player[1].name), &own[0]);
    EXPECT_EQ(findstartupinstallfrom(own, dropped, added, player[2].name), nullptr);
    EXPECT_EQ(findstartupinstallfrom(own, dropped, added, "testrow"), &added[0]);
    const StartupInstall stale[] = {{"nosuchinstall", "test", zero}};
    const std::string_view stalename[] = {"nosuchinstall"};
    EXPECT_THROW(startupinstallsfrom(stale, {}, {}), std::logic_error);
    EXPECT_THROW(startupinstallsfrom({}, stalename, {}), std::logic_error);
}

// Every form of the commands (open movie, delete file ...) is carried out by one row of the libraries
// the player links.
TEST_F(Startup, TheLinkedLibrariesGiveEveryCommandFormOnce) {
    std::map<std::pair<int16_t, int16_t>, int> given;
    for (const std::span<const FormRow> rows : linkedforms())
        for (const FormRow& row : rows) given[{row.form.command, row.form.word}]++;
    // Indexing the map adds a missing form with count 0, so a form nobody carries out fails here,
    // as does one given twice.
    for (const CommandForm& f : kCommandForms)
        EXPECT_EQ((given[{f.command, f.word}]), 1) << f.command << " " << f.word;
    // Catches the opposite case: a library row for a form that `kCommandForms` does not have makes
    // the map larger.
    EXPECT_EQ(given.size(), kCommandFormCount);
}

// One card window, current and in the table, with no records: every script of its path is empty.
struct OneWindow : fakes::OneCardWindow {
    OneWindow() {
        current.window = WindowRef(0x9001);
        current.windflip = 1;
    }
};
// At namespace scope because the `drawmessage` lambda that fills it captures nothing.
std::vector<std::string> gShown;

// The installed interpreter, dispatcher and put: message-box lines and evaluated texts.
TEST_F(Startup, TheMessageBoxAndEvalsendRunThroughTheInstalledVocabulary) {
    ASSERT_EQ(bindbridgefortests(), 0);
    ASSERT_EQ(runstartupinstalls(), 0);
    OneWindow desk;
    // Taken after the installs and before `desk` is put in. Declared after `desk`, it is also
    // destroyed first, while `desk` still exists.
    KeepState keep(mainglobals.seams.window);
    mainglobals.seams.window = &desk;
    mainglobals.hooks.sender = SenderHooks{.drawmessage = [](const fred* value, int16_t) {
        // The hook gets a const value, while `fredtonewh` is handed a pointer to a modifiable one.
        fred copy = *value;
        Handle h{};
        fredtonewh(&copy, &h);
        gShown.emplace_back(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        DebugDisposeHandle(h);
    }};
    if (!validhandle(mainglobals.valuecore.globalvars)) mainglobals.valuecore.globalvars = DebugNewHandle(0);
    struct Row {
        const char* line;
        int16_t error;
        const char* shown;
    } rows[] = {
        {"3 + 4", 0, "7"},
        {"put 5 into x", 0, "<none>"},
        {"x * 2", 0, "10"},
        {"nosuchword", kErrBadParameter, "<none>"},
        {"3 + 4 foo", kErrExpectedEndOfLine, "<none>"},
    };
    // The lines share state and must run in this order: the second stores 5 in x, and the third
    // shows 5 * 2 = 10 from it.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        gShown.clear();
        Handle line{};
        ptrtonewh(r.line, int32_t(std::strlen(r.line)), &line);
        EXPECT_EQ(msgboxline(line, desk.current.window), r.error);
        DebugDisposeHandle(line);
        EXPECT_EQ(gShown.empty() ? "<none>" : gShown.front(), r.shown);
    }
    fred value{};
    // A Pascal string again: length byte 5 for "x + 1". x still holds 5 from the message-box
    // lines, hence "6" below.
    Str255 text = "\x05x + 1";
    EXPECT_EQ(evalsend(text, &value), 0);
    Handle h{};
    fredtonewh(&value, &h);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h))), "6");
    DebugDisposeHandle(h);
    // No probe resets the sender hooks, so TearDown would leave this lambda installed for later
    // tests.
    mainglobals.hooks.sender = SenderHooks{};
}

// Every row runs after a failed one; the first error is the answer.
std::vector<int> gRan;
TEST_F(Startup, RunnerGoesOnAfterAFailureAndAnswersTheFirstError) {
    // Each lambda records its number and then, through the comma operator, answers the value on
    // the right.
    const StartupInstall rows[] = {
        {"a", "t", [] { return gRan.push_back(1), int16_t(0); }},
        {"b", "t", [] { return gRan.push_back(2), kErrNoMemory; }},
        {"c", "t", [] { return gRan.push_back(3), kErrBadId; }},
        {"d", "t", [] { return gRan.push_back(4), int16_t(0); }},
    };
    gRan.clear();
    // The second row fails first, so its kErrNoMemory is the answer; the third row's kErrBadId
    // does not replace it, nor does the fourth row's 0.
    EXPECT_EQ(runinstalls(rows), kErrNoMemory);
    EXPECT_EQ(gRan, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
