// The update area of a window: what is made valid leaves it, and nothing that still needs drawing does.
#include "platform/toolbox/Windows.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxBackend.h"

#include <gtest/gtest.h>

namespace {

bool same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

TEST(WindowUpdateArea, AValidRectangleLeavesTheBoundingBoxOfWhatStillNeedsDrawing) {
    struct Case {
        const char* what;
        Rect valid;
        bool left;  // some area is left
        Rect expected;
    };
    // The area is (20, 30, 60, 90) in every case.
    const Case cases[] = {
        {"covering it whole", {10, 20, 70, 100}, false, {}},
        {"exactly it", {20, 30, 60, 90}, false, {}},
        {"a band over its top", {0, 0, 40, 200}, true, {40, 30, 60, 90}},
        {"a band over its bottom", {50, 0, 200, 200}, true, {20, 30, 50, 90}},
        {"a band over its left", {0, 0, 200, 50}, true, {20, 50, 60, 90}},
        {"a band over its right", {0, 70, 200, 200}, true, {20, 30, 60, 70}},
        {"a hole in the middle", {30, 40, 50, 80}, true, {20, 30, 60, 90}},
        {"a corner only", {0, 0, 30, 40}, true, {20, 30, 60, 90}},
        {"beside it", {100, 100, 120, 120}, true, {20, 30, 60, 90}},
        {"empty", {40, 40, 40, 80}, true, {20, 30, 60, 90}},
    };
    const Rect bounds{100, 100, 300, 400};
    const WindowRef w = NewHeadlessWindow(&bounds, 114, "update");
    ShowWindow(w);
    const Rect area{20, 30, 60, 90};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ValidWindow(w);
        InvalWindowRect(w, &area);
        ValidWindowRect(w, &c.valid);
        Rect now;
        EXPECT_EQ(GetWindowUpdateRect(w, &now), c.left);
        if (c.left) {
            EXPECT_TRUE(same(now, c.expected));
        }
    }
    DisposeWindow(w);
}

// Cascading: on a screen the first free place one step in and a step further each time, back to the
// first place when the next would leave the area; on a parent window a step down and right of it.
TEST(WindowCascade, PlacesStepDownAndRightAndWrapInsideTheArea) {
    const Rect area{0, 0, 200, 300};  // top, left, bottom, right
    const Rect start{50, 50, 150, 150};
    WindowRef a = NewHeadlessWindow(&start, 0, "a"), b = NewHeadlessWindow(&start, 0, "b");
    ShowWindow(a);
    ShowWindow(b);
    EXPECT_EQ(RepositionWindow(a, 0, kWindowCascadeOnMainScreen, &area), noErr);
    EXPECT_TRUE(same(WindowBounds(a), Rect{20, 20, 120, 120}));
    EXPECT_EQ(RepositionWindow(b, 0, kWindowCascadeOnParentWindowScreen, &area), noErr);
    EXPECT_TRUE(same(WindowBounds(b), Rect{40, 40, 140, 140}));  // a holds the first place
    // With the first two places taken and the third (60, 60) past the bottom, b goes back to the first.
    const Rect second{40, 40, 140, 140};
    WindowRef c = NewHeadlessWindow(&second, 0, "c");
    ShowWindow(c);
    MoveWindow(b, 0, 0, false);
    const Rect small{0, 0, 140, 300};
    EXPECT_EQ(RepositionWindow(b, 0, kWindowCascadeOnMainScreen, &small), noErr);
    EXPECT_TRUE(same(WindowBounds(b), Rect{20, 20, 120, 120}));
    DisposeWindow(c);
    EXPECT_EQ(RepositionWindow(b, a, kWindowCascadeOnParentWindow, &area), noErr);
    EXPECT_TRUE(same(WindowBounds(b), Rect{40, 40, 140, 140}));
    EXPECT_EQ(RepositionWindow(b, 0, kWindowCascadeOnParentWindow, &area), paramErr);
    EXPECT_EQ(RepositionWindow(b, 0, 9, &area), paramErr);
    DisposeWindow(a);
    DisposeWindow(b);
}

