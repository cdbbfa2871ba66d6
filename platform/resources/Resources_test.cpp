#include "platform/resources/Resources.h"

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
