// get, put, putMessage, start and stop, and the arithmetic commands, run as statements.
#include "runtime/commands/comRT_testkit.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/lexRT.h"
#include "platform/memory/MemoryRead.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "testing/fakes/seamfakes.h"
#include "testing/script/scriptkit.h"
#include "testing/state/keepstate.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using comkit::CommandTest;

namespace {

struct Step {
    const char* statement;
    int16_t answer;
    const char* var;    // a variable to read afterwards, or null
    const char* value;  // its text
};

void runsteps(ScriptKit& kit, std::initializer_list<Step> steps) {
    for (const Step& s : steps) {
        EXPECT_EQ(kit.call(s.statement), s.answer) << s.statement;
        if (s.var) {
            EXPECT_EQ(kit.var(s.var), s.value) << s.statement;
        }
    }
}

}  // namespace

TEST_F(CommandTest, GetAndPutMoveValuesIntoContainersAndChunks) {
    runsteps(kit, {
                      {"get 2 * 3", 0, "it", "6"},
                      {"get \"a\" & \"b\"", 0, "it", "ab"},
                      {"get 1 2", kErrExpectedEndOfLine, "it", "ab"},
                      {"put 3 + 4 into x", 0, "x", "7"},
                      {"put \"b\" into y", 0, "y", "b"},
                      {"put \"a\" before y", 0, "y", "ab"},
                      {"put \"c\" after y", 0, "y", "abc"},
                      {"put \"Z\" into char 2 of y", 0, "y", "aZc"},
                      {"put \"1,2,3\" into z", 0, "z", "1,2,3"},
                      {"put \"x\" after item 2 of z", 0, "z", "1,2x,3"},
                      {"put \"x\" onto y", kErrBadParameter, "y", "aZc"},
                      {"put 1 into y q", kErrExpectedEndOfLine, "y", "aZc"},
                  });
}

TEST_F(CommandTest, GetOfOneWordAsksForTheGlobalProperty) {
    mainglobals.hooks.command = CommandHooks{.lowglobal = [](int32_t id, fred* value) -> int16_t {
        if (id != atom_itemdelimiter) return kErrNoSuchProperty;
        return charstonewfred(";", 1, value);
    }};
    EXPECT_EQ(kit.call("get itemDelimiter"), 0);
    EXPECT_EQ(kit.var("it"), ";");
    // A word that is no global property is evaluated as usual: here, its own text.
    EXPECT_EQ(kit.call("get hello"), 0);
    EXPECT_EQ(kit.var("it"), "hello");
}

TEST_F(CommandTest, PutWithoutAContainerGoesThroughPutMessage) {
    // Nobody handles putMessage: it reaches the built-in, which shows the text.
    EXPECT_EQ(kit.call("put 3 + 4"), 0);
    ASSERT_EQ(msgbox.sends.size(), 1u);
    EXPECT_EQ(msgbox.sends[0], "putMessage 2");
    ASSERT_EQ(comkit::shown.size(), 1u);
    EXPECT_EQ(comkit::shown[0], "7");

    // A card handler takes it first and the message box shows nothing.
    kit.load("on putMessage\r  global seen\r  put \"yes\" into seen\rend putMessage\r");
    comkit::shown.clear();
    EXPECT_EQ(kit.call("put \"hi\""), 0);
    EXPECT_TRUE(comkit::shown.empty());
    EXPECT_EQ(kit.global("seen"), "yes");
}

TEST_F(CommandTest, ArithmeticChangesNumbersInPlace) {
    runsteps(kit, {
                      {"put 5 into v", 0, "v", "5"},
                      {"add 1 to v", 0, "v", "6"},
                      {"subtract 10 from v", 0, "v", "-4"},
                      {"multiply v by 2.5", 0, "v", "-10"},
                      {"divide v by 4", 0, "v", "-2.5"},
                      {"put \"1,12,3\" into w", 0, "w", "1,12,3"},
                      {"subtract 5 from item 2 of w", 0, "w", "1,7,3"},
                      {"multiply item 3 of w by 3", 0, "w", "1,7,9"},
                      {"divide item 1 of w by 0", 0, nullptr, nullptr},
                      {"add 1 to v 2", kErrExpectedEndOfLine, "v", "-2.5"},
                      {"add 1 into v", kErrChunkBadIndex, "v", "-2.5"},
                      {"subtract 1 to v", kErrChunkBadIndex, "v", "-2.5"},
                      {"multiply v with 2", kErrExpectedBy, "v", "-2.5"},
                      {"put \"abc\" into t", 0, "t", "abc"},
                  });
    // A container that holds no number, and one that does not exist, answer errors and change nothing.
    EXPECT_GT(kit.call("add 1 to t"), 0);
    EXPECT_EQ(kit.var("t"), "abc");
    EXPECT_GT(kit.call("add 1 to never"), 0);
    EXPECT_EQ(kit.var("never"), "<none>");
    EXPECT_GT(kit.call("add \"abc\" to v"), 0);
    EXPECT_EQ(kit.var("v"), "-2.5");
}

