// The language table, the unit conversions and the input streams of the RTF reader.
#include "runtime/fieldext/rtfRT.h"

#include "platform/files/Files.h"
#include "runtime/fieldext/fieldext_testkit.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

TEST(RTFLanguages, LocaleStringsToIdentifiers) {
    const struct {
        const char* locale;
        uint16_t id;
    } kCases[] = {
        {"en_US", 0x0409}, {"zh_CN", 0x0804}, {"pt_PT", 0x0816}, {"ja_JP", 0x0411},
        {"de_XX", 0x0407},                                        // a suffix not in the list: sub-language 1
        {"en", 0x2409},                                           // the empty ninth English entry
        {"fr", 0x1C0C},    {"de", 0x0407},    {"en_GB", 0x0409},  // the list holds "_UK"
        {"es_ES", 0x040A},                                        // the first of two "_ES"
        {"no_NO", 0x0414}, {"EN", 0x0466},  // no lowercase code: the first row with an empty code
        {"e", 0},          {"", 0},           {"xyz_US", 0},     {"haw_US", 0x0475},
    };
    for (const auto& c : kCases) EXPECT_EQ(MapMacLocaleStringToWindowsLangID(c.locale), c.id) << c.locale;
}

TEST(RTFLanguages, IdentifiersToLocaleStrings) {
    const struct {
        uint16_t id;
        const char* locale;
    } kCases[] = {{1033, "en_US"}, {2057, "en_UK"}, {1031, "de_DE"}, {17, "ja"},     {4, "zh"},
                  {0, ""},         {200, ""},       {0x2409, "en"},  {0x7C09, "en"}, {1044, "no-bok_NO"}};
    for (const auto& c : kCases) {
        char out[32] = "junk";
        MapWindowsLangIDToMacLocaleString(c.id, out);
        EXPECT_STREQ(out, c.locale) << c.id;
    }
}

TEST(RTFUnits, TwipsAndFixedPoints) {
    EXPECT_EQ(TwipsToFixed(20), 1 << 16);
    EXPECT_EQ(TwipsToFixed(-360), -(18 << 16));
    EXPECT_EQ(TwipsToFixed(1), 3276);  // 65,536 / 20, toward zero
    EXPECT_EQ(TwipsToFixed(-1), -3276);
    EXPECT_EQ(FixedToTwips(1 << 16), 20);
    EXPECT_EQ(FixedToTwips(TwipsToFixed(1)), 1);
    EXPECT_EQ(FixedToTwips(-(18 << 16)), -360);
    for (int32_t t = -131071; t < 131072; t += 997) EXPECT_EQ(FixedToTwips(TwipsToFixed(t)), t) << t;
}

std::string readall(RTFInputStream& s) {
    std::string out;
    while (!s.AtEOF()) out += s.GetChar();
    return out;
}

TEST(RTFStreams, AHandleIsReadInBlocksToItsEnd) {
    Handle empty = tvhandles::hand("");
    MyHandleStream none(empty);
    EXPECT_TRUE(none.AtEOF());
    EXPECT_EQ(none.GetChar(), 0);

    std::string bytes(1500, 0);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char('a' + i % 26);
    Handle h = tvhandles::hand(bytes);
    MyHandleStream s(h);
    std::string first;
    for (int i = 0; i < 1024; i++) first += s.GetChar();
    EXPECT_FALSE(s.AtEOF());
    EXPECT_EQ(s.Remaining(), 476u);
    s.UnGetChar();  // within the buffer: the last byte again
    EXPECT_EQ(s.GetChar(), first.back());
    const char next = s.GetChar();  // refills with the other 476 bytes
    EXPECT_EQ(next, bytes[1024]);
    std::string rest(1, next);
    rest += readall(s);
    EXPECT_EQ(first + rest, bytes);
    EXPECT_TRUE(s.AtEOF());
    EXPECT_EQ(s.GetChar(), 0);  // at the end: 0 and no move
    DisposeHandle(empty);
    DisposeHandle(h);
}

TEST(RTFStreams, NoByteGoesBackOverARefill) {
    Handle h = tvhandles::hand(std::string(1030, 'x'));
    MyHandleStream s(h);
    for (int i = 0; i < 1024; i++) s.GetChar();
    s.GetChar();  // the refill: position 1 of the new buffer
    s.UnGetChar();
    try {
        s.UnGetChar();
        FAIL() << "a byte before the refill was put back";
    } catch (const RTFException& e) {
        EXPECT_EQ(e.code, kRTFErrUnGet);
    }
    DisposeHandle(h);
}

TEST(RTFStreams, AFileIsReadWholeFromItsStart) {
    std::string bytes(70000, 0);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char(i * 7 % 251);
    fieldexttest::TempFork file(bytes, fsRdPerm);
    ASSERT_TRUE(file.opened);
    char scratch[100];
    uint32_t got = 0;
    ASSERT_EQ(FSReadFork(file.refnum, fsFromStart, 500, sizeof scratch, scratch, &got),
              noErr);  // a mark inside
    RTFFileInputStream s(file.refnum, kRTFFileBufferSize);
    EXPECT_EQ(readall(s), bytes);
}

}  // namespace
