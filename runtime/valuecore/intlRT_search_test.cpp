#include "runtime/valuecore/intlRT_search.h"

#include "platform/text/ScriptManager.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/atomids.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include "runtime/valuecore/textstate_testkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
#define HIRA_A "\x82\xA0"  // あ in Shift_JIS

struct Search : ::testing::Test {
    SavedTextState saved;
    KeepState<ExpressionHooks> keephooks{mainglobals.hooks.expression};
    // No haystack here is a field unless a test says so.
    Search() {
        mainglobals.hooks.expression.heldfield = [](ScriptContext*, const Atom*, const uint8_t*, fred*,
                                                    HeldTextReader, void*) { return kErrNotHandled; };
    }
    void mode(bool two) {
        mainglobals.valuecore.twobyte = two ? 1 : 0;
        mainglobals.valuecore.scriptcode = two ? smJapanese : 0;
    }
};

const uint8_t* u(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}
int32_t n(const std::string& s) {
    return int32_t(s.size());
}
std::string pstr(const std::string& s) {
    return std::string(1, char(s.size())) + s;
}
}  // namespace

TEST_F(Search, WordStartSearch) {
    struct Case {
        std::string pat, text;
        int16_t one, two;
    } cases[] = {
        {"cat", "the cat sat", 1, 1},
        {"cat", "the catalog", 1, 1},  // a word start is enough
        {"cat", "concat x", 0, 0},
        {"CAT", "the cat sat", 1, 1},
        {"at", "the cat sat", 0, 0},
        {"", "abc", 1, 1},
        {"abcd", "abc", 0, 0},
        {" a", "\x82 a", 1, 0},  // in two-byte mode 0x82 0x20 is one character
        {"a",
         "\x82"
         "a",
         0, 0},  // 0x82 is a word byte; in two-byte mode 'a' is its second byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.pat + "' in '" + c.text + "'");
        const std::string t = pstr(c.text), p = pstr(c.pat);
        mode(false);
        EXPECT_EQ(strinstr(u(t), u(p)), c.one);
        mode(true);
        EXPECT_EQ(strinstr(u(t), u(p)), c.two);
    }
}

TEST_F(Search, FindForms) {
    struct Case {
        std::string pat, text;
        int16_t form;
        bool two;
        int16_t found;
        int32_t beg, end;
    } cases[] = {
        {"cat", "the catalog", atom_chars, false, 1, 4, 7},
        {"cat", "the catalog", atom_string, false, 1, 4, 7},
        {"cat", "the catalog", kFindPlain, false, 1, 4, 11},  // the whole run of word bytes
        {"cat", "the catalog", atom_word, false, 0, 0, -5},
        {"cat", "the catalog", atom_whole, false, 0, 0, -5},
        {"cat", "the cat sat", atom_whole, false, 1, 4, 7},
        {"cat", "a cat", atom_word, false, 1, 2, 5},  // ends the text
        {", b", "a, b", kFindPlain, false, 1, 1, 3},  // the run of non-word bytes ', '
        {"CAT", "concat", atom_chars, false, 1, 3, 6},
        {"cat", "the catalog", 1234, false, 0, 0, -5},  // no such form
        {"catalogs", "catalog", atom_chars, false, 0, 0, -5},
        {"a",
         "\x82"
         "a",
         atom_chars, true, 0, 0, -5},  // never from a second byte
        {"a",
         "\x82"
         "a",
         atom_chars, false, 1, 1, 2},
        {"b", HIRA_A "ab", atom_chars, true, 1, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.pat + "' in '" + c.text + "' form " + std::to_string(c.form));
        mode(c.two);
        mainglobals.valuecore.tempbeg = 99;
        mainglobals.valuecore.tempend = -5;
        EXPECT_EQ(stringinstring(u(c.text), n(c.text), u(c.pat), n(c.pat), c.form), c.found);
        EXPECT_EQ(mainglobals.valuecore.tempbeg, c.beg);
        EXPECT_EQ(mainglobals.valuecore.tempend, c.end);
    }
}

