// Control structures end to end: scripts with their output and error.
#include "runtime/interpreter/controlRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/controlRT_testkit.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/valuecoreown.h"
#include "testing/state/keepstate.h"
#include "runtime/objectrefs/cellsRT.h"
#include "testing/script/scriptkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// One script body of "function t": what t answers (its last line returns the global out) and the error.
struct Row {
    // Handed to SCOPED_TRACE in runrows, so a failing expectation names the row it came from.
    const char* what;
    // The script lines are separated by \r, without the "function t" line and its end, which the
    // kit's runbody puts around them. A row made from a std::string borrows its characters, so
    // that string must outlive the runrows call.
    const char* body;
    // 0 when the script must run through. Any other number must come back exactly, and then the
    // value is not compared.
    int16_t error;
    const char* value;
};

// Runs each row in a ControlKit of its own, so globals, queues and handlers of one script cannot
// help or spoil the next. The depths are checked after failing rows too: an error in the middle of
// a loop, switch or try must unwind as cleanly as a normal end.
void runrows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ControlKit ck;
        std::string value;
        EXPECT_EQ(ck.runbody(row.body, &value), row.error);
        if (row.error == 0) {
            EXPECT_EQ(value, row.value);
        }
        // -1 is the depth of an empty queue, since the depth is the index of the innermost open
        // entry. The try depth is a plain count, so it rests at 0.
        EXPECT_EQ(mainglobals.interpreter.repeatdepth, -1);
        EXPECT_EQ(mainglobals.interpreter.switchdepth, -1);
        EXPECT_EQ(interpreterown().trydepth, 0);
    }
}

// A counting loop leaves its variable at the last value a pass used, not one past it: 1 to 3 ends
// with i at 3, and 3 down to 1 with i at 1. When no pass runs the variable is not written at all,
// so i keeps its 7 in "1 to 0". The long sums cross zero: 1 to 1000 adds up to 500500, less 210
// for -20 to -1 gives 500290, and less 465 for -30 to -1 gives 500035.
TEST(ControlRT, RepeatForms) {
    // A loop of zero passes still has to find its end repeat to know where to go on, so "repeat 0"
    // without one is an error even though its body would never run.
    runrows({
        {"forever with exit",
         "put 0 into i\rrepeat forever\rput i + 1 into i\rif i = 3 then exit repeat\rend repeat\r"
         "put i into out",
         0, "3"},
        {"bare repeat", "repeat\rput \"x\" after out\rif out = \"xx\" then exit repeat\rend repeat", 0, "xx"},
        {"n times", "repeat 3 times\rput \"x\" after out\rend repeat", 0, "xxx"},
        {"count without times", "repeat 2\rput \"x\" after out\rend repeat", 0, "xx"},
        {"for is a filler before the count", "repeat for 3 times\rput \"x\" after out\rend repeat", 0, "xxx"},
        {"zero times", "repeat 0 times\rput \"x\" after out\rend repeat\rput \"done\" after out", 0, "done"},
        {"negative count", "repeat -1 times\rend repeat", kErrNegativeCount, ""},
        {"while", "put 0 into i\rrepeat while i < 3\rput i + 1 into i\rput i after out\rend repeat", 0,
         "123"},
        {"until", "put 0 into i\rrepeat until i >= 3\rput i + 1 into i\rput i after out\rend repeat", 0,
         "123"},
        {"while false at once", "repeat while false\rput \"x\" after out\rend repeat", 0, ""},
        {"with up", "repeat with i = 1 to 3\rput i after out\rend repeat\rput \"/\" & i after out", 0,
         "123/3"},
        {"with down", "repeat with i = 3 down to 1\rput i after out\rend repeat\rput \"/\" & i after out", 0,
         "321/1"},
        {"one to zero runs no pass and leaves the variable",
         "put 7 into i\rrepeat with i = 1 to 0\rput \"x\" after out\rend repeat\rput i after out", 0, "7"},
        {"nested loops",
         "repeat with i = 1 to 2\rrepeat with j = 1 to 2\rput i & j & \" \" after out\rend repeat\r"
         "end repeat",
         0, "11 12 21 22 "},
        {"a count and a sum past their trailing zeros and their signs",
         "put 0 into s\rrepeat with i = -20 to 1000\radd i to s\rend repeat\rput s & \"/\" & i into out", 0,
         "500290/1000"},
        {"the same counted down",
         "put 0 into s\rrepeat with i = 1000 down to -30\radd i to s\rend repeat\r"
         "put s & \"/\" & i into out",
         0, "500035/-30"},
        {"with an empty body", "repeat with i = 1 to 3\rend repeat\rput i after out", 0, "3"},
        {"empty lines around the body",
         "repeat with i = 1 to 2\r\rput i after out\r\rend repeat\r\rput \"/\" after out", 0, "12/"},
        {"with without =", "repeat with i 1 to 3\rend repeat", kErrNoEquals, ""},
        {"with without to", "repeat with i = 1 3\rend repeat", kErrChunkBadIndex, ""},
        {"forever with more", "repeat forever now\rend repeat", kErrExpectedEndOfLine, ""},
        {"zero passes and no end repeat", "repeat 0\rput 1 into out", kErrNoMatchingEndRepeat, ""},
        {"end repeat with no loop", "end repeat", kErrMisplacedEnd, ""},
        {"end if alone", "end if", kErrMisplacedEnd, ""},
    });
}

