// The scrolling text pane: its rectangles and scroll bar, the view kept a whole number of lines tall
// with page scrolls of that many lines, the last line scrollable to the top, a click that focuses the
// pane before the text takes it, keys only while focused, the text and font from resources, and the
// operations on a control that is no pane.
#include "platform/resources/ResourceFiles.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/textpaneRT.h"
#include "runtime/textengine/weRT_testkit.h"
#include "testing/handles/handles.h"
#include "testing/project/projectbuilder.h"

#include <cstring>
#include <string>

namespace {

using namespace wetest;

struct TextPane : EngineFixture {
    WindowRef window = 0;
    ControlRef control = 0;
    void SetUp() override {
        EngineFixture::SetUp();
        const Rect bounds{40, 40, 300, 400};
        window = NewHeadlessWindow(&bounds, 8, "pane");
        ASSERT_NE(window, 0u);
    }
    void TearDown() override {
        if (control) STUPDisposeControl(control);
        DisposeWindow(window);
        EngineFixture::TearDown();
    }
    STUPPaneData* open(const Rect& bounds) {
        EXPECT_EQ(STUPCreateControl(window, &bounds, &control), 0);
        return STUPPaneOf(control);
    }
    static std::string numbered(int32_t lines) {
        std::string t;
        for (int32_t i = 0; i < lines; i++) t += "line " + std::to_string(i) + "\r";
        t.pop_back();
        return t;
    }
    void settext(const std::string& t) {
        ASSERT_EQ(STUPSetText(control, reinterpret_cast<const uint8_t*>(t.data()), int32_t(t.size())), 0);
    }
    std::string text() {
        Handle h = NewHandle(3);
        EXPECT_EQ(STUPGetText(control, h), 0);
        std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        DisposeHandle(h);
        return s;
    }
};

TEST_F(TextPane, OpensWithItsRectanglesScrollBarAndText) {
    STUPPaneData* p = open(Rect{10, 20, 110, 220});
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(IsSTUPControl(control));
    EXPECT_EQ(p->window, window);
    EXPECT_EQ(p->focused, 0);
    EXPECT_EQ(p->active, 1);
    EXPECT_EQ(p->textActive, 0);
    auto same = [](const Rect& a, const Rect& b) {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    };
    EXPECT_TRUE(same(p->hitRect, Rect{10, 20, 110, 203}));
    EXPECT_TRUE(same(p->viewRect, Rect{12, 22, 108, 200}));
    EXPECT_TRUE(same(p->scrollRect, Rect{12, 202, 108, 218}));
    EXPECT_TRUE(same(p->frameRect, Rect{10, 20, 110, 220}));
    EXPECT_EQ(GetControlReference(p->scrollBar), GetControlReference(control));
    EXPECT_EQ(GetControl32BitMaximum(p->scrollBar), 0);
    // Hit parts: the text, the scroll bar, nothing.
    EXPECT_EQ(TPPaneHitTestProc(control, Point{50, 30}), kSTUPTextPart);
    EXPECT_EQ(TPPaneHitTestProc(control, Point{50, 210}), kSTUPScrollPart);
    EXPECT_EQ(TPPaneHitTestProc(control, Point{5, 5}), kControlNoPart);
    settext("hello\rworld");
    EXPECT_EQ(text(), "hello\rworld");
    EXPECT_EQ(GetControl32BitMaximum(STUPPaneOf(control)->scrollBar), 1);
    // Drawn: the text inside the view, the edit-text frame just outside the bounds.
    CGrafPtr saved = 0;
    GDHandle device = 0;
    GetGWorld(&saved, &device);
    SetGWorld(GetWindowPort(window), 0);
    TPPaneDrawProc(control, 0);
    int32_t inked = 0;
    for (int16_t v = 12; v < 40; v++)
        for (int16_t h = 22; h < 80; h++) {
            RGBColor c;
            GetCPixel(h, v, &c);
            inked += c.red < 0x8000;
        }
    EXPECT_GT(inked, 20);
    RGBColor frame;
    GetCPixel(60, 9, &frame);
    EXPECT_EQ(frame.red, 0x8080);
    SetGWorld(saved, device);
    // A control that is no pane is none, and its operations do nothing.
    const Rect r{0, 0, 10, 10};
    const ControlRef plain = NewControl(window, &r, "", true, 0, 0, 0, kControlUserPaneProc, 0);
    EXPECT_FALSE(IsSTUPControl(plain));
    EXPECT_EQ(TPPaneHitTestProc(plain, Point{5, 5}), kControlNoPart);
    EXPECT_EQ(TPPaneFocusProc(plain, kSTUPFocusPart), 0);
    EXPECT_EQ(STUPSetText(plain, nullptr, 0), paramErr);
    DisposeControl(plain);
}

TEST_F(TextPane, TheViewIsWholeLinesAndScrollsPageAndLineToTheLastLine) {
    STUPPaneData* p = open(Rect{0, 0, 104, 200});  // a view 100 pixels tall
    settext(numbered(30));
    p = STUPPaneOf(control);
    const int32_t lh = WEGetHeight(0, 1, p->text);
    ASSERT_GT(lh, 0);
    LongRect view{};
    WEGetViewRect(&view, p->text);
    EXPECT_EQ(view.bottom - view.top, 100 - 100 % lh);
    const int32_t page = 100 / lh;
    const ControlRef sb = p->scrollBar;
    EXPECT_EQ(GetControl32BitMaximum(sb), 29);
    EXPECT_EQ(GetControlViewSize(sb), page);
    auto shown = [&] {
        LongRect v{}, d{};
        WEGetViewRect(&v, p->text);
        WEGetDestRect(&d, p->text);
        return (v.top - d.top) / lh;
    };
    TPScrollActionProc(sb, kControlPageDownPart);
    EXPECT_EQ(GetControl32BitValue(sb), page);
    EXPECT_EQ(shown(), page);
    TPScrollActionProc(sb, kControlUpButtonPart);
    EXPECT_EQ(shown(), page - 1);
    TPScrollActionProc(sb, kControlDownButtonPart);
    TPScrollActionProc(sb, kControlDownButtonPart);
    EXPECT_EQ(GetControl32BitValue(sb), page + 1);
    // The thumb: the text follows the value the tracking gave.
    SetControl32BitValue(sb, 29);
    TPScrollActionProc(sb, kControlIndicatorPart);
    EXPECT_EQ(shown(), 29);  // the last line at the top
    TPScrollActionProc(sb, kControlPageDownPart);
    EXPECT_EQ(shown(), 29);  // never past the maximum
    for (int i = 0; i < 10; i++) TPScrollActionProc(sb, kControlPageUpPart);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(GetControl32BitValue(sb), 0);
    // Selecting a far line scrolls it into view and the scroll bar follows.
    STUPSetSelection(control, int32_t(numbered(25).size()), int32_t(numbered(25).size()));
    EXPECT_GT(GetControl32BitValue(sb), 0);
    EXPECT_EQ(GetControl32BitValue(sb), shown());
    // A shorter text brings the value within the new maximum.
    settext(numbered(3));
    EXPECT_EQ(GetControl32BitMaximum(sb), 2);
    EXPECT_LE(GetControl32BitValue(sb), 2);
}

TEST_F(TextPane, AClickFocusesThePaneFirstAndKeysNeedTheFocus) {
    STUPPaneData* p = open(Rect{0, 0, 104, 200});
    settext("abcdef");
    // A key press in an unfocused pane is ignored.
    EXPECT_EQ(TPPaneKeyDownProc(control, 0, 'x', 0), kControlNoPart);
    EXPECT_EQ(text(), "abcdef");
    p = STUPPaneOf(control);
    LongPt at{};
    int16_t h = 0;
    WEGetPoint(3, 0, &at, &h, p->text);
    EXPECT_EQ(TPPaneTrackingProc(control, Point{int16_t(at.v + 2), int16_t(at.h + 1)}, nullptr),
              kSTUPTextPart);
    p = STUPPaneOf(control);
    EXPECT_EQ(p->focused, 1);
    EXPECT_EQ(p->textActive, 1);
    EXPECT_TRUE(WEIsActive(p->text));
    int32_t s = 0, e = 0;
    WEGetSelection(&s, &e, p->text);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 3);
    EXPECT_EQ(TPPaneKeyDownProc(control, 0, 'x', 0), kSTUPTextPart);
    EXPECT_EQ(text(), "abcxdef");
    // Focus toggles and goes; an inactive pane keeps the focus but not the text's activity.
    EXPECT_EQ(TPPaneFocusProc(control, kSTUPFocusNext), 0);
    EXPECT_EQ(TPPaneFocusProc(control, kSTUPFocusPrevious), 1);
    TPPaneActivateProc(control, false);
    p = STUPPaneOf(control);
    EXPECT_EQ(p->textActive, 0);
    EXPECT_FALSE(WEIsActive(p->text));
    TPPaneActivateProc(control, true);
    EXPECT_EQ(STUPPaneOf(control)->textActive, 1);
    EXPECT_EQ(TPPaneFocusProc(control, -3), 0);
    EXPECT_EQ(TPPaneFocusProc(control, 7), 0);
    // Clear deletes the selection.
    STUPSetSelection(control, 0, 3);
    STUPDoEditCommand(control, kSTUPClear);
    EXPECT_EQ(text(), "xdef");
}

