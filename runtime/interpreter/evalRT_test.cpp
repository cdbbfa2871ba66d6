// The expression evaluator over lines lexed by the real lexer: values and errors of a table of
// expressions, bare words, literal caching, the operand stack's limit and the hooks the player installs.
#include "runtime/interpreter/evalRT.h"

#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/interpreter/evalRT_testkit.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_read.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using evalkit::evaluate;
using evalkit::Line;
using evalkit::Vars;

class Eval : public ::testing::Test {
  protected:
    void SetUp() override { evalkit::evalup(); }
    void TearDown() override {
        EXPECT_EQ(mainglobals.interpreter.exprdepth, -1) << "the operand stack was left in use";
        evalkit::evaldown();
    }
};

struct Case {
    const char* source;
    int16_t err;
    const char* value;
};

TEST_F(Eval, ExpressionsGiveTheirValuesOrErrors) {
    Vars vars;
    vars.set("y", "5");
    vars.set("t", "one,two");
    const Case cases[] = {
        // precedence and associativity
        {"2 ^ 3 ^ 2", 0, "512"},
        {"10 - 4 - 3", 0, "3"},
        {"2 + 3 * 4", 0, "14"},
        {"(2 + 3) * 4", 0, "20"},
        {"\"a\" & 1 + 2", 0, "a3"},
        {"1 < 2 = true", 0, "true"},
        {"2 * 3 ^ 2", 0, "18"},
        {"1 + 2 & 3 * 4", 0, "312"},
        {"\"a\" && \"b\" & \"c\"", 0, "a bc"},
        {"1 && 2", 0, "1 2"},
        {"1 & 2 + 0", 0, "12"},
        {"true or false and false", 0, "true"},
        // bracketed operands, which make no row: the first operator's pair, then the operators after it
        {"(1) + (2) * (3)", 0, "7"},
        {"(2) * (3) + (1)", 0, "7"},
        {"(10) - (4) - (3)", 0, "3"},
        {"(2) ^ (3) ^ (2)", 0, "512"},
        {"(1) < (2) = true", 0, "true"},
        // unary operators bind tighter than every binary one
        {"- 2 ^ 2", 0, "4"},
        {"not true = false", 0, "true"},
        {"- 0", 0, "0"},
        {"- - 3", 0, "3"},
        {"- \"abc\"", 9, ""},
        {"not 1", 15, ""},
        // arithmetic
        {"7 / 2", 0, "3.5"},
        {"7 div 2", 0, "3"},
        {"-7 div 2", 0, "-4"},
        {"7 mod 3", 0, "1"},
        {"\"\" + 1", 0, "1"},
        {"y * 2 + 1", 0, "11"},
        {"\"x\" + 1", 9, ""},
        {"true + 1", 13, ""},
        {"\"x\" + (1)", 9, ""},
        {"(1) & (2) + \"x\"", 9, ""},
        {"1 and true", 15, ""},
        // comparison and containment
        {"\"1.0\" = 1", 0, "true"},
        {"\"+5\" = 5", 0, "false"},
        {"\"\" < \"1\"", 0, "true"},
        {"10 > 9", 0, "true"},
        {"\"10a\" < \"9\"", 0, "true"},
        {"1 is not 2", 0, "true"},
        {"1 <> 1", 0, "false"},
        {"\"abc\" contains \"B\"", 0, "true"},
        {"\"b\" is in \"abc\"", 0, "true"},
        {"\"b\" is not in \"abc\"", 0, "false"},
        {"\"two\" is in t", 0, "true"},
        {"\"abc\" starts with \"ab\"", 0, "true"},
        {"\"abc\" ends with \"BC\"", 0, "true"},
        {"\"abc\" ends with \"xabc\"", 0, "false"},
        // within: the right and bottom edges are outside
        {"\"10,10\" is within \"0,0,20,20\"", 0, "true"},
        {"\"0,0\" is within \"0,0,20,20\"", 0, "true"},
        {"\"19,19\" is within \"0,0,20,20\"", 0, "true"},
        {"\"20,10\" is within \"0,0,20,20\"", 0, "false"},
        {"\"10,20\" is within \"0,0,20,20\"", 0, "false"},
        {"\"20,20\" is not within \"0,0,20,20\"", 0, "true"},
        {"\"10\" is within \"0,0,20,20\"", 3, ""},
        {"\"1,1\" is within \"0,0,20\"", 3, ""},
        // parentheses
        {"(1 + 2", 88, ""},
        {"((((7))))", 0, "7"},
        // nothing short-circuits: every operand is read first
        {"true or x", 16, ""},
        {"false and x", 16, ""},
        {"\"y\" & x", 16, ""},
        {"(1) + x & \"a\"", 16, ""},
        // chunks are one primary
        {"item 2 of t", 0, "two"},
        {"char 1 of t & \"!\"", 0, "o!"},
        {"word 1 of word 3 of \"one two three\"", 0, "three"},
        // the getters, the built-in functions and the object resolver the player installs, with no
        // project open
        {"the number of cards", 0, "0"},
        {"the abs of 3", 0, "3"},
        {"field 1", kErrNoSuchCard, ""},
    };
    for (const Case& c : cases) {
        evalkit::Result r = evaluate(c.source, vars.table);
        EXPECT_EQ(r.err, c.err) << c.source;
        if (!c.err) {
            EXPECT_EQ(r.value, c.value) << c.source;
        }
    }
    EXPECT_EQ(vars.get("y"), "5") << "reading a variable leaves it as it was";
}

