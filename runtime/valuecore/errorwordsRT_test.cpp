// The words a script error names: how atoms and values are written, and which error they belong to.
#include "runtime/valuecore/errorwordsRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string param(int k) {
    const uint8_t* p = mainglobals.appshell.paramtext[k];
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

Atom at(int32_t id, int32_t offset, int32_t length) {
    Atom a{};
    a.id = id;
    a.offset = offset;
    a.length = length;
    return a;
}

struct ErrorWordsTest : ::testing::Test {
    void TearDown() override { clearerrorwords(); }
};

}  // namespace

// A word is put in quotes, a quoted literal keeps its own, the end of a line is said in words; the
// words belong to the error they were set for, and to no other.
TEST_F(ErrorWordsTest, AtomsAsAMessageWritesThem) {
    const uint8_t script[] = "put \"Nope\" + frob\r";
    struct Row {
        Atom atom;
        const char* name;
    } rows[] = {
        {at(atom_unknown, 13, 4), "\"frob\""},
        {at(atom_strdata, 4, 6), "\"Nope\""},
        {at(atom_plus, 11, 1), "\"+\""},
        {at(atom_endofline, 17, 1), "the end of the line"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(errorwords(kErrNoSuchVariable, &r.atom, &rows[2].atom, script), kErrNoSuchVariable);
        EXPECT_EQ(param(0), r.name);
        EXPECT_EQ(param(1), "\"+\"");
        EXPECT_TRUE(errorwordsfor(kErrNoSuchVariable));
        EXPECT_FALSE(errorwordsfor(kErrBadParameter));
    }
    // The dictionary's spelling stands for a word without script text.
    Atom spelled = at(atom_unknown, 0, 0);
    spelled.text = reinterpret_cast<const uint8_t*>("\x04sort");
    errorword(kErrNotBuiltYet, &spelled, nullptr, "command");
    EXPECT_EQ(param(0), "\"sort\"");
    EXPECT_EQ(param(1), "command");
    // Whether the words name the line's first word or one further in.
    EXPECT_FALSE(errornamesanother(kErrNotBuiltYet, &spelled, nullptr));
    EXPECT_TRUE(errornamesanother(kErrNotBuiltYet, &rows[0].atom, script));
    EXPECT_FALSE(errornamesanother(kErrUnknownCommand, &rows[0].atom, script));  // not that error's
    EXPECT_EQ(errornowords(kErrNoSuchCard), kErrNoSuchCard);
    EXPECT_FALSE(errorwordsfor(kErrNotBuiltYet));
    EXPECT_EQ(param(0), "");
}

// A value is quoted on one line; a long one is cut and says so; none leaves the word empty.
TEST_F(ErrorWordsTest, Values) {
    errorvalue(kErrNotDecimal, reinterpret_cast<const uint8_t*>("\x04"
                                                                "a\rbc"));
    EXPECT_EQ(param(0), "\"a bc\"");
    EXPECT_TRUE(errorwordsfor(kErrNotDecimal));
    Str255 many{};
    many[0] = 255;
    std::memset(many + 1, 'x', 255);
    errorvalue(kErrNotDecimal, many);
    const std::string cut = param(0);
    EXPECT_LT(cut.size(), 100u);
    EXPECT_EQ(cut.substr(cut.size() - 4), "...\"");
    errorvalue(kErrNotTrueOrFalse, nullptr);
    EXPECT_EQ(param(0), "");
    EXPECT_TRUE(errorwordsfor(kErrNotTrueOrFalse));

    // Kept words come back whole.
    errortexts(kErrNoSuchCard, "card 9", nullptr);
    ErrorWords kept;
    keeperrorwords(&kept);
    clearerrorwords();
    restoreerrorwords(&kept);
    EXPECT_EQ(param(0), "card 9");
    EXPECT_TRUE(errorwordsfor(kErrNoSuchCard));
}
