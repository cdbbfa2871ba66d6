/*
 * Checks text conversion between MacRoman, UTF-8 and the two-byte script encoding, in handles,
 * short strings and CF strings, then the script, locale and Help menu tests and a few value-layer
 * helpers. Each conversion test puts known bytes in, compares the returned code, and then compares
 * the text left behind, because a failed conversion has a defined text too. The behaviour under
 * test depends on process-wide settings in mainglobals.valuecore, which the tests write directly.
 * The fixture puts those settings back after each test, so the tests can run in any order.
 */
#include "runtime/valuecore/intlRT_convert.h"

#include "platform/text/ScriptManager.h"
#include "platform/toolbox/Menus.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"

#include "runtime/valuecore/fred_testkit.h"
#include "testing/handles/handles.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

using tvhandles::hand;
using tvhandles::text;

using fredkit::pstr;
void setpstr(uint8_t* s, const std::string& t) {
    fredkit::tostr(t, s);
}

// Shared by all the tests here. There is no SetUp, so a test starts from the settings the program
// begins with or the ones TearDown left, and both must agree: HandleConversions expects the loss
// byte 0xC0 without setting it.
struct ConvertFixture : ::testing::Test {
    // Runs even when an ASSERT ends a test early. 192 is 0xC0, the byte the expected texts show
    // for a character MacRoman lacks. A new test that changes another global must have it restored
    // here as well.
    void TearDown() override {
        mainglobals.valuecore.allowlossy = 1;
        mainglobals.valuecore.lossychar = 192;
        mainglobals.valuecore.twobyte = 0;
        mainglobals.valuecore.scriptcode = 0;
        mainglobals.valuecore.scriptencoding = 0;
        SetSystemScript(smRoman);
    }
    // Switches to two-byte mode with Japanese as the script and encoding 1, the value
    // systemencoding() is expected to return afterwards. TearDown undoes it.
    void japanese() {
        mainglobals.valuecore.twobyte = 1;
        mainglobals.valuecore.scriptcode = smJapanese;
        mainglobals.valuecore.scriptencoding = 1;
    }
};

TEST_F(ConvertFixture, EveryMacRomanByteRoundTripsThroughUTF8) {
    std::string all;
    for (int i = 1; i < 256; i++) all.push_back(char(i));  // a NUL would end the text
    Handle h = hand(all);
    ASSERT_EQ(macroman2utfhand(h), 0);
    // Bytes from 0x80 up take two or three bytes in UTF-8, so the text must grow. Without this
    // check, two conversions that did nothing would also pass the round trip.
    EXPECT_GT(GetHandleSize(h), Size(all.size()));
    ASSERT_EQ(utf2macromanhand(h), 0);
    EXPECT_EQ(text(h), all);
    DisposeHandle(h);
}