// Operands the operand stack holds (bracketed, so that no row is read): small whole numbers are worked
// and ordered in machine integers, and a result or operand past them is the decimals' again, with the
// same answers.
TEST_F(Eval, WholeNumbersAnswerAsTheirDecimals) {
    Vars vars;
    const Case cases[] = {
        {"(2) + (3)", 0, "5"},
        {"(2) - (7)", 0, "-5"},
        {"(-4) * (3)", 0, "-12"},
        {"(0) * (-3)", 0, "0"},
        {"(1.5) + (2)", 0, "3.5"},
        {"(4611686018427387903) + (1)", 0, "4611686018427387904"},
        {"(-4611686018427387903) - (1)", 0, "-4611686018427387904"},
        {"(3037000500) * (3037000500)", 0, "9223372037000250000"},
        {"(2) < (10)", 0, "true"},
        {"(-3) > (-2)", 0, "false"},
        {"(-1) <= (-1)", 0, "true"},
        {"(5) = (5.0)", 0, "true"},
        {"(5) is not (5)", 0, "false"},
        {"(0.5) < (1)", 0, "true"},
        {"(4611686018427387904) > (4611686018427387903)", 0, "true"},
        {"(-4611686018427387904) < (-4611686018427387903)", 0, "true"},
    };
    for (const Case& c : cases) {
        evalkit::Result r = evaluate(c.source, vars.table);
        EXPECT_EQ(r.err, c.err) << c.source;
        EXPECT_EQ(r.value, c.value) << c.source;
    }
}

// & and && of texts that fit a cell's inline text together are joined there; longer joins, and joins
// ending in a zero byte or holding a tab (which only a text handle keeps as it is), are made in a handle.
// Either way the text is the whole of both.
TEST_F(Eval, ShortJoinsStayInlineAndLongOnesTakeAHandle) {
    Vars vars;
    vars.set("y", "5");
    vars.set("z", std::string("\0", 1));
    vars.set("tb", "a\tb");
    const struct {
        const char* source;
        std::string value;
        uint8_t type;
    } cases[] = {
        {"\"line \" & y & \"!\"", "line 5!", kFredShortText},
        {"1 & 2", "12", kFredShortText},
        {"\"a\" && \"\"", "a ", kFredShortText},
        {"\"\" & \"\"", "", kFredShortText},
        {"true && y", "true 5", kFredShortText},
        {"\"aaaaaaaaaaaaaaa\" & \"bbbbbbbbbbbbbbbb\"", "aaaaaaaaaaaaaaabbbbbbbbbbbbbbbb", kFredShortText},
        {"\"aaaaaaaaaaaaaaa\" && \"bbbbbbbbbbbbbbbb\"", "aaaaaaaaaaaaaaa bbbbbbbbbbbbbbbb", kFredHandText},
        {"\"a\" & z", std::string("a\0", 2), kFredHandText},
        {"z & \"a\"", std::string("\0a", 2), kFredShortText},
        {"\"x\" & tb", "xa\tb", kFredHandText},
    };
    for (const auto& c : cases) {
        Line line(c.source);
        fred v{};
        int32_t count = 0;
        ASSERT_EQ(expression(nullptr, line.atoms(), line.script(), vars.table, &count, &v), 0) << c.source;
        EXPECT_EQ(v.type, c.type) << c.source;
        const int32_t n = getfredsize(&v);
        const uint8_t* p = v.type == kFredShortText ? v.text + 1 : HandlePtr(v.texthand);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), size_t(n)), c.value) << c.source;
        disposfred(&v);
    }
    EXPECT_EQ(vars.get("y"), "5") << "a joined variable keeps its value";
}

