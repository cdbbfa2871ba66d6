// The text form of identifiers: written upper case, read in either case, and nothing else of its length.
#include "platform/text/UUIDText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UUIDText, WrittenUpperCaseAndReadInEitherCase) {
    const uint8_t bytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                               0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
    const std::string text = UUIDText(bytes);
    EXPECT_EQ(text, "01234567-89AB-CDEF-FEDC-BA9876543210");
    EXPECT_TRUE(IsUUIDText(text));
    EXPECT_TRUE(IsUUIDText("01234567-89ab-cdef-fedc-ba9876543210"));
    for (const char* other : {"", "01234567-89AB-CDEF-FEDC-BA987654321",
                              "01234567-89AB-CDEF-FEDC-BA98765432100", "0123456789AB-CDEF-FEDC-BA98765432-10",
                              "01234567-89AB-CDEF-FEDC-BA987654321G", "01234567_89AB_CDEF_FEDC_BA9876543210"})
        EXPECT_FALSE(IsUUIDText(other)) << other;
}

}  // namespace
