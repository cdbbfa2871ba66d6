#include "platform/text/PercentEscape.h"

#include <gtest/gtest.h>

#include <string>

TEST(PercentEscape, EveryByteButLettersDigitsAndThePlainOnesIsEscaped) {
    EXPECT_EQ(PercentEscaped("Az09-._~", "-._~"), "Az09-._~");
    EXPECT_EQ(PercentEscaped("a b/c%", "-._~"), "a%20b%2Fc%25");
    EXPECT_EQ(PercentEscaped("a b/c%", "/"), "a%20b/c%25");
    // Bytes past ASCII are escaped whatever the locale calls letters.
    EXPECT_EQ(PercentEscaped("caf\xc3\xa9 \xe9", ""), "caf%C3%A9%20%E9");
    // A NUL byte is escaped even though strchr finds the plain set's end.
    EXPECT_EQ(PercentEscaped(std::string("a\0b", 3), "-"), "a%00b");
    EXPECT_EQ(PercentEscaped("", "-"), "");
}