// The operand stack's entries are reused by every row: a value handed out of a row stays its caller's
// when later rows fail part-way (their entries released without touching what the earlier rows left)
// or succeed over the same entries.
TEST_F(Eval, AHandedOutValueOutlivesTheRowsThatReuseItsEntries) {
    Vars vars;
    vars.set("y", "5");
    const std::string longtext = "aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbb";
    Line kept("\"aaaaaaaaaaaaaaaaaaaa\" && \"bbbbbbbbbbbbbbbbbbbb\"");
    fred v{};
    int32_t count = 0;
    ASSERT_EQ(expression(nullptr, kept.atoms(), kept.script(), vars.table, &count, &v), 0);
    ASSERT_EQ(v.type, kFredHandText);
    const Case rows[] = {
        {"1 + 2 * \"x\"", 9, ""},
        {"y & (\"cccccccccccccccccccc\" && \"x\" + 1) & y", 9, ""},
        {"y * 2 + 1 - (3 & \"z\")", 9, ""},
        {"\"dddddddddddddddddddd\" && \"eeeeeeeeeeeeeeeeeeee\" & y", 0,
         "dddddddddddddddddddd eeeeeeeeeeeeeeeeeeee5"},
        {"1 + (2 + (3 + \"w\"))", 9, ""},
    };
    for (const Case& c : rows) {
        evalkit::Result r = evaluate(c.source, vars.table);
        EXPECT_EQ(r.err, c.err) << c.source;
        if (!c.err) {
            EXPECT_EQ(r.value, c.value) << c.source;
        }
        EXPECT_EQ(mainglobals.interpreter.exprdepth, -1) << c.source;
        ASSERT_TRUE(validhandle(v.texthand)) << "after " << c.source;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(v.texthand)), size_t(getfredsize(&v))),
                  longtext)
            << "after " << c.source;
    }
    disposfred(&v);
}

TEST_F(Eval, ABareWordIsItsOwnTextAndStopsTheExpression) {
    const struct {
        const char* source;
        int16_t err;
        const char* value;
        int32_t count;
        int16_t barewords;
    } cases[] = {
        {"hello", 0, "hello", 1, 1},
        {"hello & \"x\"", 0, "hello", 1, 1},
        {"\"x\" & hello", 16, "", 0, 0},
        {"(hello)", 0, "hello", 3, 1},
    };
    Vars none;
    for (const auto& c : cases) {
        mainglobals.interpreter.barewords = 0;
        evalkit::Result r = evaluate(c.source, none.table);
        EXPECT_EQ(r.err, c.err) << c.source;
        EXPECT_EQ(r.value, c.value) << c.source;
        if (!c.err) {
            EXPECT_EQ(r.count, c.count) << c.source;
        }
        EXPECT_EQ(mainglobals.interpreter.barewords, c.barewords) << c.source;
    }
    // anyfact takes a lone word as its text without counting it as a bare word.
    Line line("nothing + 1");
    fred v{};
    int32_t count = 0;
    mainglobals.interpreter.barewords = 0;
    ASSERT_EQ(anyfact(nullptr, line.atoms(), line.script(), none.table, &count, &v), 0);
    EXPECT_EQ(evalkit::text(&v), "nothing");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(mainglobals.interpreter.barewords, 0);
    disposfred(&v);
}

TEST_F(Eval, CountsCoverTheWholeExpression) {
    Line line("\"abc\" is not in \"xabcx\" into z");
    fred v{};
    int32_t count = 0;
    ASSERT_EQ(expression(nullptr, line.atoms(), line.script(), nilhandle, &count, &v), 0);
    EXPECT_EQ(evalkit::text(&v), "false");
    EXPECT_EQ(line.atoms()[count].id, atom_into) << "four atoms of operator folded, the rest left";
    disposfred(&v);
    EXPECT_EQ(evaluate("").err, 3) << "an expression at the end of the line";
}

// The whole-number and text readings of an expression: the value, the count up to the next clause, and
// the conversion's error where the value is no number.
TEST_F(Eval, AnExpressionReadAsNumberOrTextCoversItsAtoms) {
    Line sum("3 * 4 into z");
    int32_t count = 0, n = 0;
    ASSERT_EQ(expressionlong(nullptr, sum.atoms(), sum.script(), nilhandle, &count, &n), 0);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(sum.atoms()[count].id, atom_into);

    Line joined("\"ab\" & 1 into z");
    Handle text = nilhandle;
    count = 0;
    ASSERT_EQ(expressiontext(nullptr, joined.atoms(), joined.script(), nilhandle, &count, &text), 0);
    ASSERT_TRUE(validhandle(text));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(text)), size_t(GetHandleSize(text))),
              "ab1");
    EXPECT_EQ(joined.atoms()[count].id, atom_into);
    DebugDisposeHandle(text);

    Line word("\"abc\"");
    EXPECT_NE(expressionlong(nullptr, word.atoms(), word.script(), nilhandle, &count, &n), 0);
    Line none("");
    text = nilhandle;
    EXPECT_NE(expressiontext(nullptr, none.atoms(), none.script(), nilhandle, &count, &text), 0);
    EXPECT_EQ(text, nilhandle) << "nothing to free after an error";
}

