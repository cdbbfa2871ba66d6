// The styled engine behind the text-engine seam: the field-wide conventions its callers rely on (one
// alignment for the whole text, a face that replaces, a scrap that styles an empty text, styles and
// formats set on locked fields) and a field's text packed as a style scrap and loaded back.
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/textengine/weseamRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <cstring>

namespace {

using namespace wetest;

struct Seam : EngineFixture {
    TextEngineSeam& te = weengine();
    WEReference fresh(const std::string& text) {
        const LongRect rect{0, 0, 200, 300};
        WEReference we = 0;
        EXPECT_EQ(te.WENew(&rect, &rect, 0, &we), noErr);
        made.push_back(we);
        if (!text.empty()) {
            EXPECT_EQ(te.WEUseText(tvhandles::hand(text), we), noErr);
        }
        return we;
    }
};

TEST_F(Seam, StylesAndAlignmentFollowTheFieldConventions) {
    WEReference we = fresh("one\rtwo\rthree");
    te.WESetSelection(4, 4, we);
    te.WESetAlignment(1, we);
    WEParaInfo info{};
    for (int32_t offset : {0, 5, 10}) {
        WEGetParaInfo(offset, &info, we);
        EXPECT_EQ(info.ruler.alignment, 1) << offset;
    }
    // A face replaces the old one; the locked field is restyled all the same, but takes no text.
    te.WEFeatureFlag(featureReadOnly, weBitSet, we);
    te.WESetSelection(0, 3, we);
    WETextStyle bold{kCourier, 1, 0, 12, kBlack};
    ASSERT_EQ(te.WESetStyle(weDoFace, &bold, we), noErr);
    WETextStyle italic{kCourier, 2, 0, 12, kBlack};
    ASSERT_EQ(te.WESetStyle(weDoFace, &italic, we), noErr);
    WERunInfo run{};
    WEGetRunInfo(1, &run, we);
    EXPECT_EQ(run.faceBits, 2);
    EXPECT_EQ(te.WEFeatureFlag(featureReadOnly, weBitTest, we), 1);
    EXPECT_EQ(te.WEInsert("x", 1, we), kErrWEReadOnly);
    EXPECT_EQ(te.WEGetTextLength(we), 13);
}

TEST_F(Seam, AScrapRoundTripsAndStylesAnEmptyText) {
    WEReference from = fresh("plain BIG");
    te.WESetSelection(6, 9, from);
    WETextStyle big{kMonaco, 1, 0, 24, RGBColor{0xFFFF, 0, 0}};
    ASSERT_EQ(te.WESetStyle(weDoAll, &big, from), noErr);
    Handle text = DebugNewHandle(0), scrap = DebugNewHandle(0);
    ASSERT_EQ(te.WECopyRange(0, 9, text, scrap, nilhandle, from), noErr);
    EXPECT_EQ(tvhandles::text(text), "plain BIG");
    int16_t count = 0;
    std::memcpy(&count, HandlePtr(scrap), 2);
    EXPECT_EQ(count, 2);
    // Loaded into another instance as the packers load a field.
    WEReference to = fresh("");
    ASSERT_EQ(te.WEUseText(text, to), noErr);
    te.WESetSelection(0, 9, to);
    ASSERT_EQ(te.WEUseStyleScrap(scrap, to), noErr);
    WERunInfo run{};
    WEGetRunInfo(7, &run, to);
    EXPECT_EQ(run.fontFamily, kMonaco);
    EXPECT_EQ(run.pointSize, 24);
    EXPECT_EQ(run.textColor.red, 0xFFFF);
    // A scrap given to an empty text is the style it types in, read back without side effects.
    WEReference empty = fresh("");
    Handle one = DebugNewHandle(0);
    ASSERT_EQ(te.WECopyRange(6, 7, nilhandle, one, nilhandle, from), noErr);
    ASSERT_EQ(te.WEUseStyleScrap(one, empty), noErr);
    WETextStyle null{};
    ASSERT_TRUE(te.WEGetNullStyle(&null, empty));
    EXPECT_EQ(null.tsFont, kMonaco);
    EXPECT_EQ(null.tsSize, 24);
    ASSERT_EQ(te.WEInsert("typed", 5, empty), noErr);
    WEGetRunInfo(2, &run, empty);
    EXPECT_EQ(run.pointSize, 24);
    DebugDisposeHandle(scrap);
    DebugDisposeHandle(one);
}

TEST_F(Seam, LinesLevelsAndUndoAnswerForTheInstance) {
    WEReference we = fresh("on mouseUp\r  beep\rend mouseUp");
    EXPECT_EQ(te.WECountLines(we), 3);
    te.WESetLineLevel(1, 1, we);
    EXPECT_EQ(te.WEGetLineLevel(1, we), 1);
    EXPECT_EQ(te.WEGetLineLevel(7, we), 0);
    ASSERT_EQ(te.WESetUserInfo(FourCC("TSIZ"), 2, we), noErr);
    EXPECT_EQ(te.WEGetAutoIndentSize(we), 2);
    te.WEFeatureFlag(featureUndo, weBitSet, we);
    te.WESetSelection(0, 2, we);
    ASSERT_EQ(te.WEDelete(we), noErr);
    bool redo = true;
    EXPECT_EQ(te.WEGetUndoInfo(&redo, we), weAKClear);
    EXPECT_FALSE(redo);
    EXPECT_EQ(te.WEGetModCount(we), 1);
    // No instance: the calls answer without touching memory.
    EXPECT_EQ(te.WEDelete(0), weNoInstanceErr);
    EXPECT_EQ(te.WEGetTextLength(0), 0);
}

TEST_F(Seam, TheRecordPackerStoresAStyledTextAndLoadsItBack) {
    fakes::FakeSeams seams;  // puts back the installed seams
    mainglobals.seams.textengine = &te;
    WEReference we = fresh("Hello styled\rworld");
    te.WESetSelection(0, 5, we);
    const WETextStyle big{kMonaco, 1, 0, 18, RGBColor{0xFFFF, 0, 0}};
    ASSERT_EQ(te.WESetStyle(weDoAll, &big, we), noErr);
    te.WESetAlignment(1, we);
    Handle userprops = nilhandle;
    Handle packed = DebugNewHandle(0);
    ASSERT_EQ(wepacktext(packed, &userprops, we, 0), 0);
    WEReference back = fresh("");
    weunpacktext(packed, &userprops, back, 1);
    EXPECT_EQ(tvhandles::text(te.WEGetText(back)), "Hello styled\rworld");
    for (int32_t offset : {0, 4, 5, 17}) {
        WERunInfo a{}, b{};
        WEGetRunInfo(offset, &a, we);
        WEGetRunInfo(offset, &b, back);
        EXPECT_EQ(b.fontFamily, a.fontFamily) << offset;
        EXPECT_EQ(b.pointSize, a.pointSize) << offset;
        EXPECT_EQ(b.faceBits, a.faceBits) << offset;
        EXPECT_EQ(b.textColor.red, a.textColor.red) << offset;
    }
    WEParaInfo para{};
    WEGetParaInfo(14, &para, back);
    EXPECT_EQ(para.ruler.alignment, 1);
    dumprop(userprops);
    DebugDisposeHandle(packed);
}

TEST_F(Seam, TheNewFormKeepsRunsAndParagraphFormatsThroughAStoredField) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    fakes::FakeSeams seams;
    mainglobals.seams.textengine = &te;
    std::vector<uint8_t> spot(98, 0);
    poke16(spot.data(), offsetof(SpotRecord, style), spotscrollingfield);
    poke16(spot.data(), 2, 2);  // visible
    poke32(spot.data(), offsetof(SpotRecord, flags), spotflagallowobjects);
    WEReference we = fresh("Title\rbody text");
    te.WESetSelection(0, 5, we);
    const WETextStyle big{kMonaco, 1, 0, 24, kBlack};
    ASSERT_EQ(te.WESetStyle(weDoAll, &big, we), noErr);
    WESetSelection(8, 8, we);
    RulerRecord indented{};
    indented.leftIndent = 12 << 16;
    ASSERT_EQ(WESetRuler(weDoLeftIndent, &indented, we), noErr);
    wenewpacktext(spot.data(), we);
    Handle alt = peekhandle(spot.data(), offsetof(SpotRecord, altdata2));
    for (int32_t kind : {102, 103, 104, 105}) EXPECT_TRUE(validhandle(getaltdata(alt, kind))) << kind;
    WEReference back = fresh("");
    rec(back)->refValue |= kRefObjectsAllowed;
    wenewunpacktext(spot.data(), back);
    EXPECT_EQ(tvhandles::text(te.WEGetText(back)), "Title\rbody text");
    WERunInfo run{};
    WEGetRunInfo(2, &run, back);
    EXPECT_EQ(run.fontFamily, kMonaco);
    EXPECT_EQ(run.pointSize, 24);
    EXPECT_EQ(run.faceBits, 1);
    WEGetRunInfo(8, &run, back);
    EXPECT_EQ(run.pointSize, 12);
    WEParaInfo para{};
    WEGetParaInfo(8, &para, back);
    EXPECT_EQ(para.ruler.leftIndent, 12 << 16);
    WEGetParaInfo(0, &para, back);
    EXPECT_EQ(para.ruler.leftIndent, 0);
    DebugDisposeHandle(peekhandle(spot.data(), offsetof(SpotRecord, contents)));
    dumprop(peekhandle(spot.data(), offsetof(SpotRecord, userprops)));
    clearalt(spot.data());
}

}  // namespace