// The container is read again for each pass, and two rows depend on it. With "a,b", the first pass
// appends ",c", so a third pass finds c and the output is abc. With t as both variable and
// container, the first pass overwrites t with "ab", which has no second line, so the loop ends
// after one pass.
TEST(ControlRT, ChunkLoops) {
    // Trailing delimiters and blanks are taken off the container itself, not just ignored: "a,b,"
    // followed by a return reads "a,b" after the loop. Empty chunks between filled ones remain, so
    // a, return, return, b gives three lines with an empty one in the middle.
    runrows({
        {"lines",
         "put \"a\" & return & \"b\" into t\rrepeat for each line l in t\rput \"<\" & l & \">\" after out\r"
         "end repeat",
         0, "<a><b>"},
        {"for is optional",
         "put \"a,b\" into t\rrepeat each item l in t\rput \"<\" & l & \">\" after out\rend repeat", 0,
         "<a><b>"},
        {"a trailing return makes no empty line",
         "put \"a\" & return into t\rrepeat for each line l in t\rput \"<\" & l & \">\" after out\rend "
         "repeat",
         0, "<a>"},
        {"two trailing returns make no empty line either",
         "put \"a\" & return & return into t\rrepeat for each line l in t\rput \"<\" & l & \">\" after out\r"
         "end repeat",
         0, "<a>"},
        {"inner empty lines stay",
         "put \"a\" & return & return & \"b\" into t\rrepeat for each line l in t\rput \"<\" & l & \">\" "
         "after out\r"
         "end repeat",
         0, "<a><><b>"},
        {"blanks only run no pass",
         "put space & tab & return into t\rrepeat for each line l in t\rput \"x\" after out\rend repeat", 0,
         ""},
        {"empty container", "put empty into t\rrepeat for each word w in t\rput \"x\" after out\rend repeat",
         0, ""},
        {"a trailing comma makes no empty item and goes from the container with the blanks after it",
         "put \"a,b,\" & return into t\rrepeat for each item l in t\rput \"<\" & l & \">\" after out\rend "
         "repeat\r"
         "put \"|\" & t after out",
         0, "<a><b>|a,b"},
        {"words skip runs of spaces",
         "put \"  one two   three  \" into t\rrepeat for each word w in t\r"
         "put \"<\" & w & \">\" after out\rend repeat",
         0, "<one><two><three>"},
        {"characters",
         "put \"abc\" into t\rrepeat for each character c in t\rput c & \".\" after out\rend repeat", 0,
         "a.b.c."},
        {"a number is read as its text",
         "put 12 into t\rrepeat for each char c in t\rput \"<\" & c & \">\" after out\rend repeat", 0,
         "<1><2>"},
        {"the body changing the container",
         "put \"a,b\" into t\rrepeat for each item l in t\rput l after out\rif l = \"a\" then put \",c\" "
         "after t\r"
         "end repeat",
         0, "abc"},
        {"the loop variable is its own container",
         "put \"ab\" & return & \"cd\" into t\rrepeat for each line t in t\rput \"<\" & t & \">\" after out\r"
         "end repeat",
         0, "<ab>"},
        {"not a chunk", "put 1 into t\rrepeat for each field f in t\rend repeat", kErrChunkNoType, ""},
        {"without in", "put 1 into t\rrepeat for each line l t\rend repeat", kErrChunkNoOf, ""},
        {"a container that is no variable", "repeat for each line l in nothing\rend repeat",
         kErrNoSuchVariable, ""},
    });
}

// The first line has 40 characters and the second only one, so the same loop variable takes a long
// text and then a short one. Nothing of the long text may show in the second pass.
TEST(ControlRT, LongChunksGoIntoTheVariablesHandle) {
    ControlKit ck;
    std::string value;
    EXPECT_EQ(ck.runbody("put \"0123456789012345678901234567890123456789\" & return & \"z\" into t\r"
                         "repeat for each line l in t\rput l & \"|\" after out\rend repeat",
                         &value),
              0);
    EXPECT_EQ(value, "0123456789012345678901234567890123456789|z|");
}

// Leaving a loop also closes what was opened inside it. After an exit repeat out of a switch, a
// later exit switch must answer that it is outside any switch, and runrows finds the switch depth
// back at -1.
TEST(ControlRT, ExitAndNextRepeat) {
    // The way from exit repeat to its end repeat may pass over a whole switch that never ran, and
    // that switch's end must not be taken for the end of anything open. next repeat goes on with
    // the next value: for 1 to 4 with the even ones skipped the output is 13.
    runrows({
        {"exit repeat inside a switch",
         "repeat with i = 1 to 3\rswitch i\rcase 2\rexit repeat\rend switch\rput i after out\rend repeat\r"
         "put \"/\" & i after out",
         0, "1/2"},
        {"a complete switch between exit repeat and end repeat",
         "repeat 2\rif true then exit repeat\rswitch 1\rcase 1\rend switch\rend repeat\rput \"ok\" after out",
         0, "ok"},
        {"next repeat inside an if",
         "repeat with i = 1 to 4\rif i mod 2 = 0 then\rnext repeat\rend if\rput i after out\rend repeat", 0,
         "13"},
        {"next repeat in a single-line if",
         "repeat with i = 1 to 3\rif i = 2 then next repeat\rput i after out\r"
         "end repeat",
         0, "13"},
        {"exit repeat from an else part",
         "repeat with i = 1 to 5\rif i < 3 then\rput i after out\relse\rexit repeat\rend if\rend repeat", 0,
         "12"},
        {"exit repeat from a switch closes the switch",
         "repeat 1\rswitch 1\rcase 1\rexit repeat\rend switch\rend repeat\rexit switch",
         kErrExitSwitchOutside, ""},
        {"exit repeat with no loop", "exit repeat", kErrExitRepeatOutside, ""},
        {"next repeat with no loop", "next repeat", kErrNextRepeatOutside, ""},
        {"next without repeat", "repeat 1\rnext\rend repeat", kErrNoRepeatAfterNext, ""},
        {"end repeat with atoms after it", "repeat 1\rend repeat now", kErrExpectedEndOfLine, ""},
    });
}

// The layouts differ in where the line ends. Atoms after "then" make a one-line part that needs no
// end if, and a line end right after "then" opens a block that does. An else may stand on the same
// line, on the next one, or start a chain.
TEST(ControlRT, IfForms) {
    // The row with a loop around a block if meets the same statement three times with changing
    // conditions (else, then, else), so what the first run worked out about its parts must hold
    // for the other branch as well, giving aba.
    runrows({
        {"single-line then", "if true then put \"a\" into out", 0, "a"},
        {"single-line then and else", "if false then put \"a\" into out else put \"b\" into out", 0, "b"},
        {"else on its own line", "if 1 = 2 then put \"a\" into out\relse put \"b\" into out", 0, "b"},
        {"block then", "if true then\rput \"a\" after out\rput \"b\" after out\rend if\rput \"c\" after out",
         0, "abc"},
        {"block else",
         "if false then\rput \"a\" after out\relse\rput \"b\" after out\rend if\rput \"c\" after out", 0,
         "bc"},
        {"block then skips else", "if true then\rput \"a\" after out\relse\rput \"b\" after out\rend if", 0,
         "a"},
        {"then on the next line", "if true\rthen put \"a\" into out", 0, "a"},
        {"nested in a block",
         "if true then\rif false then\rput 1 after out\relse\rput 2 after out\rend if\r"
         "put 3 after out\rend if",
         0, "23"},
        {"else if chain",
         "put 2 into x\rif x = 1 then put \"one\" into out\relse if x = 2 then put \"two\" into out\r"
         "else put \"many\" into out",
         0, "two"},
        {"runs again from its compiled form",
         "repeat with i = 1 to 3\rif i = 2 then\rput \"b\" after out\relse\r"
         "put \"a\" after out\rend if\rend repeat",
         0, "aba"},
        {"single-line then repeat",
         "if true then repeat 2\rput \"x\" after out\rend repeat\rput \"y\" after out", 0, "xxy"},
        {"if without then", "if true put 1 into out", kErrNoThen, ""},
        {"block then without end if", "if true then\rput 1 into out", kErrNoEndIf, ""},
        {"end if with more", "if true then\rput 1 into out\rend if now", kErrExpectedEndOfLine, ""},
        {"else inside a block else part", "if true then\rput 1 into out\relse\rput 2 into out\relse\rend if",
         kErrMisplacedElse, ""},
        {"a misplaced else", "else", kErrMisplacedElse, ""},
        {"a condition that is no truth value", "if 5 then put 1 into out", kErrNotTrueOrFalse, ""},
    });
}

