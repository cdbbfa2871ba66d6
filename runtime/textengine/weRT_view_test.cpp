// The caret, the selection and the view: blinking from the idle step, read-only instances, the block
// caret, setting the selection with its anchor, and scrolling: steps while tracking, pinned scrolls,
// scrolling an offset into view, and a redraw after an edit.
#include "platform/quickdraw/Regions.h"
#include "platform/text/ScriptManager.h"
#include "platform/time/Timing.h"
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/textengine/textengineown.h"

#include <string>

namespace {

using namespace wetest;

struct View : EngineFixture {
    World w{200, 120};
    void TearDown() override {
        _WEForgetRgn(&textengineown().hiliteRgn);
        EngineFixture::TearDown();
    }
    // A text of `lines` short paragraphs in a view `height` pixels tall, active, auto-scrolling.
    WEReference field(int32_t lines, int32_t height) {
        std::string text;
        for (int32_t i = 0; i < lines; i++) text += "line " + std::to_string(i) + "\r";
        WEReference we = make(text, 200);
        const LongRect view{0, 0, height, 200};
        WESetViewRect(&view, we);
        WEFeatureFlag(featureAutoScroll, 1, we);
        rec(we)->statusWord |= statusActive;
        return we;
    }
};

TEST_F(View, TheIdleStepBlinksOncePerPeriodAndOnlyAnActiveInsertionPoint) {
    WEReference we = field(3, 100);
    WERec* r = rec(we);
    uint32_t sleep = 0;
    r->caretStamp = TickCount() - kWECaretTicks;
    WEIdle(&sleep, we);
    EXPECT_TRUE(r->statusWord & statusCaretShown);
    EXPECT_EQ(sleep, kWECaretTicks);
    WEIdle(&sleep, we);  // within the period: no blink
    EXPECT_TRUE(r->statusWord & statusCaretShown);
    EXPECT_LE(sleep, kWECaretTicks);
    r->selTo = 2;  // a range: nothing to blink
    WEIdle(&sleep, we);
    EXPECT_EQ(sleep, kWENoSleepLimit);
    r->selTo = 0;
    WEDeactivate(we);
    EXPECT_FALSE(r->statusWord & statusCaretShown);  // deactivating removed it
    WEIdle(&sleep, we);
    EXPECT_EQ(sleep, kWENoSleepLimit);
}

TEST_F(View, AReadOnlyInstanceRemovesItsCaretButNeverShowsIt) {
    WEReference we = field(3, 100);
    WERec* r = rec(we);
    _WEBlinkCaret(we);
    ASSERT_TRUE(r->statusWord & statusCaretShown);
    WEFeatureFlag(featureReadOnly, 1, we);
    _WEBlinkCaret(we);
    EXPECT_FALSE(r->statusWord & statusCaretShown);
    _WEBlinkCaret(we);
    EXPECT_FALSE(r->statusWord & statusCaretShown);
}

TEST_F(View, TheBlockCaretIsAsWideAsItsCharacter) {
    WEReference we = make("ab\r", 200);
    Rect thin, wide, atreturn, atend;
    _WEGetCaretRect(1, 0, &thin, we);
    EXPECT_EQ(thin.right - thin.left, 1);
    EXPECT_EQ(thin.left, cw('a') - 1);
    const uint8_t on = 1;
    ASSERT_EQ(WESetProperty(kWEPropertyCreator, FourCC("blok"), 1, &on, we), noErr);
    _WEGetCaretRect(1, 0, &wide, we);
    EXPECT_EQ(wide.right - wide.left, cw('b') + 1);
    _WEGetCaretRect(2, 0, &atreturn, we);
    _WEGetCaretRect(3, 0, &atend, we);
    EXPECT_EQ(atreturn.right - atreturn.left, cw(0xCA) + 1);
    EXPECT_EQ(atend.right - atend.left, cw(0xCA) + 1);
}

TEST_F(View, SettingTheSelectionPinsOrdersAndAnchors) {
    WEReference we = field(5, 100);
    WERec* r = rec(we);
    WESetSelection(10, 4, we);
    EXPECT_EQ(r->selFrom, 4);
    EXPECT_EQ(r->selTo, 10);
    EXPECT_TRUE(r->statusWord & statusAnchorAtEnd);
    WESetSelection(4, 10, we);  // the same range: only the anchor changes
    EXPECT_FALSE(r->statusWord & statusAnchorAtEnd);
    WESetSelection(-5, 99999, we);
    EXPECT_EQ(r->selFrom, 0);
    EXPECT_EQ(r->selTo, WEGetTextLength(we));
    WEFeatureFlag(featureNoRedraw, 1, we);
    WESetSelection(3, 3, we);  // stored, nothing drawn or blinked
    EXPECT_EQ(r->selFrom, 3);
    EXPECT_FALSE(r->statusWord & statusCaretShown);
    WEFeatureFlag(featureNoRedraw, 0, we);
    WESetSelection(2, 2, we);
    EXPECT_TRUE(r->statusWord & statusCaretShown);
}

TEST_F(View, ScrollingMovesTheDestinationAsAsked) {
    WEReference we = field(20, 50);
    WERec* r = rec(we);
    const LongRect top = r->destBounds;
    WEScroll(0, 0, we);
    EXPECT_EQ(r->destBounds.top, top.top);
    WEPinScroll(0, 50, we);  // already at the top
    EXPECT_EQ(r->destBounds.top, top.top);
    WEPinScroll(0, -100000, we);  // never past the bottom
    EXPECT_EQ(r->destBounds.bottom, r->viewBounds.bottom);
    WEPinScroll(0, 100000, we);
    EXPECT_EQ(r->destBounds.top, top.top);
    AppShellState& shell = mainglobals.appshell;
    const int16_t proportional = shell.proportionalScrolling, step = shell.fieldScrollStep;
    shell.proportionalScrolling = 0;
    shell.fieldScrollStep = 10;
    r->statusWord |= statusMouseTracking;
    WEScroll(0, -37, we);
    EXPECT_EQ(r->destBounds.top, top.top - 10);
    r->statusWord &= ~statusMouseTracking;
    shell.proportionalScrolling = proportional;
    shell.fieldScrollStep = step;
}

TEST_F(View, AnOffsetIsScrolledJustIntoView) {
    WEReference we = field(20, 50);
    WERec* r = rec(we);
    int32_t told = 0;
    static int32_t* counter = nullptr;
    counter = &told;
    r->scrollHook = [](WEReference) { ++*counter; };
    const int32_t line8 = _WELine(r, 8)->lineStart;
    EXPECT_TRUE(_WEScrollIntoView(line8, we));
    EXPECT_EQ(r->destBounds.top + _WELine(r, 9)->lineTop, r->viewBounds.bottom);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(_WEScrollIntoView(line8, we));  // visible now: no scroll, no call
    EXPECT_EQ(told, 1);
    r->statusWord |= statusDestMoved;
    EXPECT_FALSE(_WEScrollIntoView(line8, we));  // but a moved destination is still told
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(_WEScrollIntoView(0, we));
    EXPECT_EQ(r->destBounds.top, r->viewBounds.top);
}

// Unwrapped right-aligned text scrolled to its start goes on to the field's left margin.
TEST_F(View, RightAlignedUnwrappedTextScrollsOnToTheLeftMargin) {
    WEReference we = make(std::string(60, 'a'), 200);
    const LongRect view{0, 20, 100, 220};
    WESetViewRect(&view, we);
    WEFeatureFlag(featureAutoScroll, 1, we);
    ASSERT_EQ(WEInstallCrOnlyHook(we), noErr);
    const OSType right = FourCC("rght");
    WESetSelection(0, 0, we);
    ASSERT_EQ(WESetOneAttribute(-1, -1, FourCC("pjst"), &right, 4, we), noErr);
    const Rect margins{0, 6, 0, 0};
    ASSERT_EQ(WESetProperty(kWEPropertyCreator, kWEPropMargins, int32_t(sizeof margins), &margins, we),
              noErr);
    ASSERT_EQ(WECalText(we), noErr);
    WERec* r = rec(we);
    r->destBounds.left = r->viewBounds.left - 300;
    r->destBounds.right = r->viewBounds.right - 300;
    EXPECT_TRUE(_WEScrollIntoView(0, we));
    EXPECT_EQ(r->destBounds.left, r->viewBounds.left + 6);
}

// An update draws with the field-text-drawing flag raised; while printing it leaves the port's clip.
int16_t gDrawingFlag = -1;
Rect gDrawingClip{};
TEST_F(View, AnUpdateRaisesTheFieldTextDrawingFlagAndLeavesAPrintingClip) {
    WEReference we = field(2, 100);
    WERec* r = rec(we);
    GetPort(&r->hostPort);
    r->eraseHook = [](const Rect*, WEReference) {
        gDrawingFlag = mainglobals.rendering.fieldtextdrawing;
        RgnHandle now = NewRgn();
        GetClip(now);
        GetRegionBounds(now, &gDrawingClip);
        DisposeRgn(now);
    };
    RgnHandle clip = NewRgn();
    SetRectRgn(clip, 0, 0, 300, 300);
    SetClip(clip);
    WEUpdate(nilhandle, we);
    EXPECT_EQ(gDrawingFlag, 1);
    EXPECT_EQ(mainglobals.rendering.fieldtextdrawing, 0);
    EXPECT_EQ(gDrawingClip.bottom, 100) << "the view";
    r->statusWord |= statusPrinting;
    WEUpdate(nilhandle, we);
    r->statusWord &= ~statusPrinting;
    EXPECT_EQ(gDrawingClip.bottom, 300) << "the printing code's";
    DisposeRgn(clip);
}

TEST_F(View, ARedrawAfterAnEditBreaksTheLinesAgain) {
    WEReference we = make("aaaa bbbb", 10 * cw('a') + cw('a') / 2);
    ASSERT_EQ(linestarts(we), (std::vector<int32_t>{0, 9}));
    ASSERT_EQ(_WEInsertText(4, " cccc dddd", 10, we), noErr);
    ASSERT_EQ(_WERedraw(4, 14, we), noErr);
    EXPECT_EQ(linestarts(we), (std::vector<int32_t>{0, 10, 19}));
}

TEST_F(View, APutOverPartOfTheSelectionLeavesNoHighlightBehind) {
    WEReference we = field(3, 100);
    WESetSelection(0, 14, we);  // "line 0", "line 1" and the first character of the third line
    WEUpdate(nilhandle, we);
    // Inside the blank of "line 1", where no glyph is drawn.
    LongPt blank{};
    WEGetPoint(7 + 4, 0, &blank, nullptr, we);
    const int16_t v = int16_t(blank.v + 4), h = int16_t(blank.h + 3);
    auto same = [](const RGBColor& a, const RGBColor& b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    };
    RGBColor background{}, before{};
    GetCPixel(h, 95, &background);  // below the text
    GetCPixel(h, v, &before);
    ASSERT_FALSE(same(before, background));  // highlighted
    ASSERT_EQ(WEPut(2, 4, "XY", 2, kWEEncodingOwnText, 0, 0, nullptr, nullptr, we), noErr);
    int32_t s = 0, e = 0;
    WEGetSelection(&s, &e, we);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 4);
    RGBColor after{};
    GetCPixel(h, v, &after);
    EXPECT_TRUE(same(after, background)) << after.red << " " << after.green << " " << after.blue;
}

