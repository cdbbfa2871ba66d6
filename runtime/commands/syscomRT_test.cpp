// The command dispatcher: which handler a word reaches, message words, unknown words and error posting.
#include "runtime/commands/comRT_testkit.h"
#include "runtime/commands/formsRT.h"
#include "runtime/interpreter/controlRT_testkit.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/types/atomids.h"

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using comkit::CommandTest;
using comkit::posted;

TEST_F(CommandTest, StatementsAnswerByTheKindOfTheirWord) {
    // The shell's card change stands aside, so that the answer is what go passes on from it.
    struct NoCardChange : PendingWindowCommands {
        int16_t gotowindow(CardForm*) override { return kErrNotHandled; }
    } windows;
    KeepState keep(mainglobals.seams.windowcommand);
    mainglobals.seams.windowcommand = &windows;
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
        {"show movie controllers", 0},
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
    startupkit::install({"initqueues", "commandtable", "functiontable", "interphooks"});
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
    dropcontrolstate();
}

// The statement executor runs a command line's handler from the dispatcher's own table: every word of
// the command range finds there the handler the dispatcher gives it.
TEST_F(CommandTest, TheExecutorsTableIsTheDispatchers) {
    const CommandProc* table = commandprocs();
    for (int32_t id = atom_firstcommand; id <= atom_lastcommand; id++)
        ASSERT_EQ(table[id - atom_firstcommand], commandproc(id)) << commandname(id);
    EXPECT_EQ(mainglobals.hooks.interp.commandprocs, table);
}

// A word whose handler another library implements answers that its command is not available yet, naming
// it, until that library's rows are merged; a merged row then takes its place, and a row outside the
// command range is refused.
TEST_F(CommandTest, AWordOfALibraryNotLinkedIsNotAvailableUntilItsRowIsMerged) {
    initcommandtable();
    EXPECT_EQ(kit.call("write \"x\" to file \"y\""), kErrNotBuiltYet);
    EXPECT_EQ(kit.call("set the itemDelimiter to \",\""), kErrNotBuiltYet);
    const CommandRow rows[] = {{atom_write, comothers, "comothers"}};
    EXPECT_EQ(mergecommands(rows), 0);
    EXPECT_EQ(commandproc(atom_write), comothers);
    EXPECT_EQ(kit.call("write \"x\" to file \"y\""), 0);
    const CommandRow outside[] = {{atom_pick, comothers, "comothers"}};
    EXPECT_EQ(mergecommands(outside), kErrBadParameter);
    EXPECT_NE(commandproc(atom_pick), comothers);
    startupkit::install({"commandtable"});
    EXPECT_NE(commandproc(atom_write), comothers);
    dropcontrolstate();
}

// A command's form that another library carries out (open movie, delete file, new calendar, new
// invisible project ...) answers that its command is not available yet, naming the command, until that
// library's form rows are merged; a merged row then runs on the form's word, and a row for a pair that is
// no form is refused.
TEST_F(CommandTest, AFormOfALibraryNotLinkedIsNotAvailableUntilItsRowIsMerged) {
    initformtable();
    const char* lines[] = {"open movie \"x\"",
                           "close sound \"x\"",
                           "play film \"x\"",
                           "delete the alarms of event 1",
                           "new invisible project \"p\"",
                           "new folder \"f\""};
    for (const char* line : lines) {
        EXPECT_EQ(kit.call(line), kErrNotBuiltYet) << line;
        const std::string word = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_NE(kit.result().find("\"" + word + "\""), std::string::npos) << kit.result();
    }
    static int32_t seen[2];  // the ids of the form's word and the word before it, as the handler saw them
    const FormRow rows[] = {{{atom_new, atom_project},
                             [](HierSlot*, Atom* word, const uint8_t*, Handle) {
                                 seen[0] = word->id;
                                 seen[1] = word[-1].id;
                                 return int16_t(0);
                             },
                             "seen"}};
    EXPECT_EQ(mergeforms(rows), 0);
    EXPECT_EQ(kit.call("new invisible project \"p\""), 0);
    EXPECT_EQ(seen[0], atom_project);
    EXPECT_EQ(seen[1], atom_invisible);
    const FormRow noform[] = {{{atom_open, atom_card}, rows[0].proc, "seen"}};
    EXPECT_EQ(mergeforms(noform), kErrBadParameter);
    EXPECT_EQ(formproc(atom_open, atom_card), nullptr);
    startupkit::install({"commandtable"});
    EXPECT_NE(formproc(atom_new, atom_project), rows[0].proc);
    dropcontrolstate();
}

