/*
 * Pins line and word breaks as byte offsets in Roman and Shift_JIS text, and the script a font
 * number maps to. The break tests pass the encoding with each call, while the font test changes
 * the shared system script. It has no fixture, so its last statement puts Roman back for the tests
 * that follow.
 */
#include "platform/text/TextBreaks.h"

#include "platform/text/ScriptManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const uint8_t* bytes(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

TEST(TextBreaks, LineBreaksFallAfterSpacesAndBetweenIdeographs) {
    const char* roman = "one two-three  four";
    const int32_t n = int32_t(std::strlen(roman));
    const struct {
        // Offset 14 lies between the two spaces, where no line may begin, so it falls back to 8,
        // after the hyphen; 19 is the text's end.
        int32_t offset, expect;
    } cases[] = {{0, 0}, {2, 0}, {4, 4}, {6, 4}, {8, 8}, {12, 8}, {14, 8}, {15, 15}, {18, 15}, {19, 19}};
    for (const auto& c : cases)
        EXPECT_EQ(TextLineBreakBefore(bytes(roman), n, kTextEncodingMacRoman, c.offset), c.expect)
            << c.offset;

    // Three kanji in Shift_JIS (日本語): a line may begin before each of them, on byte offsets 2 and 4.
    const uint8_t sjis[] = {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA};
    // Offset 5 is the second byte of the third character, so it stands for 4.
    EXPECT_EQ(TextLineBreakBefore(sjis, 6, kTextEncodingMacJapanese, 5), 4);
    EXPECT_EQ(TextLineBreakBefore(sjis, 6, kTextEncodingMacJapanese, 3), 2);
    EXPECT_EQ(TextLineBreakBefore(sjis, 6, kTextEncodingMacJapanese, 1), 0);
}

TEST(TextBreaks, WordsAroundAnOffset) {
    const char* text = "hello, big world";
    const int32_t n = int32_t(std::strlen(text));
    int32_t a = -1, b = -1;
    TextWordBreaks(bytes(text), n, kTextEncodingMacRoman, 8, true, &a, &b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 10);
    // At a word's end with the trailing edge, the word before is taken.
    TextWordBreaks(bytes(text), n, kTextEncodingMacRoman, 5, false, &a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 5);
    // No character starts at the end, so the last one, the d, is taken and its word answers.
    TextWordBreaks(bytes(text), n, kTextEncodingMacRoman, n, true, &a, &b);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, n);
}

TEST(TextBreaks, FontsBelongToTheirScriptWhenItIsEnabled) {
    EXPECT_EQ(FontToScript(22), smRoman);
    EXPECT_EQ(FontToScript(16384), smRoman);  // Japanese is not enabled on a Roman system
    SetSystemScript(smJapanese);
    EXPECT_EQ(FontToScript(16384), smJapanese);
    EXPECT_EQ(FontToScript(int16_t(ScriptFirstFont(smJapanese) + 0x1FF)), smJapanese);
    // A Korean font under a Japanese system script counts as Roman.
    EXPECT_EQ(FontToScript(ScriptFirstFont(smKorean)), smRoman);
    SetSystemScript(smSimpChinese);
    EXPECT_EQ(FontToScript(ScriptFirstFont(smSimpChinese)), smSimpChinese);
    SetSystemScript(smRoman);
}

}  // namespace
