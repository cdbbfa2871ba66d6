#include "Loomwork/Loomwork105/Exports105.h"
#include "Loomwork/Loomwork105/fontFaces.h"
#include "runtime/cocoabridge/nsdprocs.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <type_traits>

static_assert(std::is_same_v<decltype(&::ctQualifyFieldFont), decltype(CocoaProcs::ctQualifyFieldFont)>);
static_assert(std::is_same_v<decltype(&::ctQualifyScriptFont), decltype(CocoaProcs::ctQualifyScriptFont)>);

namespace {

TEST(FontTests, PlainRomanFamiliesSuitBothUses) {
    // Times, Helvetica and Courier are drawn by Liberation's regular faces, which the packages install.
    for (int16_t family : {20, 21, 22}) {
        EXPECT_TRUE(ctQualifyFieldFont(family)) << family;
        EXPECT_TRUE(ctQualifyScriptFont(family)) << family;
    }
    // A number no family has names no font.
    EXPECT_FALSE(ctQualifyFieldFont(-7));
    EXPECT_FALSE(ctQualifyScriptFont(-7));
    // The program owns fontconfig's caches for its life; this test program gives them back, so that the
    // leak checker sees nothing of theirs.
    FcFini();
}

// The encoding of a family's letters: Liberation's and DejaVu's faces are Roman; a number no family
// has gives 0.
TEST(FontTests, TheEncodingOfAFamily) {
    for (int16_t family : {20, 21, 22, 4}) EXPECT_EQ(ctGetFontEncoding(family), fontfaces::kRoman) << family;
    EXPECT_EQ(ctGetFontEncoding(-7), 0);
    FcFini();
}

// The joint answers of the editor's test, by the face's encoding and the host's.
TEST(FontTests, FieldAndScriptAnswersByEncoding) {
    using namespace fontfaces;
    struct Case {
        int32_t face, host;
        bool refused, letters, styled, english;
        bool field, script;
    } cases[] = {
        {kJapanese, 0, false, true, false, true, false, false},
        {kCyrillic, 0, false, true, false, true, true, false},
        {kKorean, kJapanese, false, true, false, true, false, false},
        {kJapanese, kCyrillic, false, true, false, true, true, false},
        {kJapanese, kJapanese, false, true, false, true, true, true},
        {kRoman, 0, true, true, false, true, true, true},  // the name counts for a two-byte host only
        {kRoman, kJapanese, true, true, false, true, false, false},  // refused by name
        {kRoman, 0, false, true, true, true, true, false},           // bold or italic: scripts only
        {kRoman, 0, false, false, false, true, true, false},         // no "A" and "a"
        {kRoman, 0, false, true, false, false, true, false},         // no English
    };
    for (const Case& c : cases) {
        FaceFacts f;
        f.encoding = c.face, f.refusedname = c.refused, f.letters = c.letters, f.styled = c.styled,
        f.english = c.english;
        bool field = !c.field, script = !c.script;
        qualifyboth(f, c.host, &field, &script);
        EXPECT_EQ(field, c.field) << c.face << " " << c.host;
        EXPECT_EQ(script, c.script) << c.face << " " << c.host;
    }
}

}  // namespace
