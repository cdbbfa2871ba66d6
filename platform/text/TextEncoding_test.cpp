#include "platform/text/TextEncoding.h"
#include "platform/text/UTF8.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::u16string decode(TextEncoding e, const std::vector<uint8_t>& bytes, bool* ok = nullptr) {
    std::u16string out;
    bool r = TextDecodeToUTF16(e, bytes.data(), bytes.size(), &out);
    if (ok) *ok = r;
    return out;
}

std::vector<uint8_t> encode(TextEncoding e, const std::u16string& s, uint8_t loss = 0,
                            TextEncodeResult* res = nullptr, size_t cap = 1024, bool external = false) {
    std::vector<uint8_t> buf(cap);
    TextEncodeResult r = TextEncodeFromUTF16(e, s.data(), s.size(), loss, external, buf.data(), cap);
    if (res) *res = r;
    buf.resize(r.bytesWritten);
    return buf;
}

TEST(TextEncoding, MacRomanRoundTripsEveryByteThroughUTF8AndUTF16) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; i++) all[size_t(i)] = uint8_t(i);
    bool ok = false;
    std::u16string u = decode(kTextEncodingMacRoman, all, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(u.size(), 256u);
    EXPECT_EQ(u[0xF0], u'\uF8FF');  // the platform's table, not the generic Apple logo fallback
    EXPECT_EQ(u[0xDB], u'\u20AC');
    EXPECT_EQ(u[0x8E], u'\u00E9');
    EXPECT_EQ(u[0xC0], u'\u00BF');

    for (TextEncoding via : {kTextEncodingUTF8, kTextEncodingUTF16BE, kTextEncodingUTF16LE,
                             kTextEncodingUnicodeDefault, kTextEncodingUTF32BE, kTextEncodingUTF32LE}) {
        TextEncodeResult r;
        std::vector<uint8_t> mid = encode(via, u, 0, &r, 2048);
        ASSERT_EQ(r.unitsConverted, 256u) << via;
        std::u16string back = decode(via, mid, &ok);
        ASSERT_TRUE(ok) << via;
        std::vector<uint8_t> roman = encode(kTextEncodingMacRoman, back, 0, &r, 512);
        EXPECT_FALSE(r.lost);
        EXPECT_EQ(roman, all) << via;
    }
}

