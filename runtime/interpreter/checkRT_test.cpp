// Checking a script without running it: a table of scripts with the first error each answers and its
// line, the order of the text across handlers of both kinds, and a check that leaves the interpreter as
// it found it.
#include "runtime/interpreter/checkRT.h"

#include "runtime/interpreter/controlRT_testkit.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// LF as the script's CR.
std::string scripttext(std::string s) {
    // One byte is swapped for one byte, so an offset found in the script as written here also
    // holds in the text that is checked.
    for (char& c : s)
        if (c == '\n') c = '\r';
    return s;
}

// Two results are kept apart: the return value of checkscript tells only whether the check could
// run and must be 0 here, while an error in the script comes back in the ScriptCheck. That struct
// holds plain numbers and nothing that points into the text, so the handle can be disposed before
// it is returned.
ScriptCheck checked(const std::string& script) {
    Handle h = tvhandles::hand(scripttext(script));
    ScriptCheck check;
    EXPECT_EQ(checkscript(h, int32_t(GetHandleSize(h)), &check), 0);
    DisposeHandle(h);
    return check;
}

struct Case {
    const char* what;
    const char* script;
    int16_t error;
    int32_t line;
};

const Case kCases[] = {
    {"a good script",
     "on mouseUp\n  if x then\n    put 1 into y\n  else put 2 into y\n  repeat with i = 1 to 3\n"
     "    if i > 1 then next repeat\n  end repeat\n  switch y\n  case 1\n    put 3 into y\n  end switch\n"
     "  try\n    frobnicate\n  catch e\n  end try\nend mouseUp\nfunction f a\n  return a\nend f\n",
     0, 0},
    {"no end if: found where the handler's block ran out",
     "on mouseUp\n  if x then\n    put 1 into y\nend mouseUp\n", kErrNoEndIf, 4},
    {"an if without then", "on mouseUp\n  if x\n    put 1 into y\n  end if\nend mouseUp\n", kErrNoThen, 2},
    {"an else in an else part",
     "on mouseUp\n  if x then\n    put 1 into y\n  else\n    put 2 into y\n  else\n  end if\nend mouseUp\n",
     kErrMisplacedElse, 6},
    {"more words after end if", "on mouseUp\n  if x then\n    put 1 into y\n  end if y\nend mouseUp\n",
     kErrExpectedEndOfLine, 4},
    {"no end repeat", "on mouseUp\n  put 0 into y\n  repeat 3 times\n    add 1 to y\nend mouseUp\n",
     kErrNoMatchingEndRepeat, 3},
    {"an end repeat that closes no loop", "on mouseUp\n  put 0 into y\n  end repeat\nend mouseUp\n",
     kErrMisplacedEnd, 3},
    {"an else no if takes", "on mouseUp\n  if x then put 1 into y\n  put 2 into y\n  else\nend mouseUp\n",
     kErrMisplacedElse, 4},
    {"an end if no if takes",
     "on mouseUp\n  if x then\n    if y then put 1 into y\n  end if\n  end if\nend mouseUp\n",
     kErrMisplacedEnd, 5},
    {"no end switch", "on mouseUp\n  switch y\n  case 1\n    put 2 into y\nend mouseUp\n", kErrNoCaseChain,
     2},
    {"no end try", "on mouseUp\n  try\n    put 2 into y\nend mouseUp\n", kErrNoTryLink, 2},
    {"an end naming another handler", "on mouseUp\n  put 1 into y\nend mouseDown\n", kErrNoEndLine, 1},
    {"no end at all, a handler after it", "on mouseUp\n  put 1 into y\non mouseDown\nend mouseDown\n",
     kErrNoEndLine, 1},
    // A command reads its own words as it runs: its forms are not the check's, and nothing is run.
    {"bad put forms", "on mouseUp\n  put 1 intoo y\n  put\n  put 1 into\nend mouseUp\n", 0, 0},
    {"a bad put form in an if with no end",
     "on mouseUp\n  if x then\n    put 1 intoo y\n  else\n    put\nend mouseUp\n", kErrNoEndIf, 6},
    {"lines counted past comments and continued lines",
     "-- a comment\n\non mouseUp\n  put 1 + ¬\n    2 into y -- if\n  repeat\nend mouseUp\n",
     kErrNoMatchingEndRepeat, 6},
    {"the first error in the text, a function before a command handler",
     "function f\n  if x then\n    return 1\nend f\non mouseUp\n  repeat\nend mouseUp\n", kErrNoEndIf, 4},
    {"the first error in the text, inside a handler",
     "on mouseUp\n  end repeat\n  if x\n  end if\nend mouseUp\n", kErrMisplacedEnd, 2},
    {"a second handler's error", "on a\n  put 1 into y\nend a\n\non b\n  try\nend b\n", kErrNoTryLink, 6},
};

TEST(Check, TheFirstErrorOfEachScriptAndItsLine) {
    ControlKit ck;
    for (const Case& c : kCases) {
        std::string script = c.script;
        // "¬" as the system's own continuation character.
        for (size_t at; (at = script.find("¬")) != std::string::npos;) script.replace(at, 2, "\xC2");
        // Must follow the replacement, which makes two bytes one and so shifts the offsets behind
        // it.
        const ScriptCheck check = checked(script);
        EXPECT_EQ(check.error, c.error) << c.what;
        EXPECT_EQ(check.line, c.line) << c.what;
        // The table gives no offsets, so a row shows only that an error has a place and that a
        // good script keeps the starting -1.
        if (c.error) {
            EXPECT_GE(check.offset, 0) << c.what;
        } else {
            EXPECT_EQ(check.offset, -1) << c.what;
        }
    }
}

// The handler bears the name of a built-in command, because that is what makes the lexer write to
// the handler flags that checkscript copies beforehand and puts back.
TEST(Check, TheOffsetIsTheWordsAndTheLexersFlagsStay) {
    ControlKit ck;
    const std::string script = "on beep\n  put 1 into y\n  end repeat\nend beep\n";
    const uint8_t before = interpreterown().comhandlerflags[atom_beep - atom_firstcommand];
    // The check compiles against a list of its own and drops that list's forms at the end, so the
    // count must come out unchanged.
    const size_t forms = interpreterown().compiled.size();
    const ScriptCheck check = checked(script);
    EXPECT_EQ(check.error, kErrMisplacedEnd);
    EXPECT_EQ(check.offset, int32_t(script.find("end repeat")));
    EXPECT_EQ(interpreterown().comhandlerflags[atom_beep - atom_firstcommand], before);
    EXPECT_EQ(interpreterown().compiled.size(), forms);
}

TEST(Check, AnEmptyTextOrOneWithoutHandlersHasNoError) {
    ControlKit ck;
    EXPECT_EQ(checked("").error, 0);
    // Only the bodies of handlers are compiled, so a stray "end repeat" outside one is not
    // reported.
    EXPECT_EQ(checked("if x then\nend repeat\n").error, 0);
}

}  // namespace