TEST_F(Eval, BorrowingAQuotedLiteralAnswersAsTheWholeEvaluation) {
    // What the offset functions' operands meet: the literal alone before a comma or a bracket, inline or
    // in a handle, and literals an operator follows, which the whole evaluation reads.
    const std::string longtext(40, 'q');
    const std::string sources[] = {
        "\"jay\", t",        "\"\")",      "\"" + longtext + "\", t", "\"a\tb\", t",
        "\"ja\" & \"y\", t", "\"3\" + 4)", "\"jay\" is in t, t"};
    Vars vars;
    vars.set("t", "xjayx");
    for (const std::string& source : sources) {
        Line line(source);
        fred whole{}, borrowed{};
        int32_t wholecount = 0, borrowedcount = 0;
        const int16_t wholeerr =
            expression(nullptr, line.atoms(), line.script(), vars.table, &wholecount, &whole);
        const int16_t borrowederr =
            borrowexpression(nullptr, line.atoms(), line.script(), vars.table, &borrowedcount, &borrowed);
        EXPECT_EQ(borrowederr, wholeerr) << source;
        EXPECT_EQ(borrowedcount, wholecount) << source;
        EXPECT_EQ(borrowed.kind, whole.kind) << source;
        EXPECT_EQ(borrowed.type, whole.type) << source;
        EXPECT_EQ(evalkit::text(&borrowed), evalkit::text(&whole)) << source;
        disposfred(&whole);
        disposfred(&borrowed);
    }
}

TEST_F(Eval, TheOperandStackHoldsOneHundredEntries) {
    // Each enclosing "1 + (" holds two entries while the inner one runs; the innermost "1 + 1" three.
    auto nested = [](int levels) {
        std::string s;
        for (int i = 0; i < levels; i++) s += "1 + (";
        s += "1 + 1";
        for (int i = 0; i < levels; i++) s += ")";
        return s;
    };
    evalkit::Result fits = evaluate(nested(48));
    EXPECT_EQ(fits.err, 0);
    EXPECT_EQ(fits.value, "50");
    EXPECT_EQ(evaluate(nested(49)).err, kErrTooComplex);
    EXPECT_EQ(mainglobals.interpreter.exprdepth, -1);
    // A long flat row overflows in the same way and releases every operand it pushed.
    std::string row = "\"a\"";
    for (int i = 0; i < 60; i++) row += " & \"a\"";
    EXPECT_EQ(evaluate(row).err, kErrTooComplex);
    // Deep parentheses without operators never touch the stack.
    std::string deep(300, '(');
    deep += "3" + std::string(300, ')');
    EXPECT_EQ(evaluate(deep).value, "3");
}

TEST_F(Eval, TheFirstExpressionOnAThreadDerivesItsStackFloor) {
    KeepState keep(mainglobals.interpreter.stackfloor);
    mainglobals.interpreter.stackfloor = 0;
    evalkit::Result r = evaluate("2 * (3 + 4)");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.value, "14");
    EXPECT_NE(mainglobals.interpreter.stackfloor, 0u);
}

TEST_F(Eval, NestingDeeperThanTheMachineStackAnswers50) {
    std::string minus;
    for (int i = 0; i < 400000; i++) minus += "- ";
    EXPECT_EQ(evaluate(minus + "1").err, kErrNoStack);
    std::string parens(200000, '(');
    EXPECT_EQ(evaluate(parens + "1").err, kErrNoStack);
}

TEST_F(Eval, MiniexpressionServesTwoLiteralsAndOneOperator) {
    const struct {
        const char* source;
        int16_t answer;
        const char* value;
    } cases[] = {
        {"3 / 4", 0, "0.75"}, {"2 * 3", 0, "6"}, {"10 - 4", 0, "6"}, {"x + 1", 1, ""}, {"3 & 4", 1, ""},
    };
    for (const auto& c : cases) {
        Line line(c.source);
        fred v{};
        int32_t count = 2;
        ASSERT_EQ(miniexpression(nullptr, line.atoms(), line.script(), nilhandle, &count, &v), c.answer)
            << c.source;
        if (c.answer) continue;
        EXPECT_EQ(count, 5) << c.source;
        EXPECT_EQ(v.type, kFredFraction) << c.source;
        EXPECT_EQ(evalkit::text(&v), c.value) << c.source;
        disposfred(&v);
    }
}

