// The Apple event handler's routing with no window open (the default handling runs at once, no
// message is sent): which events it refuses, and that the event being handled is cleared on every way
// out. What scripts see and answer is tested through the player (testing/scripts/appleevents.py).
#include "runtime/osservices/sys7RT.h"
#include "runtime/osservices/osservicesown.h"

#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/seams_pending.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct HandlerTest : ::testing::Test {
    KeepState<int16_t> keep{mainglobals.appshell.windcount};
    HandlerTest() {
        mainglobals.own.osservices.reset();
        mainglobals.appshell.windcount = 0;
    }
    ~HandlerTest() override { mainglobals.own.osservices.reset(); }
};

AppleEvent event(const char (&cls)[5], const char (&id)[5]) {
    AppleEvent e;
    e.eventclass = FourCC(cls), e.eventid = FourCC(id);
    return e;
}

TEST_F(HandlerTest, ClassesOutsideTheTableAreRefused) {
    struct Case {
        AppleEvent e;
        OSErr want;
    } cases[] = {
        {event("abcd", "eval"), errAEEventNotHandled},
        {event("syso", "exec"), errAEEventNotHandled},
        // Known classes answer other ids with nothing, and events without a direct object too.
        {event("misc", "zzzz"), 0},
        {event("aevt", "zzzz"), 0},
        {event("ascr", "psbr"), 0},
        {event("ANSR", "MARI"), 0},
        {event("misc", "eval"), 0},
        {event("misc", "dosc"), 0},
    };
    for (Case& c : cases) {
        AppleEvent reply;
        EXPECT_EQ(Psys7RTwildwild(&c.e, &reply), c.want) << std::hex << c.e.eventclass << c.e.eventid;
        EXPECT_EQ(osservicesown().gotit, nullptr);
        EXPECT_EQ(osservicesown().currentclass, c.e.eventclass);
        EXPECT_EQ(osservicesown().currentid, c.e.eventid);
        EXPECT_TRUE(reply.params.items.empty());
    }
}

TEST_F(HandlerTest, NoEventIsTakenWhileAScriptCompiles) {
    KeepState<int16_t> compiling{mainglobals.cocoabridge.osacompiling};
    AppleEvent e = event("misc", "dosc"), reply;
    mainglobals.cocoabridge.osacompiling = 1;
    EXPECT_EQ(Psys7RTwildwild(&e, &reply), errAECoercionFail);
    EXPECT_EQ(osservicesown().gotit, nullptr);
    mainglobals.cocoabridge.osacompiling = 0;
    EXPECT_EQ(Psys7RTwildwild(&e, &reply), 0);
}

// The native externals' answer to the quit: non-zero keeps the program running.
struct QuitVeto : PendingExternals {
    int16_t answer = 0;
    std::vector<int32_t> codes;
    int16_t sendxrtnevent(uint32_t, int32_t code, void*) override {
        codes.push_back(code);
        return answer;
    }
};
int gQuits = 0;

TEST_F(HandlerTest, AnExternalThatAnswersTheQuitKeepsTheProgramRunning) {
    KeepState<ExternalsSeam*> keepx{mainglobals.seams.externals};
    QuitVeto externals;
    mainglobals.seams.externals = &externals;
    const QuitCatch was = setquitcatch([] { gQuits++; });
    gQuits = 0;
    for (int16_t answer : {1, 0}) {
        externals.answer = answer;
        AppleEvent e = event("aevt", "quit"), reply;
        EXPECT_EQ(Psys7RTwildwild(&e, &reply), 0);
        EXPECT_EQ(gQuits, answer ? 0 : 1) << answer;
    }
    EXPECT_EQ(externals.codes, (std::vector<int32_t>{kXQuitting, kXQuitting}));
    setquitcatch(was);
}

TEST_F(HandlerTest, TheCommandWithNoEventBeingHandledDoesNothing) {
    EXPECT_EQ(comappleevent(nullptr, nullptr, nullptr, nilhandle), kAENotHandled);
}

}  // namespace