TEST_F(ConvertFixture, HandleConversions) {
    // err is the returned code and out the handle's text afterwards, on failure too. The two kinds
    // of 237 differ there: a character refused because loss is off leaves an empty text, while
    // malformed input leaves the original bytes. A NUL ends the text, so the five bytes of
    // "ab\0cd" give "ab".
    const struct {
        std::string in;
        CFStringEncoding from, to;
        uint8_t lossy;
        int16_t err;
        std::string out;
    } cases[] = {
        {"\x8E", kCFStringEncodingMacRoman, kCFStringEncodingUTF8, 1, 0, "\xC3\xA9"},
        {"\xC3\xA9", kCFStringEncodingUTF8, kCFStringEncodingMacRoman, 1, 0, "\x8E"},
        {"a\xE2\x82\xA9z", kCFStringEncodingUTF8, kCFStringEncodingMacRoman, 1, 0, "a\xC0z"},  // the won sign
        {"a\xE2\x82\xA9z", kCFStringEncodingUTF8, kCFStringEncodingMacRoman, 0, 237, ""},
        {std::string("ab\0cd", 5), kCFStringEncodingMacRoman, kCFStringEncodingUTF8, 1, 0, "ab"},
        {"", kCFStringEncodingMacRoman, kCFStringEncodingUTF8, 1, 0, ""},
        // Bytes that are not UTF-8 keep the text exactly as it was, with or without a NUL at its end.
        {"a\xFF", kCFStringEncodingUTF8, kCFStringEncodingMacRoman, 1, 237, "a\xFF"},
        {std::string("a\xFF\0", 3), kCFStringEncodingUTF8, kCFStringEncodingMacRoman, 1, 237,
         std::string("a\xFF\0", 3)},
        {"\x83\x77\x83\x8B\x83\x76", 1, kCFStringEncodingUTF8, 1, 0, "\xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97"},
    };
    for (const auto& c : cases) {
        mainglobals.valuecore.allowlossy = c.lossy;
        Handle h = hand(c.in);
        EXPECT_EQ(converthandle(h, c.from, c.to), c.err) << c.in;
        EXPECT_EQ(text(h), c.out) << c.in;
        DisposeHandle(h);
    }
    // The last row left allowlossy at 1, so this conversion may lose the character. The three
    // bytes of the won sign become one replacement byte, not three.
    mainglobals.valuecore.lossychar = '?';
    Handle h = hand("\xE2\x82\xA9");
    EXPECT_EQ(converthandle(h, kCFStringEncodingUTF8, kCFStringEncodingMacRoman), 0);
    EXPECT_EQ(text(h), "?");
    DisposeHandle(h);
    // One encoding to itself changes nothing, even a nil handle; a nil handle otherwise is refused.
    EXPECT_EQ(converthandle(nilhandle, kCFStringEncodingUTF8, kCFStringEncodingUTF8), 0);
    EXPECT_EQ(converthandle(nilhandle, kCFStringEncodingUTF8, kCFStringEncodingMacRoman), 237);
}

// A long UTF-8 text is converted a piece at a time in place, with the answers and texts of converting
// it whole: characters of one to four bytes across the pieces' ends, a NUL ending the text, bytes that
// are not UTF-8 far in (the text kept), and a character MacRoman lacks with and without loss.
TEST_F(ConvertFixture, LongUTF8TextsConvertAsAWhole) {
    auto times = [](const std::string& s, size_t n) {
        std::string r;
        for (size_t i = 0; i < n; i++) r += s;
        return r;
    };
    // The characters are 1, 2, 3, 4 and 1 bytes long. Unless a piece's length is a multiple of 11,
    // successive cuts fall at different places in the unit, and so inside characters of different
    // lengths.
    const std::string unit = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9Ez";  // a é € (a clef) z, 11 bytes
    const size_t n = 30000;                                             // 330,000 bytes
    // Five bytes for each eleven, so 330,000 bytes shrink to 150,000.
    const std::string lost = "a\x8E\xDB\xC0z";                          // the clef lost
    // The bad byte sits at offset 165,000, after 15,000 good units. Pieces before it may already
    // have been converted when it is met, yet the whole original text must come back.
    const std::string bad = times(unit, n / 2) + "\xFF" + times(unit, n / 2);
    // With loss allowed but a loss byte of 0, the result is 237 and the text stops before the
    // first clef, leaving three bytes. With loss off the text is empty instead. The row without a
    // clef succeeds with loss off, since nothing in it needs replacing.
    const struct {
        std::string in;
        uint8_t lossy, lossychar;
        int16_t err;
        std::string out;
    } cases[] = {
        {times(unit, n), 1, 192, 0, times(lost, n)},
        {times(unit, n), 0, 192, 237, ""},
        {times(unit, n), 1, 0, 237, times("a\x8E\xDB", 1)},
        {times("a\xC3\xA9", n), 0, 192, 0, times("a\x8E", n)},
        {times(unit, 7000) + std::string(1, '\0') + times(unit, 10), 1, 192, 0, times(lost, 7000)},
        {bad, 1, 192, 237, bad},
        {times("\x80", 70000), 1, 192, 237, times("\x80", 70000)},
    };
    for (const auto& c : cases) {
        mainglobals.valuecore.allowlossy = c.lossy;
        mainglobals.valuecore.lossychar = c.lossychar;
        Handle h = hand(c.in);
        EXPECT_EQ(converthandle(h, kCFStringEncodingUTF8, kCFStringEncodingMacRoman), c.err) << c.in.size();
        // Compared with == inside EXPECT_TRUE, so a failure prints sizes instead of hundreds of
        // thousands of bytes.
        EXPECT_TRUE(text(h) == c.out) << c.in.size() << " bytes became " << GetHandleSize(h);
        DisposeHandle(h);
    }
}