TEST_F(TextPane, FillsFromItsResourcesOrChangesNothing) {
    open(Rect{0, 0, 104, 200});
    settext("before");
    auto be16 = [](std::initializer_list<int16_t> v) {
        tvproject::Bytes b;
        for (int16_t x : v) {
            uint8_t two[2];
            std::memcpy(two, &x, 2);  // the machine's byte order
            b.push_back(two[0]);
            b.push_back(two[1]);
        }
        return b;
    };
    const std::string body = "from the\rresource";
    ResFileRefNum ref = 0;
    ASSERT_EQ(OpenResourceBytes(tvproject::makeresourcefork(
                                    {{kSTUPResource, 128, "", be16({kCourier, 9, 1, 500})},
                                     {kSTUPTextResource, 500, "", tvproject::Bytes(body.begin(), body.end())},
                                     {kSTUPResource, 129, "", be16({kCourier, 9, 0, 501})}}),
                                &ref),
              noErr);
    EXPECT_EQ(STUPFillControl(control, 130), resNotFound);  // no 'STUP'
    EXPECT_EQ(STUPFillControl(control, 129), resNotFound);  // its 'TEXT' is missing
    EXPECT_EQ(text(), "before");
    EXPECT_EQ(STUPFillControl(control, 128), 0);
    EXPECT_EQ(text(), body);
    STUPPaneData* p = STUPPaneOf(control);
    WERunInfo info{};
    WEGetRunInfo(10, &info, p->text);
    EXPECT_EQ(info.pointSize, 9);
    EXPECT_EQ(info.faceBits, 1);
    int32_t s = -1, e = -1;
    WEGetSelection(&s, &e, p->text);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 0);
    CloseResFile(ref);
}

}  // namespace
