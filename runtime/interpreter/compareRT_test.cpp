/*
 * Checks how two values are compared, ordered and searched, mostly through compareoperate, the
 * entry point the evaluator uses. Tables of cases describe operands as small literals; the fixture
 * turns them into fresh cells, runs one operator and reads the truth value left in the left cell.
 * The last test calls the helpers directly and covers a read-only left cell and an operator that
 * is no comparison. Text mode and collation are global state, so the fixture resets them before
 * each test.
 */
#include "runtime/interpreter/compareRT.h"

#include "runtime/types/atomids.h"
#include "runtime/interpreter/chunkRT_testkit.h"

#include <gtest/gtest.h>

#include <string>

using namespace chunkkit;

namespace {

// A value for a case: text, a number, or a truth value.
struct Val {
    enum Kind { text, number, truth } kind;
    // Holds the text itself, the spelling of the decimal, or for a truth value a string that is
    // empty when false. It is also what failure messages print.
    const char* v;
};
Val T(const char* s) {
    return {Val::text, s};
}
Val N(const char* s) {
    return {Val::number, s};
}
Val B(bool on) {
    return {Val::truth, on ? "1" : ""};
}

// Returns void because the ASSERT macros leave the function with a plain return. A failed one ends
// only this helper, not the test that called it.
void make(const Val& v, fred* c) {
    switch (v.kind) {
    case Val::text:
        ASSERT_EQ(textonewfred(v.v, c), 0);
        break;
    case Val::number: {
        NSDecimal d = fredkit::dec(v.v);
        ASSERT_EQ(nsdecimaltonewfred(&d, c), 0);
        break;
    }
    case Val::truth:
        ASSERT_EQ(booltonewfred(*v.v != 0, c), 0);
        break;
    }
}

class Comparisons : public ::testing::Test {
  protected:
    // As a member it is constructed before SetUp runs, so it saves the hooks before setup()
    // replaces them, and puts them back when the fixture is destroyed.
    KeepLexHooks keep;
    void SetUp() override {
        setup();
        mainglobals.interpreter.intlcompare = 0;
    }
    // The truth value that the operator gives for the two values, through the evaluator's entry point.
    int op(const Val& a, int32_t atom, const Val& b) {
        // Cells are built anew for each call because a comparison may convert its operands and
        // overwrites the left one. That lets a table row be reused with several operators.
        fred l{}, r{};
        make(a, &l);
        make(b, &r);
        int16_t err = compareoperate(&l, atom, &r);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(l.type, kFredBool);
        int flag = l.flag;
        disposfred(&l);
        disposfred(&r);
        return flag;
    }
};

// "1e2" equals "100" because both convert to decimals. "5 " does not convert, so it meets "5" as
// text and fails on length, 2 against 1. True differs from "1" because its text is the word.
TEST_F(Comparisons, EqualityAsNumbersTruthValuesOrTexts) {
    struct Case {
        Val a, b;
        int equal;
    } cases[] = {
        {T("1.0"), T("1"), 1},    {T("01"), T("1"), 1},    {T("1e2"), T("100"), 1},
        {T("  5"), N("5"), 1},    {T("+5"), T("5"), 0},    {T("5 "), T("5"), 0},
        {T("."), T("0"), 0},      {T("abc"), T("ABC"), 1}, {T("\x8E"), T("\x83"), 0},  // e-acute, E-acute
        {T(""), T("0"), 0},       {T(""), T(""), 1},       {B(true), T("TRUE"), 1},
        {B(true), T("1"), 0},     {B(true), B(true), 1},   {B(false), B(true), 0},
        {N("2.50"), N("2.5"), 1}, {N("3"), T("3.0"), 1},   {T("abc"), T("abcd"), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(op(c.a, atom_is, c.b), c.equal) << c.a.v << " = " << c.b.v;
        EXPECT_EQ(op(c.a, atom_aint, c.b), !c.equal) << c.a.v << " <> " << c.b.v;
    }
}

// "10" is above "9" as a number, while "10a" does not convert, so the texts are compared and "1"
// sorts before "9".
TEST_F(Comparisons, OrderingAsNumbersOrTexts) {
    struct Case {
        Val a, b;
        int less, greater;
    } cases[] = {
        {T(""), T("1"), 1, 0},                                   // an empty operand is never numeric
        {T("10"), T("9"), 0, 1},                                 // both numbers
        {T("10a"), T("9"), 1, 0},                                // text order
        {T("-2"), T("-10"), 0, 1},  {T("abc"), T("ABD"), 1, 0},  // case folded
        {T("e"), T("\x8E"), 1, 0},                               // e before e-acute
        {T("\x8E"), T("f"), 1, 0},                               // e-acute before f
        {T("abc"), T("ABC"), 0, 0}, {N("2"), N("2.0"), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(op(c.a, atom_lessthan, c.b), c.less) << c.a.v << " < " << c.b.v;
        EXPECT_EQ(op(c.a, atom_greathan, c.b), c.greater) << c.a.v << " > " << c.b.v;
        // Less-or-equal must be the exact opposite of greater, and likewise below, so two expected
        // values per row cover four operators.
        EXPECT_EQ(op(c.a, atom_lessequal, c.b), !c.greater) << c.a.v << " <= " << c.b.v;
        EXPECT_EQ(op(c.a, atom_greatequal, c.b), !c.less) << c.a.v << " >= " << c.b.v;
    }
}

TEST_F(Comparisons, InternationalOrderingUsesTheLocaleCollation) {
    // Switches text ordering from RelString to CompareString; the next SetUp clears it again.
    mainglobals.interpreter.intlcompare = 1;
    EXPECT_EQ(op(T("apple"), atom_lessthan, T("Banana")), 1);
    EXPECT_EQ(op(T("\x8E"), atom_lessthan, T("f")), 1);
    EXPECT_EQ(op(T("10a"), atom_lessthan, T("9")), 1);
    EXPECT_EQ(op(T("10"), atom_greathan, T("9")), 1);  // numbers still compare as numbers
}

// The operand order matters: "contains" searches the left value, "is in" the right one. The number
// 12345 contains 34 because both are matched as digits in text form.
TEST_F(Comparisons, Containment) {
    struct Case {
        Val a;
        int32_t atom;
        Val b;
        int want;
    } cases[] = {
        {T("abc"), atom_contains, T(""), 1},
        {T(""), atom_contains, T(""), 1},
        {T("xxABCxx"), atom_contains, T("abc"), 1},
        {T("abc"), atom_isin, T("xxABCxx"), 1},
        {T("a"), atom_isnotin, T(""), 1},
        {T("b"), atom_isnotin, T("abc"), 0},
        {T(""), atom_starts, T(""), 1},
        {T("abc"), atom_starts, T(""), 0},
        {T("abc"), atom_starts, T("AB"), 1},
        {T("abc"), atom_starts, T("bc"), 0},
        {T("abc"), atom_ends, T("xabc"), 0},
        {T("abc"), atom_ends, T("BC"), 1},
        {T("abc"), atom_ends, T(""), 0},
        {T("abcabc"), atom_ends, T("abc"), 1},
        {N("12345"), atom_contains, N("34"), 1},
        {B(true), atom_contains, T("RU"), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(op(c.a, c.atom, c.b), c.want) << c.a.v << " " << c.atom << " " << c.b.v;
}

TEST_F(Comparisons, TwoByteContainmentFindsNothingInEmptyText) {
    mainglobals.valuecore.twobyte = 1;
    mainglobals.valuecore.scriptcode = 1;
    EXPECT_EQ(op(T(""), atom_contains, T("")), 0);
    // The literal is split because a hex escape takes in as many hex digits as follow, and the B
    // would be read as part of it.
    EXPECT_EQ(op(T("A\x82\xA0"
                   "B"),
                 atom_contains, T("\x82\xA0")),
              1);
    mainglobals.valuecore.twobyte = 0;
    mainglobals.valuecore.scriptcode = 0;
}

TEST_F(Comparisons, StandAloneOperations) {
    fred c{}, d{};
    ASSERT_EQ(textonewfred("", &c), 0);
    EXPECT_EQ(nullfred(&c), 1);
    disposfred(&c);
    // Zero is still a number cell, so it is not null; only text without bytes is.
    NSDecimal zero = fredkit::dec("0");
    ASSERT_EQ(nsdecimaltonewfred(&zero, &c), 0);
    EXPECT_EQ(nullfred(&c), 0);
    disposfred(&c);

    // A length byte of 5 comes before the characters, the form stringisfred expects.
    static const uint8_t kWord[] = {5, 'H', 'e', 'L', 'L', 'o'};
    ASSERT_EQ(textonewfred("hello", &c), 0);
    EXPECT_EQ(stringisfred(kWord, &c), 1);
    disposfred(&c);
    ASSERT_EQ(textonewfred("hello!", &c), 0);
    EXPECT_EQ(stringisfred(kWord, &c), 0);
    disposfred(&c);

    NSDecimal a = fredkit::dec("1"), b = fredkit::dec("2");
    // Starts at a value no comparison yields, so the check below shows that lowcomp really stored
    // its flag.
    int16_t flag = 9;
    EXPECT_EQ(lowcomp(atom_lessthan, &a, &b, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(lowcomp(atom_is, &b, &a, &flag), 1);  // not an ordering: the raw compare
    EXPECT_EQ(flag, 0);

    // a read-only left cell keeps its value
    Handle var = newvarcell(true);
    // This copies the cell's record only; the variable still owns the contents, so killfred on var
    // does the release and c is not disposed.
    c = *handfred(var);
    ASSERT_EQ(textonewfred("x", &d), 0);
    EXPECT_EQ(compareoperate(&c, atom_is, &d), 270);
    // An unknown operator is answered before any store is tried, hence -1 here and not 270.
    EXPECT_EQ(compareoperate(&c, atom_plus, &d), -1);
    disposfred(&d);
    killfred(var);
}

}  // namespace