namespace {

// A field whose text lies 3 pixels below its frame's top and 7 above its bottom.
struct MarginField : fakes::BlankField {
    void fldmargins(const uint8_t*, Rect* margins) override { *margins = Rect{3, 4, 7, 5}; }
};

int32_t property(OSType id, WEReference we) {
    int32_t value = -1, size = 0;
    if (WEGetProperty(kWEPropertyCreator, id, 4, &size, &value, we) != noErr) return -1;
    return value;
}

// Configuring an instance for its field: not wrapping breaks lines only at returns (and is stored only
// when it changes), a scroll bar scrolls the text along, read-only and one style are never switched off,
// and the field's margins are stored for the click loop.
TEST_F(Seam, AnInstanceIsConfiguredAsItsFieldIs) {
    WEReference we = fresh("some words");
    te.weconfigure(false, false, false, false, false, we);
    EXPECT_EQ(property(FourCC("dont"), we), -1);  // it wraps already: nothing stored
    te.weconfigure(true, true, true, true, false, we);
    EXPECT_TRUE(WEIsCrOnly(we));
    EXPECT_EQ(property(FourCC("dont"), we), 1);
    EXPECT_EQ(property(FourCC("ftyp"), we), 2);
    EXPECT_EQ(WEFeatureFlag(featureAutoScroll, weBitTest, we), 1);
    te.weconfigure(false, false, false, false, false, we);
    EXPECT_FALSE(WEIsCrOnly(we));
    EXPECT_EQ(property(FourCC("dont"), we), 0);
    EXPECT_EQ(property(FourCC("ftyp"), we), 1);
    EXPECT_EQ(WEFeatureFlag(featureAutoScroll, weBitTest, we), 0);
    EXPECT_EQ(WEFeatureFlag(featureReadOnly, weBitTest, we), 1);

    MarginField field;
    KeepState keep(mainglobals.seams.field);
    mainglobals.seams.field = &field;
    const uint8_t spot[sizeof(SpotRecord)] = {};
    te.SetFieldMargins(spot, we);
    Rect margins{};
    int32_t size = 0;
    ASSERT_EQ(WEGetProperty(kWEPropertyCreator, kWEPropMargins, int32_t(sizeof margins), &size, &margins, we),
              noErr);
    EXPECT_EQ(margins.top, 3);
    EXPECT_EQ(margins.bottom, 7);
}

}  // namespace