// A condition of a word and a whole number is true as its comparison is, for a word holding a small whole
// number (which the evaluator compares in its own steps), a fraction, a number past the small whole
// numbers and a text.
TEST(ControlRT, AConditionOfAWordAndANumberIsItsComparison) {
    // One long script is built so that all values and comparisons run in the same handler, writing
    // a y or an n for each comparison and a bar after each value.
    std::string body;
    // The last value has twenty digits and is larger than 2^64, so it does not fit a 64-bit whole
    // number. 1.5 lies between whole numbers, and it must still compare as less than 2 and as
    // greater than -3.
    for (const char* v : {"1", "2", "-3", "1.5", "99999999999999999999"}) {
        body += std::string("put ") + v + " into x\r";
        // The order of this list is the order of the letters in the expected text. For x = 1 it
        // gives y for < 2, n for >= 2, n for = 2, y for <> 2, y for > -3, n for <= -3, n for is 2
        // and y for is not 2: ynnyynny.
        for (const char* c :
             {"x < 2", "x >= 2", "x = 2", "x <> 2", "x > -3", "x <= -3", "x is 2", "x is not 2"})
            body += std::string("if ") + c + " then put \"y\" after out else put \"n\" after out\r";
        body += "put \"|\" after out\r";
    }
    // A text is tried with = and <> only, and it must answer "not equal" without an error, which
    // adds the final ny.
    body += "put \"abc\" into x\rif x = 2 then put \"y\" after out else put \"n\" after out\r"
            "if x <> 2 then put \"y\" after out else put \"n\" after out";
    runrows({{"each value", body.c_str(), 0, "ynnyynny|nyynynyn|ynnynyny|ynnyynny|nynyynny|ny"}});
}

// Once a case is chosen, the following case lines are passed without being looked at. "switch 2"
// runs the lines of case 2 and of case 3 up to exit switch, giving bc. In the form without an
// expression, "case false" after the chosen case does not stop the run either, so the output is
// 23.
TEST(ControlRT, Switch) {
    // exit switch closes a loop that was opened inside the switch, the mirror of exit repeat
    // closing a switch. With i from 1 to 3 and the exit at 2 the output is 12!, and runrows finds
    // the repeat depth back at -1.
    runrows({
        {"the equal case runs and falls through until exit switch",
         "switch 2\rcase 1\rput \"a\" after out\rcase 2\rput \"b\" after out\rcase 3\rput \"c\" after out\r"
         "exit switch\rcase 4\rput \"d\" after out\rend switch\rput \"!\" after out",
         0, "bc!"},
        {"no equal case continues after end switch",
         "switch 9\rcase 1\rput \"a\" after out\rend switch\rput \"!\" after out", 0, "!"},
        {"fall-through to end switch",
         "switch \"x\"\rcase \"x\"\rput \"a\" after out\rcase \"y\"\r"
         "put \"b\" after out\rend switch",
         0, "ab"},
        {"without an expression the first true case runs",
         "put 5 into x\rswitch\rcase x < 3\rput \"small\" after out\rexit switch\rcase x < 10\r"
         "put \"medium\" after out\rexit switch\rcase true\rput \"large\" after out\rend switch",
         0, "medium"},
        {"without an expression a chosen case falls through",
         "switch\rcase false\rput 1 after out\rcase true\r"
         "put 2 after out\rcase false\rput 3 after out\r"
         "end switch",
         0, "23"},
        {"exit switch from inside a loop in the switch",
         "switch 1\rcase 1\rrepeat with i = 1 to 3\rput i after out\rif i = 2 then exit switch\rend repeat\r"
         "put \"x\" after out\rend switch\rput \"!\" after out",
         0, "12!"},
        {"exit switch from a nested if",
         "switch 1\rcase 1\rif true then\rexit switch\rend if\rput \"x\" after out\r"
         "end switch\rput \"!\" after out",
         0, "!"},
        {"nested switches",
         "switch 1\rcase 1\rswitch 2\rcase 2\rput \"in\" after out\rend switch\r"
         "put \"out\" after out\rend switch",
         0, "inout"},
        {"switch in a loop",
         "repeat with i = 1 to 3\rswitch i\rcase 2\rput \"two\" after out\rexit switch\rcase 3\r"
         "put \"three\" after out\rend switch\rend repeat",
         0, "twothree"},
        {"exit switch with no switch", "exit switch", kErrExitSwitchOutside, ""},
        {"end switch with no switch", "end switch", kErrMisplacedEnd, ""},
        {"a switch with no end", "switch 1\rcase 1\rput 1 into out", kErrNoCaseChain, ""},
        {"a case that is no truth value in a search", "switch\rcase 7\rend switch", kErrNotTrueOrFalse, ""},
        {"switch with more", "switch 1 2\rcase 1\rend switch", kErrExpectedEndOfLine, ""},
    });
}