// A built-in function name with parentheses goes to the message path first; "the" F "of" always runs
// the built-in.
int16_t userfunction(HierSlot*, Atom*, const uint8_t*, Handle, fred* value) {
    return textonewfred("from the handler", value);
}
int16_t builtin(HierSlot*, Atom* atom, const uint8_t*, Handle, int32_t* count, fred* value) {
    *count = atom->id == atom_the ? 4 : 3;
    return textonewfred("built in", value);
}

TEST_F(Eval, FunctionCallsGoThroughTheMessagePathOrTheBuiltIn) {
    mainglobals.hooks.eval.sendfunction = userfunction;
    mainglobals.hooks.eval.sysfun = builtin;
    EXPECT_EQ(evaluate("abs(3) & \"!\"").value, "from the handler!");
    EXPECT_EQ(evaluate("the abs of 3").value, "built in");
    EXPECT_EQ(evaluate("abs(3").err, kErrOpenCall);
    EXPECT_EQ(evaluate("myfunc(1, (2)) & 1").value, "from the handler1");
}

TEST_F(Eval, MessageBoxAndThereIs) {
    mainglobals.appshell.msgboxtext = tvhandles::hand("typed");
    EXPECT_EQ(evaluate("msg & \"!\"").value, "typed!");
    EXPECT_EQ(evaluate("the message box").value, "typed");
    DisposeHandle(mainglobals.appshell.msgboxtext);
    mainglobals.appshell.msgboxtext = nilhandle;
    // With no project open nothing exists, and that is no error.
    EXPECT_EQ(evaluate("there is a card 5").value, "false");
    EXPECT_EQ(evaluate("there is not a card 5").value, "true");
    EXPECT_EQ(evaluate("there is a user card 1").err, kErrBadParameter);
}

}  // namespace

// Rows of up to three operators between plain variables and number literals are reduced in the
// expression's own cells; the same row with each operand in parentheses takes the operand stack. Both
// must give the same value or the same error, over random rows of every operator on values of every
// kind, and leave the stack as they found it.
TEST_F(Eval, ShortRowsGiveTheOperandStacksAnswers) {
    Vars vars;
    const char* const values[] = {"5",
                                  "-3",
                                  "2.5",
                                  "0",
                                  "abc",
                                  "",
                                  "1e3",
                                  "true",
                                  "0.1",
                                  "7",
                                  "a b",
                                  "1,2",
                                  "-0",
                                  "10",
                                  "3.00",
                                  "99999999999999999999",
                                  "12345678901234567890123456789012345678"};
    const int nvalues = int(sizeof values / sizeof values[0]);
    for (int i = 0; i < nvalues; i++) vars.set("v" + std::to_string(i), values[i]);
    const char* const literals[] = {"2", "0", "1.5", "38", "0.001", "100000000000000000000"};
    const char* const ops[] = {
        "+",  "-",        "*",  "/",      "div",   "mod",       "^",           "&",
        "&&", "<",        ">",  "<=",     ">=",    "=",         "<>",          "and",
        "or", "contains", "is", "is not", "is in", "is not in", "starts with", "ends with"};
    const int nops = int(sizeof ops / sizeof ops[0]);
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto operand = [&]() -> std::string {
        if (next(3) == 0) return literals[next(sizeof literals / sizeof literals[0])];
        return "v" + std::to_string(next(uint32_t(nvalues)));
    };
    for (int round = 0; round < 4000; round++) {
        const int pairs = 1 + int(next(3));
        std::string plain, wrapped;
        for (int k = 0; k <= pairs; k++) {
            const std::string a = operand();
            if (k > 0) {
                const std::string op = ops[next(uint32_t(nops))];
                plain += " " + op + " ";
                wrapped += " " + op + " ";
            }
            plain += a;
            wrapped += "(" + a + ")";
        }
        const evalkit::Result fast = evaluate(plain, vars.table);
        const evalkit::Result slow = evaluate(wrapped, vars.table);
        ASSERT_EQ(fast.err, slow.err) << plain;
        ASSERT_EQ(fast.value, slow.value) << plain;
        ASSERT_EQ(mainglobals.interpreter.exprdepth, -1) << plain;
    }
    // A row too long for the short cells, and one whose operand names nothing.
    EXPECT_EQ(evaluate("v0 + v0 + v0 + v0 + v0", vars.table).value, "25");
    EXPECT_EQ(evaluate("v0 + nosuch", vars.table).err, kErrNoSuchVariable);
}