TEST_F(Search, StringOffsetInTwoByteText) {
    mode(true);
    struct Case {
        std::string pat, text;
        int32_t want;
    } cases[] = {
        {"b", HIRA_A "abc", 3},
        {"\x82", HIRA_A "abc", 0},  // only the first byte of a two-byte character
        {"\xA0"
         "a",
         HIRA_A "abc", 0},
        {"C", "abc", 3},
        {"", "abc", 1},
        {"", "", 0},
        {HIRA_A, "x" HIRA_A, 2},
        {"abcd", "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.pat + "' in '" + c.text + "'");
        EXPECT_EQ(stringoff(u(c.text), n(c.text), u(c.pat), n(c.pat)), c.want);
    }
    // Bytes after the text's end never take part, whatever they hold.
    const std::string mem = "abcd";
    EXPECT_EQ(stringoff(u(mem), 2, u("bc"), 2), 0);
    mode(false);
    EXPECT_EQ(stringoff(u(mem), 2, u("bc"), 2), 0);
    EXPECT_EQ(stringoff(u(HIRA_A "b"), 3, u("b"), 1), 3);  // one-byte mode counts bytes
}

TEST_F(Search, OffsetAndLineOffset) {
    struct Case {
        bool two, line, minus;
        std::string needle, hay;
        int32_t start, want;
    } cases[] = {
        {false, false, false, "b", "abc", 0, 2},
        {false, false, false, "b", "abc", 1, 1},
        {false, false, false, "b", "abc", 5, 0},
        {false, false, false, "b", "abc", -3, 2},  // a negative start counts as 0
        {false, false, false, "", "abc", 0, 1},
        {false, false, false, "x", "abc", 0, 0},
        {false, false, true, "a", "xxax", 0, 2},  // two characters from the match's start to the end
        {false, false, true, "a", "xxax", 1, 1},
        {false, false, true, "a", "xxax", 2, 0},   // the match would pass the point
        {false, false, true, "a", "xxax", -1, 0},  // no point beyond the end
        {false, false, true, "a", "xxax", 9, 0},
        {false, true, false, "c", "a\rb\rc", 0, 3},
        {false, true, false, "c", "a\rb\rc", 1, 2},
        {false, true, false, "c", "a\rb", 5, 0},
        {false, true, false, "c", "a\rb", -1, 0},
        {false, true, false, "\rb", "a\rb", 0, 2},  // the line of the match's first byte
        {false, true, true, "c", "c\rb\rc", 0, 3},
        {false, true, true, "c", "c\rb\rc", 1, 1},  // the last line left out
        {false, true, true, "c", "c\rb\rc", 3, 0},
        {true, false, false, "b", HIRA_A "ab", 0, 3},
        {true, false, false, "a", HIRA_A "ab", 1, 1},
        {true, false, false, "a", HIRA_A "ab", 4, 0},
        {true, false, false, "", HIRA_A, 0, 1},
        {true, false, false, "\xA0", HIRA_A, 0, 0},  // never from a second byte
        {false, false, false, "\xA0", HIRA_A, 0, 2},
        {true, false, true, "a", HIRA_A "xax", 0, 2},
        {true, false, true, HIRA_A, "a" HIRA_A "b", 1, 1},
        {true, false, true, HIRA_A, "a" HIRA_A "b", 2, 0},
        {true, false, true, "", "ab", 0, 1},
        {true, false, true, "a", HIRA_A "xax", -1, 0},  // no point beyond the end
        {true, false, true, "a", HIRA_A "xax", 9, 0},
        {true, false, true, "abc", "ab", 0, 0},
        {true, true, false, HIRA_A, "a\r" HIRA_A "\r" HIRA_A, 1, 1},
        {true, true, false, HIRA_A, "a\rb\r" HIRA_A, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.line ? "lineOffset" : "offset") << "('" << c.needle << "', '" << c.hay << "', "
                     << (c.minus ? "-" : "") << c.start << ") two-byte " << c.two);
        mode(c.two);
        EXPECT_EQ(offsetanswer(u(c.needle), n(c.needle), u(c.hay), n(c.hay), c.line, c.minus, c.start),
                  c.want);
    }
}

// ---- the offset functions' handler ----