// MacRoman's own table reads and writes as ICU's converter of the platform's table does: every byte, and
// every character of the Basic Multilingual Plane (those it has no byte for are lost, but for the
// invisible ones, which are left out).
TEST(TextEncoding, MacRomanTableAgreesWithICUsConverter) {
    UErrorCode err = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, void (*)(UConverter*)> open(ucnv_open("macos-0_2-10.2", &err),
                                                                  ucnv_close);
    UConverter* icu = open.get();
    ASSERT_TRUE(U_SUCCESS(err));
    ucnv_setToUCallBack(icu, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(icu, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFallback(icu, false);
    for (int b = 0; b < 256; b++) {
        const char in = char(b);
        UChar want[4];
        err = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(icu, want, 4, &in, 1, &err);
        ucnv_resetToUnicode(icu);
        ASSERT_TRUE(U_SUCCESS(err) && n == 1) << b;
        EXPECT_EQ(decode(kTextEncodingMacRoman, {uint8_t(b)}), std::u16string(1, char16_t(want[0]))) << b;
    }
    int mapped = 0;
    for (uint32_t c = 0; c < 0x10000; c++) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const UChar unit = UChar(c);
        char want[8];
        err = U_ZERO_ERROR;
        const int32_t n = ucnv_fromUChars(icu, want, sizeof want, &unit, 1, &err);
        ucnv_resetFromUnicode(icu);
        TextEncodeResult r;
        const std::vector<uint8_t> got =
            encode(kTextEncodingMacRoman, std::u16string(1, char16_t(c)), '?', &r);
        if (U_SUCCESS(err) && n == 0) {  // an invisible character the table lacks is left out
            EXPECT_TRUE(got.empty()) << c;
            EXPECT_FALSE(r.lost) << c;
        } else if (U_SUCCESS(err)) {
            ASSERT_EQ(n, 1) << c;
            EXPECT_EQ(got, std::vector<uint8_t>{uint8_t(want[0])}) << c;
            EXPECT_FALSE(r.lost) << c;
            mapped++;
        } else {
            EXPECT_TRUE(r.lost) << c;
        }
    }
    EXPECT_EQ(mapped, 256);
    // Beyond the plane too: an invisible tag character is left out, an emoji lost as one character.
    TextEncodeResult r;
    EXPECT_EQ(encode(kTextEncodingMacRoman, u"a\U000E0041b\U0001F600", '?', &r),
              (std::vector<uint8_t>{'a', 'b', '?'}));
    EXPECT_TRUE(r.lost);
}

// The regional encodings a script's region selects read their own letters and write them back; each
// byte with a character comes back as itself.
TEST(TextEncoding, RegionalEncodingsReadAndWriteTheirOwnTables) {
    const struct {
        TextEncoding encoding;
        uint8_t byte;
        char16_t unit;
    } cases[] = {
        {kTextEncodingMacGreek, 0xA1, u'\u0393'},     {kTextEncodingMacGreek, 0xF0, u'\u03C0'},
        {kTextEncodingMacTurkish, 0xDA, u'\u011E'},   {kTextEncodingMacTurkish, 0xDC, u'\u0130'},
        {kTextEncodingMacCroatian, 0xF0, u'\u0111'},  {kTextEncodingMacIcelandic, 0xA0, u'\u00DD'},
        {kTextEncodingMacIcelandic, 0xDC, u'\u00D0'}, {kTextEncodingMacRomanian, 0xAF, u'\u0218'},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(decode(c.encoding, {'a', c.byte}, &ok), std::u16string(u"a") + c.unit)
            << c.encoding << " " << int(c.byte);
        EXPECT_TRUE(ok);
    }
    TextEncodeResult r;
    EXPECT_EQ(encode(kTextEncodingMacTurkish, u"\u011E\u0130", 0, &r), (std::vector<uint8_t>{0xDA, 0xDC}));
    EXPECT_FALSE(r.lost);
    for (TextEncoding e : {kTextEncodingMacGreek, kTextEncodingMacTurkish, kTextEncodingMacCroatian,
                           kTextEncodingMacIcelandic, kTextEncodingMacRomanian}) {
        EXPECT_TRUE(TextEncodingIsSupported(e)) << e;
        EXPECT_EQ(TextEncodingMaxBytesPerUnit(e), 1);
        for (int b = 0; b < 256; b++) {
            bool ok = false;
            const std::u16string u = decode(e, {uint8_t(b)}, &ok);
            if (!ok) continue;
            EXPECT_EQ(encode(e, u), (std::vector<uint8_t>{uint8_t(b)})) << e << " " << b;
        }
    }
}

TEST(TextEncoding, SymbolEncodingsReadAndWriteTheirOwnTables) {
    const struct {
        TextEncoding encoding;
        uint8_t byte;
        std::u16string units;
    } cases[] = {
        {kTextEncodingMacSymbol, 0x31, u"1"},
        {kTextEncodingMacSymbol, 0x41, u"\u0391"},
        {kTextEncodingMacSymbol, 0x61, u"\u03B1"},
        {kTextEncodingMacSymbol, 0xA5, u"\u221E"},
        {kTextEncodingMacSymbol, 0xD2, u"\u00AE"},        // the sans-serif sign is the plain one
        {kTextEncodingMacSymbol, 0xE2, u"\u00AE\uF87F"},  // the serif sign takes a variant unit
        {kTextEncodingMacSymbol, 0xF0, u"\uF8FF"},
        {kTextEncodingMacDingbats, 0x21, u"\u2701"},
        {kTextEncodingMacDingbats, 0x6C, u"\u25CF"},
        {kTextEncodingMacDingbats, 0x80, u"\u2768"},
        {kTextEncodingMacDingbats, 0xE2, u"\u27A2"},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(decode(c.encoding, {' ', c.byte}, &ok), u" " + c.units) << c.encoding << " " << int(c.byte);
        EXPECT_TRUE(ok);
        TextEncodeResult r;
        EXPECT_EQ(encode(c.encoding, u" " + c.units, 0, &r), (std::vector<uint8_t>{' ', c.byte}))
            << c.encoding << " " << int(c.byte);
        EXPECT_EQ(r.unitsConverted, 1 + c.units.size());
        EXPECT_FALSE(r.lost);
    }

    // Every byte with a character comes back as itself; the rest are refused.
    for (TextEncoding e : {kTextEncodingMacSymbol, kTextEncodingMacDingbats}) {
        EXPECT_TRUE(TextEncodingIsSupported(e));
        EXPECT_EQ(TextEncodingMaxBytesPerUnit(e), 1);
        int mapped = 0;
        for (int b = 0; b < 256; b++) {
            bool ok = false;
            std::u16string u = decode(e, {uint8_t(b)}, &ok);
            if (!ok) continue;
            mapped++;
            EXPECT_EQ(encode(e, u), (std::vector<uint8_t>{uint8_t(b)})) << e << " " << b;
        }
        EXPECT_GT(mapped, 200) << e;
    }
    bool ok = true;
    decode(kTextEncodingMacSymbol, {'1', 0x80}, &ok);
    EXPECT_FALSE(ok);
    decode(kTextEncodingMacDingbats, {0xF0}, &ok);
    EXPECT_FALSE(ok);

    // A character the table lacks takes the loss byte, or ends the conversion; a pair is one character.
    TextEncodeResult r;
    EXPECT_EQ(encode(kTextEncodingMacSymbol, u"1\u00E9\U0001F600\u03B1", '?', &r),
              (std::vector<uint8_t>{'1', '?', '?', 0x61}));
    EXPECT_TRUE(r.lost);
    EXPECT_EQ(r.unitsConverted, 5u);
    EXPECT_EQ(encode(kTextEncodingMacDingbats, u" \u00E9 ", 0, &r), (std::vector<uint8_t>{' '}));
    EXPECT_EQ(r.unitsConverted, 1u);
    // The capacity cuts between characters.
    EXPECT_EQ(encode(kTextEncodingMacSymbol, u"\u03B1\u03B2\u03B3", 0, &r, 2),
              (std::vector<uint8_t>{0x61, 0x62}));
    EXPECT_EQ(r.unitsConverted, 2u);
    EXPECT_FALSE(TextEncodingIsSupported(kTextEncodingMacVT100));
}

TEST(TextEncoding, UnmappableCharacterTakesLossByteOrStops) {
    std::u16string s = u"a\u20A9b";  // the won sign has no MacRoman form
    TextEncodeResult r;
    EXPECT_EQ(encode(kTextEncodingMacRoman, s, 192, &r), (std::vector<uint8_t>{'a', 192, 'b'}));
    EXPECT_TRUE(r.lost);
    EXPECT_EQ(r.unitsConverted, 3u);

    EXPECT_EQ(encode(kTextEncodingMacRoman, s, 0, &r), (std::vector<uint8_t>{'a'}));
    EXPECT_FALSE(r.lost);
    EXPECT_EQ(r.unitsConverted, 1u);

    // A character outside the BMP is one character: one loss byte for its two units.
    EXPECT_EQ(encode(kTextEncodingMacRoman, u"x\U0001F600y", '?', &r), (std::vector<uint8_t>{'x', '?', 'y'}));
    EXPECT_EQ(r.unitsConverted, 4u);
    // A lone surrogate cannot be written in UTF-8 or UTF-32; UTF-16 carries it.
    std::u16string lone = u"a";
    lone.push_back(char16_t(0xD800));
    EXPECT_EQ(encode(kTextEncodingUTF8, lone, '?', &r), (std::vector<uint8_t>{'a', '?'}));
    EXPECT_TRUE(r.lost);
    EXPECT_EQ(encode(kTextEncodingUTF16BE, lone, '?', &r), (std::vector<uint8_t>{0, 'a', 0xD8, 0}));
    EXPECT_FALSE(r.lost);
}

TEST(TextEncoding, CapacityCutsOnlyAtCharacterBoundaries) {
    std::u16string s = u"a\u30D8\u30EB";  // a, then two Shift_JIS characters of two bytes
    TextEncodeResult r;
    std::vector<uint8_t> got = encode(kTextEncodingShiftJIS, s, 0, &r, 4);
    EXPECT_EQ(got, (std::vector<uint8_t>{'a', 0x83, 0x77}));
    EXPECT_EQ(r.unitsConverted, 2u);
    got = encode(kTextEncodingUTF8, u"\u00E9\u00E9", 0, &r, 3);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(r.unitsConverted, 1u);
    // Measuring needs no buffer.
    r = TextEncodeFromUTF16(kTextEncodingUTF8, s.data(), s.size(), 0, false, nullptr, 0);
    EXPECT_EQ(r.bytesWritten, 7u);
    EXPECT_EQ(r.unitsConverted, 3u);
}

TEST(TextEncoding, InvalidBytesAreRefused) {
    const struct {
        TextEncoding e;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {kTextEncodingUTF8, {0xFF}},
        {kTextEncodingUTF8, {0xC0, 0x80}},        // overlong
        {kTextEncodingUTF8, {0xED, 0xA0, 0x80}},  // a surrogate
        {kTextEncodingUTF8, {'a', 0xE3, 0x81}},   // cut short
        {kTextEncodingUTF8, {0xF4, 0x90, 0x80, 0x80}},
        {kTextEncodingUTF16BE, {0, 'a', 0}},      // odd length
        {kTextEncodingUTF32LE, {0, 0, 0x11, 0}},  // beyond U+10FFFF
        {kTextEncodingASCII, {0x80}},
        {kTextEncodingShiftJIS, {0x83}},  // a lone lead byte
        {0x7777, {'a'}},                  // not an encoding
    };
    for (const auto& c : cases) {
        bool ok = true;
        EXPECT_TRUE(decode(c.e, c.bytes, &ok).empty());
        EXPECT_FALSE(ok) << c.e;
    }
}

TEST(TextEncoding, TwoByteScriptEncodings) {
    const struct {
        TextEncoding e;
        std::vector<uint8_t> bytes;
        std::u16string text;
    } cases[] = {
        {kTextEncodingMacJapanese, {0x83, 0x77, 0x83, 0x8B, 0x83, 0x76}, u"\u30D8\u30EB\u30D7"},
        {kTextEncodingMacKorean, {0xB5, 0xB5, 0xBF, 0xF2, 0xB8, 0xBB}, u"\uB3C4\uC6C0\uB9D0"},
        {kTextEncodingMacChineseSimp, {0xB0, 0xEF, 0xD6, 0xFA}, u"\u5E2E\u52A9"},
        {kTextEncodingMacChineseTrad,
         {0xBB, 0xB2, 0xA7, 0x55, 0xBB, 0xA1, 0xA9, 0xFA},
         u"\u8F14\u52A9\u8AAA\u660E"},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(decode(c.e, c.bytes, &ok), c.text) << c.e;
        EXPECT_TRUE(ok);
        TextEncodeResult r;
        EXPECT_EQ(encode(c.e, c.text, 0, &r), c.bytes) << c.e;
        EXPECT_EQ(TextEncodingMaxBytesPerUnit(c.e), 2);
    }
}

TEST(TextEncoding, UnicodeFormsAndByteOrderMarks) {
    std::u16string s = u"A\U0001F600";
    EXPECT_EQ(encode(kTextEncodingUTF16BE, s), (std::vector<uint8_t>{0, 'A', 0xD8, 0x3D, 0xDE, 0x00}));
    EXPECT_EQ(encode(kTextEncodingUTF32LE, s), (std::vector<uint8_t>{'A', 0, 0, 0, 0x00, 0xF6, 0x01, 0}));
    EXPECT_EQ(encode(kTextEncodingUTF8, s), (std::vector<uint8_t>{'A', 0xF0, 0x9F, 0x98, 0x80}));
    // An external representation of the unmarked form leads with a mark, and reading honours one.
    std::vector<uint8_t> ext = encode(kTextEncodingUnicodeDefault, u"hi", 0, nullptr, 64, true);
    ASSERT_EQ(ext.size(), 6u);
    EXPECT_EQ(decode(kTextEncodingUnicodeDefault, ext), u"hi");
    EXPECT_EQ(decode(kTextEncodingUnicodeDefault, {0xFE, 0xFF, 0, 'h'}), u"h");
    EXPECT_EQ(decode(kTextEncodingUTF32Default, {0, 0, 0xFE, 0xFF, 0, 0, 0, 'h'}), u"h");
    // NUL bytes are characters like any other.
    EXPECT_EQ(decode(kTextEncodingMacRoman, {'a', 0, 'b'}), std::u16string(u"a\0b", 3));
}

// The shared UTF-8 writer agrees with the converter on whole text, and writes U+FFFD for a lone
// surrogate, where the converter refuses.
TEST(TextEncoding, TheSharedUTF8WriterMatchesTheConverter) {
    const std::u16string whole = u"a\u00e9\u20ac\U0001F600z";
    const std::vector<uint8_t> bytes = encode(kTextEncodingUTF8, whole);
    EXPECT_EQ(TextUTF16ToUTF8(whole.data(), whole.size()), std::string(bytes.begin(), bytes.end()));
    const struct {
        std::u16string in;
        std::string out;
    } cases[] = {
        {std::u16string(1, char16_t(0xD83D)), "\xEF\xBF\xBD"},
        {std::u16string(1, char16_t(0xDE00)) + u"x", "\xEF\xBF\xBDx"},
        {std::u16string{char16_t(0xD83D), u'x'}, "\xEF\xBF\xBDx"},
        {u"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TextUTF16ToUTF8(c.in.data(), c.in.size()), c.out);
}

}  // namespace
