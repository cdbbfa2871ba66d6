#include "platform/resources/Resources.h"
#include "platform/resources/AppResources.h"
#include "runtime/types/errors.h"

#include <gtest/gtest.h>
#include <string>

static std::string item(int16_t list, int16_t index) {
    Str255 s;
    GetIndString(s, list, index);
    return std::string(reinterpret_cast<char*>(s + 1), s[0]);
}

TEST(Resources, StringListItems) {
    EXPECT_EQ(item(1001, 7), "Out of memory.");
    EXPECT_EQ(item(1001, 0), "");
    EXPECT_EQ(item(1001, 9999), "");
    EXPECT_EQ(item(4242, 1), "");
    EXPECT_GT(CountIndStrings(1001), 30);
    EXPECT_NE(item(1001, 32).find('\r'), std::string::npos);
}

TEST(Resources, MissingResource) {
    Size n = 5;
    EXPECT_EQ(GetAppResource(FourCC("NONE"), 1, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_FALSE(GetAppResourceHandle(FourCC("NONE"), 1));
}

// The script-error list is built from the error table: item n is the text of error n, quotes included,
// and a number the table does not hold has an empty item.
TEST(Resources, ScriptErrorListFollowsTheErrorTable) {
    EXPECT_EQ(item(1002, kErrNoMemory), "Out of memory.");
    EXPECT_EQ(item(1002, kErrNoOpenParen), "Expected \"(\" here.");
    EXPECT_EQ(item(1002, 20), "");  // 20 is no error number
    EXPECT_GE(CountIndStrings(1002), kErrReadOnly);
}

// A program's own resources stand before the application's of the same type and id; the others are
// still the application's, as is every list asked of the application alone, and clearing the table
// brings the application's back.
TEST(Resources, ProgramResourcesComeFirst) {
    static const uint8_t kList[] = {0, 1, 4, 'M', 'i', 'n', 'e'};
    static const AppResource kMine[] = {{FourCC("STR#"), 1001, "", kList, sizeof kList}};
    SetProgramResources(kMine, 1);
    EXPECT_EQ(item(1001, 1), "Mine");
    EXPECT_EQ(item(1001, 7), "");
    EXPECT_EQ(CountIndStrings(1001), 1);
    EXPECT_NE(item(1000, 4), "");
    Str255 own;
    GetApplicationIndString(own, 1001, 7);  // the application's list, under the program's
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(own + 1), own[0]), "Out of memory.");
    SetProgramResources(nullptr, 0);
    EXPECT_EQ(item(1001, 7), "Out of memory.");
}

// A table given to the lookup is read by its own readers alone: its lists come first for them, the
// application's fill in what it does not hold, and the program's lookups go on answering the
// application's. A list whose count passes its bytes answers what it holds and empty items after.
TEST(Resources, ATableStandsFirstForItsReadersAlone) {
    static const uint8_t kList[] = {0, 1, 4, 'M', 'i', 'n', 'e'};
    static const uint8_t kShort[] = {0, 3, 2, 'a', 'b', 9, 'c'};
    static const AppResource kMine[] = {{FourCC("STR#"), 1001, "", kList, sizeof kList},
                                        {FourCC("STR#"), 4243, "", kShort, sizeof kShort}};
    auto tableitem = [](int16_t list, int16_t index) {
        Size n = 0;
        const uint8_t* p = GetTableResource(kMine, 2, FourCC("STR#"), list, &n);
        Str255 s;
        GetIndStringOf(s, p, n, index);
        return std::string(reinterpret_cast<char*>(s + 1), s[0]);
    };
    EXPECT_EQ(tableitem(1001, 1), "Mine");
    EXPECT_EQ(tableitem(1001, 7), "");
    EXPECT_EQ(item(1001, 7), "Out of memory.");  // the program's lookups: the application's list
    EXPECT_EQ(tableitem(1001, 0), "");
    EXPECT_EQ(tableitem(1000, 4), item(1000, 4));  // not in the table: the application's
    EXPECT_NE(tableitem(1000, 4), "");
    EXPECT_EQ(tableitem(4243, 1), "ab");
    EXPECT_EQ(tableitem(4243, 2), "");  // passes the list's end
    EXPECT_EQ(tableitem(4243, 3), "");
    Size n = 0;
    const uint8_t* list = GetTableResource(kMine, 2, FourCC("STR#"), 4243, &n);
    EXPECT_EQ(CountIndStringsOf(list, n), 3);
    EXPECT_EQ(CountIndStringsOf(nullptr, 0), 0);
    EXPECT_EQ(GetTableResource(kMine, 2, FourCC("NONE"), 1, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_NE(GetTableResource(nullptr, 0, FourCC("STR#"), 1001, &n), nullptr);
    EXPECT_EQ(ResError(), noErr);
}