// The catch destination is written in both outcomes: it gets the error's number, or 0 when the try
// lines end without one. Hence "throw 0" cannot be told from no error and does nothing. A try that
// has no catch drops the error and goes on after end try.
TEST(ControlRT, TryCatchThrow) {
    // Error numbers are 16 bits wide: 65541 is 65536 + 5, so the catch receives 5. Errors raised
    // by the catch lines are no longer covered by their own try, which is why "throw 4" in the
    // inner catch reaches the outer one.
    runrows({
        {"throw 5 caught with 5",
         "try\rthrow 5\rput \"no\" after out\rcatch e\rput \"caught \" & e after out\r"
         "end try\rput \"!\" after out",
         0, "caught 5!"},
        {"no error: the destination gets 0 and the catch lines do not run",
         "try\rput \"a\" after out\rcatch e\rput \"no\" after out\rend try\rput e after out", 0, "a0"},
        {"throw 0 does nothing", "try\rthrow 0\rput \"a\" after out\rcatch e\rput \"no\" after out\rend try",
         0, "a"},
        {"an error of a command (9, not a number)",
         "try\rput 1 + \"a\" into x\rcatch e\rput e after out\rend try", 0, "9"},
        {"try without catch swallows the error", "try\rthrow 7\rend try\rput \"on\" after out", 0, "on"},
        {"the inner catch handles a nested error",
         "try\rtry\rthrow 3\rcatch inner\rput \"in\" & inner after out\rend try\rput \"+\" after out\r"
         "catch outer\rput \"out\" & outer after out\rend try",
         0, "in3+"},
        {"an error in catch lines goes to the outer try",
         "try\rtry\rthrow 3\rcatch inner\rthrow 4\rend try\rcatch outer\rput outer after out\rend try", 0,
         "4"},
        {"return inside try ends the handler", "try\rreturn \"r\"\rcatch e\rend try\rput \"after\" into out",
         0, "r"},
        {"exit repeat inside try leaves the loop",
         "repeat with i = 1 to 3\rtry\rif i = 2 then exit repeat\rcatch e\rend try\rput i after out\rend "
         "repeat",
         0, "1"},
        {"next repeat inside try",
         "repeat with i = 1 to 3\rtry\rif i = 2 then next repeat\rend try\r"
         "put i after out\rend repeat",
         0, "13"},
        {"exit repeat inside catch lines",
         "repeat with i = 1 to 3\rtry\rthrow 9\rcatch e\rexit repeat\rend try\rend repeat\rput \"out\" after "
         "out",
         0, "out"},
        {"an uncaught throw", "throw 12", 12, ""},
        {"a thrown number past 16 bits keeps its low bits",
         "try\rthrow 65541\rcatch e\rput e into out\rend try", 0, "5"},
        {"catch with more", "try\rcatch e now\rend try", kErrExpectedEndOfLine, ""},
        {"try with more", "try now\rend try", kErrExpectedEndOfLine, ""},
        {"a try with no end", "try\rput 1 into out", kErrNoTryLink, ""},
    });
}

// exit, pass and exit to top inside a try reach the handler and its caller as they do elsewhere.
TEST(ControlRT, ControlCodesLeaveATry) {
    ControlKit ck;
    // None of these tries has a catch, the form that swallows an error. The codes for leaving a
    // handler travel by the same return path as errors, so a try that treated them as errors would
    // go on after end try instead of leaving.
    ck.kit().load("on t\rtry\rexit t\rend try\rput 1 into x\rend t\r"
                  "on p\rtry\rpass p\rend try\rend p\r"
                  "on q\rtry\rexit to tolvane\rend try\rend q\r");
    EXPECT_EQ(ck.kit().call("t"), 0);
    // pass sends the message on, and as no other handler takes p, the caller gets the answer that
    // nobody handled it.
    EXPECT_EQ(ck.kit().call("p"), kErrNotHandled);
    // The code comes out to the caller unchanged, since each level above has to see it in order to
    // stop as well.
    EXPECT_EQ(ck.kit().call("q"), kRunExitToTop);
}

// A block that ends while a loop it opened is open.
TEST(ControlRT, ALoopLeftOpen) {
    ControlKit ck;
    ck.kit().load("on t\rrepeat 2\rput 1 into x\rend t\r");
    EXPECT_EQ(ck.kit().call("t"), kErrNoEndRepeat);
    // The loop never met its end repeat, so the end of the handler has to take the entry off the
    // queue.
    EXPECT_EQ(mainglobals.interpreter.repeatdepth, -1);
}

// An error inside a try is not posted, and the try depth is back where it was after the structure, so
// an error after it is posted.
TEST(ControlRT, TryDepthCoversOnlyTheTryLines) {
    ControlKit ck;
    ck.kit().load("on t\rtry\rthrow 3\rcatch e\rend try\rthrow 4\rend t\r");
    EXPECT_EQ(ck.kit().call("t"), 4);
    EXPECT_EQ(interpreterown().trydepth, 0);
    // Counted in characters from the start of the script: "on t" takes 5 with its return, "try" 4,
    // and "throw 3", "catch e" and "end try" 8 each, so "throw 4" begins at 33. An offset of 9
    // would mean that the caught throw had been posted.
    EXPECT_EQ(mainglobals.interpreter.erroroffset, 33);  // the second throw

    // A complete try inside a try leaves the outer one in force: its error is caught, not posted.
    mainglobals.interpreter.erroroffset = -1;
    // The inner end try must lower the depth by one and not to zero. Otherwise "throw 4" would be
    // posted although the outer catch still takes it and puts 4 into f.
    ck.kit().load("on t\rtry\rtry\rthrow 3\rcatch e\rend try\rthrow 4\rcatch f\rend try\rreturn f\rend t\r");
    EXPECT_EQ(ck.kit().call("t"), 0);
    EXPECT_EQ(ck.kit().result(), "4");
    EXPECT_EQ(mainglobals.interpreter.erroroffset, -1);
}

