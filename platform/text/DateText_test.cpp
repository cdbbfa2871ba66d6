/*
 * Checks the strings of one fixed instant only by their day and year digits, because the order and
 * wording around them depend on the default locale.
 */
#include "platform/text/DateText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const uint8_t* s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

TEST(DateText, FormsOfOneDate) {
    // 21 December 2025, 10:30 wall-clock time.
    const uint32_t secs = uint32_t(kMacEpochOffset + 1766313000);
    uint8_t s[256];
    DateString(secs, shortDate, s);
    EXPECT_NE(text(s).find("21"), std::string::npos) << text(s);
    EXPECT_EQ(text(s).find("2025"), std::string::npos) << text(s);  // the short form has a two-digit year
    DateString(secs, longDate, s);
    EXPECT_NE(text(s).find("2025"), std::string::npos) << text(s);
    uint32_t now = 0;
    GetDateTime(&now);
    // Holds wherever the clock stands later than 20 December 2025, 10:30.
    EXPECT_GT(now, secs - 86400u);
}

}  // namespace