struct Inactive : View {
    static bool same(const RGBColor& a, const RGBColor& b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
};

TEST_F(Inactive, AnInactiveSelectionIsOutlinedOnlyWhenAsked) {
    for (const bool outline : {false, true}) {
        SCOPED_TRACE(outline);
        WEReference we = field(3, 100);
        WESetSelection(0, 14, we);
        WEFeatureFlag(featureOutlineInactive, outline ? 1 : 0, we);
        WEDeactivate(we);
        WEUpdate(nilhandle, we);
        LongPt blank{};
        WEGetPoint(7 + 4, 0, &blank, nullptr, we);
        const int16_t v = int16_t(blank.v + 4), h = int16_t(blank.h + 3);
        RGBColor background{}, inside{}, edge{};
        GetCPixel(h, 95, &background);
        GetCPixel(h, v, &inside);
        GetCPixel(199, v, &edge);               // the selection's right edge, where the view ends
        EXPECT_TRUE(same(inside, background));  // never painted while inactive
        EXPECT_EQ(same(edge, background), !outline);
        if (outline) {
            EXPECT_TRUE(edge.red == 0 && edge.green == 0 && edge.blue == 0);
        }
        WEActivate(we);  // the active highlight takes the outline's place
        GetCPixel(h, v, &inside);
        GetCPixel(199, v, &edge);
        EXPECT_FALSE(same(inside, background));
        EXPECT_FALSE(edge.red == 0 && edge.green == 0 && edge.blue == 0);
        WEDispose(we);
    }
}

TEST_F(View, ABidirectionalCaretTakesTheKeyboardsDirectionOrShowsBothHalves) {
    WEReference we = field(3, 100);
    WERec* r = rec(we);
    r->statusWord |= statusBidiScript | statusCaretRightToLeft;
    const int32_t flags = GetScriptManagerVariable(smGenFlags);
    // Single: the keyboard script runs left to right, so the caret shown is the left-to-right one, and
    // it is removed with the same shape.
    _WEBlinkCaret(we);
    EXPECT_TRUE(r->statusWord & statusCaretShown);
    EXPECT_FALSE(r->statusWord & statusCaretRightToLeft);
    RGBColor top{}, bottom{}, background{};
    GetCPixel(0, 2, &top);
    _WEBlinkCaret(we);
    GetCPixel(0, 2, &background);
    EXPECT_FALSE(Inactive::same(top, background));
    // Dual: both halves are drawn, and the next blink takes both away.
    SetScriptManagerVariable(smGenFlags, flags | (int32_t(1) << smfDualCaret));
    _WEBlinkCaret(we);
    LongPt p{};
    int16_t h = 0;
    WEGetPoint(0, 0, &p, &h, we);
    GetCPixel(int16_t(p.h), int16_t(p.v + 1), &top);
    GetCPixel(int16_t(p.h), int16_t(p.v + h - 2), &bottom);
    EXPECT_FALSE(Inactive::same(top, background));
    EXPECT_FALSE(Inactive::same(bottom, background));
    _WEBlinkCaret(we);
    GetCPixel(int16_t(p.h), int16_t(p.v + h - 2), &bottom);
    EXPECT_TRUE(Inactive::same(bottom, background));
    SetScriptManagerVariable(smGenFlags, flags);
}

}  // namespace
