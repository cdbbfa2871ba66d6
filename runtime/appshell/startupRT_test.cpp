// The start-up table: each install makes its service live, and the runner's error rule.
#include "runtime/appshell/startupRT.h"

#include "runtime/appshell/fatalRT.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/seams/MessageBoxSeam.h"

#include "runtime/appshell/fatalRT.h"
#include "runtime/appshell/mainglobals.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Leaves the handle nil after disposal, so a second reset finds nothing to dispose; the check also
// lets it run before any install.
void dropglobal(Handle* h) {
    if (validhandle(*h)) DebugDisposeHandle(*h);
    *h = nilhandle;
}

// The first atom's id of the text lexed through the value layer's hook, or -1.
int16_t firstlexed(const char* text) {
    // Both start empty because the disposal below runs on every path, including the one where
    // making the cell already failed.
    fred cell{};
    Handle list{};
    int16_t id = -1;
    // The chain stops at the first failure and leaves -1; the size test keeps an empty atom list
    // from being read.
    if (charstonewfred(text, int32_t(std::strlen(text)), &cell) == 0 && tokenizefred(&cell, &list) == 0 &&
        GetHandleSize(list) >= Size(sizeof(Atom)))
        id = reinterpret_cast<const Atom*>(HandlePtr(list))->id;
    disposfred(&cell);
    if (validhandle(list)) DebugDisposeHandle(list);
    return id;
}

// One row of the start-up table as the tests see it; the name must match the table's, since the
// row is looked up by it.
struct Probe {
    const char* name;
    void (*reset)();  // back to the state before any install
    bool (*live)();   // whether the service the row installs answers
};

// Order counts: the first test installs in this order after resetting everything, so each live
// check runs with the earlier rows installed and the later ones still absent.
const Probe kProbes[] = {
    {"initnumberformats",
     [] {
         dropglobal(&mainglobals.numberformat);
         dropglobal(&mainglobals.defaultnumberformat);
     },
     [] { return validhandle(mainglobals.numberformat) && validhandle(mainglobals.defaultnumberformat); }},
    {"setnsdresulthook", [] { setnsdresulthook(nullptr); },
     [] {
         // The setter answers the previous hook, so reading it means swapping in null and putting
         // the old one back at once.
         NSDResultHook hook = setnsdresulthook(nullptr);
         setnsdresulthook(hook);
         return hook == nsdresult;
     }},
    {"initvirRT", [] { setnomemoryhook(nullptr); },
     [] {
         NoMemoryHook hook = setnomemoryhook(nullptr);
         setnomemoryhook(hook);
         return hook != nullptr;
     }},
    {"initvarsRT",
     [] {
         // Both hooks are cleared, but the live check goes through the name key alone. Its
         // argument is a Pascal string: length byte 4, then "name". The hex escape ends there only
         // because 'n' is no hex digit; a name starting with a to f would be swallowed into it.
         setnamekeyhook(nullptr);
         setitcellfinder(nullptr);
     },
     [] { return namekey(reinterpret_cast<ConstStr255Param>("\x04name")) != 0; }},
    {"hashtokens", [] { dropglobal(&mainglobals.tokenhash); },
     [] { return validhandle(mainglobals.tokenhash); }},
    {"setkeywordhook", [] { setkeywordhook(nullptr); },
     [] { return keywordid(reinterpret_cast<const uint8_t*>("put"), 3) == atom_put; }},
    {"setlexhook", [] { setlexhook(nullptr); }, [] { return firstlexed("put 1 into x") == atom_put; }},
    {"initeval", [] { dropglobal(&mainglobals.operandstack); },
     [] { return validhandle(mainglobals.operandstack) && mainglobals.exprdepth == -1; }},
    {"installevalhooks", [] { setexpressionhook(nullptr); }, [] { return expressionhook() != nullptr; }},
    {"installfatalservices",
     [] {
         setfatalservices(nullptr);
         setcarbackprocs(nullptr, nullptr, nullptr);
     },
     [] { return fatalservices().writerrlog != nullptr && fatalservices().dumpglobs != nullptr; }},
    {"installterminal",
     [] {
         // Works on a copy and clears just the alert, so the other error hooks keep their values.
         ErrorHooks h = errorhooks();
         h.alert = nullptr;
         seterrorhooks(&h);
         setmessageboxseam(nullptr);
     },
     [] { return errorhooks().alert != nullptr; }},
};

struct Startup : ::testing::Test {
    void SetUp() override { setfatalhook(throwingfatalhook); }
    void TearDown() override {
        // The services live in globals that outlast the fixture, so they are reset for the next
        // test, while the fatal hook is still in place.
        for (const Probe& p : kProbes) p.reset();
        setfatalhook(nullptr);
    }
};

// Checks that the service is absent before the install and present after it, so a service left
// over from elsewhere cannot pass for the row's work. The null check is an ASSERT because the row
// is dereferenced next.
TEST_F(Startup, EachRowMakesItsServiceLive) {
    for (const Probe& p : kProbes) p.reset();
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.name);
        const StartupInstall* row = findstartupinstall(p.name);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(p.live());
        EXPECT_EQ(row->install(), 0);
        EXPECT_TRUE(p.live());
    }
}

TEST_F(Startup, TheWholeTableInstallsOnceEachAndAnswersZero) {
    // Inserting a name already in the set answers false, so a duplicate row fails here with its
    // name.
    std::set<std::string> names;
    for (const StartupInstall& row : startupinstalls())
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_EQ(findstartupinstall("nosuchinstall"), nullptr);
    for (const Probe& p : kProbes) p.reset();
    // With the first-error rule, 0 here means that no row reported an error.
    EXPECT_EQ(runstartupinstalls(), 0);
    for (const Probe& p : kProbes) EXPECT_TRUE(p.live()) << p.name;
}

// Every row runs after a failed one; the first error is the answer.
std::vector<int> gRan;
// The rows' lambdas capture nothing, so that they convert to plain function pointers; that is why
// the record of runs is a namespace variable. The comma expression records the run, then yields
// the result, and the int16_t casts give the lambdas the return type the row expects.
TEST_F(Startup, RunnerGoesOnAfterAFailureAndAnswersTheFirstError) {
    const StartupInstall rows[] = {
        {"a", "t", [] { return gRan.push_back(1), int16_t(0); }},
        {"b", "t", [] { return gRan.push_back(2), kErrNoMemory; }},
        {"c", "t", [] { return gRan.push_back(3), kErrBadId; }},
        {"d", "t", [] { return gRan.push_back(4), int16_t(0); }},
    };
    // The record outlives the test, so a repeated run in the same process would otherwise start
    // with old entries.
    gRan.clear();
    // The rows answer 0, kErrNoMemory, kErrBadId, 0: neither the later error nor the final 0
    // replaces the first error.
    EXPECT_EQ(runinstalls(rows), kErrNoMemory);
    EXPECT_EQ(gRan, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