// Rows whose operands hold numbers (variables whose cells are numbers, literals already converted) are
// reduced in decimals, rows of small whole numbers in machine integers, and a comparison of two numbers
// on their decimals; the same row with each operand in parentheses takes the operand stack, which works
// every operator on cells. Over random rows of the arithmetic operators, comparisons (and "&", which
// leaves the row to the cells) on decimals of every
// form, near the limits of the short forms, fractions, wide numbers, zeros with a sign and the
// not-a-number forms, both give the same error, the same cell to the byte, the same result text and the
// same reports of the decimal layer, in the same order. numbervalue, which puts and the like ask first,
// answers each row and lone operand it takes exactly as the evaluator does.
TEST_F(Eval, NumberRowsGiveTheOperandStacksAnswers) {
    struct Reports {
        static void record(int16_t error) { log().push_back(char('0' + error)); }
        static std::string& log() {
            static std::string s;
            return s;
        }
    };
    // The report hook, the result switch and the result text are the test's until it ends; its result
    // text is disposed of before the kept one is put back.
    KeepState keep(mainglobals.hooks.bridge.nsdresult, mainglobals.valuecore.allowmathresults,
                   mainglobals.valuecore.resulttext);
    struct DisposeResult {
        ~DisposeResult() { DisposeHandle(mainglobals.valuecore.resulttext); }
    } disposeresult;
    mainglobals.hooks.bridge.nsdresult = Reports::record;
    mainglobals.valuecore.allowmathresults = 1;
    mainglobals.valuecore.resulttext = NewHandle(0);

    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&]() {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    auto pick = [&](uint64_t n) { return next() % n; };
    // A decimal of a random form: mostly small whole numbers of exponent 0 (some right at 2^62, some at
    // the edge of a product's range), then every other form the cells may hold.
    auto decimal = [&](bool whole) {
        NSDecimal d{};
        const bool negative = pick(2) == 0;
        uint64_t m = 0;
        int e = 0;
        switch (pick(whole ? 6 : 9)) {
        case 0:
        case 1:
            m = pick(20);
            break;
        case 2:
            m = pick(100000);
            break;
        case 3:
            m = (uint64_t(1) << 62) - 2 + pick(4);
            break;
        case 4:
            m = (uint64_t(1) << 31) + pick(3) - 1;
            break;
        case 5:
            m = next() >> pick(64);
            break;
        case 6:
            m = pick(1000);
            e = int(pick(24)) - 4;
            break;
        case 7:
            m = next();
            e = int(pick(40)) - 20;
            break;
        default: {
            // Raw headers: lengths beyond the words in use, wide mantissas, the not-a-number forms and
            // the zeros with a sign.
            d.header = uint32_t(pick(256)) & 0xFF;
            if (pick(3) == 0) d.header = uint32_t(pick(4));
            const uint32_t len = uint32_t(pick(9));
            d.header |= len << 8;
            if (negative) d.header |= kNSDecimalNegative;
            if (pick(2)) d.header |= kNSDecimalCompact;
            if (len == 0 && negative && pick(2)) d.header |= uint32_t(1 + pick(3)) << kNSDecimalReservedShift;
            for (uint32_t i = 0; i < len; i++) d.mantissa[i] = pick(3) ? uint16_t(next()) : 0;
            if (len > 0 && pick(4) == 0)
                for (uint32_t i = 0; i < len; i++) d.mantissa[i] = 0;
            return d;
        }
        }
        if (pick(4) == 0) {  // not compacted: trailing zeros left in the mantissa
            d.header = uint32_t(uint8_t(int8_t(e)));
            uint32_t len = 0;
            for (uint64_t x = m; x; x >>= 16) d.mantissa[len++] = uint16_t(x);
            d.header |= len << 8;
            if (negative) d.header |= kNSDecimalNegative;
            return d;
        }
        nsdpacksmall(&d, negative, m, e);
        return d;
    };

    Vars vars;
    constexpr int kVariables = 24;
    // Every other refill gives every number cell a whole number below 2^62 or near it (the rows
    // numbervalue takes), the others numbers of every form.
    auto refill = [&](bool whole) {
        for (int i = 0; i < kVariables; i++) {
            const std::string name = "n" + std::to_string(i);
            if (i == kVariables - 1) {
                vars.set(name, "12");  // a number as text: no number cell
                continue;
            }
            // The one before it keeps a text handle beside its number.
            const bool keeps = i == kVariables - 2;
            vars.set(name, keeps ? std::string(40, '7') : "0");
            Line line(name);
            VarRecord rec{};
            ASSERT_EQ(findvars(line.atoms(), line.script(), vars.table, &rec), 0);
            fred* cell = handfred(rec.cell);
            if (!keeps) {
                if (validhandle(cell->texthand)) DisposeHandle(cell->texthand);
                cell->texthand = nilhandle;
            }
            cell->number = decimal(whole);
            cell->type = pick(2) ? kFredInteger : kFredFraction;
        }
    };
    const char* const literals[] = {"2", "0", "1", "7", "10", "4611686018427387903", "1.5", "1000000"};
    const char* const ops[] = {"+",   "+", "-", "-", "*", "*",  "/", "div",
                               "mod", "^", "&", "<", "=", "<>", ">="};
    auto operand = [&]() -> std::string {
        if (pick(4) == 0) return literals[pick(sizeof literals / sizeof literals[0])];
        return "n" + std::to_string(pick(kVariables));
    };
    struct Seen {
        int16_t err;
        fred cell;
        std::string result, reports;
        int32_t count;
        const Atom* missed;
    };
    // The line evaluated by the evaluator, or (quick) by numbervalue, whose answer is then 0 when it
    // took the value and -1 when it left it; the missed word starts at a sentinel.
    static const Atom kSentinel{};
    auto run = [&](Line& line, bool quick = false) {
        Seen s{};
        Reports::log().clear();
        const uint8_t mark[] = "mark";
        SetHandleSize(mainglobals.valuecore.resulttext, 4);
        std::memcpy(HandlePtr(mainglobals.valuecore.resulttext), mark, 4);
        mainglobals.interpreter.missedword = const_cast<Atom*>(&kSentinel);
        s.err = quick ? (numbervalue(line.atoms(), line.script(), vars.table, &s.count, &s.cell) ? 0 : -1)
                      : expression(nullptr, line.atoms(), line.script(), vars.table, &s.count, &s.cell);
        const Handle r = mainglobals.valuecore.resulttext;
        s.result.assign(reinterpret_cast<const char*>(HandlePtr(r)), size_t(GetHandleSize(r)));
        s.reports = Reports::log();
        s.missed = mainglobals.interpreter.missedword;
        return s;
    };
    auto same = [](Seen& a, Seen& b, const std::string& row) {
        ASSERT_EQ(a.err, b.err) << row;
        ASSERT_EQ(a.result, b.result) << row;
        ASSERT_EQ(a.reports, b.reports) << row;
        if (a.err) return;
        ASSERT_EQ(a.cell.kind, b.cell.kind) << row;
        ASSERT_EQ(a.cell.type, b.cell.type) << row;
        if (a.cell.type == kFredInteger || a.cell.type == kFredFraction) {
            // A lone operand's copy of a text handle is a handle of its own on each path: its bytes
            // are compared, the rest of the cell to the byte.
            fred x = a.cell, y = b.cell;
            ASSERT_EQ(validhandle(x.texthand), validhandle(y.texthand)) << row;
            if (validhandle(x.texthand)) {
                ASSERT_EQ(tvhandles::handbytes(x.texthand), tvhandles::handbytes(y.texthand)) << row;
                x.texthand = y.texthand = nilhandle;
            }
            ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0) << row;
        } else {
            ASSERT_EQ(evalkit::text(&a.cell), evalkit::text(&b.cell)) << row;
        }
        disposfred(&a.cell);
        disposfred(&b.cell);
    };
    int quick = 0;
    for (int round = 0; round < 20000; round++) {
        const bool wholes = (round / 50) % 2 == 1;
        if (round % 50 == 0) refill(wholes);
        // Now and then a lone operand, which numbervalue also answers.
        const int pairs = pick(8) == 0 ? 0 : 1 + int(pick(3));
        std::string plain, wrapped;
        const bool arithmetic = pick(8) != 0;
        for (int k = 0; k <= pairs; k++) {
            const std::string a = operand();
            if (k > 0) {
                const std::string op = ops[pick(wholes && pick(2) ? 6
                                                : arithmetic      ? 10
                                                                  : sizeof ops / sizeof ops[0])];
                plain += " " + op + " ";
                wrapped += " " + op + " ";
            }
            plain += a;
            wrapped += "(" + a + ")";
        }
        Line fast(plain), slow(wrapped);
        // Twice each: the first pass converts the literals, which the second then finds in their atoms.
        // numbervalue, when it takes a row, answers as the evaluator does on the same state: the same
        // cell, count, result text, reports and missed word; when it leaves the row it changes none of
        // them. It runs first on each pass, so that the first pass finds the row as yet unread.
        for (int pass = 0; pass < 2; pass++) {
            Seen q = run(fast, true), a = run(fast), b = run(slow);
            if (q.err == 0) {
                quick++;
                ASSERT_EQ(a.err, 0) << plain;
                ASSERT_EQ(std::memcmp(&q.cell, &a.cell, sizeof q.cell), 0) << plain;
                ASSERT_EQ(q.count, a.count) << plain;
                ASSERT_EQ(q.result, a.result) << plain;
                ASSERT_EQ(q.reports, a.reports) << plain;
                ASSERT_EQ(q.missed, a.missed) << plain;
                disposfred(&q.cell);
            } else {
                ASSERT_EQ(q.result, "mark") << plain;
                ASSERT_EQ(q.reports, "") << plain;
                ASSERT_EQ(q.missed, &kSentinel) << plain;
            }
            same(a, b, plain);
            if (HasFatalFailure()) break;
        }
        if (HasFatalFailure()) break;
        ASSERT_EQ(mainglobals.interpreter.exprdepth, -1) << plain;
    }
    EXPECT_GT(quick, 2000) << "numbervalue took too few rows to be tested";
}