// A one-line then or else part of one command line or return runs in the if's own step: what it
// answers, and an error it meets is posted at its own statement (the first atom of `at` in the script),
// inside a handler it calls as well.
TEST(ControlRT, AOneStatementPartAnswersAndPostsAtItsStatement) {
    struct Case {
        const char* what;
        const char* script;
        const char* call;  // a function call ("f()"), else a command
        // -1 stands for some positive error number, for rows where only the place of the error
        // matters. Other values are compared exactly.
        int16_t error;
        const char* value;  // what the function answers, or the result a command leaves
        // The first occurrence counts, so the text must be long enough to be unique up to there.
        // In the else row "put 1 into" with its return skips the earlier "put 1 into x" of the
        // then part.
        const char* at;     // the text the posted atom begins, null when nothing is posted
    };
    // The failing rows check which statement is blamed. The if begins earlier on the same line, so
    // an error posted at the if itself would give a smaller offset than the one expected. In the
    // last row the error belongs to the throw inside u and not to the line of t that called it.
    const Case kCases[] = {
        {"a then return", "function f\rif true then return 5\rreturn 6\rend f\r", "f()", 0, "5", nullptr},
        {"an else return", "function f\rif false then return 5 else return 7\rend f\r", "f()", 0, "7",
         nullptr},
        {"a skipped then part", "function f\rif 1 > 2 then return 5\rreturn 6\rend f\r", "f()", 0, "6",
         nullptr},
        {"a then command and the line after it",
         "function f\rglobal out\rput empty into out\rif true then put 1 after out\rput 2 after out\r"
         "return out\rend f\r",
         "f()", 0, "12", nullptr},
        {"a failing then return", "function f\rif true then return 1 + \"a\"\rend f\r", "f()", -1, "",
         "return 1"},
        {"a failing else command", "on t\rif false then put 1 into x else put 1 into\rend t\r", nullptr, -1,
         "", "put 1 into\r"},
        {"a handler the then part calls fails",
         "on t\rif true then u\rend t\ron u\rput 1 into x\rthrow 7\rend u\r", nullptr, 7, "", "throw 7"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ControlKit ck;
        // Starts from "nothing posted", so an offset seen below comes from this script. -1 is also
        // what a row with a null `at` expects.
        mainglobals.interpreter.erroroffset = -1;
        ck.kit().load(c.script);
        std::string value;
        // Rows with a call text evaluate it as a function. The others send the command t and leave
        // `value` empty, which does no harm as they all end in an error.
        const int16_t err = c.call ? ck.kit().callfunction(c.call, &value) : ck.kit().call("t");
        if (c.error < 0) {
            EXPECT_GT(err, 0);
        } else {
            EXPECT_EQ(err, c.error);
        }
        if (err == 0) {
            EXPECT_EQ(value, c.value);
        }
        const std::string script = c.script;
        const int64_t at = c.at ? int64_t(script.find(c.at)) : -1;
        EXPECT_EQ(mainglobals.interpreter.erroroffset, at);
        EXPECT_EQ(mainglobals.interpreter.repeatdepth, -1);
    }
}

// A structure sees only its handler's own queue entries.
TEST(ControlRT, AHandlerDoesNotSeeItsCallersLoop) {
    // When inner runs, the repeat queue holds the loop of t. Its end repeat must not continue or
    // close that loop, so it is judged against inner's own part of the queue, which is empty, and
    // is misplaced. The error then ends t as well, with its loop closed.
    ControlKit ck;
    ck.kit().load("on t\rrepeat 2\rinner\rend repeat\rend t\ron inner\rend repeat\rend inner\r");
    EXPECT_EQ(ck.kit().call("t"), kErrMisplacedEnd);
    EXPECT_EQ(mainglobals.interpreter.repeatdepth, -1);
}

// Kept outside the test because the command hook is a plain function and cannot carry a reference
// to a local.
int16_t blocksseen = 0;

// The stand-in commands and "probe", which notes the repeat queue's blocks.
int16_t probingcommand(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    // "probe" is no word the tokenizer knows, so it arrives as atom_unknown. Any other unknown
    // word would count as a probe too, so scripts run with this hook should use none.
    if (atom->id == atom_unknown) {
        blocksseen = interpreterown().repeatblocks;
        return 0;
    }
    return standincommand(context, atom, text, vars);
}

TEST(ControlRT, QueuesGrowAndShrinkInBlocks) {
    ControlKit ck;
    mainglobals.hooks.interp.syscom = probingcommand;
    EXPECT_EQ(interpreterown().repeatblocks, 1);
    EXPECT_EQ(GetHandleSize(interpreterown().repeatque), Size(kQueueBlock * sizeof(RepeatEntry)));
    std::string body;
    // 300 open loops need a second block but not a third. The probe stands in the innermost body,
    // the one point where all 300 are open at once.
    for (int i = 0; i < 300; i++) body += "repeat 1\r";
    body += "probe\r";
    for (int i = 0; i < 300; i++) body += "end repeat\r";
    std::string value;
    EXPECT_EQ(ck.runbody(body, &value), 0);
    EXPECT_EQ(blocksseen, 2);
    EXPECT_EQ(mainglobals.interpreter.repeatdepth, -1);
    // Growing alone is not enough: the closing lines must give the second block back, in the block
    // count and in the size of the handle alike.
    EXPECT_EQ(interpreterown().repeatblocks, 1);
    EXPECT_EQ(GetHandleSize(interpreterown().repeatque), Size(kQueueBlock * sizeof(RepeatEntry)));
}

// Nestings deeper than the 16-bit depths count are refused with the error of a queue that cannot
// grow (a try's with the stack's), and nothing is written outside the queues.
TEST(ControlRT, NestingsPastTheDepthsAreRefused) {
    // The depth is the index of the innermost entry, starting from -1. 32768 nested loops have the
    // indexes 0 to 32767 and just fit 16 bits, and the 32769th would need index 32768, which wraps
    // to a negative number.
    constexpr int kPastDepth = 32769;
    std::string loops, switches;
    for (int i = 0; i < kPastDepth; i++) loops += "repeat 1\r";
    loops += "put 1 into out\r";
    for (int i = 0; i < kPastDepth; i++) loops += "end repeat\r";
    for (int i = 0; i < kPastDepth; i++) switches += "switch 1\rcase 1\r";
    switches += "put 1 into out\r";
    for (int i = 0; i < kPastDepth; i++) switches += "end switch\r";
    // Both scripts fail at their deepest opening line with the queue full, so the depth checks in
    // runrows also show that tens of thousands of open entries are dropped after the refusal.
    runrows({
        {"repeat", loops.c_str(), kErrNoMemory, ""},
        {"switch", switches.c_str(), kErrSwitchQueueFull, ""},
    });

    ControlKit ck;
    ck.kit().load("on t\rtry\rthrow 3\rcatch e\rend try\rend t\r");
    // Set by hand instead of nesting 32767 tries, so a single further try is enough to pass the
    // limit.
    interpreterown().trydepth = INT16_MAX;
    EXPECT_EQ(ck.kit().call("t"), kErrNoStack);
    // The refused try must not have counted itself: neither a wrap to a negative depth nor a
    // decrement for a try that never began.
    EXPECT_EQ(interpreterown().trydepth, INT16_MAX);
    // Nothing in the script undoes a depth that was set from outside, so it is taken back here.
    interpreterown().trydepth = 0;
}

// Linking an if to its end goes one call deeper for each nested if and each else if of a chain: far
// past what the stack holds it answers 50, as running such a nesting does.
TEST(ControlRT, DeepIfNestingsAnswerTheStacksError) {
    // x is 0 and the conditions ask for 1 and 2, so no part of the chain is ever chosen and
    // nothing cuts the chain short. The parts are all one-line ones, so it needs no end if.
    std::string nested, chain = "put 0 into x\rif x = 1 then put 1 into out\r";
    for (int i = 0; i < 100000; i++) nested += "if true then\r";
    nested += "put 1 into out\r";
    for (int i = 0; i < 100000; i++) nested += "end if\r";
    for (int i = 0; i < 100000; i++) chain += "else if x = 2 then put 2 into out\r";
    // The rows must come back with an error and not crash. After that runrows still expects the
    // queue and try depths of an idle interpreter.
    runrows({
        {"nested ifs", nested.c_str(), kErrNoStack, ""},
        {"else if chain", chain.c_str(), kErrNoStack, ""},
    });
}

// The error positions a step posts, as offsets from the first atom.
std::vector<int64_t>* postedat = nullptr;
// The first atom of the tokenized script. Subtracting it turns a posted atom into its index in the
// list, counted in atoms and not in characters.
const Atom* postbase = nullptr;
// Records only while postedat is set, which endrepeatstep does just around the step. Errors posted
// during the setup or the clearing up are dropped.
void loggingposterror(HierSlot*, const Atom* atom, const uint8_t*) {
    if (postedat) postedat->push_back(atom - postbase);
}

// What an end repeat step leaves that anything could see: its answer, where the block goes on, the
// queue's depth, entries and touches, the loop's cells (their bytes, their texts' bytes and touches),
// the posted positions, the error's words and the memory error.
struct EndRepeatOutcome {
    int16_t answer = 0;
    // An atom index, or -1 when the step left no next atom.
    int64_t next = 0;
    int16_t depth = 0, blocks = 0;
    std::vector<uint8_t> entries;
    // Touches are stored as the difference across the step, since the counts before it depend on
    // the setup. They tell a step that writes the same bytes again from one that does not write.
    uint32_t queuetouches = 0;
    std::vector<std::vector<uint8_t>> cells;
    std::vector<uint32_t> celltouches;
    std::vector<int64_t> posted;
    std::vector<std::string> words;
    int16_t paramerror = 0;
    OSErr memerr = noErr;
    // The defaulted comparison takes every member, so a field added here is compared without
    // further work.
    bool operator==(const EndRepeatOutcome&) const = default;
};

// Gives a copy, so the bytes stay usable after the handle is disposed. A nil or stale handle gives
// an empty vector.
std::vector<uint8_t> blockbytes(Handle h) {
    if (!validhandle(h)) return {};
    const uint8_t* p = HandlePtr(h);
    return std::vector<uint8_t>(p, p + GetHandleSize(h));
}

// One random state of the repeat queue and the loop cells, made the same way from the same seed: an
// end repeat line with or without more words, a depth at, above or below the handler's base, a queue
// that may be gone, entries of every kind (forever, counting up or down at or short of their bound, near
// the ends of the counter's range, chunks of lines), and loop variables that are missing, stale, too
// short, read-only, numbers or texts. The step runs as `step` and what it leaves is read back.
EndRepeatOutcome endrepeatstep(uint32_t seed, Atom* atoms, const uint8_t* text, int64_t natoms,
                               int16_t (*step)(BlockState*, Atom*)) {
    // The generator yields the same sequence for the same seed, so two calls that differ only in
    // `step` start from equal states. This holds as long as no draw depends on something the step
    // leaves behind.
    std::mt19937 rng(seed);
    // Draws from 0 to n - 1. n must not be 0.
    auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
    InterpreterState& in = mainglobals.interpreter;
    std::vector<Handle> cells;  // the handles made for this state, disposed at the end
    // Makes a text or a number cell and records it in `cells`. The place in that list is the
    // cell's identity when the outcome is read, so the order of creation matters.
    auto makecell = [&](bool text) {
        Handle h = DebugNewHandle(Size(sizeof(fred)));
        fred c{};
        // One cell in four is a constant, which answers the read-only error when a pass tries to
        // set it.
        c.kind = pick(4) == 0 ? kFredConstant : kFredOwner;
        if (text) {
            const char* kTexts[] = {"a\rbb\rccc", "one\rtwo\r", "", "x"};
            const char* t = kTexts[pick(4)];
            c.type = kFredShortText;
            // The length byte comes first and the characters follow it.
            c.text[0] = uint8_t(std::strlen(t));
            std::memcpy(c.text + 1, t, c.text[0]);
            // One text in three lives in a block of its own instead of inside the cell, so the
            // step also meets variables whose old text has to be dealt with.
            if (pick(3) == 0) {
                c.type = kFredHandText;
                c.texthand = DebugNewHandle(Size(std::strlen(t)));
                // The empty text has no bytes to copy, so the block of length zero is left alone.
                if (*t) std::memcpy(HandlePtr(c.texthand), t, std::strlen(t));
            }
        } else {
            c.type = pick(5) == 0 ? kFredShortText : kFredInteger;
            // From -50 to 49 and drawn apart from the entry's counter, so the variable often
            // disagrees with the counter, as it does after a loop body has changed it.
            longlongtofred(int64_t(pick(100)) - 50, &c);
        }
        std::memcpy(HandlePtr(h), &c, sizeof c);
        cells.push_back(h);
        return h;
    };
    // Of eight draws one gives no handle, one a block that is too short and one a disposed handle.
    // The other five give a proper cell, and one in four of those holds a text.
    auto loopcell = [&]() -> Handle {
        switch (pick(8)) {
        case 0:
            return nilhandle;
        case 1: {
            Handle h = DebugNewHandle(8);  // too short to hold a cell
            // Zeroed because these bytes are compared later and must not depend on what the memory
            // held before.
            std::memset(HandlePtr(h), 0, 8);
            cells.push_back(h);
            return h;
        }
        case 2: {
            // Not recorded in `cells`, since it is already disposed and must not be disposed
            // again. When the entries are read back it shows up as the number 1.
            Handle h = DebugNewHandle(Size(sizeof(fred)));
            DebugDisposeHandle(h);  // stale
            return h;
        }
        default:
            return makecell(pick(4) == 0);
        }
    };

    // From -1, no open loop, to 3, four open loops.
    const int16_t depth = int16_t(int32_t(pick(5)) - 1);
    interpreterown().repeatbase = int16_t(int32_t(pick(5)) - 1);
    // A handler's base is the depth it started from, so it cannot lie above the current depth: a
    // drawn base of 3 with depth 1 becomes 1.
    if (interpreterown().repeatbase > depth) interpreterown().repeatbase = depth;
    // Base and depth being equal means the handler has no loop of its own. This is made more
    // frequent, as it is the case in which end repeat is misplaced.
    if (pick(6) == 0) interpreterown().repeatbase = depth;
    in.repeatdepth = depth;
    // Comes after the depth is set, because the trim goes by it, and before the entries are copied
    // into the queue.
    trimrepeatque();
    for (int16_t i = 0; i <= depth; i++) {
        RepeatEntry e{};
        // Of six forms, 0 is a loop without a count, 1 a loop over chunks and 2 to 5 are counting
        // loops, so the counting pass gets most of the draws.
        const uint32_t form = pick(6);
        e.start = int32_t(pick(uint32_t(natoms)));
        if (form == 0) {
            e.step = 0;
        } else if (form == 1) {
            e.step = 1;
            e.chunk = int16_t(pick(2) ? atom_line : atom_character);
            e.container = makecell(true);
            e.variable = pick(4) ? makecell(true) : loopcell();
            // Up to 11, while the longest container text has 8 characters, so some loops are
            // already past the end of their container.
            e.counter = int64_t(pick(12));
        } else {
            e.step = pick(2) ? 1 : -1;
            // Around 9, 99 and -100 a step of one changes the number of digits, as from 99 to 100.
            // The last two lie next to 2^62 and -2^62, and the small offsets added below carry the
            // values up to and across those borders.
            const int64_t kEdges[] = {0, 1, 9, 10, 99, -100, (int64_t(1) << 62) - 2, -(int64_t(1) << 62) + 2};
            e.lower = kEdges[pick(8)] - int64_t(pick(3));
            e.upper = e.lower + int64_t(pick(4));
            // Up to 4 above the lower bound while the upper one is at most 3 above it, so a
            // counter can be inside, on or beyond its bounds. With lower 9 and upper 10, counters
            // from 9 to 13 occur.
            e.counter = e.lower + int64_t(pick(5));
            e.variable = loopcell();
        }
        // The pointer is taken anew for each entry, because the cells made in between allocate
        // memory and may move the queue's block.
        std::memcpy(HandlePtr(interpreterown().repeatque) + size_t(i) * sizeof(RepeatEntry), &e, sizeof e);
    }
    // Remembered because the interpreter's own field may be set to nil on the next line. The
    // entries are read back through this handle, and it is put back after the step.
    const Handle queue = interpreterown().repeatque;
    if (pick(12) == 0) interpreterown().repeatque = nilhandle;  // no queue at all

    // The statement: "end repeat" (atom 0) or "end repeat now" (atom 3).
    const int64_t at = pick(3) == 0 ? 3 : 0;
    HierSlot slot{};
    // Filled by position, so the values must follow the order of the struct's fields. The atom
    // given near the end is the first one of the following line: 3 for the short statement, 7 for
    // the one with "now".
    BlockState st{&slot,
                  text,
                  atoms,
                  atoms + natoms,
                  nilhandle,
                  nullptr,
                  interpreterown().repeatbase,
                  0,
                  0,
                  0,
                  atoms + (at == 0 ? 3 : 7),
                  nullptr};
    EndRepeatOutcome out;
    // Words from an earlier seed would otherwise be read back as if this step had left them.
    clearerrorwords();
    postedat = &out.posted;
    postbase = atoms;
    std::vector<uint32_t> touchesbefore;
    // Counted after the setup is finished, so only the step's own touches appear in the
    // difference.
    for (Handle h : cells) touchesbefore.push_back(HandleTouches(h));
    const uint32_t queuebefore = HandleTouches(queue);
    (void)GetHandleSize(queue);  // leaves the memory error noErr
    out.answer = step(&st, atoms + at);
    // Read directly after the step, since the memory calls further down set the memory error
    // themselves.
    out.memerr = MemError();
    // `out` is a local, so the logger must not keep a pointer into it once the function returns.
    postedat = nullptr;
    interpreterown().repeatque = queue;
    out.next = st.next ? st.next - atoms : -1;
    out.depth = in.repeatdepth;
    out.blocks = interpreterown().repeatblocks;
    out.queuetouches = HandleTouches(queue) - queuebefore;
    // The entries as bytes, with the cells they name given as their place among the cells made.
    for (int16_t i = 0; i <= depth; i++) {
        RepeatEntry e;
        std::memcpy(&e, HandlePtr(queue) + size_t(i) * sizeof(RepeatEntry), sizeof e);
        for (Handle* h : {&e.variable, &e.container}) {
            auto it = std::find(cells.begin(), cells.end(), *h);
            // 0 is nil, 1 a handle that is not among the cells, and from 2 on the place in `cells`
            // plus 2: the third cell made is stored as 4. A step that swaps two cells or puts a
            // stale handle in place of nil is therefore still noticed.
            h->id = it == cells.end() ? (*h == nilhandle ? 0u : 1u) : uint32_t(it - cells.begin() + 2);
        }
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&e);
        // The loop runs to the depth from before the step, so an entry that the step took off the
        // queue is compared too.
        out.entries.insert(out.entries.end(), p, p + sizeof e);
    }
    for (size_t i = 0; i < cells.size(); i++) {
        std::vector<uint8_t> b = blockbytes(cells[i]);
        out.celltouches.push_back(HandleTouches(cells[i]) - touchesbefore[i]);
        // Only a block of full size can be read as a cell. The short ones are compared by their
        // raw 8 bytes.
        if (b.size() == sizeof(fred)) {
            fred c;
            std::memcpy(&c, b.data(), sizeof c);
            if (validhandle(c.texthand)) {
                std::vector<uint8_t> t = blockbytes(c.texthand);
                // The text's block may be one the step itself made, and no list holds it, so it is
                // disposed here once its bytes are copied. Its id becomes 1, since the real one
                // differs between the two runs, and the text is appended to the cell's bytes.
                DebugDisposeHandle(c.texthand);
                c.texthand.id = 1;
                std::memcpy(b.data(), &c, sizeof c);
                b.insert(b.end(), t.begin(), t.end());
            }
        }
        out.cells.push_back(b);
        DebugDisposeHandle(cells[i]);
    }
    for (auto& w : mainglobals.appshell.paramtext)
        out.words.emplace_back(reinterpret_cast<char*>(w + 1), w[0]);
    out.paramerror = valuecoreown().paramerror;
    // Leaves an idle interpreter for the next call: no loops, no base, and a queue trimmed to the
    // empty depth. The trim has to follow the depth.
    in.repeatdepth = -1;
    interpreterown().repeatbase = -1;
    trimrepeatque();
    return out;
}

