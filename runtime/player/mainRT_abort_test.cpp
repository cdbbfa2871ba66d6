// Tests of the user abort: the cancel keystrokes and the terminal's interrupt key, the 30-tick pacing,
// allowInterrupts and the Option key's tracing, and a running handler stopped through the start-up
// table's hooks.
#include "runtime/player/mainRT_abort.h"
#include "testing/state/keepstate.h"
#include "runtime/player/playerown.h"

#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/types/errors.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

using namespace playerkit;

constexpr uint16_t kPeriod = '.';

// The abort check's state and the platform's events as a test found them, put back at its end.
struct AbortFixture : ::testing::Test {
    KeepState<int16_t> keepallow{mainglobals.appshell.allowInterrupts};
    void SetUp() override {
        FlushEvents(everyEvent);
        playerown().abortstamp = 0;
        mainglobals.player.interruptkey = 0;
        mainglobals.functions.interrupted = 0;
        mainglobals.appshell.allowInterrupts = 1;
    }
    void TearDown() override {
        FlushEvents(everyEvent);
        holdmodifiers(0);
        playerown().abortstamp = 0;
        mainglobals.player.interruptkey = 0;
        mainglobals.functions.interrupted = 0;
        mainglobals.functions.traceison = 0;
        mainglobals.functions.traceflags = 0;
    }
    static void post(uint8_t c, uint16_t modifiers) {
        const EventRecord key{keyDown, c, TickCount(), Point{0, 0}, modifiers};
        PostHeadlessEvent(&key);
    }
    // The modifier keys held now are those of the last event taken.
    static void holdmodifiers(uint16_t modifiers) {
        post('a', modifiers);
        EventRecord e{};
        WaitNextEvent(everyEvent, &e, 0);
    }
};

TEST_F(AbortFixture, TheCancelKeystrokesStopTheScriptAndGoWithTheWaitingEvents) {
    struct Case {
        uint8_t character;
        uint16_t modifiers;
        int16_t answer;
    };
    const Case cases[] = {
        {kPeriod, cmdKey, kErrAborted},      // Control-period
        {kEscapeCharacter, 0, kErrAborted},  // Escape
        {kPeriod, 0, 0},                     // a plain period is typing
        {'x', cmdKey, 0},                    // another command key
        {kPeriod, optionKey, 0},             // the period with Option alone
    };
    uint32_t ticks = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.character));
        mainglobals.functions.interrupted = 0;
        post(c.character, c.modifiers);
        post('z', 0);  // an event behind it
        EXPECT_EQ(isabort(ticks), c.answer);
        EXPECT_EQ(mainglobals.functions.interrupted, c.answer ? 1 : 0);
        EXPECT_EQ(HeadlessEventCount(), c.answer ? 0 : 2);  // a cancel drops every waiting event
        FlushEvents(everyEvent);
        ticks += 31;
    }
}

TEST_F(AbortFixture, AsksAtMostEveryThirtyTicks) {
    post(kPeriod, cmdKey);
    EXPECT_EQ(isabort(1000), kErrAborted);
    post(kPeriod, cmdKey);
    EXPECT_EQ(isabort(1010), 0);  // within 30 ticks: not asked, the keystroke waits
    EXPECT_EQ(isabort(1030), 0);
    EXPECT_EQ(HeadlessEventCount(), 1);
    EXPECT_EQ(isabort(1031), kErrAborted);
}

// A call with no tick count (the statement loop's, after each statement) reads the clock only once in
// kAbortClockCalls calls, and at once when the terminal's interrupt key came.
TEST_F(AbortFixture, CallsWithNoTickCountLookOnceInSoMany) {
    KeepState keep(playerown().abortskips);
    playerown().abortskips = 0;
    post(kPeriod, cmdKey);
    for (uint32_t i = 1; i < kAbortClockCalls; i++) ASSERT_EQ(isabort(0), 0) << i;
    EXPECT_EQ(HeadlessEventCount(), 1);
    EXPECT_EQ(isabort(0), kErrAborted);
    EXPECT_EQ(playerown().abortskips, 0u);
    playerown().abortstamp = 0;
    mainglobals.player.interruptkey = 1;
    EXPECT_EQ(isabort(0), kErrAborted);
    EXPECT_EQ(mainglobals.player.interruptkey, 0);
}