// A number row whose later operand names nothing leaves the row to the cells, which answer 16 naming
// that word and the operator before it, as they do for the same row on a number held as text, on the
// first pass and on the second, which finds the literals converted.
TEST_F(Eval, AMissingOperandOfANumberRowIsNamed) {
    Vars vars;
    vars.set("t", "5");
    vars.set("n", "0");
    {
        Line line("n");
        VarRecord rec{};
        ASSERT_EQ(findvars(line.atoms(), line.script(), vars.table, &rec), 0);
        fred* cell = handfred(rec.cell);
        if (validhandle(cell->texthand)) DisposeHandle(cell->texthand);
        cell->texthand = nilhandle;
        cell->type = kFredInteger;
        nsdpacksmall(&cell->number, false, 5, 0);
    }
    auto words = [&](Line& line, int16_t* err) {
        clearerrorwords();
        fred v{};
        int32_t count = 0;
        *err = expression(nullptr, line.atoms(), line.script(), vars.table, &count, &v);
        if (*err == 0) disposfred(&v);
        ErrorWords kept{};
        keeperrorwords(&kept);
        std::string s;
        for (int i = 0; i < 2; i++) s += fredkit::pstr(kept.text[i]) + "|";
        return s;
    };
    // An operand of a row that is no short one (its quoted texts): the first operator's, or a later one.
    for (const char* line : {"\"a\" & nosuch & \"b\"", "\"a\" & \"b\" & nosuch & \"c\""}) {
        Line l(line);
        int16_t err = 0;
        EXPECT_EQ(words(l, &err), "\"nosuch\"|\"&\"|") << line;
        EXPECT_EQ(err, kErrNoSuchVariable) << line;
    }
    for (const char* row : {"# + nosuch", "# * 2 + nosuch", "2 - # * nosuch", "# + # - 1 * nosuch"}) {
        std::string number = row, text = row;
        for (size_t at; (at = number.find('#')) != std::string::npos;) number[at] = 'n';
        for (size_t at; (at = text.find('#')) != std::string::npos;) text[at] = 't';
        Line a(number), b(text);
        for (int pass = 0; pass < 2; pass++) {
            int16_t ea = 0, eb = 0;
            const std::string wa = words(a, &ea), wb = words(b, &eb);
            EXPECT_EQ(ea, kErrNoSuchVariable) << number;
            EXPECT_EQ(eb, kErrNoSuchVariable) << text;
            EXPECT_EQ(wa, wb) << number;
            EXPECT_NE(wa.find("nosuch"), std::string::npos) << wa;
        }
    }
}

// The first operand is read into the caller's cell, where the value is made: an error at any step after
// it (a row of simple operands, the first operator's operand or its operation, a later operator) leaves
// the cell blank again, byte for byte as the caller handed it, with nothing in it to release. The long
// quoted text holds a handle, which a cell left as it was would give back a second time.
TEST_F(Eval, AFailedExpressionLeavesTheCellBlank) {
    const std::string longtext = "\"abcdefghijklmnopqrstuvwxyz0123456789\"";
    const std::string failing[] = {
        "- \"abc\"",
        longtext + " + 1",
        longtext + " & (1 + \"x\")",
        "(" + longtext + ") + (1)",
        longtext + " & (1) & (2 + \"x\")",
        longtext + " + (1) & (2)",
    };
    for (const std::string& source : failing) {
        SCOPED_TRACE(source);
        Line line(source);
        fred v{};
        int32_t count = 0;
        EXPECT_EQ(expression(nullptr, line.atoms(), line.script(), nilhandle, &count, &v), kErrNotDecimal);
        const fred blank{};
        EXPECT_EQ(std::memcmp(&v, &blank, sizeof v), 0);
        EXPECT_EQ(count, 0);
    }
}