// A whole variable as the container of put and of add and subtract: its value changes type and
// storage (inline text, a text handle, a number) and reads itself; a constant refuses, and with
// explicit variables a name never declared receives nothing.
TEST_F(CommandTest, WholeVariablesTakeValuesOfEveryKind) {
    const char* longtext = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::string put = std::string("put \"") + longtext + "\" into v";
    runsteps(kit, {
                      {put.c_str(), 0, "v", longtext},
                      {"put 5 into v", 0, "v", "5"},
                      {"put v & v into v", 0, "v", "55"},
                      {"put v into v", 0, "v", "55"},
                      {"subtract v from v", 0, "v", "0"},
                      {"put \" 12\" into w", 0, "w", " 12"},
                      {"add 1 to w", 0, "w", "13"},
                      {"put \"00000000000000000000000000000000000042\" into n", 0, "n",
                       "00000000000000000000000000000000000042"},
                      {"add 2.5 to n", 0, "n", "44.5"},
                      {"put true into n", 0, "n", "true"},
                  });
    EXPECT_EQ(kit.call(put.c_str()), 0);
    EXPECT_GT(kit.call("add 1 to v"), 0);
    EXPECT_EQ(kit.var("v"), longtext);

    kit.load("on putconstant\r  constant local c is 5\r  put 6 into c\rend putconstant\r"
             "on addconstant\r  constant local c is 5\r  add 1 to c\rend addconstant\r");
    EXPECT_EQ(kit.call("putconstant"), kErrReadOnly);
    EXPECT_EQ(kit.call("addconstant"), kErrReadOnly);

    mainglobals.interpreter.explicitvars = 1;
    EXPECT_EQ(kit.call("put 1 into undeclared"), kErrCannotReceive);
    EXPECT_EQ(kit.call("add 1 to undeclared"), kErrCannotReceive);
    EXPECT_EQ(kit.call("put 2 into w"), 0);
    mainglobals.interpreter.explicitvars = 0;
    EXPECT_EQ(kit.var("undeclared"), "<none>");
    EXPECT_EQ(kit.var("w"), "2");
}

// A short text put into a handler's variable, over each kind of value it may hold, leaves the variable
// that text alone (no handle, number or flag of the old value shows through), and the variable then
// reads and joins as that text.
TEST_F(CommandTest, ShortTextsReplaceEveryKindOfValueInAVariable) {
    const std::string longtext = "\"" + std::string(40, 'x') + "\"";
    const struct {
        const char* before;  // the expression the variable holds first
        const char* value;   // the short text put into it
        const char* after;   // what the handler answers
    } cases[] = {
        {"5", "item 2 of \"x,yz,w\"", "yz|yzyz"},
        {"2.5", "\"ab\"", "ab|abab"},
        {"\"ab\"", "\"12\"", "12|1212"},
        {"true", "char 1 to 3 of \"abcdef\"", "abc|abcabc"},
        {"empty", "\"q\"", "q|qq"},
        {longtext.c_str(), "word 2 of \"a bc d\"", "bc|bcbc"},
        {"\"a\" & tab & \"b\"", "\"zz\"", "zz|zzzz"},
        {"\"a\" & tab", "line 2 of (\"one\" & return & \"two\")", "two|twotwo"},
    };
    for (const auto& c : cases) {
        const std::string script = std::string("function f\r  put ") + c.before + " into v\r  put " +
                                   c.value +
                                   " into v\r  put v & v into w\r"
                                   "  return v & \"|\" & w\rend f\r";
        kit.load(script);
        std::string value;
        EXPECT_EQ(kit.callfunction("f()", &value), 0) << c.before;
        EXPECT_EQ(value, c.after) << c.before << " then " << c.value;
    }
}

// Listening needs speech recognition, which is not there: start and stop listening are not handled.
TEST_F(CommandTest, StartAndStopNeedListeningAndEmptyTheResult) {
    for (const char* s : {"start listening", "stop listening", "start"}) {
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 3);
        // Listening is the media seam's: the not-available one answers its error.
        EXPECT_EQ(kit.call(s), std::string(s) == "start" ? kErrBadParameter : kErrMediaNotAvailable) << s;
        EXPECT_EQ(kit.result(), "") << s;
    }
}

namespace {

// One field on the card, its stored text packed as a style count of 0, the text and a 14-byte trailer;
// the resolver counts the records it hands out and the field seam the releases.
Handle gSpots{};
int gHeld = 0;
int gHeldDuringOperand = -1;

int16_t fieldreadobj(HierSlot*, Atom* atom, const uint8_t*, Handle, int32_t* count, ObjectDescriptor* desc) {
    if (atom->id != atom_field) return kErrNotASpot;
    *count = 2;
    desc->kind = 3;
    desc->spotlist = gSpots;
    desc->spotindex = 0;
    gHeld++;
    return 0;
}

class CountingField : public fakes::BlankField {
  public:
    void writeobj(ObjectDescriptor*) override { gHeld--; }
};

// The constant "three", noting how many records are held while it is computed.
int16_t threeconstant(Atom* atom, int32_t* count, fred* value) {
    *count = 1;
    if (atom->id != atom_three) return kErrNoSuchProperty;
    gHeldDuringOperand = gHeld;
    return longtonewfred(3, value);
}

void setfieldtext(const std::string& text) {
    uint8_t* spot = HandlePtr(gSpots);
    const int16_t style = spotfield, kind = spotfieldkind, styles = 0;
    std::memcpy(spot + offsetof(SpotRecord, style), &style, 2);
    std::memcpy(spot + offsetof(SpotRecord, kind), &kind, 2);
    Handle old;
    std::memcpy(&old, spot + offsetof(SpotRecord, contents), 4);
    if (HandleIsLive(old)) DebugDisposeHandle(old);
    Handle packed = DebugNewHandleClear(Size(2 + text.size() + 14));
    std::memcpy(HandlePtr(packed), &styles, 2);
    std::memcpy(HandlePtr(packed) + 2, text.data(), text.size());
    std::memcpy(HandlePtr(gSpots) + offsetof(SpotRecord, contents), &packed, 4);
}

std::string fieldtext() {
    Handle packed;
    std::memcpy(&packed, HandlePtr(gSpots) + offsetof(SpotRecord, contents), 4);
    const Size n = GetHandleSize(packed);
    return std::string(reinterpret_cast<const char*>(HandlePtr(packed)) + 2, size_t(n - 2 - 14));
}

}  // namespace