// The click check: in the background it stops at once, every call; in front a waiting mouse-down stops
// a command (and stays waiting), looked for at most every 30 ticks and never while a drag goes on.
TEST_F(AbortFixture, AWaitingClickStopsACommandAtMostEveryThirtyTicks) {
    KeepState keep(mainglobals.appshell.inbackground, mainglobals.appshell.curdrag, playerown().clickstamp);
    playerown().clickstamp = 0;
    EXPECT_EQ(isclick(), 0);
    playerown().clickstamp = 0;
    const EventRecord click{mouseDown, 0, TickCount(), Point{40, 40}, 0};
    PostHeadlessEvent(&click);
    EXPECT_EQ(isclick(), kErrAborted);
    EXPECT_EQ(HeadlessEventCount(), 1);
    EXPECT_EQ(isclick(), 0);
    playerown().clickstamp = 0;
    mainglobals.appshell.curdrag = 1;
    EXPECT_EQ(isclick(), 0);
    mainglobals.appshell.curdrag = 0;
    FlushEvents(everyEvent);
    mainglobals.appshell.inbackground = 1;
    EXPECT_EQ(isclick(), kErrAborted);
    EXPECT_EQ(isclick(), kErrAborted);
}

TEST_F(AbortFixture, WithoutInterruptsOnlyTheInterruptFlagIsSet) {
    mainglobals.appshell.allowInterrupts = 0;
    post(kEscapeCharacter, 0);
    EXPECT_EQ(isabort(1000), 0);
    EXPECT_EQ(mainglobals.functions.interrupted, 1);
    EXPECT_EQ(HeadlessEventCount(), 1);
    mainglobals.player.interruptkey = 1;
    FlushEvents(everyEvent);
    mainglobals.functions.interrupted = 0;
    EXPECT_EQ(isabort(1031), 0);
    EXPECT_EQ(mainglobals.functions.interrupted, 1);
    EXPECT_EQ(mainglobals.player.interruptkey, 1);  // still waiting, as a keystroke would
}

TEST_F(AbortFixture, WithOptionHeldTracingGoesOnInsteadOfStopping) {
    holdmodifiers(optionKey);
    mainglobals.functions.traceflags = 0x7E2;  // bits 5 to 9 stay, the others go, bit 0 is set
    post(kPeriod, cmdKey | optionKey);
    EXPECT_EQ(isabort(1000), 0);
    EXPECT_EQ(mainglobals.functions.traceison, 1);
    EXPECT_EQ(mainglobals.functions.traceflags, 0x3E1);
    EXPECT_EQ(HeadlessEventCount(), 0);
}

TEST_F(AbortFixture, TheInterruptKeyOfTheTerminalIsACancel) {
    catchinterruptkey(true);
    std::raise(SIGINT);  // caught: noted for the check, nothing else
    catchinterruptkey(false);
    EXPECT_EQ(mainglobals.player.interruptkey, 1);
    EXPECT_EQ(isabort(1000), kErrAborted);
    EXPECT_EQ(mainglobals.player.interruptkey, 0);
    EXPECT_EQ(isabort(1031), 0);
}

// The start-up table gives the statements and the waits the check: a handler that would loop for two
// seconds, a counting loop of a hundred million passes whose `end repeat` is taken with its body's
// statement, and a wait stop at once on a waiting Control-period with error 48, and the next line runs.
TEST(AbortThroughThePlayer, ACancelStopsARunningHandlerAndAWait) {
    const TempProject project(
        "abort", onecardmanifest("Abort"),
        {{"card.script", "on spin\n  put the ticks + 120 into deadline\n"
                         "  repeat until the ticks > deadline\n  end repeat\n"
                         "  put \"spun\"\nend spin\n"
                         "on tally\n  put 0 into n\n  repeat with i = 1 to 100000000\n    add i to n\n"
                         "  end repeat\n  put \"counted\"\nend tally\n"}});
    ASSERT_TRUE(project.built) << project.error;
    PlayerRun run;
    ASSERT_TRUE(startplayer(project.file));
    std::string out;
    for (const char* line : {"spin", "tally", "wait 2 seconds"}) {
        const EventRecord cancel{keyDown, kPeriod, TickCount(), Point{0, 0}, cmdKey};
        PostHeadlessEvent(&cancel);
        const uint32_t start = TickCount();
        ::testing::internal::CaptureStderr();
        out += "<" + typed(line) + "> ";
        out += ::testing::internal::GetCapturedStderr();
        EXPECT_LT(TickCount() - start, 60u) << line;
    }
    out += typed("put 1 + 1");
    EXPECT_EQ(out, "<> Vedudaz Error Number 48: The script was stopped.\n"
                   "<> Vedudaz Error Number 48: The script was stopped.\n"
                   "<> Vedudaz Error Number 48: The script was stopped.\n2");
}

}  // namespace
