/*
 * Pins how the script variables, the byte classification and the lead-byte test answer for Roman
 * and for four two-byte scripts. The system script is state shared by the whole test program: once
 * it is set, the variables and calls that name smSystemScript follow it. Each test therefore sets
 * the script it needs, and the fixture puts Roman back afterwards. The lead-byte test names its
 * scripts outright and does not depend on that state.
 */
#include "platform/text/ScriptManager.h"

#include <gtest/gtest.h>

namespace {

struct ScriptFixture : ::testing::Test {
    // Runs after a failed test too, so a two-byte script cannot leak into the next one.
    void TearDown() override { SetSystemScript(smRoman); }
};

TEST_F(ScriptFixture, VariablesFollowTheSystemScript) {
    SetSystemScript(smRoman);
    EXPECT_EQ(GetScriptManagerVariable(smEnabled), 1);
    EXPECT_EQ(GetScriptManagerVariable(smDoubleByte), 0);
    EXPECT_EQ(GetScriptManagerVariable(smSysScript), smRoman);

    const struct {
        ScriptCode script;
        int32_t region;
    } cases[] = {
        {smJapanese, verJapan}, {smTradChinese, verTaiwan}, {smKorean, verKorea}, {smSimpChinese, verChina}};
    for (const auto& c : cases) {
        SetSystemScript(c.script);
        EXPECT_EQ(GetScriptManagerVariable(smEnabled), 2);
        EXPECT_NE(GetScriptManagerVariable(smDoubleByte), 0);
        EXPECT_EQ(GetScriptManagerVariable(smSysScript), c.script);
        EXPECT_EQ(GetScriptManagerVariable(smKeyScript), c.script);
        EXPECT_EQ(GetScriptManagerVariable(smRegionCode), c.region);
        // The numeric value of a two-byte script code is also its text encoding; the decoder in
        // TextBreaks.cpp casts between the two on that ground.
        EXPECT_EQ(ScriptTextEncoding(smSystemScript), TextEncoding(c.script));
    }
    SetSystemScript(7);  // not a script this layer knows: Roman
    EXPECT_EQ(GetSystemScript(), smRoman);
    EXPECT_EQ(SetScriptManagerVariable(smFontForce, 0), 0);
    EXPECT_EQ(GetScriptManagerVariable(smFontForce), 0);
    // Unlike smFontForce above, this variable refuses a write and answers -1.
    EXPECT_EQ(SetScriptManagerVariable(smDoubleByte, 1), -1);
}

TEST_F(ScriptFixture, CharacterByteTypeWalksFromTheRunStart) {
    // a, then the Shift_JIS character 0x83 0x77, then 0x81 (a lead byte) as the trail of 0x83 0x81.
    const uint8_t text[] = {'a', 0x83, 0x77, 0x83, 0x81, 'b'};
    // Byte 4 is 0x81, a lead byte when seen alone. Pairing from the start gives 0, 1-2, 3-4, 5, so
    // it is a last byte.
    const int16_t want[] = {smSingleByte, smFirstByte, smLastByte, smFirstByte, smLastByte, smSingleByte};
    for (int16_t i = 0; i < 6; i++) EXPECT_EQ(CharacterByteType(text, i, smJapanese), want[i]) << i;
    // Through the system script: Roman knows no two-byte characters.
    SetSystemScript(smRoman);
    EXPECT_EQ(CharacterByteType(text, 1, smSystemScript), smSingleByte);
    SetSystemScript(smJapanese);
    EXPECT_EQ(CharacterByteType(text, 1, smSystemScript), smFirstByte);
    EXPECT_EQ(CharacterByteType(nullptr, 0, smJapanese), smSingleByte);
}

TEST_F(ScriptFixture, CharactersOfATwoByteText) {
    // "ABCD", then five Shift_JIS characters of two bytes: 9 characters in 14 bytes.
    const uint8_t text[] = {'A', 'B', 'C', 'D', 0x83, 0x77, 0x83, 0x8B, 0x83, 0x76, 0x82, 0xA0, 0x82, 0xA2};
    // Counts characters by their first or single byte, as each character has exactly one byte that
    // is not smLastByte.
    auto count = [&](ScriptCode script) {
        int n = 0;
        for (int16_t i = 0; i < int16_t(sizeof text); i++)
            n += CharacterByteType(text, i, script) != smLastByte;
        return n;
    };
    EXPECT_EQ(count(smJapanese), 9);
    EXPECT_EQ(count(smRoman), 14);
}

TEST_F(ScriptFixture, LeadByteTables) {
    // Each row sets a lead byte beside one that is not, often its neighbour: 0xFC leads in
    // Japanese, 0xFD does not.
    const struct {
        ScriptCode script;
        uint8_t lead, single;
    } cases[] = {{smJapanese, 0x81, 0xA0},   {smJapanese, 0xFC, 0xFD},    {smJapanese, 0xE0, 0x7F},
                 {smKorean, 0xA1, 0xA0},     {smSimpChinese, 0xFE, 0x80}, {smTradChinese, 0x81, 0x80},
                 {smTradChinese, 0xFE, 0xFF}};
    for (const auto& c : cases) {
        EXPECT_TRUE(ScriptIsLeadByte(c.script, c.lead)) << c.script << " " << int(c.lead);
        EXPECT_FALSE(ScriptIsLeadByte(c.script, c.single)) << c.script << " " << int(c.single);
    }
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; b++) EXPECT_FALSE(ScriptIsLeadByte(smRoman, uint8_t(b)));
}

}  // namespace