TEST_F(CommandTest, ArithmeticOnAFieldHoldsNoRecordsWhileTheOperandIsComputed) {
    KeepState keep(mainglobals.seams.field, mainglobals.hooks.recordtext);
    CountingField field;
    mainglobals.seams.field = &field;
    // The field is no record of a project: there is no record to mark changed.
    mainglobals.hooks.recordtext.changevir = [](ProjectContext*, int32_t) { return int16_t(0); };
    mainglobals.hooks.eval.readobj = fieldreadobj;
    mainglobals.hooks.eval.constant = threeconstant;
    gSpots = DebugNewHandleClear(Size(sizeof(SpotRecord)));
    gHeld = 0;

    setfieldtext("12");
    EXPECT_EQ(kit.call("subtract 5 from field 1"), 0);
    EXPECT_EQ(fieldtext(), "7");
    gHeldDuringOperand = -1;
    EXPECT_EQ(kit.call("multiply field 1 by three"), 0);
    EXPECT_EQ(gHeldDuringOperand, 0);
    EXPECT_EQ(fieldtext(), "21");
    EXPECT_EQ(kit.call("put \"x\" after field 1"), 0);
    EXPECT_EQ(fieldtext(), "21x");
    // A field that holds no number, and statements with words left over, change nothing.
    setfieldtext("abc");
    EXPECT_GT(kit.call("add 1 to field 1"), 0);
    EXPECT_EQ(kit.call("divide field 1 by three four"), kErrExpectedEndOfLine);
    EXPECT_EQ(kit.call("put 1 into field 1 2"), kErrExpectedEndOfLine);
    EXPECT_EQ(fieldtext(), "abc");
    EXPECT_EQ(gHeld, 0) << "every resolved field is released";

    setfieldtext("");
    Handle packed;
    std::memcpy(&packed, HandlePtr(gSpots) + offsetof(SpotRecord, contents), 4);
    DebugDisposeHandle(packed);
    DebugDisposeHandle(gSpots);
    gSpots = nilhandle;
}

namespace {

// A variable's cell as stored: its type, and its number when it holds one ("<none>" when absent).
std::string storedcell(Handle table, const std::string& name) {
    Str255 s;
    Atom a = scriptkit::nameatom(name, s);
    VarRecord rec{};
    if (findvars(&a, nullptr, table, &rec) != 0 || !handfred(rec.cell)) return "<none>";
    const fred* cell = handfred(rec.cell);
    std::string out = "type " + std::to_string(cell->type);
    if (cell->type == kFredInteger || cell->type == kFredFraction) {
        uint8_t bytes[sizeof(NSDecimal)];
        std::memcpy(bytes, &cell->number, sizeof bytes);
        for (uint8_t b : bytes) out += " " + std::to_string(b);
    }
    return out;
}

}  // namespace

// The evaluator makes the number of a plain variable as the arithmetic commands' operand without its
// operand stack, and that of any other expression with it. Random values of every kind (numbers exact and
// inexact, 38 digits, text that is and is not a number, empty, true), random commands and random
// destinations, each run once as `add a to b` and once as `add (a) to b` on a second pair of variables given
// the same values: both answer the same error, and leave the same text, type and number in both variables.
TEST_F(CommandTest, ArithmeticOfTwoVariablesAnswersAsTheGeneralPath) {
    const char* values[] = {"0",
                            "1",
                            "-1",
                            "7",
                            "2.5",
                            "-0.125",
                            "123456789012345678",
                            "99999999999999999999999999999999999999",
                            "-99999999999999999999999999999999999999",
                            "1/3",
                            "-2/7",
                            "10^20",
                            "0.1 + 0.2",
                            "\" 12\"",
                            "\"3.0\"",
                            "\"abc\"",
                            "\"\"",
                            "\"12abc\"",
                            "\"-0\"",
                            "true",
                            "empty"};
    const char* commands[] = {"add", "subtract", "multiply", "divide"};
    uint32_t seed = 0x5eed6u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto statement = [](const std::string& command, const std::string& from, const std::string& to) {
        if (command == "add") return "add " + from + " to " + to;
        if (command == "subtract") return "subtract " + from + " from " + to;
        return command + " " + to + " by " + from;
    };
    for (int trial = 0; trial < 400; trial++) {
        const std::string va = values[next(std::size(values))], vb = values[next(std::size(values))];
        const bool same = next(8) == 0;  // the operand is the destination itself
        ASSERT_EQ(kit.call("put " + va + " into a"), 0) << va;
        ASSERT_EQ(kit.call("put " + vb + " into b"), 0) << vb;
        ASSERT_EQ(kit.call("put " + va + " into c"), 0);
        ASSERT_EQ(kit.call("put " + vb + " into d"), 0);
        const int steps = 1 + int(next(3));
        for (int k = 0; k < steps; k++) {
            const std::string command = commands[next(std::size(commands))];
            const std::string quick = statement(command, same ? "b" : "a", "b");
            const std::string general = statement(command, same ? "(d)" : "(c)", "d");
            const std::string what = va + ", " + vb + ": " + quick;
            EXPECT_EQ(kit.call(quick), kit.call(general)) << what;
            EXPECT_EQ(kit.var("b"), kit.var("d")) << what;
            EXPECT_EQ(kit.var("a"), kit.var("c")) << what;
            EXPECT_EQ(storedcell(kit.callervars(), "b"), storedcell(kit.callervars(), "d")) << what;
            EXPECT_EQ(storedcell(kit.callervars(), "a"), storedcell(kit.callervars(), "c")) << what;
        }
    }
}

