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
