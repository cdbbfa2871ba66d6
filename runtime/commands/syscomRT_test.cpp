// The command dispatcher: which handler a word reaches, message words, unknown words and error posting.
#include "runtime/commands/comRT_testkit.h"
#include "runtime/types/atomids.h"

using comkit::CommandTest;
using comkit::posted;

TEST_F(CommandTest, StatementsAnswerByTheKindOfTheirWord) {
    struct Case {
        const char* statement;
        int16_t answer;
    } cases[] = {
        {"mouseUp", 0},
        {"openCard", 0},
        {"idle", 0},
        {"quitTolvane", 0},
        {"mouseWheel", kErrNotHandled},
        {"mouseGesture", kErrNotHandled},
        {"dial 5551234", kErrNotBuiltYet},
        {"frobnicate", 1},
        {"itemDelimiter", 1},
        {"length", 1},
        {"go to card 2", -1000},
    };
    for (const Case& c : cases) {
        posted.clear();
        EXPECT_EQ(kit.call(c.statement), c.answer) << c.statement;
        // Only a positive answer is posted, once, at the command word.
        ASSERT_EQ(posted.size(), c.answer > 0 ? 1u : 0u) << c.statement;
        if (c.answer > 0) {
            EXPECT_EQ(posted[0].offset, 0) << c.statement;
        }
    }
}

TEST_F(CommandTest, SynonymsAndWordsBeyondTheRangeReachTheirHandlers) {
    EXPECT_STREQ(commandname(atom_trace), "comtrace");
    EXPECT_EQ(commandproc(atom_debug), commandproc(atom_load));
    EXPECT_STREQ(commandname(atom_pick), "compick");
    EXPECT_STREQ(commandname(atom_bkgndtask), "combackgroundTask");
    EXPECT_EQ(commandproc(atom_putmessage), computmsg);
    EXPECT_EQ(commandproc(atom_appleevent), commandproc(atom_ae));
    EXPECT_EQ(commandproc(atom_multiply), comarith);
    EXPECT_EQ(commandproc(atom_mouseup), comothers);
    EXPECT_EQ(kit.call("pick"), 0);  // beyond the range, it still reaches its own handler
}

TEST_F(CommandTest, AHandlerErrorIsPostedOnceWithItsOwnNumber) {
    // The second statement takes its handler from the table kept by the first.
    EXPECT_EQ(kit.call("put 1 into x"), 0);
    EXPECT_EQ(kit.call("put 2 into x"), 0);
    EXPECT_EQ(kit.var("x"), "2");
    posted.clear();
    EXPECT_EQ(kit.call("put 1 into x y"), kErrExpectedEndOfLine);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].atomid, atom_put);
}

// Inside a handler, with the control structures and the interpreter's own error posting: the commands
// run in loops, and a failing statement's position is its command word in the handler's script.
TEST_F(CommandTest, CommandsInsideHandlersAndTheErrorPosition) {
    startupkit::install({"initqueues", "interphooks"});
    mainglobals.interpreter.erroroffset = -1;
    const std::string script =
        "on t\r  global n\r  put 0 into n\r  repeat 4 times\r    add 2 to n\r  end repeat\r"
        "  if n is 8 then multiply n by 3\rend t\r"
        "on bad\r  put 1 into n\r  put 2 into n extra\rend bad\r";
    kit.load(script);
    EXPECT_EQ(kit.call("t"), 0);
    EXPECT_EQ(kit.global("n"), "24");
    EXPECT_EQ(kit.call("bad"), kErrExpectedEndOfLine);
    EXPECT_EQ(mainglobals.interpreter.erroroffset, int32_t(script.find("put 2 into n extra")));
    for (Handle* h : {&mainglobals.interpreter.repeatque, &mainglobals.interpreter.switchque,
                      &mainglobals.interpreter.errorobject})
        if (HandleIsLive(*h)) DebugDisposeHandle(*h);
    mainglobals.interpreter.repeatque = mainglobals.interpreter.switchque =
        mainglobals.interpreter.errorobject = nilhandle;
    mainglobals.interpreter.repeatblocks = mainglobals.interpreter.switchblocks = 0;
    mainglobals.interpreter.erroroffset = -1;
}