// A whole number literal as the operand, its value kept in the handler's form, is made the same way:
// each command with each literal on values of every kind answers and leaves what
// the same literal in parentheses does.
TEST_F(CommandTest, ArithmeticWithALiteralAnswersAsTheGeneralPath) {
    const char* literals[] = {"0", "1", "7", "2.5", "123456789012345678901234567890"};
    const char* values[] = {"0",       "-4",      "2.5",  "1/3", "99999999999999999999999999999999999999",
                            "\" 12\"", "\"abc\"", "empty"};
    const char* commands[] = {"add", "subtract", "multiply", "divide"};
    for (const char* command : commands) {
        for (const char* literal : literals) {
            for (const char* value : values) {
                auto line = [&](const std::string& by) {
                    const std::string c = command;
                    if (c == "add") return "add " + by + " to v";
                    if (c == "subtract") return "subtract " + by + " from v";
                    return c + " v by " + by;
                };
                const std::string script =
                    std::string("function quick\r  put ") + value + " into v\r  repeat 3\r    " +
                    line(literal) + "\r  end repeat\r  return v\rend quick\r" + "function general\r  put " +
                    value + " into v\r  repeat 3\r    " + line(std::string("(") + literal + ")") +
                    "\r  end repeat\r  return v\rend general\r";
                kit.load(script);
                std::string quick, general;
                const int16_t a = kit.callfunction("quick()", &quick),
                              b = kit.callfunction("general()", &general);
                EXPECT_EQ(a, b) << line(literal) << " on " << value;
                EXPECT_EQ(quick, general) << line(literal) << " on " << value;
            }
        }
    }
}

namespace {

// The number cell of a variable of the table, found as the commands find it.
fred* numbercell(Handle table, const char* name) {
    Str255 s;
    s[0] = uint8_t(std::strlen(name));
    std::memcpy(s + 1, name, s[0]);
    Atom a{};
    a.id = atom_unknown;
    a.text = s;
    a.length = s[0];
    VarRecord rec{};
    return findvars(&a, nullptr, table, &rec) == 0 ? handfred(rec.cell) : nullptr;
}

}  // namespace

// Adding and subtracting two whole numbers in place is done in machine integers. Random decimals of
// every form around the limits of that path (magnitudes near 2^62 and 2^63, exponents up to 20, unused
// or zero mantissa words, negative zero, the not-a-number form), written straight into two variables'
// cells, are added and subtracted by `add a to b` and `subtract a from b` (now and then `add b to b`): the
// number left in b is, byte for byte, what nsdAdd and nsdSubtract answer for the same two.
TEST_F(CommandTest, InPlaceWholeArithmeticIsTheDecimalLayers) {
    ASSERT_EQ(kit.call("put 1 into a"), 0);
    ASSERT_EQ(kit.call("put 2 into b"), 0);
    uint64_t seed = 0x62u;
    auto next = [&seed](uint64_t n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (seed >> 11) % n;
    };
    const uint64_t limit = uint64_t(1) << 62;
    auto randomdecimal = [&] {
        uint64_t m = 0;
        switch (next(6)) {
        case 0:
            m = next(1000);
            break;
        case 1:
            m = limit - 1 - next(3) + next(3);  // either side of the limit
            break;
        case 2:
            m = (limit >> next(62)) + next(5);
            break;
        case 3:
            m = (uint64_t(1) << 63) + next(1000);
            break;
        case 4:
            m = next(uint64_t(1) << 62) * (next(2) ? 10 : 1);
            break;
        default:
            m = seed;
            break;
        }
        NSDecimal d{};
        const uint32_t words = m == 0 ? 0 : uint32_t(64 + 15 - __builtin_clzll(m)) >> 4;
        const uint32_t len = std::min<uint32_t>(8, words + (next(6) == 0 ? 1 + uint32_t(next(3)) : 0));
        const int exponent = next(4) == 0 ? int(next(21)) : next(8) == 0 ? -int(next(3)) : 0;
        d.header = uint32_t(uint8_t(int8_t(exponent))) | len << 8 | (next(3) == 0 ? kNSDecimalNegative : 0) |
                   (next(2) ? kNSDecimalCompact : 0);
        for (uint32_t i = 0; i < 4; i++) d.mantissa[i] = uint16_t(m >> (16 * i));
        return d;
    };
    for (int trial = 0; trial < 4000; trial++) {
        const bool adding = next(2) == 0;
        const bool itself = next(8) == 0;  // the operand is the variable changed: `add b to b`
        const NSDecimal current = randomdecimal();
        const NSDecimal by = itself ? current : randomdecimal();
        for (const char* name : {"a", "b"}) {
            fred* cell = numbercell(kit.callervars(), name);
            ASSERT_TRUE(cell);
            cell->type = kFredFraction;
            cell->number = std::strcmp(name, "a") == 0 ? by : current;
        }
        NSDecimal want{};
        if (adding)
            nsdAdd(&want, &by, &current, NSRoundBankers);
        else
            nsdSubtract(&want, &current, &by, NSRoundBankers);
        const std::string operand = itself ? "b" : "a";
        ASSERT_EQ(kit.call(adding ? "add " + operand + " to b" : "subtract " + operand + " from b"), 0)
            << trial;
        const fred* b = numbercell(kit.callervars(), "b");
        ASSERT_TRUE(b);
        EXPECT_EQ(std::memcmp(&b->number, &want, sizeof want), 0) << trial;
    }
}

