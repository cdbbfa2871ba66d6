// The attribute interface: reading at an offset or in the typing style, setting with the duplicate and
// read-only rules checked before anything changes, the shifts of super- and subscript, tag values, and
// matching candidate values over a range.
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"

#include <cstring>

namespace {

using namespace wetest;

// Checks the attribute calls on small texts built by the engine fixture, with two helpers that
// pass a typed value and its size. The tests style a few byte ranges first, then read back, set,
// undo or match, and compare with values worked out from the text's layout. Several steps build on
// the state left by earlier ones in the same test, so their order matters.
struct Attributes : EngineFixture {
    // The size sent is that of T, so asking with the wrong type fails the expectation inside the
    // helper. The tag must be a literal of four characters, five with its ending zero.
    template <class T> T get(WEReference we, int32_t offset, const char (&tag)[5]) {
        T v{};
        EXPECT_EQ(WEGetOneAttribute(offset, FourCC(tag), &v, int32_t(sizeof v), we), noErr) << tag;
        return v;
    }
    // Hands the error back without checking it, so the same helper serves the refused cases.
    template <class T> OSErr set(WEReference we, int32_t a, int32_t b, const char (&tag)[5], T v) {
        return WESetOneAttribute(a, b, FourCC(tag), &v, int32_t(sizeof v), we);
    }
};

TEST_F(Attributes, ReadingTakesTheRunOrTheTypingStyle) {
    WEReference we = make("plain bold");
    const RunStyle bold = style(kMonaco, 12, 1);
    // Bytes 6 to 10, the word "bold", become Monaco with face bit 0; the first six bytes keep the
    // fixture's style.
    ASSERT_EQ(_WESetStyleRange(6, 10, weDoFontFamily | weDoFaceMerge, &bold, we), noErr);
    WESetSelection(10, 10, we);
    const RunStyle big = style(kCourier, 18);
    ASSERT_EQ(WESetStyle(weDoFontFamily, &big, we), noErr);  // only the typing style
    EXPECT_EQ(get<int16_t>(we, kWEOffsetTypingStyle, "font"), kCourier);
    // The same insertion point gives two answers: the typing style has the new font, while the
    // selection offset reads the run, which was not changed.
    EXPECT_EQ(get<int16_t>(we, kWEOffsetSelection, "font"), kMonaco);  // the run's
    EXPECT_EQ(get<uint8_t>(we, 7, "bold"), 1);
    EXPECT_EQ(get<uint8_t>(we, 2, "plan"), 1);
    EXPECT_EQ(get<int32_t>(we, 0, "ptsz"), 12 * kFixedOne);
    // With a selection, -2 reads the first selected character's run.
    WESetSelection(6, 8, we);
    EXPECT_EQ(get<int16_t>(we, kWEOffsetTypingStyle, "font"), kMonaco);
    // A new instance's paragraph: the default alignment and direction.
    EXPECT_EQ(OSType(get<uint32_t>(we, 0, "pjst")), FourCC("deft"));
    EXPECT_EQ(OSType(get<uint32_t>(we, 0, "LDIR")), FourCC("deft"));
    // A tag not in the table, or a wrong size.
    int32_t v = 0;
    EXPECT_EQ(WEGetOneAttribute(0, FourCC("zzzz"), &v, 4, we), paramErr);
    // The tag is known but its value takes 2 bytes, so this is the size error and not paramErr.
    EXPECT_EQ(WEGetOneAttribute(0, FourCC("font"), &v, 4, we), kErrWEAttributeSize);
    EXPECT_EQ(_WEGetAttributeSize(FourCC("colr")), 6);
    EXPECT_EQ(_WEGetAttributeSize(FourCC("zzzz")), 0);
}

TEST_F(Attributes, SettingChecksTheWholeListFirst) {
    WEReference we = make("some text", 200);
    WEFeatureFlag(featureUndo, weBitSet, we);
    const int32_t size = 18 * kFixedOne, more = 2 * kFixedOne;
    const uint8_t yes = 1, no = 0;
    // In the first and third cases a valid size of 18 comes before the refused attribute, so code
    // that applied as it went would be caught by the size read afterwards.
    const struct {
        const char* what;
        OSType tags[2];
        const void* values[2];
        int32_t sizes[2];
        OSErr want;
    } cases[] = {
        {"size twice", {FourCC("ptsz"), FourCC("+siz")}, {&size, &more}, {4, 4}, kErrWEDuplicateAttribute},
        {"plain and bold", {FourCC("plan"), FourCC("bold")}, {&yes, &yes}, {1, 1}, kErrWEDuplicateAttribute},
        {"read-only", {FourCC("ptsz"), FourCC("qdst")}, {&size, &yes}, {4, 1}, kErrWEReadOnlyAttribute},
        {"listed only", {FourCC("cset"), FourCC("bold")}, {&size, &yes}, {4, 1}, paramErr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WESetAttributes(0, 4, 2, c.tags, c.values, c.sizes, we), c.want) << c.what;
        EXPECT_EQ(get<int32_t>(we, 0, "ptsz"), 12 * kFixedOne) << c.what;
        // No undo entry may remain either, which shows that the refusal came before the change was
        // recorded.
        EXPECT_EQ(WEGetUndoInfo(nullptr, we), 0) << c.what;
    }
    // "plan" false and "bold" true: bold only.
    const OSType tags[] = {FourCC("plan"), FourCC("bold")};
    const void* values[] = {&no, &yes};
    const int32_t sizes[] = {1, 1};
    ASSERT_EQ(WESetAttributes(0, 4, 2, tags, values, sizes, we), noErr);
    EXPECT_EQ(get<uint8_t>(we, 0, "bold"), 1);
    EXPECT_EQ(get<uint8_t>(we, 0, "ital"), 0);
    // The range ended at byte 4, so byte 5 must not have turned bold.
    EXPECT_EQ(get<uint8_t>(we, 5, "bold"), 0);
    EXPECT_EQ(WEGetUndoInfo(nullptr, we), weAKSetStyle);
    EXPECT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(get<uint8_t>(we, 0, "bold"), 0);
}

TEST_F(Attributes, ShiftsUnderlinesAndParagraphsTakeTheirValues) {
    WEReference we = make("tiny big\rnext");
    const RunStyle two = style(kCourier, 2);
    // "tiny" is bytes 0 to 4 and gets 2 points, while "big" at 5 to 8 stays at 12, so both
    // branches of the shift height are reached.
    ASSERT_EQ(_WESetStyleRange(0, 4, weDoPointSize, &two, we), noErr);
    const uint8_t yes = 1, no = 0;
    ASSERT_EQ(set(we, 5, 8, "spsc", yes), noErr);
    EXPECT_EQ(get<int32_t>(we, 5, "xshf"), 4 * kFixedOne);  // 12 points: a third
    ASSERT_EQ(set(we, 0, 4, "spsc", yes), noErr);
    EXPECT_EQ(get<int32_t>(we, 0, "xshf"), 1 * kFixedOne);  // 2 points: one
    ASSERT_EQ(set(we, 5, 8, "sbsc", no), noErr);
    // Turning subscript off puts the shift at zero even though the text was superscript: the two
    // attributes share one stored shift.
    EXPECT_EQ(get<int32_t>(we, 5, "xshf"), 0);
    const int32_t down = -3 * kFixedOne;
    ASSERT_EQ(set(we, 5, 8, "xshf", down), noErr);
    // The shift was set as a number, and subscript reads true because it is negative.
    EXPECT_EQ(get<uint8_t>(we, 5, "sbsc"), 1);
    ASSERT_EQ(set(we, 5, 8, "unds", FourCC("wave")), noErr);
    WEExtRunInfo info{};
    _WEGetExtRunInfo(5, &info, we);
    // "wave" is the tenth tag in the underline list, counted from 0.
    EXPECT_EQ(info.style.ts.underlineStyle, 9);
    EXPECT_EQ(set(we, 5, 8, "unds", FourCC("zigz")), kErrWEBadTagValue);
    // A language is kept as its locale string; one that is no locale, or longer than 31 bytes, is
    // ignored, and the empty string takes the language away.
    auto language = [&](int32_t at) {
        // Starts with a question mark so that a read which wrote nothing would not pass for an
        // empty name.
        char name[32] = "?";
        EXPECT_EQ(WEGetOneAttribute(at, FourCC("lang"), name, sizeof name, we), noErr);
        return std::string(name);
    };
    // The size of 6 counts the ending zero; the name itself is five bytes and comes back with an
    // underscore and an upper-case region.
    EXPECT_EQ(WESetOneAttribute(0, 4, FourCC("lang"), "pt-br", 6, we), noErr);
    EXPECT_EQ(language(1), "pt_BR");
    EXPECT_EQ(WESetOneAttribute(5, 8, FourCC("lang"), "pt_BR", 6, we), noErr);
    WEExtRunInfo a{}, b{};
    _WEGetExtRunInfo(1, &a, we);
    _WEGetExtRunInfo(6, &b, we);
    EXPECT_EQ(a.style.ts.languageRef, b.style.ts.languageRef) << "one language, one reference";
    // One letter is too short for a language, a doubled hyphen leaves an empty part, and a digit
    // may not stand in the first part. Each call still returns noErr and the earlier language
    // stays.
    for (const char* bad : {"x", "en--us", "e1"}) {
        EXPECT_EQ(WESetOneAttribute(0, 4, FourCC("lang"), bad, int32_t(std::strlen(bad) + 1), we), noErr);
        EXPECT_EQ(language(1), "pt_BR") << bad;
    }
    char longname[40] = "a language name far too long to keep!!";
    EXPECT_EQ(WESetOneAttribute(0, 4, FourCC("lang"), longname, 40, we), noErr);
    EXPECT_EQ(language(1), "pt_BR");
    char small[3] = "?";
    // "pt_BR" needs 6 bytes with its zero and only 3 are offered.
    EXPECT_EQ(WEGetOneAttribute(1, FourCC("lang"), small, sizeof small, we), noErr);
    EXPECT_EQ(small[0], 0) << "too small a buffer reads empty";
    EXPECT_EQ(WESetOneAttribute(0, 4, FourCC("lang"), "", 1, we), noErr);
    EXPECT_EQ(language(1), "");
    // Paragraph attributes format whole paragraphs, also from an insertion point, with undo.
    WEFeatureFlag(featureUndo, weBitSet, we);
    // The first paragraph takes bytes 0 to 8 with its return, so offset 10 lies in "next" and only
    // that paragraph is centred.
    ASSERT_EQ(set(we, 10, 10, "pjst", FourCC("cent")), noErr);
    EXPECT_EQ(OSType(get<uint32_t>(we, 9, "pjst")), FourCC("cent"));
    EXPECT_EQ(OSType(get<uint32_t>(we, 0, "pjst")), FourCC("deft"));
    EXPECT_EQ(WEGetUndoInfo(nullptr, we), weAKSetRuler);
    const Fixed indent = 20 * kFixedOne;
    ASSERT_EQ(set(we, 0, 1, "lein", indent), noErr);
    // Only byte 0 was in the range, yet byte 3 has the indent, since the whole paragraph was
    // formatted.
    EXPECT_EQ(get<int32_t>(we, 3, "lein"), indent);
    EXPECT_EQ(set(we, 0, 1, "pjst", FourCC("diag")), kErrWEBadTagValue);
    // Character attributes at an insertion point go to the typing style only.
    WEClearUndo(we);
    WESetSelection(2, 2, we);
    // The range -1 to -1 stands for the selection, here the insertion point at 2.
    ASSERT_EQ(set(we, -1, -1, "ital", yes), noErr);
    EXPECT_EQ(get<uint8_t>(we, kWEOffsetTypingStyle, "ital"), 1);
    EXPECT_EQ(get<uint8_t>(we, 1, "ital"), 0);
    // Undo was cleared just before, so 0 shows that changing the typing style records nothing.
    EXPECT_EQ(WEGetUndoInfo(nullptr, we), 0);
}

TEST_F(Attributes, MatchingFindsTheValuesOfARange) {
    WEReference we = make("bold plain");
    const RunStyle bold = style(kCourier, 12, 1);
    ASSERT_EQ(_WESetStyleRange(0, 4, weDoFaceMerge, &bold, we), noErr);
    const uint8_t candidates[2] = {1, 0};
    bool matches[2] = {false, false};
    bool continuous = true;
    // The range holds both bold and plain text: each candidate is found and the value is not
    // continuous. The next call stays inside the bold word, so only the first candidate remains.
    ASSERT_EQ(WEMatchAttributes(0, 10, FourCC("bold"), 1, 2, candidates, matches, &continuous, we), noErr);
    EXPECT_TRUE(matches[0]);
    EXPECT_TRUE(matches[1]);
    EXPECT_FALSE(continuous);
    ASSERT_EQ(WEMatchAttributes(0, 4, FourCC("bold"), 1, 2, candidates, matches, &continuous, we), noErr);
    EXPECT_TRUE(matches[0]);
    EXPECT_FALSE(matches[1]);
    EXPECT_TRUE(continuous);
    const int32_t sizes[2] = {12 * kFixedOne, 18 * kFixedOne};
    ASSERT_EQ(WEMatchAttributes(-1, -1, FourCC("ptsz"), 4, 2, sizes, matches, &continuous, we), noErr);
    EXPECT_TRUE(matches[0]);
    EXPECT_FALSE(matches[1]);
    // Attributes that are not matched: continuous, no match.
    matches[0] = true;
    // matches[0] was set to true by hand, so the false afterwards shows that the call clears it
    // even for an attribute it does not compare.
    ASSERT_EQ(WEMatchAttributes(0, 10, FourCC("keep"), 1, 1, candidates, matches, &continuous, we), noErr);
    EXPECT_FALSE(matches[0]);
    EXPECT_TRUE(continuous);
    // The range runs backwards and is refused. The null also shows that a caller may leave out the
    // continuous answer.
    EXPECT_EQ(WEMatchAttributes(5, 2, FourCC("bold"), 1, 1, candidates, matches, nullptr, we), paramErr);
    EXPECT_EQ(WEMatchAttributes(0, 2, FourCC("bold"), 2, 1, candidates, matches, nullptr, we),
              kErrWEAttributeSize);
}

// The paragraph flags and the user value are stored, and a flag set alone leaves the others as they were.
TEST_F(Attributes, ParagraphFlagsAreKeptFlagByFlag) {
    WEReference we = make("one\rtwo");
    ASSERT_EQ(set<uint8_t>(we, 0, 7, "keep", 1), noErr);
    ASSERT_EQ(set<uint8_t>(we, 0, 7, "wido", 1), noErr);
    // Clears "keep" in the second paragraph only, bytes 4 to 7. "wido" must survive there, and the
    // first paragraph must keep both flags.
    ASSERT_EQ(set<uint8_t>(we, 4, 7, "keep", 0), noErr);
    EXPECT_EQ(get<uint8_t>(we, 0, "keep"), 1);
    EXPECT_EQ(get<uint8_t>(we, 0, "wido"), 1);
    EXPECT_EQ(get<uint8_t>(we, 5, "keep"), 0);
    EXPECT_EQ(get<uint8_t>(we, 5, "wido"), 1);
    // The range covers the first paragraph alone, so the second still reads 0.
    ASSERT_EQ(set<uint32_t>(we, 0, 3, "pusr", 0xCAFE), noErr);
    EXPECT_EQ(get<uint32_t>(we, 1, "pusr"), 0xCAFEu);
    EXPECT_EQ(get<uint32_t>(we, 5, "pusr"), 0u);
}

}  // namespace