TEST(WindowHits, AWindowThatIgnoresClicksLetsThePointFallThroughToTheWindowBehind) {
    const Rect below{100, 100, 300, 400}, above{120, 140, 280, 380};
    const WindowRef back = CreateNewWindow(kDocumentWindowClass, 0, -1, &below);
    const WindowRef over = CreateNewWindow(
        kFloatingWindowClass, kWindowNoTitleBarAttribute | kWindowIgnoreClicksAttribute, -1, &above);
    ShowWindow(back);
    ShowWindow(over);
    BringToFront(over);
    WindowRef hit = 0;
    EXPECT_EQ(FindWindow(Point{200, 200}, &hit), inContent);
    EXPECT_EQ(hit, back);
    ChangeWindowAttributes(over, 0, kWindowIgnoreClicksAttribute);
    EXPECT_EQ(FindWindow(Point{200, 200}, &hit), inContent);
    EXPECT_EQ(hit, over);
    DisposeWindow(over);
    DisposeWindow(back);
}

namespace {

// A desktop that has given one window the focus, on a clock the test moves.
class FocusDesktop : public ToolboxBackend {
  public:
    WindowRef focus = 0;
    bool hasfocus(WindowRef window) const override { return window == focus; }
    bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
};
uint64_t gDesktopClock = 0;

void later(uint32_t ticks) {
    gDesktopClock += ticks * kMicrosecondsPerTick;
}

bool editingkind(WindowRef w) {
    return WindowKind(w) == 125;
}

}  // namespace

TEST(WindowFocus, AFocusJustAfterTheProgramsOwnOrderWaitsAndIsTakenWhenTheWindowKeepsIt) {
    SetMicrosecondsClock([] { return gDesktopClock; });
    gDesktopClock = 5000000000;
    FocusDesktop desktop;
    ToolboxBackend* old = settoolboxbackend(&desktop);
    const Rect ab{100, 100, 200, 200}, bb{100, 300, 200, 400};
    const WindowRef a = NewHeadlessWindow(&ab, 114, "a"), b = NewHeadlessWindow(&bb, 125, "b");
    ShowWindow(a);
    ShowWindow(b);
    WindowRef taken = 0;
    // The program brings b in front; the desktop, mapping a late, gives a the focus, then b.
    BringToFront(b);
    later(5);
    desktop.focus = a;
    NoteWindowFocused(a);
    EXPECT_FALSE(TakeWindowFocused(&taken));  // it may be catching up
    later(5);
    desktop.focus = b;
    NoteWindowFocused(b);
    ASSERT_TRUE(TakeWindowFocused(&taken));  // the front window's own focus counts at once
    EXPECT_EQ(taken, b);
    // The user clicks a's frame just after b came in front, before the desktop focused b: a keeps the
    // focus past the half second.
    desktop.focus = 0;
    BringToFront(b);
    later(10);
    desktop.focus = a;
    NoteWindowFocused(a);
    EXPECT_FALSE(TakeWindowFocused(&taken));
    later(25);
    ASSERT_TRUE(TakeWindowFocused(&taken));
    EXPECT_EQ(taken, a);
    EXPECT_FALSE(TakeWindowFocused(&taken));  // taken once
    // Once the desktop has given the front window the focus, a focus elsewhere is the user's at once.
    BringToFront(b);
    desktop.focus = b;
    NoteWindowFocused(b);
    later(5);
    desktop.focus = a;
    NoteWindowFocused(a);
    ASSERT_TRUE(TakeWindowFocused(&taken));
    EXPECT_EQ(taken, a);
    // So it has when the program brings in front the window that has the focus (taking its note).
    BringToFront(a);
    later(5);
    desktop.focus = b;
    NoteWindowFocused(b);
    ASSERT_TRUE(TakeWindowFocused(&taken));
    EXPECT_EQ(taken, b);
    // A focus the desktop moved on from meanwhile is dropped.
    later(100);
    NoteWindowFocused(b);
    desktop.focus = a;
    EXPECT_FALSE(TakeWindowFocused(&taken));
    desktop.focus = b;
    EXPECT_FALSE(TakeWindowFocused(&taken));
    // A taker for some windows leaves the others' focus waiting for the next.
    NoteWindowFocused(b);
    EXPECT_FALSE(TakeWindowFocused(&taken, [](WindowRef w) { return !editingkind(w); }));
    ASSERT_TRUE(TakeWindowFocused(&taken, editingkind));
    EXPECT_EQ(taken, b);
    DisposeWindow(a);
    DisposeWindow(b);
    settoolboxbackend(old);
    SetMicrosecondsClock(nullptr);
}