// end repeat's own steps for a counting pass answer as the walk that takes every case: for random
// queues, entries and loop cells, both leave everything alike.
TEST(ControlRT, EndRepeatStepsAnswerAsTheWalk) {
    ControlKit ck;
    // Set after the kit is built, so that errors the step posts reach the logger for the
    // comparison.
    mainglobals.hooks.interp.posterror = loggingposterror;
    Handle script = ScriptKit::maketext("end repeat\rend repeat now\rput 1 into x\r");
    Handle list = nilhandle;
    // An assertion and not an expectation, because everything below reads the atom list.
    ASSERT_EQ(tokenize(script, &list), 0);
    Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
    int64_t natoms = 0;
    while (atoms[natoms].id != atom_endofhand) natoms++;
    int32_t passes = 0, errors = 0;
    for (uint32_t seed = 1; seed <= 6000; seed++) {
        // Both calls get the same seed and differ only in the function, and each builds and clears
        // its own state, so the first cannot influence the second.
        const EndRepeatOutcome fast = endrepeatstep(seed, atoms, HandlePtr(script), natoms, endrepeat);
        const EndRepeatOutcome walk = endrepeatstep(seed, atoms, HandlePtr(script), natoms, endrepeatwalk);
        // Stops at the first difference and prints the seed, which is enough to build the same
        // state again.
        ASSERT_TRUE(fast == walk) << "seed " << seed << ": answers " << fast.answer << " and " << walk.answer;
        // Counts steps that answered 0 with a loop still open, while the next line counts those
        // that answered an error.
        passes += fast.answer == 0 && fast.depth >= 0;
        errors += fast.answer > 0;
    }
    // Two functions that refuse every state would agree as well. These floors make sure that the
    // random states reach enough passes and enough errors for the agreement to mean something.
    EXPECT_GT(passes, 1000);
    EXPECT_GT(errors, 300);
    DebugDisposeHandle(list);
    DebugDisposeHandle(script);
}

