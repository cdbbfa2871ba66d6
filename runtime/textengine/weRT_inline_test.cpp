// Inline input: compositions confirmed all at once or left open, hilite ranges that place the caret or
// mark the conversion state, one undo for a composition, the editing calls that confirm a composition
// first, and the position and offset questions of the input method.
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"

#include <string>
#include <vector>

namespace {

using namespace wetest;

std::string textof(WEReference we) {
    const WERec* r = _WERecOf(we);
    return std::string(reinterpret_cast<const char*>(_WEText(r)), size_t(r->textByteCount));
}

struct Inline : EngineFixture {
    OSErr update(WEReference we, const std::string& text, int32_t fixed,
                 const std::vector<WEHiliteRange>* ranges = nullptr) {
        WETSMEvent e =
            _WENewInputUpdate(we, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), fixed);
        if (ranges) {
            e.hiliteRanges = ranges->data();
            e.hiliteCount = int32_t(ranges->size());
        }
        WETSMReply reply{};
        return WEHandleTSMEvent(&e, &reply);
    }
    int16_t hiliteat(WEReference we, int32_t offset) {
        WEExtRunInfo info{};
        _WEGetExtRunInfo(offset, &info, we);
        return info.style.ts.inputHiliteStyle;
    }
};

TEST_F(Inline, ACompositionStaysOpenUntilItsTextIsConfirmed) {
    const WEReference we = make("ab");
    WEFeatureFlag(featureUndo, weBitSet, we);
    WESetSelection(1, 1, we);
    // Nothing confirmed, no hilite ranges: the whole text is the input area, the caret after it.
    ASSERT_EQ(update(we, "xy", 0), noErr);
    const WERec* r = rec(we);
    EXPECT_EQ(textof(we), "axyb");
    EXPECT_EQ(r->inputFrom, 1);
    EXPECT_EQ(r->inputTo, 3);
    EXPECT_EQ(r->selFrom, 3);
    // The input method converts: the area's text is replaced, a raw and a converted stretch hilited,
    // and a caret-position range puts the selection inside the area.
    const std::vector<WEHiliteRange> ranges{{0, 1, 2}, {1, 3, 4}, {1, 1, -1}};
    ASSERT_EQ(update(we, "XYZ", 0, &ranges), noErr);
    EXPECT_EQ(textof(we), "aXYZb");
    EXPECT_EQ(hiliteat(we, 1), 2);
    EXPECT_EQ(hiliteat(we, 3), 4);
    EXPECT_EQ(r->selFrom, 2);
    EXPECT_EQ(r->selTo, 2);
    // "All confirmed" ends the composition with the caret after its text; one undo takes it all back.
    ASSERT_EQ(update(we, "XYZ", -1), noErr);
    EXPECT_EQ(r->inputFrom, -1);
    EXPECT_EQ(r->inputTo, -1);
    EXPECT_EQ(r->selFrom, 4);
    EXPECT_EQ(textof(we), "aXYZb");
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textof(we), "ab");
    // A read-only instance takes no input.
    WEFeatureFlag(featureReadOnly, weBitSet, we);
    EXPECT_EQ(update(we, "q", -1), kErrWEReadOnly);
}