// An arithmetic statement between two variables finds them wherever the table has them. One lexed
// statement is run again and again while its table's records are swapped, added and taken away,
// the table copied to another handle, the statement's text rewritten with other names and lexed again
// into the same list, where the old atoms lay, and a copy of the list read over another statement's
// text: the variable changed always ends as the decimal layer's sum or difference of the two found by a
// plain search, and the operand is unchanged.
TEST_F(CommandTest, KeptOperandsAnswerAsAPlainLookUp) {
    const char* const names[] = {"a", "b", "cc", "Dd"};
    uint64_t seed = 0x0b5u;
    auto next = [&seed](uint64_t n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t((seed >> 33) % n);
    };
    auto lexed = [](const std::string& line, Handle* text, Handle* list) {
        *text = ScriptKit::maketext(line);
        ASSERT_EQ(tokenize(*text, list), 0);
    };
    // The record of the name a plain search from the table's end finds, or -1.
    auto plain = [](Handle table, const std::string& name) {
        for (int32_t i = GetHandleSize(table) / int32_t(sizeof(VarRecord)) - 1; i >= 0; i--) {
            VarRecord v;
            std::memcpy(&v, HandleReadPtr(table) + size_t(i) * sizeof v, sizeof v);
            std::string stored(reinterpret_cast<const char*>(HandleReadPtr(v.name)),
                               size_t(GetHandleSize(v.name)));
            if (stored.size() == name.size() &&
                std::equal(stored.begin(), stored.end(), name.begin(), [](char x, char y) {
                    return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
                }))
                return i;
        }
        return int32_t(-1);
    };
    Handle table = DebugNewHandle(0);
    auto make = [&](const std::string& name) {
        Handle text{}, list{};
        lexed(name, &text, &list);
        VarRecord rec{};
        ASSERT_EQ(createvars(reinterpret_cast<Atom*>(HandlePtr(list)), HandleReadPtr(text), table, &rec), 0);
        DebugDisposeHandle(list);
        DebugDisposeHandle(text);
    };
    for (const char* n : names) make(n);
    std::string x = "a", y = "b";
    bool adding = true;
    auto statementtext = [&] {
        return (adding ? "add " + x + " to " + y : "subtract " + x + " from " + y) + std::string(8, ' ');
    };
    Handle text{}, list{};
    lexed(statementtext(), &text, &list);
    // Runs the statement of `atoms` over `script`, naming `x` and `y`, and checks what it leaves.
    auto run = [&](Handle atoms, Handle script, const std::string& from, const std::string& to, int step) {
        VarRecord f, into;
        std::memcpy(&f, HandleReadPtr(table) + size_t(plain(table, from)) * sizeof f, sizeof f);
        std::memcpy(&into, HandleReadPtr(table) + size_t(plain(table, to)) * sizeof into, sizeof into);
        fred* by = handfred(f.cell);
        by->type = kFredInteger;
        NSDecimalFromLongLong(int64_t(next(2000)) - 1000, &by->number);
        fred* own = handfred(into.cell);
        if (f.cell != into.cell) {
            own->type = kFredInteger;
            NSDecimalFromLongLong(int64_t(next(2000)) - 1000, &own->number);
        }
        const NSDecimal operand = by->number, current = own->number;
        NSDecimal want{};
        if (adding)
            nsdAdd(&want, &operand, &current, NSRoundBankers);
        else
            nsdSubtract(&want, &current, &operand, NSRoundBankers);
        ASSERT_EQ(comarith(nullptr, reinterpret_cast<Atom*>(HandlePtr(atoms)), HandleReadPtr(script), table),
                  0)
            << step;
        ASSERT_EQ(std::memcmp(&handfred(into.cell)->number, &want, sizeof want), 0) << step;
        if (f.cell != into.cell) {
            ASSERT_EQ(std::memcmp(&handfred(f.cell)->number, &operand, sizeof operand), 0) << step;
        }
    };
    int32_t extra = 0;
    for (int step = 0; step < 6000; step++) {
        const int32_t count = GetHandleSize(table) / int32_t(sizeof(VarRecord));
        switch (next(12)) {
        case 0: {
            // Another statement where the last one lay: the same handles, lexed again.
            x = names[next(4)];
            y = names[next(4)];
            adding = next(2) == 0;
            std::string t = statementtext();
            t.resize(22, ' ');
            t += std::string("\r\0", 2);
            SetHandleSize(text, Size(t.size()));
            ASSERT_EQ(MemError(), noErr);
            std::memcpy(HandlePtr(text), t.data(), t.size());
            ASSERT_EQ(atomize(text, list, nullptr), 0);
            break;
        }
        case 1: {
            const uint32_t i = next(uint32_t(count)), k = next(uint32_t(count));
            uint8_t r[2][sizeof(VarRecord)];
            uint8_t* p = HandlePtr(table);
            std::memcpy(r[0], p + i * sizeof(VarRecord), sizeof r[0]);
            std::memcpy(r[1], p + k * sizeof(VarRecord), sizeof r[1]);
            std::memcpy(p + i * sizeof(VarRecord), r[1], sizeof r[1]);
            std::memcpy(p + k * sizeof(VarRecord), r[0], sizeof r[0]);
            break;
        }
        case 2:
            if (count < 12) make("e" + std::to_string(++extra));
            break;
        case 3: {
            // The newest record goes when it is one of the extra names.
            VarRecord last;
            std::memcpy(&last, HandleReadPtr(table) + size_t(count - 1) * sizeof last, sizeof last);
            if (HandleReadPtr(last.name)[0] != 'e') break;
            DebugDisposeHandle(last.name);
            killfred(last.cell);
            SetHandleSize(table, Size(count - 1) * Size(sizeof(VarRecord)));
            break;
        }
        case 4: {
            Handle copy = table;
            ASSERT_EQ(HandToHand(&copy), noErr);
            DisposeHandle(table);
            table = copy;
            break;
        }
        case 5: {
            // A copy of the list read over another statement of the same layout: other names of the
            // same lengths where the statement's names lie.
            auto samelength = [&](const std::string& n) {
                std::string m;
                do m = names[next(4)];
                while (m.size() != n.size());
                return m;
            };
            const std::string ox = samelength(x), oy = samelength(y);
            const std::string t = adding ? "add " + ox + " to " + oy : "subtract " + ox + " from " + oy;
            Handle other = ScriptKit::maketext(t + std::string(8, ' '));
            Handle copy = list;
            ASSERT_EQ(HandToHand(&copy), noErr);
            run(copy, other, ox, oy, step);
            DebugDisposeHandle(copy);
            DebugDisposeHandle(other);
            break;
        }
        default:
            run(list, text, x, y, step);
            break;
        }
    }
    DebugDisposeHandle(list);
    DebugDisposeHandle(text);
    dumpvars(table);
}