// Loops of random shapes around command lines answer alike whether the executor runs each line's
// handler from the table or hands the line to the dispatcher: their values, answers, posted positions
// and error words. The lines add, subtract, multiply, divide and put into the loop's variable and
// others, fail (an unknown word, words after the line's end, a division by zero, a read-only
// constant), reach message words and a handler the script defines for one of the commands.
TEST_F(CommandTest, CommandLinesInLoopsAnswerAsTheDispatcher) {
    startupkit::install({"initqueues", "commandtable", "functiontable", "interphooks"});
    mainglobals.hooks.interp.posterror = [](HierSlot*, const Atom* atom, const uint8_t*) {
        posted.push_back({atom->id, atom->offset});
    };
    std::mt19937 rng(20261228);
    auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
    const char* const kLines[] = {
        "add i to x",       "add 2 to x",           "subtract i from x",       "multiply x by 2",
        "divide x by 3",    "put i * 2 + 1 into y", "put x & \",\" after out", "put i into x",
        "put 10 into i",    "add 1 to i",           "put \"w\" into i",        "mouseUp",
        "put 1 into x y",   "frobnicate",           "divide x by 0",           "add 1 to c",
        "put empty into i", "subtract 1 from i",
    };
    std::function<std::string(int)> block = [&](int depth) {
        std::string b;
        for (uint32_t k = 0, lines = 1 + pick(4); k < lines; k++) {
            const uint32_t r = pick(10);
            if (r < 5) {
                b += std::string(kLines[pick(std::size(kLines))]) + "\r";
            } else if (r == 5 && depth > 0) {
                b += pick(2) ? "if x > 5 then exit repeat\r" : "if x mod 2 = 0 then next repeat\r";
            } else if (r < 9 && depth < 3) {
                // A while or until loop counts its own passes in a variable of its depth that no other line
                // writes.
                const char* const kHeads[] = {"repeat with i = 1 to 4\r",
                                              "repeat with i = 3 down to -1\r",
                                              "repeat 3 times\r",
                                              "put 0 into k\rrepeat while k < 4\rput k + 1 into k\r",
                                              "put 0 into k\rrepeat until k > 2\rput k + 1 into k\r",
                                              "repeat for each line i in rows\r",
                                              "repeat with j = 2 to 3\r",
                                              "repeat with i = 1 to 0\r"};
                std::string head = kHeads[pick(std::size(kHeads))];
                for (size_t at = head.find('k'); at != std::string::npos; at = head.find('k', at + 2))
                    head.insert(at + 1, std::to_string(depth));
                b += head + block(depth + 1) + "end repeat\r";
            } else {
                b += "put i & \":\" & x after out\r";
            }
        }
        return b;
    };
    int32_t failed = 0, ran = 0;
    for (int round = 0; round < 400; round++) {
        std::string script =
            "on t\rglobal out, i, x, y\rconstant local c is 1\rput 1 into x\rput empty into out\r"
            "put empty into i\rput empty into y\r"
            "put \"p\" & return & \"q\" into rows\r" +
            block(0) + "end t\r";
        if (pick(4) == 0) script += "on add\rput \"+\" after out\rend add\r";
        struct Answer {
            int16_t answer;
            std::string out, i, x, y, result;
            std::vector<std::pair<int32_t, int32_t>> at;
            std::vector<std::string> words;
            bool operator==(const Answer&) const = default;
        } answers[2];
        for (int way = 0; way < 2; way++) {
            mainglobals.hooks.interp.commandprocs = way == 0 ? commandprocs() : nullptr;
            posted.clear();
            kit.load(script);
            Answer& a = answers[way];
            a.answer = kit.call("t");
            for (const char* name : {"out", "i", "x", "y"})
                (name[0] == 'o'   ? a.out
                 : name[0] == 'i' ? a.i
                 : name[0] == 'x' ? a.x
                                  : a.y) = kit.global(name);
            a.result = kit.result();
            for (const comkit::Posted& p : posted) a.at.emplace_back(p.atomid, p.offset);
            for (auto& w : mainglobals.appshell.paramtext)
                a.words.emplace_back(reinterpret_cast<const char*>(w + 1), w[0]);
            EXPECT_EQ(mainglobals.interpreter.repeatdepth, -1);
        }
        ASSERT_TRUE(answers[0] == answers[1])
            << script << "answers " << answers[0].answer << " and " << answers[1].answer;
        (answers[0].answer > 0 ? failed : ran)++;
    }
    EXPECT_GT(failed, 40);
    EXPECT_GT(ran, 40);
    dropcontrolstate();
}