TEST_F(Inline, EditingCallsConfirmTheCompositionFirst) {
    const WEReference we = make("ab");
    WESetSelection(2, 2, we);
    ASSERT_EQ(update(we, "cd", 1), noErr);  // "c" confirmed, "d" still composed
    EXPECT_EQ(rec(we)->inputFrom, 3);
    WESetSelection(0, 0, we);
    ASSERT_EQ(WEPut(0, 0, "<", 1, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
    EXPECT_EQ(rec(we)->inputFrom, -1);
    EXPECT_EQ(textof(we), "<abcd");
    EXPECT_EQ(hiliteat(we, 4), 0);
    // The reply of the selected text and the questions of position and offset.
    WETSMEvent e{};
    e.eventClass = kTSMEventClass;
    e.eventID = kTSMGetSelectedText;
    e.instance = we;
    WETSMReply reply{};
    reply.text = NewHandle(0);
    WESetSelection(1, 3, we);
    ASSERT_EQ(WEHandleTSMEvent(&e, &reply), noErr);
    EXPECT_EQ(tvhandles::text(reply.text), "ab");
    DisposeHandle(reply.text);
    e.eventID = kTSMOffsetToPosition;
    EXPECT_EQ(WEHandleTSMEvent(&e, &reply), kErrTSMOffsetInvalid);  // no composition
    WESetSelection(5, 5, we);
    ASSERT_EQ(update(we, "ef", 0), noErr);
    e.offset = 1;
    ASSERT_EQ(WEHandleTSMEvent(&e, &reply), noErr);
    EXPECT_EQ(reply.position.h, 6 * cw('a'));
    e.offset = 2;  // the area's length is past its last character
    EXPECT_EQ(WEHandleTSMEvent(&e, &reply), kErrTSMOffsetInvalid);
    e.eventID = kTSMPositionToOffset;
    e.position = Point{5, int16_t(6 * cw('a') + 1)};
    ASSERT_EQ(WEHandleTSMEvent(&e, &reply), noErr);
    EXPECT_EQ(reply.regionClass, kTSMInInputArea);
    EXPECT_EQ(reply.offset, 1);
    e.position = Point{5, 1};
    ASSERT_EQ(WEHandleTSMEvent(&e, &reply), noErr);
    EXPECT_EQ(reply.regionClass, kTSMInText);
    e.eventClass = FourCC("aevt");
    EXPECT_EQ(WEHandleTSMEvent(&e, &reply), kErrAEEventNotHandled);
    WEStopInlineSession(we);
    EXPECT_EQ(textof(we), "<abcdef");
    EXPECT_EQ(rec(we)->inputFrom, -1);
    EXPECT_EQ(WERemoveTSMHandlers(), kErrAEHandlerNotFound);
    ASSERT_EQ(WEInstallTSMHandlers(), noErr);
    EXPECT_EQ(WERemoveTSMHandlers(), noErr);
}

TEST_F(Inline, ADesktopCompositionComesInTheEncodingOfItsFont) {
    SetSystemScript(smJapanese);
    const WEReference we = make("ab");
    const RunStyle osaka = style(kOsaka, 12);
    ASSERT_EQ(_WESetStyleRange(0, 2, weDoFontFamily, &osaka, we), noErr);
    WESetSelection(1, 1, we);
    // "かな" composed, the first character converted and being chosen, the caret after both.
    const std::string kana = "\xE3\x81\x8B\xE3\x81\xAA";
    const WEHiliteRange segments[] = {{0, 3, 5}, {3, 6, 2}};
    ASSERT_EQ(WEHandlePreedit(kana.data(), 6, 0, 6, segments, 2, we), noErr);
    EXPECT_EQ(textof(we), "a\x82\xA9\x82\xC8"
                          "b");
    EXPECT_EQ(hiliteat(we, 1), 5);
    EXPECT_EQ(hiliteat(we, 3), 2);
    EXPECT_EQ(rec(we)->selFrom, 5);
    // The commit confirms it; an empty update afterwards changes nothing.
    ASSERT_EQ(WEHandlePreedit(kana.data(), 6, -1, 6, nullptr, 0, we), noErr);
    EXPECT_EQ(rec(we)->inputFrom, -1);
    EXPECT_EQ(hiliteat(we, 1), 0);
    ASSERT_EQ(WEHandlePreedit("", 0, 0, 0, nullptr, 0, we), noErr);
    EXPECT_EQ(textof(we), "a\x82\xA9\x82\xC8"
                          "b");
    EXPECT_EQ(rec(we)->inputFrom, -1);
}

}  // namespace
