// Editing calls one behaviour at a time: intelligent cut and paste around words and punctuation, keys
// and their undo, two-byte characters kept whole, grouped and single-level undo and the modification
// count, style and paragraph changes of the selection, formatting runs laid over inserted text,
// copying, cutting and pasting through the clipboard, the cursor and the click loop's scrolling.
#include "platform/toolbox/Feedback.h"
#include "platform/quickdraw/Regions.h"
#include "platform/time/Timing.h"
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/textengine/textengineown.h"
#include "runtime/types/errors.h"
#include "testing/fakes/memoryclipboard.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace wetest;

constexpr uint16_t kOpt = 0x800, kCmd = 0x100;
constexpr uint32_t kReplaceFace = weDoFaceMerge | weDoReplaceFace;

std::string textof(WEReference we) {
    const WERec* r = _WERecOf(we);
    return std::string(reinterpret_cast<const char*>(_WEText(r)), size_t(r->textByteCount));
}

// Each character's font, size and face as "font/size/face" words.
std::vector<std::string> stylesof(WEReference we) {
    std::vector<std::string> out;
    const WERec* r = _WERecOf(we);
    for (int32_t c = 0; c < r->textByteCount; c++) {
        WERunInfo info{};
        WEGetRunInfo(c, &info, we);
        out.push_back(std::to_string(info.fontFamily) + "/" + std::to_string(info.pointSize) + "/" +
                      std::to_string(info.faceBits));
    }
    return out;
}

int8_t alignat(int32_t offset, WEReference we) {
    WEParaInfo info{};
    WEGetParaInfo(offset, &info, we);
    return info.ruler.alignment;
}

void setstyle(WEReference we, int32_t a, int32_t b, const RunStyle& ts) {
    ASSERT_EQ(_WESetStyleRange(a, b, weDoFontFamily | weDoPointSize | kReplaceFace, &ts, we), noErr);
}

void key(WEReference we, uint16_t k, uint16_t mods = 0) {
    WEKey(k, mods, we);
}

struct Edit : EngineFixture {
    WEReference editable(const std::string& text, std::initializer_list<int16_t> features = {}) {
        WEReference we = make(text);
        for (int16_t f : features) WEFeatureFlag(f, weBitSet, we);
        return we;
    }
};

// ---- intelligent cut and paste ----

TEST_F(Edit, IntelligentCutTakesOneSpaceBesideAWholeWord) {
    const struct {
        const char* text;
        int32_t from, to;
        const char* left;
    } cases[] = {
        {"one two three", 4, 7, "one three"},       // the middle word: the space before it
        {"one two three", 0, 3, "two three"},       // the first word: the space after it
        {"one two three", 4, 6, "one o three"},     // part of a word: exactly the selection
        {"one, two", 0, 4, " two"},                 // ending in a comma: exactly
        {"one.two", 0, 3, ".two"},                  // a whole first word with no space after it
        {"one\ttwo\tthree", 4, 7, "one\t\tthree"},  // tabs are not taken
        {"one\xCAtwo\xCAthree", 4, 7, "one\xCA\xCAthree"},
    };
    for (const auto& c : cases) {
        WEReference we = editable(c.text, {featureSmartCutPaste});
        WESetSelection(c.from, c.to, we);
        EXPECT_EQ(WEDelete(we), noErr);
        EXPECT_EQ(textof(we), c.left) << c.text << " " << c.from << ".." << c.to;
    }
    // Without the feature nothing is widened.
    WEReference plain = editable("one two three");
    WESetSelection(4, 7, plain);
    WEDelete(plain);
    EXPECT_EQ(textof(plain), "one  three");
}

TEST_F(Edit, IntelligentPasteAsksForTheSpaceOnTheSideOfAWord) {
    const struct {
        const char* text;  // after the paste
        int32_t from, to;  // where the pasted text lies
        int16_t want;
    } cases[] = {
        {"one twoxy", 7, 9, -1},  // right after a word at the end of the text
        {"xyone two", 0, 2, 1},   // at the start of a text that begins with a word
        {"onexytwo", 3, 5, 0},    // between two words with no space between them
        {"one  xy", 4, 7, 0},     // the pasted text begins with a space
        {"one xy two", 4, 6, 0},  // between separators
    };
    for (const auto& c : cases) {
        WEReference we = editable(c.text);
        EXPECT_EQ(_WEIntelligentPaste(c.from, c.to, we), c.want) << c.text;
    }
    // Through WEPut the space joins the same undo action.
    WEReference we = editable("one", {featureUndo});
    WESetSelection(3, 3, we);
    ASSERT_EQ(WEPut(-1, -1, "two", 3, kWEEncodingOwnText, kWEPutIntelligent, 0, nullptr, nullptr, we), noErr);
    EXPECT_EQ(textof(we), "one two");
    int32_t s = 0, e = 0;
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textof(we), "one");
}

