/*
 * Passes identifiers straight to TextLocaleCodes, so the results do not depend on the environment
 * of the test run. The table covers both separators, a code set, a modifier and scripts that are
 * named, implied or absent.
 */
#include "platform/text/Locale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Locale, CodesOfIdentifiers) {
    const struct {
        const char* id;
        const char* language;
        const char* script;
        const char* region;
    } cases[] = {
        {"zh", "zh", "", ""},
        {"zh_Hans", "zh", "Hans", ""},
        {"zh-Hant", "zh", "Hant", ""},
        {"zh_TW.UTF-8", "zh", "Hant", "TW"},
        {"zh_CN.GB2312", "zh", "Hans", "CN"},
        {"ja_JP.eucJP", "ja", "Jpan", "JP"},
        {"ko_KR@euro", "ko", "Kore", "KR"},
        {"C", "en", "", ""},
        {"POSIX", "en", "", ""},
    };
    for (const auto& c : cases) {
        char l[16], s[16], r[16];
        ASSERT_TRUE(TextLocaleCodes(c.id, l, s, r)) << c.id;
        EXPECT_EQ(std::string(l), c.language) << c.id;
        EXPECT_EQ(std::string(s), c.script) << c.id;
        EXPECT_EQ(std::string(r), c.region) << c.id;
    }
    char l[16];
    // The null pointers try the skipping of parts, and l starts uninitialised, so the next check
    // proves that failure still clears it.
    EXPECT_FALSE(TextLocaleCodes("", l, nullptr, nullptr));
    EXPECT_EQ(std::string(l), "");
}

}  // namespace