// An end repeat line that stops its loop (an error, or the last pass) starts without the words an
// earlier statement left, as every statement does; only a pass that goes on leaves them to the loop's
// first statement, which clears them before anything reads them.
TEST(ControlRT, AnEndRepeatThatStopsShowsNoWordsLeftBeforeIt) {
    ControlKit ck;
    InterpreterState& in = mainglobals.interpreter;
    Handle script = ScriptKit::maketext("end repeat\r");
    Handle list = nilhandle;
    ASSERT_EQ(tokenize(script, &list), 0);
    Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
    const uint8_t* text = HandlePtr(script);
    struct Case {
        const char* what;
        uint16_t kind;    // the counter cell's
        int64_t counter;  // of a loop from 1 to 3
        int16_t answer;
    };
    // The first loop stands at 1 of 3 and would go on, but the counter cannot be written. The
    // second is already at its upper bound 3, so the line ends the loop with no error.
    const Case kCases[] = {{"a read-only counter", kFredConstant, 1, kErrReadOnly},
                           {"the last pass", kFredBound, 3, 0}};
    for (const Case& c : kCases) {
        in.repeatdepth = 0;
        // Base -1 with depth 0 makes the one entry a loop of the running handler, so end repeat is
        // not misplaced.
        interpreterown().repeatbase = -1;
        trimrepeatque();
        Handle cell = DebugNewHandle(Size(sizeof(fred)));
        fred f{};
        longlongtofred(c.counter, &f);
        f.kind = c.kind;
        f.target = cell;
        std::memcpy(HandlePtr(cell), &f, sizeof f);
        RepeatEntry e{};
        e.step = 1;
        e.lower = 1;
        e.upper = 3;
        e.counter = c.counter;
        e.variable = cell;
        // The entry at depth 0 is the first in the queue, so it is copied to the start of the
        // block.
        std::memcpy(HandlePtr(interpreterown().repeatque), &e, sizeof e);
        // Words an earlier statement left, of the very error the line may answer.
        errorword(kErrReadOnly, atoms, text);
        HierSlot slot{};
        // The block is just the one line: end, repeat and return are atoms 0 to 2, and atom 3 is
        // where it stops.
        BlockState st{&slot, text, atoms, atoms + 3, nilhandle, nullptr, -1, 0, 0, 0, atoms + 3, nullptr};
        EXPECT_EQ(endrepeat(&st, atoms), c.answer) << c.what;
        // Holds for the read-only case as well: the line answers that same error, yet the words
        // put there beforehand must not be shown as belonging to it.
        EXPECT_FALSE(errorwordsfor(kErrReadOnly)) << c.what;
        DebugDisposeHandle(cell);
        // The error case can leave the entry on the queue, so the depth is reset by hand before
        // the next case and before the kit goes.
        in.repeatdepth = -1;
        trimrepeatque();
    }
    clearerrorwords();
    DebugDisposeHandle(list);
    DebugDisposeHandle(script);
}