// ---- replacing text ----

TEST_F(Edit, APutKeepsTheSelectionRelativeToTheReplacedRange) {
    WEReference we = editable("abcdefgh");
    WESetSelection(5, 7, we);
    ASSERT_EQ(WEPut(0, 2, "XYZW", 4, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
    int32_t s = 0, e = 0;
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(textof(we), "XYZWcdefgh");
    EXPECT_EQ(s, 7);  // the same characters, "fg"
    EXPECT_EQ(e, 9);
    // After the selection: it stays; at the insertion point: it moves past the new text.
    ASSERT_EQ(WEPut(10, 10, "!", 1, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(e, 9);
    WESetSelection(2, 2, we);
    ASSERT_EQ(WEPut(-1, -1, "--", 2, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 4);
    EXPECT_EQ(textof(we), "XY--ZWcdefgh!");
    // Refused: a range backwards, odd Unicode, an unknown encoding.
    EXPECT_EQ(WEPut(3, 1, "x", 1, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), paramErr);
    EXPECT_EQ(WEPut(-1, -1, "xyz", 3, kWEEncodingUnicode, 0, 0, nullptr, nullptr, we), kErrWEOddUnicode);
    EXPECT_EQ(WEPut(-1, -1, "x", 1, 0x600, 0, 0, nullptr, nullptr, we), kErrWEEncoding);
}

TEST_F(Edit, AnEmptyPutDeletesTheSelectionAsOneUndoAction) {
    WEReference we = editable("hello world", {featureUndo});
    WESetSelection(5, 11, we);
    ASSERT_EQ(WEPut(-1, -1, nullptr, 0, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
    EXPECT_EQ(textof(we), "hello");
    EXPECT_EQ(WEGetUndoInfo(nullptr, we), weAKUnspecified);
    EXPECT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textof(we), "hello world");
}

TEST_F(Edit, UnicodeTextBecomesTheTextOfItsFont) {
    WEReference we = editable("<>");
    WESetSelection(1, 1, we);
    const char16_t marked[] = {0xFEFF, u'c', 0x00E9, 0x4E00};  // a mark, "c", e acute, an ideograph
    ASSERT_EQ(WEPut(-1, -1, marked, 8, kWEEncodingUnicode, kWEPutByteOrderMark, 0, nullptr, nullptr, we),
              noErr);
    EXPECT_EQ(textof(we), "<c\x8E?>");  // MacRoman e acute; no Roman ideograph
    // The mark in the other byte order: the text is swapped first.
    const char16_t swapped[] = {0xFFFE, 0x6100};
    ASSERT_EQ(WEPut(0, 0, swapped, 4, kWEEncodingUnicode, kWEPutByteOrderMark, 0, nullptr, nullptr, we),
              noErr);
    EXPECT_EQ(textof(we), "a<c\x8E?>");
}

// ---- keys ----

TEST_F(Edit, DeletingKeysReachToWordAndLineEnds) {
    const struct {
        const char* text;
        int32_t from, to;
        uint16_t key, mods;
        const char* left;
    } cases[] = {
        {"one two three", 6, 6, 8, kOpt, "one o three"},  // option-backspace: to the word's start
        {"ab\rcd", 0, 0, 127, kCmd, "\rcd"},              // command-delete keeps the line's return
        {"ab\rcd", 3, 3, 127, kCmd, "ab\r"},              // on the last line: to the end
        {"ab\rcd", 1, 4, 8, kOpt | kCmd, "ad"},           // a selection goes whole, whatever the keys
        {"abc", 0, 0, 8, 0, "abc"},                       // nothing before the text's start
        {"abc", 3, 3, 127, 0, "abc"},                     // nor after its end
    };
    for (const auto& c : cases) {
        WEReference we = editable(c.text);
        WESetSelection(c.from, c.to, we);
        key(we, c.key, c.mods);
        EXPECT_EQ(textof(we), c.left) << c.text << " " << c.key << " " << c.mods;
    }
}

TEST_F(Edit, TypingOverASelectionTakesTheStyleOfItsFirstCharacter) {
    WEReference we = editable("abc");
    setstyle(we, 0, 1, style(kMonaco, 18, 1));
    WESetSelection(0, 2, we);
    key(we, 'x');
    EXPECT_EQ(textof(we), "xc");
    EXPECT_EQ(stylesof(we)[0], "4/18/1");
}

TEST_F(Edit, BackspacesUndoneAtOnceGetTheirStylesAndParagraphsBack) {
    WEReference we = editable("ab\rcd", {featureUndo});
    setstyle(we, 1, 2, style(kMonaco, 18, 1));
    setstyle(we, 3, 4, style(kCourier, 10, 2));
    WESetSelection(0, 0, we);
    ASSERT_EQ(WESetAlignment(1, we), noErr);
    WESetSelection(3, 3, we);
    ASSERT_EQ(WESetAlignment(-1, we), noErr);
    const std::vector<std::string> before = stylesof(we);
    WESetSelection(4, 4, we);
    for (int i = 0; i < 3; i++) key(we, 8);
    EXPECT_EQ(textof(we), "ad");
    EXPECT_TRUE(WEIsTyping(we));
    EXPECT_EQ(WEGetUndoInfo(nullptr, we), weAKBackspace);
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textof(we), "ab\rcd");
    EXPECT_EQ(stylesof(we), before);
    EXPECT_EQ(alignat(0, we), 1);
    EXPECT_EQ(alignat(3, we), -1);
    // Forward deletes over the same return, undone at once, too.
    WESetSelection(1, 1, we);
    for (int i = 0; i < 3; i++) key(we, 127);
    EXPECT_EQ(textof(we), "ad");
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textof(we), "ab\rcd");
    EXPECT_EQ(stylesof(we), before);
    EXPECT_EQ(alignat(3, we), -1);
}

TEST_F(Edit, TypedKeysGrowOneActionUntilTheInsertionPointMoves) {
    WEReference we = editable("", {featureUndo, featureMultiUndo});
    for (char c : std::string("abc")) key(we, uint8_t(c));
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textof(we), "");
    for (char c : std::string("abc")) key(we, uint8_t(c));
    WESetSelection(1, 1, we);
    key(we, 'd');
    EXPECT_EQ(textof(we), "adbc");
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textof(we), "abc");
}

TEST_F(Edit, AReadOnlyInstanceMovesWithArrowsAndTakesNoOtherKey) {
    WEReference we = editable("abc", {featureReadOnly});
    WESetSelection(1, 1, we);
    key(we, 'x');
    key(we, 8);
    EXPECT_EQ(textof(we), "abc");
    key(we, kWEKeyRight);
    int32_t s = 0, e = 0;
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 2);
    WESetSelection(0, 3, we);
    EXPECT_EQ(WEDelete(we), kErrWEReadOnly);
    EXPECT_EQ(WEChangeCase(1, we), kErrWEReadOnly);
}

TEST_F(Edit, TwoByteCharactersAreNeverCutInHalf) {
    SetSystemScript(smJapanese);
    // "a", a two-byte character, "b", another.
    const std::string text = "a\x82\xA0"
                             "b\x82\xA2";
    WEReference we = editable(text, {featureUndo});
    WERec* r = rec(we);
    const RunStyle osaka = style(kOsaka, 12);
    ASSERT_EQ(_WESetStyleRange(0, 6, weDoFontFamily, &osaka, we), noErr);
    r->statusWord |= statusTwoByteScript;
    // The first byte of a pair types nothing; the second inserts both.
    WESetSelection(4, 4, we);
    key(we, 0x82);
    EXPECT_EQ(textof(we), text);
    key(we, 0xA4);
    EXPECT_EQ(textof(we), "a\x82\xA0"
                          "b\x82\xA4\x82\xA2");
    // Backspace after the pair and forward delete before one take both bytes.
    key(we, 8);
    EXPECT_EQ(textof(we), text);
    WESetSelection(1, 1, we);
    key(we, 127);
    EXPECT_EQ(textof(we), "ab\x82\xA2");
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textof(we), text);
    // A selection that ends inside a character takes the whole character; a put inside one goes
    // before it.
    WESetSelection(2, 4, we);
    ASSERT_EQ(WEDelete(we), noErr);
    EXPECT_EQ(textof(we), "a\x82\xA2");
    ASSERT_EQ(WEPut(2, 2, "z", 1, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
    EXPECT_EQ(textof(we), "az\x82\xA2");
    // Case changes leave the bytes of two-byte characters alone.
    ASSERT_EQ(WEPut(-1, -1, "\x82\x61", 2, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
    WESetSelection(0, r->textByteCount, we);
    ASSERT_EQ(WEChangeCase(1, we), noErr);
    EXPECT_EQ(textof(we), std::string("AZ\x82\x61\x82\xA2"));
}

// ---- undo ----

TEST_F(Edit, SingleUndoTogglesAndMultipleUndoGoesBack) {
    WEReference one = editable("a", {featureUndo});
    WEReference many = editable("a", {featureUndo, featureMultiUndo});
    for (WEReference we : {one, many}) {
        ASSERT_EQ(WEPut(1, 1, "b", 1, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
        ASSERT_EQ(WEPut(2, 2, "c", 1, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
        ASSERT_EQ(WEPut(3, 3, "d", 1, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
        EXPECT_EQ(WEGetModCount(we), 3);
        ASSERT_EQ(WEUndo(we), noErr);
        EXPECT_EQ(WEGetModCount(we), 2);
        bool redo = false;
        EXPECT_EQ(WEGetUndoInfo(&redo, we), weAKUnspecified);
        EXPECT_TRUE(redo);
    }
    ASSERT_EQ(WEUndo(one), noErr);  // single-level: the second undo redoes
    EXPECT_EQ(textof(one), "abcd");
    EXPECT_EQ(WEGetModCount(one), 3);
    ASSERT_EQ(WEUndo(many), noErr);
    EXPECT_EQ(textof(many), "ab");
    EXPECT_EQ(WEGetIndUndoInfo(1, many), weAKUnspecified);
    EXPECT_EQ(WEGetIndUndoInfo(-2, many), weAKUnspecified);
    EXPECT_EQ(WEGetIndUndoInfo(-3, many), 0);
    ASSERT_EQ(WERedo(many), noErr);
    EXPECT_EQ(textof(many), "abc");
    WEResetModCount(many);
    EXPECT_EQ(WEGetModCount(many), 0);
    EXPECT_EQ(WEUndo(many), kErrWENothingToUndo);
    EXPECT_EQ(WERedo(many), kErrWENothingToUndo);
    // Without undo the count still rises.
    WEReference none = editable("a");
    WEPut(0, 0, "x", 1, kWEEncodingOwnText, 0, 0, nullptr, nullptr, none);
    EXPECT_EQ(WEGetModCount(none), 1);
    EXPECT_EQ(WEUndo(none), kErrWENothingToUndo);
}

TEST_F(Edit, AGroupIsUndoneAndRedoneInOneStep) {
    WEReference we = editable("middle", {featureUndo});
    EXPECT_EQ(WEEndAction(weAKDrag, we), kErrWEActionOpen);
    ASSERT_EQ(WEBeginAction(we), noErr);
    EXPECT_EQ(WEBeginAction(we), kErrWEActionOpen);
    ASSERT_EQ(WEPut(0, 0, "<", 1, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
    ASSERT_EQ(WEPut(7, 7, ">", 1, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
    WESetSelection(1, 4, we);
    const RunStyle bold = style(kCourier, 12, 1);
    ASSERT_EQ(WESetStyle(weDoFaceMerge, &bold, we), noErr);
    EXPECT_EQ(WEUndo(we), kErrWEActionOpen);
    EXPECT_EQ(WEEndAction(0, we), paramErr);
    ASSERT_EQ(WEEndAction(weAKDrag, we), noErr);
    EXPECT_EQ(WEGetUndoInfo(nullptr, we), weAKDrag);
    const std::vector<std::string> done = stylesof(we);
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textof(we), "middle");
    EXPECT_EQ(stylesof(we), std::vector<std::string>(6, stylesof(we)[0]));
    EXPECT_EQ(WEGetUndoInfo(nullptr, we), weAKDrag);
    ASSERT_EQ(WERedo(we), noErr);
    EXPECT_EQ(textof(we), "<middle>");
    EXPECT_EQ(stylesof(we), done);
}

// ---- styles and paragraphs of the selection ----

TEST_F(Edit, AStyleAtTheInsertionPointIsTheTypingStyleOnly) {
    WEReference we = editable("plain", {featureUndo});
    WESetSelection(5, 5, we);
    const RunStyle bold = style(kCourier, 12, 1);
    ASSERT_EQ(WESetStyle(weDoFaceMerge, &bold, we), noErr);
    EXPECT_EQ(WECountRuns(we), 1);
    EXPECT_EQ(WEGetUndoInfo(nullptr, we), 0);
    key(we, '!');
    EXPECT_EQ(stylesof(we)[5], "22/12/1");
    EXPECT_EQ(stylesof(we)[4], "22/12/0");
    // On an empty text the only run takes it at once.
    WEReference empty = editable("");
    const RunStyle big = style(kMonaco, 24);
    ASSERT_EQ(WESetStyle(weDoFontFamily | weDoPointSize, &big, empty), noErr);
    int16_t mode = weDoAll;
    WETextStyle ts{};
    WEContinuousStyle(&mode, &ts, empty);
    EXPECT_EQ(ts.tsFont, kMonaco);
    EXPECT_EQ(ts.tsSize, 24);
}

TEST_F(Edit, StyleModesToggleAndKeepToTheirLowBits) {
    WEReference we = editable("bold part");
    setstyle(we, 0, 9, style(kCourier, 12, 1));
    WESetSelection(0, 4, we);
    const RunStyle bold = style(kCourier, 12, 1);
    ASSERT_EQ(WESetStyle(weDoFaceMerge | weDoToggleFace, &bold, we), noErr);
    EXPECT_EQ(stylesof(we)[0], "22/12/0");  // bold throughout: removed
    WESetSelection(0, 9, we);
    ASSERT_EQ(WESetStyle(weDoFaceMerge | weDoToggleFace, &bold, we), noErr);
    EXPECT_EQ(stylesof(we), std::vector<std::string>(9, "22/12/1"));  // partly bold: set everywhere
    const RunStyle big = style(kMonaco, 30);
    ASSERT_EQ(WESetStyle(0x10004, &big, we), noErr);  // only the size: the high bits are not a mode
    EXPECT_EQ(stylesof(we)[0], "22/30/1");
    // A script field records no undo of a style change.
    WEReference script = editable("on mouseUp", {featureUndo});
    rec(script)->refValue |= kRefAutoIndent;
    WESetSelection(0, 2, script);
    ASSERT_EQ(WESetStyle(weDoFaceMerge, &bold, script), noErr);
    EXPECT_EQ(WEGetUndoInfo(nullptr, script), 0);
    // A mono-styled instance restyles the whole text, even from an insertion point.
    WEReference mono = editable("all of it", {featureMonoStyled});
    WESetSelection(3, 3, mono);
    ASSERT_EQ(WESetStyle(weDoPointSize, &big, mono), noErr);
    EXPECT_EQ(stylesof(mono), std::vector<std::string>(9, "22/30/0"));
}

TEST_F(Edit, ARulerAtTheInsertionPointFormatsOneParagraph) {
    WEReference we = editable("one\rtwo\rthree");
    WESetSelection(5, 5, we);
    ASSERT_EQ(WESetAlignment(1, we), noErr);
    EXPECT_EQ(alignat(0, we), 0);
    EXPECT_EQ(alignat(4, we), 1);
    EXPECT_EQ(alignat(8, we), 0);
    int32_t s = 0, e = 0;
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(e, 5);
    // The direction is set and read the same way, for the paragraphs of the selection.
    WESetSelection(4, 9, we);
    ASSERT_EQ(WESetDirection(-1, we), noErr);
    EXPECT_EQ(WEGetDirection(we), -1);
    WESetSelection(0, 0, we);
    EXPECT_EQ(WEGetDirection(we), 1) << "the first paragraph keeps the default";
    WEParaInfo last{};
    WEGetParaInfo(10, &last, we);
    EXPECT_EQ(last.ruler.paraDirection, -1);
    EXPECT_EQ(alignat(4, we), 1) << "the alignment is kept";
}

TEST_F(Edit, CaseChangesCoverLongSelectionsAndUndo) {
    std::string text(40000, 'a');
    text += "MiXeD";
    WEReference we = editable(text, {featureUndo});
    WESetSelection(0, int32_t(text.size()), we);
    ASSERT_EQ(WEChangeCase(1, we), noErr);
    EXPECT_EQ(textof(we), std::string(40000, 'A') + "MIXED");
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textof(we), text);
    ASSERT_EQ(WEChangeCase(0, we), noErr);
    EXPECT_EQ(textof(we).substr(40000), "mixed");
    // Accented letters change case as the script of their font has it.
    WEReference accented = editable("caf\x8E \x9A ss");  // "café ö ss" in Mac Roman
    WESetSelection(0, 10, accented);
    ASSERT_EQ(WEChangeCase(1, accented), noErr);
    EXPECT_EQ(textof(accented), "CAF\x83 \x85 SS");
    ASSERT_EQ(WEChangeCase(0, accented), noErr);
    EXPECT_EQ(textof(accented), "caf\x8E \x9A ss");
}

// ---- formatting runs over inserted text ----

TEST_F(Edit, ParagraphRunsSkipParagraphsTheRangeOnlyPartlyCovers) {
    RulerRecord centred{};
    centred.alignment = 1;
    Handle rulers = tvhandles::hand(std::vector<uint8_t>(sizeof centred));
    std::memcpy(HandlePtr(rulers), &centred, sizeof centred);
    const RunEntry run{0, 0};
    Handle runs = tvhandles::hand(std::vector<uint8_t>(sizeof run));
    std::memcpy(HandlePtr(runs), &run, sizeof run);
    // Pasted into the middle of a paragraph: no paragraph changes.
    WEReference mid = editable("one two\rthree");
    ASSERT_EQ(_WEInsertText(4, "x\r", 2, mid), noErr);
    ASSERT_EQ(_WEApplyParagraphFormatting(4, 6, runs, rulers, mid), noErr);
    EXPECT_EQ(alignat(0, mid), 0);
    EXPECT_EQ(alignat(6, mid), 0);
    // At a paragraph start and ending with a return: that paragraph takes the format.
    WEReference start = editable("one\rtwo");
    ASSERT_EQ(_WEInsertText(4, "new\r", 4, start), noErr);
    ASSERT_EQ(_WEApplyParagraphFormatting(4, 8, runs, rulers, start), noErr);
    EXPECT_EQ(alignat(0, start), 0);
    EXPECT_EQ(alignat(4, start), 1);
    EXPECT_EQ(alignat(8, start), 0);
    EXPECT_EQ(_WEApplyParagraphFormatting(0, 1, nilhandle, rulers, start), nilHandleErr);
    // Character runs give each stretch its style; an index past the styles is skipped.
    const RunStyle styles[2] = {style(kMonaco, 18), style(kCourier, 10, 2)};
    Handle sh = tvhandles::hand(std::vector<uint8_t>(sizeof styles));
    std::memcpy(HandlePtr(sh), styles, sizeof styles);
    const RunEntry cruns[3] = {{0, 1}, {2, 7}, {3, 0}};
    Handle ch = tvhandles::hand(std::vector<uint8_t>(sizeof cruns));
    std::memcpy(HandlePtr(ch), cruns, sizeof cruns);
    WEReference chars = editable("abcdef");
    ASSERT_EQ(_WEApplyCharacterFormatting(1, 6, ch, sh, weModeFormatted, chars), noErr);
    EXPECT_EQ(stylesof(chars),
              (std::vector<std::string>{"22/12/0", "22/10/2", "22/10/2", "22/12/0", "4/18/0", "4/18/0"}));
    for (Handle h : {rulers, runs, sh, ch}) DisposeHandle(h);
}

// ---- the clipboard ----

using fakes::MemoryClipboard;

struct Clipboard : Edit {
    Standin<MemoryClipboard, ClipboardSeam> clip{mainglobals.seams.clipboard};
};

TEST_F(Clipboard, CutAndPasteCarryTheTextWithItsStyles) {
    WEReference from = editable("plain BOLD plain", {featureUndo});
    setstyle(from, 6, 10, style(kMonaco, 18, 1));
    WESetSelection(6, 10, from);
    ASSERT_EQ(WECut(from), noErr);
    EXPECT_EQ(textof(from), "plain  plain");
    EXPECT_EQ(WEGetUndoInfo(nullptr, from), weAKCut);
    EXPECT_EQ(clip.flavours[FourCC("TEXT")], "BOLD");
    EXPECT_EQ(clip.flavours.count(FourCC("styl")), 1u);
    WEReference to = editable("<>", {featureUndo});
    EXPECT_TRUE(WECanPaste(to));
    WESetSelection(1, 1, to);
    ASSERT_EQ(WEPaste(to), noErr);
    EXPECT_EQ(textof(to), "<BOLD>");
    EXPECT_EQ(stylesof(to)[1], "4/18/1");
    EXPECT_EQ(stylesof(to)[5], "22/12/0");
    EXPECT_EQ(WEGetUndoInfo(nullptr, to), weAKPaste);
    // A mono-styled instance takes the text plain.
    WEReference mono = editable("<>", {featureMonoStyled});
    WESetSelection(1, 1, mono);
    ASSERT_EQ(WEPaste(mono), noErr);
    EXPECT_EQ(stylesof(mono), std::vector<std::string>(6, "22/12/0"));
    // Read-only: the cut copies first, then fails; nothing to paste answers -102.
    WEReference locked = editable("keep", {featureReadOnly});
    WESetSelection(0, 4, locked);
    EXPECT_EQ(WECut(locked), kErrWEReadOnly);
    EXPECT_EQ(clip.flavours[FourCC("TEXT")], "keep");
    EXPECT_EQ(textof(locked), "keep");
    EXPECT_FALSE(WECanPaste(locked));
    clip.flavours.clear();
    EXPECT_EQ(WEPaste(to), kErrNoScrapFlavor);
    EXPECT_FALSE(WECanPaste(to));
    // Unicode text alone is pasted as the instance's text; asked for, it goes before plain text.
    const char16_t units[] = {u'h', u'i'};
    clip.flavours[FourCC("utxt")] = std::string(reinterpret_cast<const char*>(units), sizeof units);
    EXPECT_TRUE(WECanPaste(to));
    WESetSelection(0, 0, to);
    ASSERT_EQ(WEPaste(to), noErr);
    EXPECT_EQ(textof(to), "hi<BOLD>");
    clip.flavours[FourCC("TEXT")] = "plain";
    WESetPreferUTXTFlag(1);
    ASSERT_EQ(WEPaste(to), noErr);
    EXPECT_EQ(textof(to), "hihi<BOLD>");
    ASSERT_EQ(WEPaste(to), noErr);  // the preference held for one paste only
    EXPECT_EQ(textof(to), "hihiplain<BOLD>");
}

TEST_F(Clipboard, ParagraphFormatsTravelIntoFieldsThatAllowObjects) {
    WEReference from = editable("left\rcentred\r");
    WESetSelection(6, 6, from);
    ASSERT_EQ(WESetAlignment(1, from), noErr);
    WESetSelection(0, 13, from);
    EXPECT_EQ(WECopy(from), noErr);
    for (OSType f : {FourCC("TEXT"), FourCC("styl"), FourCC("FISH"), FourCC("WEcf"), FourCC("WEst"),
                     FourCC("WEpf"), FourCC("WEru"), FourCC("SOUP")})
        EXPECT_EQ(clip.flavours.count(f), 1u);
    for (bool objects : {false, true}) {
        WEReference to = editable("");
        if (objects) rec(to)->refValue |= kRefObjectsAllowed;
        ASSERT_EQ(WEPaste(to), noErr);
        EXPECT_EQ(textof(to), "left\rcentred\r");
        EXPECT_EQ(alignat(0, to), 0);
        EXPECT_EQ(alignat(6, to), objects ? 1 : 0) << objects;
    }
    WESetSelection(3, 3, from);
    EXPECT_EQ(WECopy(from), kErrWEOutOfRange);  // nothing selected
}

// ---- the cursor and the click loop ----

class Mouse : public fakes::BlankWindow {
  public:
    Point at{};
    uint32_t dbl = 30;
    void GetMouse(Point* where) override { *where = at; }
    uint32_t GetDblTime() override { return dbl; }
    void GlobalToLocal(GrafPtr, Point* p) override {
        p->h = int16_t(p->h - 100);
        p->v = int16_t(p->v - 50);
    }
};

struct Pointer : Edit {
    Standin<Mouse, WindowSeam> mouse{mainglobals.seams.window};
    void TearDown() override {
        _WEForgetRgn(&textengineown().hiliteRgn);
        Edit::TearDown();
    }
};

TEST_F(Pointer, TheCursorIsTheIBeamOverTextAndTheArrowOverADraggableSelection) {
    // A port of 300 by 200 pixels whose visible region the view lies in.
    World w(300, 200);
    WEReference we = make("some text to point at", 300);
    const LongRect view{0, 0, 100, 300};
    WESetViewRect(&view, we);
    RgnHandle area = NewRgn();
    SetRectRgn(area, -1000, -1000, 1000, 1000);
    SetThemeCursor(kThemeArrowCursor);
    EXPECT_TRUE(WEAdjustCursor(Point{60, 110}, area, we));  // global: 10 below, 10 right of the port's origin
    EXPECT_EQ(CurrentCursor(), kThemeIBeamCursor);
    // The cursor the windows show, not one kept apart from them.
    EXPECT_STREQ(CurrentCursorName(), "text");
    Rect bounds;
    GetRegionBounds(area, &bounds);
    EXPECT_EQ(bounds.left, 100);  // the view, in global coordinates
    EXPECT_EQ(bounds.top, 50);
    EXPECT_EQ(bounds.right, 400);
    // Outside the view: false, and the view leaves the mouse region.
    SetRectRgn(area, -1000, -1000, 1000, 1000);
    EXPECT_FALSE(WEAdjustCursor(Point{500, 110}, area, we));
    EXPECT_FALSE(PtInRgn(Point{60, 110}, area));
    // Over the selection of a drag-enabled instance: the arrow once the double-click time is over.
    WEFeatureFlag(featureDragDrop, weBitSet, we);
    WESetSelection(0, 9, we);
    LongPt p{};
    WEGetPoint(2, 0, &p, nullptr, we);
    const Point over{int16_t(p.v + 52), int16_t(p.h + 102)};
    WERec* r = rec(we);
    r->clickStamp = TickCount();
    mouse.dbl = 1000;
    EXPECT_TRUE(WEAdjustCursor(over, nilhandle, we));
    EXPECT_EQ(CurrentCursor(), kThemeIBeamCursor);
    mouse.dbl = 0;
    r->clickStamp = TickCount() - 5;
    EXPECT_TRUE(WEAdjustCursor(over, nilhandle, we));
    EXPECT_EQ(CurrentCursor(), kThemeArrowCursor);
    EXPECT_STREQ(CurrentCursorName(), "default");
    DisposeRgn(area);
    WEDispose(we);
    made.pop_back();
}

int32_t gScrolls = 0;
void countscroll(WEReference) {
    gScrolls++;
}

TEST_F(Pointer, TheClickLoopScrollsTowardsTheMouseAndTellsTheOwner) {
    std::string text;
    for (int i = 0; i < 40; i++) text += "line\r";
    WEReference we = make(text, 200);
    WERec* r = rec(we);
    const LongRect view{0, 0, 60, 200};
    WESetViewRect(&view, we);
    r->scrollHook = countscroll;
    gScrolls = 0;
    mouse.at = Point{80, 50};  // 20 below the view
    EXPECT_TRUE(_WEStdClickLoop(we));
    EXPECT_EQ(r->destBounds.top, 0);  // auto-scroll is off
    WEFeatureFlag(featureAutoScroll, weBitSet, we);
    EXPECT_TRUE(_WEStdClickLoop(we));
    EXPECT_EQ(r->destBounds.top, -9);  // (60 - 80) / 2 + 1
    EXPECT_EQ(gScrolls, 1);
    // The field's top margin lets the text come that far down past the top.
    const Rect margins{4, 0, 0, 0};
    WESetProperty(kWEPropertyCreator, kWEPropMargins, int32_t(sizeof margins), &margins, we);
    mouse.at = Point{-100, 50};
    EXPECT_TRUE(_WEStdClickLoop(we));
    EXPECT_EQ(r->destBounds.top, 4);
}

}  // namespace