namespace {
struct Token {
    int16_t id;
    const char* text;  // a literal's or number's text, or null
};
// An atom list from tokens, ended by an end-of-line atom; literal texts are kept as short strings.
struct TestAtoms {
    std::vector<Atom> atoms;
    std::vector<std::string> texts;
    explicit TestAtoms(std::initializer_list<Token> tokens) {
        texts.reserve(tokens.size());
        for (const Token& t : tokens) {
            Atom a{};
            a.id = t.id;
            if (t.text) {
                texts.push_back(pstr(t.text));
                a.text = reinterpret_cast<const uint8_t*>(texts.back().data());
            }
            atoms.push_back(a);
        }
        atoms.push_back(Atom{});
    }
};
Token lit(const char* s) {
    return {atom_strdata, s};
}
Token num(const char* s) {
    return {atom_numdata, s};
}
constexpr Token kOpen{atom_leftparn, nullptr}, kClose{atom_rightparn, nullptr}, kComma{atom_comma, nullptr},
    kMinus{atom_minus, nullptr}, kOffsetFn{atom_offset, nullptr}, kLineOffsetFn{atom_lineoffset, nullptr},
    kWord{4, nullptr};

// An evaluator for the handler's own syntax alone: it understands a quoted literal and a number atom,
// and answers -1000 for anything else.
int16_t literalonly(ScriptContext*, const Atom* atoms, const uint8_t*, fred*, int32_t* used, fred* cell) {
    const Atom& a = atoms[0];
    if (a.id != atom_strdata && a.id != atom_numdata) return kErrNotHandled;
    *used = 1;
    return stringtonewfred(a.text, cell);
}
}  // namespace

TEST_F(Search, OffsetFunctionHandler) {
    fredkit::bridgeup();
    mainglobals.hooks.expression.offset = literalonly;
    struct Case {
        TestAtoms list;
        int16_t err;
        int32_t used, answer;
    } cases[] = {
        {TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, lit("abc"), kClose}, 0, 6, 2},
        {TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, lit("abc"), kComma, num("1"), kClose}, 0, 8, 1},
        {TestAtoms{kOffsetFn, kOpen, lit("a"), kComma, lit("xxax"), kComma, kMinus, num("0"), kClose}, 0, 9,
         2},
        {TestAtoms{kLineOffsetFn, kOpen, lit("c"), kComma, lit("a\rb\rc"), kComma, num("1"), kClose}, 0, 8,
         2},
        {TestAtoms{kLineOffsetFn, kOpen, lit("c"), kComma, lit("a\rb"), kComma, num("5"), kClose}, 0, 8, 0},
        {TestAtoms{kOffsetFn, lit("b"), kComma, lit("abc"), kClose}, 49, -1, -1},
        {TestAtoms{kOffsetFn, kOpen, lit("b"), lit("abc"), kClose}, 39, -1, -1},
        {TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, lit("abc")}, 88, -1, -1},
        {TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, lit("abc"), kComma, lit("x"), kClose}, 13, -1, -1},
        {TestAtoms{kOffsetFn, kOpen, kWord, kComma, lit("abc"), kClose}, -1000, -1,
         -1},  // the evaluator understands no word
    };
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case with " << c.list.atoms.size() << " atoms, error " << c.err);
        fred result{};
        int32_t used = -1;
        ASSERT_EQ(funoffs(nullptr, c.list.atoms.data(), nullptr, nullptr, &used, &result), c.err);
        if (c.err) continue;
        EXPECT_EQ(used, c.used);
        int32_t v = -1;
        ASSERT_EQ(fredtolong(&result, &v), 0);
        EXPECT_EQ(v, c.answer);
        disposfred(&result);
    }
}