// A handler's next call binds into the table its previous call left, emptied. Random calls of one
// handler with 0 to 4 arguments (texts, numbers, a variable passed by reference), whose body makes
// locals, declares a global, writes its parameters and reads the ones left out, are run once on the
// kept table and once on a new one (a second copy of the handler, the kept tables freed before each
// call): the answers, the caller's variables and the globals agree call for call.
TEST_F(CommandTest, HandlerCallsOnAKeptTableAnswerAsOnANewOne) {
    const std::string body =
        " a, b, c\r"
        "  if a is \"L\" then put \"loc\" into z\r"
        "  if b is \"G\" then\r"
        "    global gNAME\r"
        "    put c after gNAME\r"
        "  end if\r"
        "  put a & \",\" & b & \",\" & c & \",\" & the paramCount & \",\" & param(4) into r\r"
        "  if a is \"W\" then put \"w\" after c\r"
        "  if b is \"W\" then add 1 to b\r"
        "  return r & \",\" & z & \",\" & y\r"
        "end ";
    auto handler = [&](const std::string& name) {
        std::string b = body;
        for (size_t at; (at = b.find("NAME")) != std::string::npos;) b.replace(at, 4, name);
        return "function " + name + b + name + "\r";
    };
    kit.load(handler("kept") + handler("anew"));
    const char* args[] = {"\"L\"", "\"G\"", "\"W\"", "1", "2.5", "\"x y\"", "empty", "@v"};
    uint32_t seed = 0x7ab1eu;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    ASSERT_EQ(kit.call("put 7 into vkept"), 0);
    ASSERT_EQ(kit.call("put 7 into vanew"), 0);
    int reused = 0;
    for (int trial = 0; trial < 300; trial++) {
        std::string list;
        for (uint32_t k = 0, n = next(5); k < n; k++)
            list += std::string(k ? ", " : "") + args[next(std::size(args))];
        auto call = [&](const std::string& name) {
            std::string l = list;
            for (size_t at = 0; (at = l.find("@v", at)) != std::string::npos; at += 2) l.insert(at + 2, name);
            return name + "(" + l + ")";
        };
        // "anew" runs on a new table each time: the table its call leaves is freed at once.
        auto fresh = [&](std::string* value) {
            InterpreterOwn::SpareTable before[InterpreterOwn::kSpareTables];
            std::copy(std::begin(interpreterown().sparetables), std::end(interpreterown().sparetables),
                      before);
            const int16_t err = kit.callfunction(call("anew"), value);
            for (int32_t i = 0; i < InterpreterOwn::kSpareTables; i++) {
                InterpreterOwn::SpareTable& s = interpreterown().sparetables[i];
                if (s.table == before[i].table) continue;
                dumpvars(s.table);
                s = before[i];
            }
            return err;
        };
        Handle keptbefore = nilhandle;
        for (const InterpreterOwn::SpareTable& s : interpreterown().sparetables)
            if (HandleIsLive(s.table)) keptbefore = s.table;
        std::string kept, anew;
        const int16_t a = kit.callfunction(call("kept"), &kept);
        for (const InterpreterOwn::SpareTable& s : interpreterown().sparetables)
            if (HandleIsLive(keptbefore) && s.table == keptbefore) reused++;
        const int16_t b = fresh(&anew);
        EXPECT_EQ(a, b) << list;
        EXPECT_EQ(kept, anew) << list;
        EXPECT_EQ(kit.var("vkept"), kit.var("vanew")) << list;
        EXPECT_EQ(kit.global("gkept"), kit.global("ganew")) << list;
    }
    EXPECT_GT(reused, 0);
}

// The variables are read at their slots from one statement to the next. Random loops of
// arithmetic between three variables, mixed with statements that give a variable a value of another
// kind, make a new local or release one and make it again (which change the table), each run as plain words
// and again with every operand in parentheses, in two handlers called in turn so that each binds into the
// table the other left: both answer the same error and return the same values.
TEST_F(CommandTest, RememberedLookupsAnswerAsTheGeneralPath) {
    const char* names[] = {"a", "b", "c"};
    const char* values[] = {"1", "-3", "2.5", "\"7\"", "\"abc\"", "empty", "0"};
    uint32_t seed = 0x10c4u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // One random statement, plain and with its operand in parentheses.
    auto statement = [&](std::string* quick, std::string* general) {
        const std::string x = names[next(3)], y = names[next(3)];
        const std::string lit = std::to_string(next(5));
        switch (next(9)) {
        case 0:
            *quick = "add " + y + " to " + x, *general = "add (" + y + ") to " + x;
            break;
        case 1:
            *quick = "subtract " + y + " from " + x, *general = "subtract (" + y + ") from " + x;
            break;
        case 2:
            *quick = "multiply " + x + " by " + y, *general = "multiply " + x + " by (" + y + ")";
            break;
        case 3:
            *quick = "divide " + x + " by " + y, *general = "divide " + x + " by (" + y + ")";
            break;
        case 4:
            *quick = "add " + lit + " to " + x, *general = "add (" + lit + ") to " + x;
            break;
        case 5:
            *quick = *general = "put " + std::string(values[next(std::size(values))]) + " into " + x;
            break;
        case 6:
            *quick = *general = "put 1 into n" + lit;
            break;
        case 7:
            // The variable goes and comes back as the table's newest record: the others move down.
            *quick = *general = "release " + x + "\r    put " + lit + " into " + x;
            break;
        default:
            *quick = *general = "put " + x + " into " + y;
            break;
        }
    };
    for (int trial = 0; trial < 150; trial++) {
        std::string quick = "function quick\r  put 1 into a\r  put 2 into b\r  put 3 into c\r  repeat 3\r";
        std::string general =
            "function general\r  put 1 into a\r  put 2 into b\r  put 3 into c\r  repeat 3\r";
        for (uint32_t k = 0, n = 2 + next(5); k < n; k++) {
            std::string q, g;
            statement(&q, &g);
            quick += "    " + q + "\r";
            general += "    " + g + "\r";
        }
        const std::string tail = "  end repeat\r  return a & \",\" & b & \",\" & c\rend ";
        kit.load(quick + tail + "quick\r" + general + tail + "general\r");
        for (int round = 0; round < 2; round++) {
            std::string q, g;
            const int16_t a = kit.callfunction("quick()", &q), b = kit.callfunction("general()", &g);
            EXPECT_EQ(a, b) << quick;
            if (a == 0) {
                EXPECT_EQ(q, g) << quick;
            }
        }
    }
}