TEST_F(ConvertFixture, ModeDependentWrappers) {
    Str255 s;
    setpstr(s, "\xE3\x83\x98");       // UTF-8 katakana he
    EXPECT_EQ(utf2twobytestr(s), 0);  // one-byte mode: left alone
    EXPECT_EQ(pstr(s), "\xE3\x83\x98");
    // The handle form follows the same rule as the string form: in one-byte mode it reports
    // success and changes nothing.
    Handle h = hand("\xE3\x83\x98");
    EXPECT_EQ(utf2twobytehand(h), 0);
    EXPECT_EQ(text(h), "\xE3\x83\x98");
    EXPECT_EQ(deutfhand(h), 0);  // to MacRoman, lossy
    EXPECT_EQ(text(h), "\xC0");
    DisposeHandle(h);

    japanese();
    EXPECT_EQ(systemencoding(), 1u);
    // s still holds the UTF-8 text that one-byte mode left alone; the same call now converts it.
    EXPECT_EQ(utf2twobytestr(s), 0);
    EXPECT_EQ(pstr(s), "\x83\x77");
    EXPECT_EQ(twobyte2utfstr(s), 0);
    EXPECT_EQ(pstr(s), "\xE3\x83\x98");
    // The round trip shows that deutfstr uses the system encoding in this mode. Through MacRoman
    // the character would have become 0xC0 and could not come back.
    EXPECT_EQ(deutfstr(s), 0);
    EXPECT_EQ(makeutfstr(s), 0);
    EXPECT_EQ(pstr(s), "\xE3\x83\x98");
}

TEST_F(ConvertFixture, ShortStringResultsAreCutAt255Bytes) {
    Str255 s;
    // 200 bytes of 0x8E become 400 bytes of UTF-8, of which 255 fit: 127 whole pairs in s[1] to
    // s[254], then the first byte of the next pair in s[255]. Success is still returned.
    setpstr(s, std::string(200, '\x8E'));
    ASSERT_EQ(macroman2utfstr(s), 0);
    ASSERT_EQ(s[0], 255);
    for (int i = 0; i < 254; i += 2)
        ASSERT_EQ(std::string(reinterpret_cast<char*>(s + 1 + i), 2), "\xC3\xA9");
    EXPECT_EQ(s[255], 0xC3);  // a character split by the cut
    // A failure leaves the string as it was.
    setpstr(s, "ok\xFF");
    EXPECT_EQ(utf2macromanstr(s), 237);
    EXPECT_EQ(pstr(s), "ok\xFF");
}

