// The ruler-info text of an instance's selection, and requests applied to its paragraphs.
#include "runtime/fieldext/rulerinfoRT.h"

#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/atomids.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using RulerInfoTest = wetest::EngineFixture;

// Each call starts with a new empty handle, so the result holds nothing but what this call wrote.
// The string is built from the handle's size because the text carries no terminating zero.
std::string text(WEReference we, int16_t property) {
    Handle h = NewHandle(0);
    EXPECT_EQ(GetRulerInfoFromWERec(we, h, property), 0);
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return s;
}

// The values used in these tests are exact in 16.16, so the cast loses nothing: -5.5 becomes
// -360448.
constexpr Fixed fixed(double v) {
    return Fixed(v * 65536.0);
}

TEST_F(RulerInfoTest, TheNineLinesOfAPlainParagraphEndWithoutAReturn) {
    const WEReference we = make("alpha\rbeta");
    // An empty selection stands for the paragraph that holds the insertion point.
    WESetSelection(0, 0, we);
    EXPECT_EQ(text(we, atom_rulerinfo),
              "textAlign=left\rtextDirection=default\rborderStyle=none\rleftIndent=0\rrightIndent=0\r"
              "firstLineIndent=0\rlineSpacing=1.0000\rspaceBefore=0\rspaceAfter=0");
    // Any other atom writes nothing.
    EXPECT_EQ(text(we, atom_textfont), "");
}

// Each field's code as its word, and measures as their integral part (toward minus infinity).
TEST_F(RulerInfoTest, SinglePropertiesReadTheirValueAlone) {
    // The mode names the one field that the case sets, so the ruler's other zeros are not applied.
    struct Case {
        uint32_t mode;
        RulerRecord ruler;
        int16_t property;
        const char* expected;
    };
    // Starts from a zeroed ruler and lets the case change one member, which keeps each row of the
    // table on its own.
    auto with = [](auto set) {
        RulerRecord r{};
        set(r);
        return r;
    };
    const Case cases[] = {
        {weDoAlignment, with([](RulerRecord& r) { r.alignment = 0; }), atom_textalign, "left"},
        {weDoAlignment, with([](RulerRecord& r) { r.alignment = -1; }), atom_textalign, "right"},
        {weDoAlignment, with([](RulerRecord& r) { r.alignment = 1; }), atom_textalign, "center"},
        {weDoAlignment, with([](RulerRecord& r) { r.alignment = 2; }), atom_textalign, "full"},
        {weDoDirection, with([](RulerRecord& r) { r.paraDirection = -1; }), atom_textdirection,
         "rightToLeft"},
        {weDoDirection, with([](RulerRecord& r) { r.paraDirection = 1; }), atom_textdirection, "default"},
        {weDoBorderStyle, with([](RulerRecord& r) { r.borderStyle = 2; }), atom_borderstyle, "dotted"},
        {weDoBorderStyle, with([](RulerRecord& r) { r.borderStyle = 3; }), atom_borderstyle, "thick"},
        {weDoLeftIndent, with([](RulerRecord& r) { r.leftIndent = fixed(-5.5); }), atom_leftindent, "-6"},
        {weDoRightIndent, with([](RulerRecord& r) { r.rightIndent = fixed(12.75); }), atom_rightindent, "12"},
        {weDoFirstLineIndent, with([](RulerRecord& r) { r.firstIndent = fixed(-20); }), atom_firstlineindent,
         "-20"},
        {weDoLineSpacing, with([](RulerRecord& r) { r.lineSpacing = fixed(0.5); }), atom_linespacing,
         "1.5000"},
        {weDoLineSpacing, with([](RulerRecord& r) { r.lineSpacing = fixed(1); }), atom_linespacing, "2.0000"},
        {weDoSpaceBefore, with([](RulerRecord& r) { r.spaceBefore = fixed(3); }), atom_spacebefore, "3"},
        {weDoSpaceAfter, with([](RulerRecord& r) { r.spaceAfter = fixed(7); }), atom_spaceafter, "7"},
    };
    for (const Case& c : cases) {
        // The failure message then shows the expected word, which tells the cases apart.
        SCOPED_TRACE(c.expected);
        // A new instance for each case keeps the format of one from leaking into the next.
        const WEReference we = make("one paragraph");
        // Three characters are enough: paragraph formats go to the whole paragraph a selection
        // touches.
        WESetSelection(0, 3, we);
        ASSERT_EQ(WESetRuler(c.mode, &c.ruler, we), noErr);
        EXPECT_EQ(text(we, c.property), c.expected);
    }
}

// Over paragraphs that differ in a field, that field reads "mixed", alone and in its rulerInfo line.
TEST_F(RulerInfoTest, ParagraphsThatDifferReadMixed) {
    // "alpha" and its return take offsets 0 to 5, "beta" and its return 6 to 10, and "gamma"
    // starts at 11.
    const WEReference we = make("alpha\rbeta\rgamma");
    RulerRecord r{};
    r.alignment = 1;
    // The insertion point at 6 is the start of "beta", so that paragraph alone is centred.
    WESetSelection(6, 6, we);
    ASSERT_EQ(WESetRuler(weDoAlignment, &r, we), noErr);
    // From 0 to 8 the selection touches "alpha", still left, and "beta", now centred.
    WESetSelection(0, 8, we);
    EXPECT_EQ(text(we, atom_textalign), "mixed");
    // "textAlign=mixed" has 15 characters and the return makes 16, so the comparison also checks
    // where the line ends.
    EXPECT_EQ(text(we, atom_rulerinfo).substr(0, 16), "textAlign=mixed\r");
    // A field that is equal in both paragraphs keeps its value even though another one is mixed.
    EXPECT_EQ(text(we, atom_leftindent), "0");
    // From 7 to 9 the selection lies inside "beta", so the alignment is uniform again.
    WESetSelection(7, 9, we);
    EXPECT_EQ(text(we, atom_textalign), "center");
}

// A request sets only the fields it gives, on the selected paragraphs; an empty one sets nothing but
// still answers that nothing was given.
TEST_F(RulerInfoTest, ARequestSetsTheFieldsItGivesOnTheSelectedParagraphs) {
    const WEReference we = make("alpha\rbeta\rgamma");
    RulerInfo info{};
    info.alignment = 2;
    info.leftIndent = fixed(24);
    // The value differs from the default on purpose: if the mask were ignored, the right indent
    // would read 99 below and not 0.
    info.rightIndent = fixed(99);  // not given
    info.givenMask = kRulerGivenAlignment | kRulerGivenLeftIndent;
    // One character of "beta" is selected, and the request must still format that whole paragraph.
    WESetSelection(7, 8, we);
    EXPECT_TRUE(ApplyRulerInfoToWERec(we, &info));
    WESetSelection(7, 7, we);
    EXPECT_EQ(text(we, atom_textalign), "full");
    EXPECT_EQ(text(we, atom_leftindent), "24");
    EXPECT_EQ(text(we, atom_rightindent), "0");
    // Back in "alpha", which the request must have left alone.
    WESetSelection(0, 0, we);
    EXPECT_EQ(text(we, atom_textalign), "left");
    const RulerInfo none{};
    // A request with an empty mask and a missing request give the same answer.
    EXPECT_FALSE(ApplyRulerInfoToWERec(we, &none));
    EXPECT_FALSE(ApplyRulerInfoToWERec(we, nullptr));
}

}  // namespace