namespace {

int64_t gAsked = 0;  // the bytes the memory-pressure hook was asked about

// An error's word, the destination's name in it written "@".
std::string wordtext(const uint8_t* s, const std::string& dest) {
    std::string w(reinterpret_cast<const char*>(s + 1), s[0]);
    for (size_t at; (at = w.find(dest)) != std::string::npos;) w.replace(at, dest.size(), "@");
    return w;
}

}  // namespace

// Text joined with & and && from plain operands and put after or before a variable takes a shorter path
// than the same row with its first operand in parentheses. Random rows of literals (short, empty, with a
// tab, long), constants, number literals, variables of every kind (the destination itself, one that does
// not exist, one too long to gather), under random number formats, are put beside destinations holding
// text, numbers or nothing (the operand stack now and then nearly full), once plain and once with the
// first operand in parentheses on a second destination given the same value: both answer
// the same error with the same words, ask the memory-pressure hook for the same bytes, clear the missing
// word alike, and leave the same text and type. Some rows run twice in a handler's loop, so that their
// number literals are read as the evaluator left them.
TEST_F(CommandTest, JoinedTextPutBesideAVariableAnswersAsTheGeneralPath) {
    const std::string longtext(40, 'x'), huge(200, 'y');
    const std::string operands[] = {"\"line \"",
                                    "\"\"",
                                    "\"a\tb\"",
                                    "\"" + longtext + "\"",
                                    "\"" + huge + "\"",
                                    "return",
                                    "tab",
                                    "space",
                                    "empty",
                                    "null",
                                    "pi",
                                    "true",
                                    "up",
                                    "quote",
                                    "ten",
                                    "7",
                                    "2.5",
                                    "0",
                                    "123456789012345678901234567890",
                                    "-3",
                                    "a",
                                    "b",
                                    "c",
                                    "d",
                                    "e",
                                    "f",
                                    "g",
                                    "@",
                                    "zz"};
    const std::string setup = "put 12 into a\rput 1/3 into b\rput \"abc\" into c\rput \"" + longtext +
                              "\" into d\rput true into e\rput empty into f\rput \"" + huge + huge +
                              "\" into g\r";
    const char* starts[] = {"\"seed\"", "empty",   "\"\"", "\"0123456789012345678901234567890123456789\"",
                            "5",        "2.5 * 2", "true"};
    const char* formats[] = {"0.##############", "00.00", "0.###", "#.00", "0"};
    uint32_t seed = 0x9a77e0du;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // The row; for the general path its first operand in parentheses, for the shorter one between two
    // spaces, so that both statements are of one length (the memory-pressure hook is asked about the
    // text of a line).
    auto row = [&](const std::vector<std::string>& picked, const std::vector<int>& spaced,
                   const std::string& dest, bool general) {
        std::string r;
        for (size_t k = 0; k < picked.size(); k++) {
            if (k) r += spaced[k] ? " && " : " & ";
            const std::string operand = picked[k] == "@" ? dest : picked[k];
            r += k ? operand : general ? "(" + operand + ")" : " " + operand + " ";
        }
        return r;
    };
    KeepState keep(mainglobals.hooks.memory.nomemory);
    mainglobals.hooks.memory.nomemory = [](int32_t n) -> int16_t {
        gAsked += n;
        return 0;
    };
    static const Atom kSentinel{};
    for (size_t from = 0, at; (at = setup.find('\r', from)) != std::string::npos; from = at + 1)
        ASSERT_EQ(kit.call(setup.substr(from, at - from)), 0) << setup.substr(from, at - from);
    // A random row of one to four operands. A first operand that names nothing is its own text and ends
    // the row, which in parentheses it does not: it stands only after the first.
    auto pick = [&](std::vector<std::string>* picked, std::vector<int>* spaced) {
        for (uint32_t k = 0, n = 1 + next(4); k < n; k++) {
            std::string operand = operands[next(std::size(operands))];
            while (k == 0 && operand == "zz") operand = operands[next(std::size(operands))];
            picked->push_back(operand);
            spaced->push_back(int(next(3) == 0));
        }
    };
    int loops = 0, deep = 0;
    for (int trial = 0; trial < 600; trial++) {
        const std::string start = starts[next(std::size(starts))];
        const std::string where = next(3) == 0 ? " before " : " after ";
        const bool missing = next(12) == 0;  // the destination does not exist
        const std::string format = formats[next(std::size(formats))];
        fredkit::setformat(format.c_str());
        if (next(4) == 0) {
            // In a handler's loop, twice.
            std::vector<std::string> picked;
            std::vector<int> spaced;
            pick(&picked, &spaced);
            auto handler = [&](const std::string& name, bool general) {
                return "function " + name + "\r" + setup + "put " + start + " into t\rrepeat 2\rput " +
                       row(picked, spaced, "t", general) + where + "t\rend repeat\rreturn t\rend " + name +
                       "\r";
            };
            const std::string what = handler("quick", false) + " (" + format + ")";
            kit.load(handler("quick", false) + handler("plain", true));
            std::string quick, general;
            // The first calls lex the script; the hook is compared on the second ones.
            kit.callfunction("quick()", &quick);
            kit.callfunction("plain()", &general);
            gAsked = 0;
            const int16_t a = kit.callfunction("quick()", &quick);
            const int64_t askedquick = gAsked;
            gAsked = 0;
            const int16_t b = kit.callfunction("plain()", &general);
            EXPECT_EQ(a, b) << what;
            EXPECT_EQ(quick, general) << what;
            EXPECT_EQ(askedquick, gAsked) << what;
            loops++;
            resetnumberformat();
            continue;
        }
        // Statements in turn on two destinations given the same value; a missing destination has a name
        // of its own in each trial.
        const std::string dests[2] = {missing ? "m" + std::to_string(trial) + "q" : "t1",
                                      missing ? "m" + std::to_string(trial) + "g" : "t2"};
        if (!missing) {
            ASSERT_EQ(kit.call("put " + start + " into t1"), 0);
            ASSERT_EQ(kit.call("put " + start + " into t2"), 0);
        }
        // Now and then the operand stack is nearly full, as in an expression nested deep.
        const int16_t depth = next(10) == 0 ? int16_t(operandstacksize - 2 - next(8)) : int16_t(-1);
        deep += depth >= 0;
        for (uint32_t step = 0, steps = 1 + next(3); step < steps; step++) {
            std::vector<std::string> picked;
            std::vector<int> spaced;
            pick(&picked, &spaced);
            const std::string what = "put " + row(picked, spaced, dests[0], false) + where + dests[0] +
                                     " (from " + start + ", " + format + ", depth " + std::to_string(depth) +
                                     ")";
            int16_t answer[2];
            ErrorWords words[2];
            int64_t asked[2];
            bool cleared[2];
            for (int k = 0; k < 2; k++) {
                const std::string& dest = dests[k];
                clearerrorwords();
                mainglobals.interpreter.missedword = &kSentinel;
                mainglobals.interpreter.exprdepth = depth;
                gAsked = 0;
                answer[k] = kit.call("put " + row(picked, spaced, dest, k == 1) + where + dest);
                asked[k] = gAsked;
                keeperrorwords(&words[k]);
                cleared[k] = mainglobals.interpreter.missedword == nullptr;
                mainglobals.interpreter.exprdepth = -1;
            }
            EXPECT_EQ(answer[0], answer[1]) << what;
            EXPECT_EQ(words[0].error, words[1].error) << what;
            // The words may name the destination, whose names differ.
            for (int i = 0; i < kParamTexts; i++)
                EXPECT_EQ(wordtext(words[0].text[i], dests[0]), wordtext(words[1].text[i], dests[1])) << what;
            EXPECT_EQ(asked[0], asked[1]) << what;
            EXPECT_EQ(cleared[0], cleared[1]) << what;
            EXPECT_EQ(kit.var(dests[0]), kit.var(dests[1])) << what;
            EXPECT_EQ(storedcell(kit.callervars(), dests[0]), storedcell(kit.callervars(), dests[1])) << what;
        }
        resetnumberformat();
    }
    EXPECT_GT(loops, 0);
    EXPECT_GT(deep, 0);
}