TEST_F(Search, OffsetFunctionUsesTheInstalledEvaluator) {
    fredkit::bridgeup();
    // An evaluator that answers numbers for kWord atoms: the haystack's number is read as its text.
    mainglobals.hooks.expression.offset = [](ScriptContext*, const Atom* a, const uint8_t*, fred*,
                                             int32_t* used, fred* cell) -> int16_t {
        *used = 1;
        if (a->id == atom_strdata) return stringtonewfred(a->text, cell);
        return longtonewfred(a->id == 4 ? 12345 : 3, cell);
    };
    TestAtoms list{kOffsetFn, kOpen, lit("4"), kComma, kWord, kClose};
    fred result{};
    int32_t used = 0;
    ASSERT_EQ(funoffs(nullptr, list.atoms.data(), nullptr, nullptr, &used, &result), 0);
    int32_t v = 0;
    ASSERT_EQ(fredtolong(&result, &v), 0);
    EXPECT_EQ(v, 4);
    disposfred(&result);
}

TEST_F(Search, OffsetWithAStartReadsTheHaystackInPlace) {
    fredkit::bridgeup();
    // The evaluator answers a word as a view of a handle held here; the operands after it are numbers, so
    // nothing runs before the search and the haystack is read in place. Every allocation fails meanwhile:
    // a copy would lose the text.
    static Handle viewed{};
    mainglobals.hooks.expression.offset = [](ScriptContext*, const Atom* a, const uint8_t*, fred*,
                                             int32_t* used, fred* cell) -> int16_t {
        *used = 1;
        if (a->id != 4) return stringtonewfred(a->text, cell);
        *cell = fred{};
        cell->kind = kFredView;
        cell->type = kFredHandText;
        cell->texthand = viewed;
        return 0;
    };
    struct Case {
        TestAtoms list;
        const char* text;
        int32_t answer;
    } cases[] = {
        {TestAtoms{kOffsetFn, kOpen, lit("a"), kComma, kWord, kComma, num("3"), kClose}, "xxaxxa", 3},
        {TestAtoms{kOffsetFn, kOpen, lit("a"), kComma, kWord, kComma, kMinus, num("1"), kClose}, "xaxxa", 3},
        {TestAtoms{kLineOffsetFn, kOpen, lit("c"), kComma, kWord, kComma, num("1"), kClose}, "a\rb\rc", 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(PtrToHand(c.text, &viewed, Size(std::strlen(c.text))), noErr);
        fred result{};
        int32_t used = 0;
        MemTestFailAllocation(1, 1000);
        const int16_t err = funoffs(nullptr, c.list.atoms.data(), nullptr, nullptr, &used, &result);
        MemTestFailAllocation(0);
        ASSERT_EQ(err, 0);
        int32_t v = -1;
        ASSERT_EQ(fredtolong(&result, &v), 0);
        EXPECT_EQ(v, c.answer);
        EXPECT_EQ(GetHandleSize(viewed), Size(std::strlen(c.text)));
        disposfred(&result);
        DisposeHandle(viewed);
    }
}

// A script's walk through a text with an offset function and a start, `put F(needle, t, p) into k`: the
// text `viewed` is read in place (as the variable t is), each step from the start it is given.
struct OffsetWalk {
    static inline Handle viewed{};
    static inline int32_t start = 0;
    TestAtoms list;
    OffsetWalk(Token fn, const char* needle)
        : list{fn, kOpen, lit(needle), kComma, kWord, kComma, num("0"), kClose} {
        mainglobals.hooks.expression.offset = [](ScriptContext*, const Atom* a, const uint8_t*, fred*,
                                                 int32_t* used, fred* cell) -> int16_t {
            *used = 1;
            if (a->id == atom_numdata) return longtonewfred(start, cell);
            if (a->id != kWord.id) return stringtonewfred(a->text, cell);
            *cell = fred{};
            cell->kind = kFredView;
            cell->type = kFredHandText;
            cell->texthand = viewed;
            return 0;
        };
    }
    int32_t step(int32_t from) {
        start = from;
        fred result{};
        int32_t used = 0, v = -1;
        EXPECT_EQ(funoffs(nullptr, list.atoms.data(), nullptr, nullptr, &used, &result), 0);
        EXPECT_EQ(fredtolong(&result, &v), 0);
        disposfred(&result);
        return v;
    }
};

TEST_F(Search, LineOffsetWalkFollowsTheTextAsItChanges) {
    fredkit::bridgeup();
    // A script's walk through a text's lines, `put lineOffset("jay", t, p) into k; add k to p`, with the
    // text changed, or the line delimiter, between some of the steps: each step answers what the text it
    // reads then holds.
    OffsetWalk walk(kLineOffsetFn, "jay");
    Handle& viewed = OffsetWalk::viewed;
    auto step = [&](int32_t from) { return walk.step(from); };
    auto write = [&](const char* text) {  // the same bytes' count, written in place
        ASSERT_EQ(GetHandleSize(viewed), Size(std::strlen(text)));
        std::memcpy(HandlePtr(viewed), text, std::strlen(text));
    };
    ASSERT_EQ(PtrToHand("a\rjay\rb\rc\rjay\rjay\rd", &viewed, 19), noErr);
    EXPECT_EQ(step(0), 2);
    EXPECT_EQ(step(2), 3);  // line 5
    EXPECT_EQ(step(5), 1);  // line 6
    EXPECT_EQ(step(6), 0);
    EXPECT_EQ(step(1), 1);  // back before the last start: line 2 again
    EXPECT_EQ(step(9), 0);  // past the last line
    EXPECT_EQ(step(2), 3);
    write("jay\rjay\rb\rjay\rc\rjay");  // the lines move under the walk
    EXPECT_EQ(step(2), 2);              // line 4
    EXPECT_EQ(step(4), 2);              // line 6
    write("a\rjay\rb\rc\rjay\rjay\rd");
    EXPECT_EQ(step(3), 2);  // line 5
    mainglobals.valuecore.linedelimiter = 'y';
    // Lines "a\rja", "\rb\rc\rja", "\rja" and "\rd": the fourth holds no jay.
    EXPECT_EQ(step(3), 0);
    mainglobals.valuecore.linedelimiter = '\r';
    EXPECT_EQ(step(4), 1);  // line 5
    DisposeHandle(viewed);
    ASSERT_EQ(PtrToHand("jay\rx\rjay", &viewed, 9), noErr);  // another text
    EXPECT_EQ(step(2), 1);
    DisposeHandle(viewed);
}

TEST_F(Search, TwoByteOffsetWalkFollowsTheTextAsItChanges) {
    fredkit::bridgeup();
    mode(true);
    // `put offset("a", t, p) into k; add k to p` in two-byte mode, where the start counts characters,
    // with the text rewritten in place between two steps.
    OffsetWalk walk(kOffsetFn, "a");
    Handle& viewed = OffsetWalk::viewed;
    auto step = [&](int32_t from) { return walk.step(from); };
    const std::string text = HIRA_A "a" HIRA_A "xa" HIRA_A "a";  // a at characters 2, 5 and 7
    ASSERT_EQ(PtrToHand(text.data(), &viewed, Size(text.size())), noErr);
    EXPECT_EQ(step(0), 2);
    EXPECT_EQ(step(2), 3);
    EXPECT_EQ(step(5), 2);
    EXPECT_EQ(step(7), 0);
    EXPECT_EQ(step(1), 1);
    EXPECT_EQ(step(5), 2);
    std::memcpy(HandlePtr(viewed), "xxxxxxxxxa", 10);  // ten one-byte characters now
    EXPECT_EQ(step(5), 5);
    DisposeHandle(viewed);
}

// A field named alone as the haystack is read where the field keeps its text, held while the rest of the
// call is read and the search made, with the answers a copy of its text gives; a start that may run
// something leaves the field to the evaluator.
struct HeldField {
    static inline std::string text;
    static inline bool held = false;
    static inline int copies = 0;
};
TEST_F(Search, OffsetOverAFieldReadsItsTextWhereItIs) {
    fredkit::bridgeup();
    constexpr Token kField{atom_field, nullptr};
    mainglobals.hooks.expression.heldfield = [](ScriptContext*, const Atom* a, const uint8_t*, fred*,
                                                HeldTextReader reader, void* data) -> int16_t {
        if (a->id != atom_field) return kErrNotHandled;
        HeldField::held = true;
        const int16_t answer =
            reader(HeldField::text.empty() ? nullptr : u(HeldField::text), n(HeldField::text), 1, data);
        HeldField::held = false;
        return answer;
    };
    // The evaluator reads the field as a copy of its text, and a word followed by brackets as a call
    // answering 1.
    mainglobals.hooks.expression.offset = [](ScriptContext*, const Atom* a, const uint8_t*, fred*,
                                             int32_t* used, fred* cell) -> int16_t {
        *used = 1;
        if (a->id == atom_field) {
            HeldField::copies++;
            return charstonewfred(HeldField::text.data(), n(HeldField::text), cell);
        }
        if (a->id == kWord.id) {
            *used = 3;
            return longtonewfred(1, cell);
        }
        return stringtonewfred(a->text, cell);
    };
    struct Case {
        TestAtoms field, copy;  // the call over the field, and over its text as a literal
        const char* text;
        int16_t err;
        int32_t answer;
        int copies;
    } cases[] = {
        {TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, kField, kClose},
         TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, lit("abc"), kClose}, "abc", 0, 2, 0},
        {TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, kField, kComma, num("1"), kClose},
         TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, lit("abc"), kComma, num("1"), kClose}, "abc", 0, 1, 0},
        {TestAtoms{kOffsetFn, kOpen, lit("a"), kComma, kField, kComma, kMinus, num("0"), kClose},
         TestAtoms{kOffsetFn, kOpen, lit("a"), kComma, lit("xxax"), kComma, kMinus, num("0"), kClose}, "xxax",
         0, 2, 0},
        {TestAtoms{kLineOffsetFn, kOpen, lit("c"), kComma, kField, kComma, num("1"), kClose},
         TestAtoms{kLineOffsetFn, kOpen, lit("c"), kComma, lit("a\rb\rc"), kComma, num("1"), kClose},
         "a\rb\rc", 0, 2, 0},
        {TestAtoms{kOffsetFn, kOpen, lit(""), kComma, kField, kClose},
         TestAtoms{kOffsetFn, kOpen, lit(""), kComma, lit(""), kClose}, "", 0, 1, 0},  // an empty field
        {TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, kField, kComma, num("9"), kClose},
         TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, lit("abc"), kComma, num("9"), kClose}, "abc", 0, 0, 0},
        // The errors of the rest of the call, the field let go; a call that does not close is left to
        // the evaluator.
        {TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, kField, kComma, num("1")},
         TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, lit("abc"), kComma, num("1")}, "abc", 88, 0, 1},
        {TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, kField, kComma, lit("x"), kClose},
         TestAtoms{kOffsetFn, kOpen, lit("b"), kComma, lit("abc"), kComma, lit("x"), kClose}, "abc", 13, 0,
         0},
        // A start that may run something: the field is the evaluator's copy.
        {TestAtoms{kOffsetFn, kOpen, lit("c"), kComma, kField, kComma, kWord, kOpen, kClose, kClose},
         TestAtoms{kOffsetFn, kOpen, lit("c"), kComma, lit("abc"), kComma, kWord, kOpen, kClose, kClose},
         "abc", 0, 2, 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' with " << c.field.atoms.size() << " atoms");
        HeldField::text = c.text;
        HeldField::copies = 0;
        fred held{}, copied{};
        int32_t usedheld = -1, usedcopied = -1;
        // Every allocation fails while the field is read in place: a copy of its text would fail.
        if (c.copies == 0) MemTestFailAllocation(1, 1000);
        const int16_t err = funoffs(nullptr, c.field.atoms.data(), nullptr, nullptr, &usedheld, &held);
        MemTestFailAllocation(0);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(funoffs(nullptr, c.copy.atoms.data(), nullptr, nullptr, &usedcopied, &copied), c.err);
        EXPECT_FALSE(HeldField::held);
        EXPECT_EQ(HeldField::copies, c.copies);
        if (c.err == 0) {
            int32_t v = -1, w = -1;
            ASSERT_EQ(fredtolong(&held, &v), 0);
            ASSERT_EQ(fredtolong(&copied, &w), 0);
            EXPECT_EQ(v, c.answer);
            EXPECT_EQ(w, c.answer);
            EXPECT_EQ(usedheld, usedcopied);
        }
        disposfred(&held);
        disposfred(&copied);
    }
}