TEST_F(ConvertFixture, LossyCStringAndLineEnds) {
    CFStringRef str = CFStringCreateWithCString(nullptr, "a\xE2\x82\xA9", kCFStringEncodingUTF8);
    char buf[8];
    EXPECT_TRUE(CFStringGetLossyCString(str, buf, sizeof buf, kCFStringEncodingMacRoman));
    EXPECT_STREQ(buf, "a\xC0");
    // Two bytes hold one character and the terminator. The call returns false, but the buffer
    // keeps the part that fitted, properly ended.
    EXPECT_FALSE(CFStringGetLossyCString(str, buf, 2, kCFStringEncodingMacRoman));  // no room for the second
    EXPECT_STREQ(buf, "a");
    CFRelease(str);
    // The length is passed in, so the NUL counts as a character here, unlike in the handle
    // conversions, where it ends the text.
    CFMutableStringRef m = CFStringCreateMutableWithBytes(nullptr, reinterpret_cast<const uint8_t*>("x\0y"),
                                                          3, kCFStringEncodingMacRoman);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(CFStringGetLength(m), 3);
    CFRelease(m);
    EXPECT_EQ(CFStringCreateMutableWithCString(nullptr, "\xFF", kCFStringEncodingUTF8), nullptr);

    Handle h = hand("one\r\ntwo\nthree");
    // Line ends are unified as well: CR LF becomes one CR, not two, and a lone LF becomes CR.
    EXPECT_EQ(cfconvertextencoding(h, kCFStringEncodingMacRoman, kCFStringEncodingUTF8), 0);
    EXPECT_EQ(text(h), "one\rtwo\rthree");
    DisposeHandle(h);
    h = hand("\xFF");
    // Malformed input gives -41 here where converthandle gives 237, but the text is kept in the
    // same way.
    EXPECT_EQ(cfconvertextencoding(h, kCFStringEncodingUTF8, kCFStringEncodingMacRoman), -41);
    EXPECT_EQ(text(h), "\xFF");
    DisposeHandle(h);
    // A loss byte of 0 cannot stand for anything: what was not converted is left out.
    mainglobals.valuecore.lossychar = 0;
    h = hand("\xE2\x82\xA9");
    EXPECT_EQ(cfconvertextencoding(h, kCFStringEncodingUTF8, kCFStringEncodingMacRoman), 0);
    EXPECT_EQ(GetHandleSize(h), 0);
    DisposeHandle(h);
}

TEST_F(ConvertFixture, LocaleTests) {
    // The platform reads the desktop's locale from the environment, LC_ALL first.
    const char* kept = std::getenv("LC_ALL");
    // Copied before the loop, because setenv may invalidate the pointer getenv returned. Later
    // that pointer serves just to tell an unset variable from an empty one.
    const std::string keptvalue = kept ? kept : "";
    const struct {
        const char* locale;
        bool ja, ko, hans, hant;
    } cases[] = {
        {"zh", false, false, true, false},      {"zh_CN.UTF-8", false, false, true, false},
        {"zh-Hant", false, false, false, true}, {"ja_JP.UTF-8", true, false, false, false},
        {"ko_KR", false, true, false, false},   {"en_US.UTF-8", false, false, false, false},
    };
    // EXPECT lets the loop finish after a mismatch, so the code below it still restores LC_ALL. An
    // ASSERT here would leave the changed locale to later tests.
    for (const auto& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(localizedForJapanese(), c.ja) << c.locale;
        EXPECT_EQ(localizedForKorean(), c.ko) << c.locale;
        EXPECT_EQ(localizedForSimplifiedChinese(), c.hans) << c.locale;
        EXPECT_EQ(localizedForTraditionalChinese(), c.hant) << c.locale;
    }
    if (kept)
        setenv("LC_ALL", keptvalue.c_str(), 1);
    else
        unsetenv("LC_ALL");

    SetSystemScript(smRoman);
    EXPECT_FALSE(aTwoByteScriptIsInstalled());
    SetSystemScript(smKorean);
    EXPECT_TRUE(aTwoByteScriptIsInstalled());
}