// An add, subtract or put line run in a handler, whose form resolves its operands to slots and literals,
// and the same line run by `do` on the same variables, which reads them from its atoms: the same answer
// and the same variables after, for values and containers of each kind the commands meet.
TEST_F(CommandTest, ResolvedOperandsAnswerAsTheAtomsDo) {
    struct Case {
        const char* setup;
        const char* line;
    };
    const Case cases[] = {
        {"put 5 into x\rput 2 into i", "add i to x"},
        {"put 5 into x", "subtract 7 from x"},
        {"put 5 into x\rput 2 into i", "add i to i"},
        {"put 5 into x", "add 1.5 to x"},
        {"put 3 into x\rput 1 into x\rput 2 into i", "subtract i from x"},
        {"put \"3\" into x\rput 2 into i", "add i to x"},  // a container holding text
        {"put 5 into x\rput \"2\" into i", "add i to x"},  // an operand holding text
        {"put 5 into x\rput \"a\" into i", "add i to x"},  // no number
        {"put \"a\" into x", "add 1 to x"},                // no number in the container
        {"put 5 into x", "add 1 to to x"},                 // the container's form is not the line's last word
        {"put 5 into x", "add 1 from x"},                  // the wrong preposition
        {"put 2 into i", "add i to x"},                    // a container not made
        {"put 5 into x", "add i + 1 to x"},                // a row: no word made
        {"put 5 into x\rput 3 into i", "multiply x by i"},
        {"put 5 into x", "multiply x by 1.5"},
        {"put 5 into x\rput 2 into i", "divide x by i"},
        {"put 5 into x", "divide x by 0"},
        {"put \"4\" into x", "divide x by 2"},  // a container holding text
        {"put 4 into x\rput \"a\" into i", "multiply x by i"},
        {"put 4 into x", "multiply x to 2"},
        {"put 1 into i", "put i into y"},                     // a variable made by put
        {"put \"ab\" into y\rput 3 into i", "put i into y"},  // a number over text
        {"put 2 into i", "put i * 2 + 1 into y"},
        {"put \"ab\" into t\rput 3 into i", "put i after t"},
        {"put \"ab\" into t\rput 3 into i", "put i before t"},
        {"put \"ab\" into t\rput \"q\" into q\rput 4 into i", "put q & i after t"},
        {"put \"ab\" into t", "put t after t"},
        {"put 12 into t", "put 3 after t"},
        {"put \"ab\" into t\rput 3 into i", "put i into char 1 of t"},
    };
    for (const Case& c : cases) {
        const std::string ret = "return x & \",\" & y & \",\" & t & \",\" & i\r";
        const std::string setup = std::string("put empty into x\rput empty into y\rput empty into t\r") +
                                  "put empty into i\r" + c.setup + "\r";
        kit.load("function f\r" + setup + c.line + "\r" + ret + "end f\rfunction g\r" + setup + "do \"" +
                 c.line + "\"\r" + ret + "end g\r");
        std::string resolved, read;
        const int16_t inform = kit.callfunction("f()", &resolved);
        const int16_t bydo = kit.callfunction("g()", &read);
        EXPECT_EQ(inform, bydo) << c.line;
        EXPECT_EQ(resolved, read) << c.line;
    }
}
