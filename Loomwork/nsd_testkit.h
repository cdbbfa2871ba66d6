// The decimal numbers of the number tests, written as their text.
#pragma once
#include "Loomwork/LoomworkExports.h"

#include <gtest/gtest.h>

#include <cstring>

// The decimal the text reads as (and a failed check where it does not read).
inline NSDecimal D(const char* s) {
    NSDecimal d;
    EXPECT_TRUE(NSDecimalFromChars(s, std::strlen(s), &d)) << s;
    return d;
}