// Fitting both queues answers as their two trims: random depths, block counts and handles (valid, of
// the size their blocks take, emptied or nil) fitted once by fitbothqueues and once by the trims leave
// the same block counts, the same handles and the same sizes.
TEST(ControlRT, FittingBothQueuesAnswersAsTheTrims) {
    ControlKit ck;
    InterpreterState& in = mainglobals.interpreter;
    InterpreterOwn& own = interpreterown();
    // Taken before the rounds overwrite these fields with handles and counts of their own, among
    // them handles that are disposed again at the end of a round.
    KeepState keep(own.repeatque, own.switchque, in.repeatdepth, own.repeatblocks, in.switchdepth,
                   own.switchblocks);
    // A fixed seed, so a round that fails does so again in the next run.
    std::mt19937 rng(20261228);
    struct Queue {
        int16_t depth, blocks;
        uint32_t form;  // 0 valid, 1 emptied, 2 nil
    };
    auto draw = [&] {
        // Depths are indexes, so 255 is the 256th entry and 256 the 257th. The values lie on both
        // sides of 256 and 512, with the empty queue and a few in between.
        const int16_t depths[] = {-1, 0, 1, 254, 255, 256, 300, 511, 512, 700};
        // The block count is drawn without regard to the depth, so a queue may have too many
        // blocks, too few, or a count of 0 with 701 entries claimed.
        return Queue{depths[rng() % std::size(depths)], int16_t(rng() % 4), uint32_t(rng() % 3)};
    };
    auto make = [](const Queue& q, Size entry) {
        if (q.form == 2) return nilhandle;
        // A block count of 0 still gets a handle of one block, so the count and the real size
        // disagree there.
        Handle h = DebugNewHandle(Size(q.blocks < 1 ? 1 : q.blocks) * kQueueBlock * entry);
        if (q.form == 1) EmptyHandle(h);
        return h;
    };
    // The handle values differ between the two ways, so what is compared is whether the handle is
    // still the one made, whether it is valid, and its size.
    auto look = [](Handle h, Handle made) {
        return std::to_string(h == made) + "/" + std::to_string(validhandle(h)) + "/" +
               std::to_string(GetHandleSize(h));
    };
    for (int32_t round = 0; round < 400; round++) {
        const Queue r = draw(), s = draw();
        std::string answers[2];
        // Way 0 is the single fit and way 1 the two trims. Each gets new handles from the same
        // draw, as the first call may already have resized or refilled its own.
        for (int32_t way = 0; way < 2; way++) {
            const Handle rq = make(r, Size(sizeof(RepeatEntry))), sq = make(s, Size(sizeof(SwitchEntry)));
            own.repeatque = rq;
            own.switchque = sq;
            in.repeatdepth = r.depth;
            own.repeatblocks = r.blocks;
            in.switchdepth = s.depth;
            own.switchblocks = s.blocks;
            if (way == 0) {
                fitbothqueues();
            } else {
                trimrepeatque();
                trimswitchque();
            }
            answers[way] = std::to_string(own.repeatblocks) + "," + std::to_string(own.switchblocks) + "," +
                           look(own.repeatque, rq) + "," + look(own.switchque, sq);
            // A nil handle has nothing to dispose, so only live ones are.
            if (HandleIsLive(rq)) DisposeHandle(rq);
            if (HandleIsLive(sq)) DisposeHandle(sq);
        }
        EXPECT_EQ(answers[0], answers[1]) << r.depth << " " << r.blocks << " " << r.form << " / " << s.depth
                                          << " " << s.blocks << " " << s.form;
    }
}

}  // namespace