TEST_F(ConvertFixture, HelpMenuTitles) {
    // The checks look for a menu with this ID, so one left by an earlier test would spoil them.
    ASSERT_EQ(GetMenuHandle(kHMHelpMenuID), MenuRef{});
    EXPECT_FALSE(needAsianEllipses());  // no Help menu
    // The menu bar's Help menu under each title.
    const auto withhelp = [](std::initializer_list<uint8_t> title, auto check) {
        // The first byte is the length and the title's bytes follow it. The menu must be inserted
        // before check runs and disposed of after it, so each title is tested alone.
        Str255 t = {uint8_t(title.size())};
        std::copy(title.begin(), title.end(), t + 1);
        MenuRef help = NewMenu(kHMHelpMenuID, t);
        InsertMenu(help, 0);
        check();
        DisposeMenu(help);
    };
    // These are the six bytes that HandleConversions turns into three katakana.
    withhelp({0x83, 0x77, 0x83, 0x8B, 0x83, 0x76}, [] {
        EXPECT_TRUE(needAsianEllipses());
        EXPECT_TRUE(menuBarIsJapanese());
        EXPECT_FALSE(menuBarIsKorean());
        EXPECT_FALSE(menuBarIsChineseSimplified());
    });
    // 0x77 in place of 0x76 at the end is enough to fail, so a matching beginning does not count.
    withhelp({0x83, 0x77, 0x83, 0x8B, 0x83, 0x77}, [] {  // the last byte differs
        EXPECT_FALSE(needAsianEllipses());
        EXPECT_FALSE(menuBarIsJapanese());
    });
    withhelp({0xB5, 0xB5, 0xBF, 0xF2, 0xB8, 0xBB}, [] { EXPECT_TRUE(menuBarIsKorean()); });
    withhelp({0xBB, 0xB2, 0xA7, 0x55, 0xBB, 0xA1, 0xA9, 0xFA}, [] {
        EXPECT_TRUE(menuBarIsChineseTraditional());
        EXPECT_TRUE(needAsianEllipses());
    });
    withhelp({'H', 'e', 'l', 'p'}, [] { EXPECT_FALSE(needAsianEllipses()); });
    // Disposing of a menu must also take it out of the menu bar.
    EXPECT_EQ(GetMenuHandle(kHMHelpMenuID), MenuRef{});
}

TEST_F(ConvertFixture, TheValueLayerReleasesAndSplitsThroughThePlatform) {
    ASSERT_EQ(startupkit::install({"chunkhooks"}), 0);
    CFStringRef s = CFStringCreateWithCString(nullptr, "x", kCFStringEncodingUTF8);
    // The count is now 2, so the string outlives cfKill and its count can be read afterwards.
    // cfKill clears the variable it is given, which is why it gets ref and not s.
    CFRetain(s);
    CFTypeRef ref = s;
    cfKill(&ref);  // the platform's release, with no hook installed
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(CFGetRetainCount(s), 1);
    CFRelease(s);

    EXPECT_FALSE(isleadbyte(0x83));
    // Setting the script alone changes the answer, with twobyte still 0.
    mainglobals.valuecore.scriptcode = smJapanese;
    EXPECT_TRUE(isleadbyte(0x83));
    EXPECT_FALSE(isleadbyte('a'));
    // 0x77 and 0x57 are ASCII 'w' and 'W', so a comparison that folded case byte by byte would
    // call the two characters equal.
    const uint8_t a[] = {0x83, 0x77}, b[] = {0x83, 0x57};  // the trail byte is no letter to fold
    EXPECT_FALSE(equalintlchars(a, b, 2));

    // Nine characters in fourteen bytes: "ABCD" and five two-byte characters.
    const uint8_t sjis[] = {'A', 'B', 'C', 'D', 0x83, 0x77, 0x83, 0x8B, 0x83, 0x76, 0x82, 0xA0, 0x82, 0xA2};
    fred cell{};
    ASSERT_EQ(charstonewfred(sjis, 14, &cell), 0);
    // The script is already Japanese here, but twobyte is 0 and each byte counts as one. After
    // japanese() the same range gives 4 + 5 = 9.
    EXPECT_EQ(countchar(&cell, 0, 14, 8004), 14);  // one-byte mode
    japanese();
    EXPECT_EQ(countchar(&cell, 0, 14, 8004), 9);
    disposfred(&cell);
}

}  // namespace
