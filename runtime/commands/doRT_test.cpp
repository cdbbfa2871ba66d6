// do, wait and fade.
#include "runtime/commands/comRT_testkit.h"

#include "platform/time/Timing.h"
#include "runtime/types/atomids.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <algorithm>
#include <string>

using comkit::CommandTest;

TEST_F(CommandTest, DoRunsATextLineByLineInTheCallersContext) {
    kit.setvar("brk", "\r");
    EXPECT_EQ(kit.call("do \"put 5 into y\" & brk & \"put y + 1 into z\""), 0);
    EXPECT_EQ(kit.var("z"), "6");
    // An empty line ends the text: nothing after it runs.
    EXPECT_EQ(kit.call("do brk & \"put 1 into never\""), 0);
    EXPECT_EQ(kit.var("never"), "<none>");
    // A line's error ends the command and comes back as it is.
    EXPECT_EQ(kit.call("do \"put 1 into q r\" & brk & \"put 1 into after1\""), kErrExpectedEndOfLine);
    EXPECT_EQ(kit.var("after1"), "<none>");

    // The lines see the running handler's locals.
    kit.load("on t\r  global g\r  put 7 into lv\r  do \"put lv * 2 into g\"\rend t\r");
    EXPECT_EQ(kit.call("t"), 0);
    EXPECT_EQ(kit.global("g"), "14");
}

TEST_F(CommandTest, DoRefusesALineOverItsLimit) {
    kit.setvar("big", "put 1 into a " + std::string(kDoLineMax, ' '));
    EXPECT_EQ(kit.call("do big"), kErrDoLineTooLong);
    EXPECT_EQ(kit.var("a"), "<none>");
    kit.setvar("fits", "put 1 into a" + std::string(kDoLineMax - 12, ' '));
    EXPECT_EQ(kit.call("do fits"), 0);
    EXPECT_EQ(kit.var("a"), "1");
}

namespace {
uint32_t fakeclock = 0;
}  // namespace

// The platform's clock moves one tick at each read.
TEST_F(CommandTest, WaitsCountTicksAndUnits) {
    SetMicrosecondsClock([] { return uint64_t(fakeclock++) * kMicrosecondsPerTick; });
    fakeclock = 0;
    EXPECT_EQ(kit.call("wait 0"), 0);
    fakeclock = 0;
    EXPECT_EQ(kit.call("wait 2 ticks"), 0);
    EXPECT_GE(fakeclock, 2u);
    fakeclock = 0;
    EXPECT_EQ(kit.call("wait for 30"), 0);
    EXPECT_GE(fakeclock, 30u);
    fakeclock = 0;
    EXPECT_EQ(kit.call("wait 2 seconds"), 0);
    EXPECT_GE(fakeclock, 120u);
    EXPECT_LT(fakeclock, 130u);
    EXPECT_EQ(kit.call("wait 5 minutes"), kErrBadParameter);
    EXPECT_EQ(kit.call("wait 3 milliseconds"), 0);
    EXPECT_EQ(mainglobals.appshell.flushpending, 1);
    mainglobals.appshell.flushpending = 0;
    SetMicrosecondsClock(nullptr);
}

TEST_F(CommandTest, WaitUntilAConditionEvaluatedEveryPass) {
    // The condition is a function call that holds on its third pass.
    kit.load("on waiter\r  global passes\r  put 0 into passes\r  wait until third()\rend waiter\r"
             "function third\r  global passes\r  add 1 to passes\r  return passes = 3\rend third\r");
    EXPECT_EQ(kit.call("waiter"), 0);
    EXPECT_EQ(kit.global("passes"), "3");
    EXPECT_EQ(kit.call("wait while false"), 0);
    EXPECT_EQ(kit.call("wait until true 1"), kErrExpectedEndOfLine);

    // The abort key ends any wait with its error.
    mainglobals.hooks.interp.isabort = [](uint32_t) -> int16_t { return kErrAborted; };
    EXPECT_EQ(kit.call("wait until false"), kErrAborted);
    EXPECT_EQ(kit.call("wait 1000"), kErrAborted);
}

// Every form of wait gives the sound poll its turns while a sound plays, with the tick count (the
// millisecond form while a tick of the wait is left), and none while none plays.
TEST_F(CommandTest, WaitsPollTheSoundWhileOnePlays) {
    fakes::PolledMedia media;
    KeepState keepmedia(mainglobals.seams.media);
    mainglobals.seams.media = &media;
    mainglobals.hooks.interp.isabort = [](uint32_t) -> int16_t { return 0; };
    SetMicrosecondsClock([] { return uint64_t(fakeclock++) * kMicrosecondsPerTick; });
    // Holds on every fourth call.
    kit.load("function later\rglobal passes\radd 1 to passes\rreturn passes mod 4 = 0\rend later\r");
    for (const char* statement : {"wait 20 ticks", "wait 500 milliseconds", "wait until later()"}) {
        for (int16_t playing : {1, 0}) {
            SCOPED_TRACE(testing::Message() << statement << " " << playing);
            media.playing = playing;
            media.polls.clear();
            fakeclock = 1000;
            EXPECT_EQ(kit.call(statement), 0);
            if (!playing) {
                EXPECT_TRUE(media.polls.empty());
                continue;
            }
            // The wait's own polls give the tick; those of the statements of the handler a condition
            // calls give none (they read the clock themselves).
            EXPECT_GE(media.polls.size() - size_t(std::count(media.polls.begin(), media.polls.end(), 0u)),
                      3u);
            for (uint32_t ticks : media.polls) EXPECT_TRUE(ticks == 0 || ticks >= 1000u) << ticks;
        }
    }
    SetMicrosecondsClock(nullptr);
}

TEST_F(CommandTest, FadeOutAndBackThroughTheDisplays) {
    EXPECT_EQ(kit.call("fade to black slowly"), 0);
    EXPECT_EQ(mainglobals.commands.faded, 1);
    EXPECT_EQ(kit.call("fade screen to white"), 0);  // already faded: nothing
    EXPECT_EQ(kit.call("fade to normal fast"), 0);
    EXPECT_EQ(mainglobals.commands.faded, 0);
    ASSERT_EQ(window.fades.size(), 2u);
    EXPECT_FLOAT_EQ(window.fades[0].seconds, 2.0f);
    EXPECT_FLOAT_EQ(window.fades[0].end, 1.0f);
    EXPECT_FLOAT_EQ(window.fades[1].seconds, 0.5f);
    EXPECT_FLOAT_EQ(window.fades[1].end, 0.0f);
    EXPECT_EQ(kit.call("fade to normal"), 0);  // not faded: nothing
    EXPECT_EQ(window.fades.size(), 2u);

    struct Case {
        const char* statement;
        int16_t answer;
    } cases[] = {
        {"fade black", kErrChunkBadIndex},
        {"fade to 300", kErrColourRange},
        {"fade to 0", kErrColourRange},
        {"fade to gray very quickly", kErrBadParameter},
        {"fade to grey sometime", kErrBadParameter},
    };
    for (const Case& c : cases) EXPECT_EQ(kit.call(c.statement), c.answer) << c.statement;
    EXPECT_EQ(mainglobals.commands.faded, 0);

    // A reservation that cannot be had leaves the displays alone.
    window.refuse = true;
    EXPECT_EQ(kit.call("fade to white very slow"), kErrUnknownCommand);
    EXPECT_EQ(mainglobals.commands.faded, 0);
}
