// Windows of the custom styles are shaped by their background's named graphics: the shape the
// desktop is given, the parts a click finds (a click outside the shape falls through to what lies
// behind) and the definition's answers to the requests it does not know, through the headless player.
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/appshell/mainRT_loop.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Windows.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/widgetRT.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace playerkit;

// A window at (100, 100), 300 by 200, over a background of the graphics given, restyled to the style.
struct Shaped {
    TempProject project;
    PlayerRun run;
    WindowRef w = 0;
    bool started = false;
    Shaped(const std::string& name, const std::string& graphics, const char* style = "customWindow")
        : project(name, "project\nwindow \"S\" rect 100,100,300,400\nbackground \"B\"\n" + graphics +
                            "card \"C\" background \"B\"\n") {
        if (!project.built || !startplayer(project.file)) return;
        typed(std::string("set style of window 1 to ") + style);
        w = mainglobals.appshell.currwind.window;
        ShowWindow(w);
        BringToFront(w);
        started = w != 0;
    }
    // The part and window FindWindow answers at the point, as "part" or "part other" when it hit
    // another window.
    std::string at(int16_t v, int16_t h) const {
        WindowRef hit = 0;
        const int16_t part = FindWindow(Point{v, h}, &hit);
        return std::to_string(part) + (hit && hit != w ? " other" : "");
    }
};

// The global region of the shapes: (v, h) offsets of the window's top-left.
RgnHandle expected(const std::vector<std::pair<char, Rect>>& parts) {
    RgnHandle out = NewRgn(), one = NewRgn();
    for (auto [op, r] : parts) {
        OffsetRect(&r, 100, 100);
        if (op == 'o') OvalRgn(one, &r);
        if (op == 'r' || op == '-') RectRgn(one, &r);
        if (op == '-')
            DiffRgn(out, one, out);
        else
            UnionRgn(out, one, out);
    }
    DisposeRgn(one);
    return out;
}

TEST(ShapedWindow, TheShapeIsTheStructureGraphicsLessTheKnockoutsAndClicksOutsideFallThrough) {
    const Shaped s("shaped", "graphic oval structureRgn rect 0,0,200,300 fill on fillfore 35\n"
                             "graphic rectangle knockoutRgn rect 80,120,120,180\n"
                             "graphic rectangle dragRgn rect 10,100,40,200 fill on\n"
                             "graphic rectangle CloseRgn rect 60,20,80,40 fill on\n");
    ASSERT_TRUE(s.started) << s.project.error;
    EXPECT_EQ(GetWindowDefProc(s.w), widget);
    UpdateWindowShape(s.w);
    RgnHandle shape = NewRgn();
    GetWindowShape(s.w, shape);
    RgnHandle want = expected({{'o', Rect{0, 0, 200, 300}}, {'-', Rect{80, 120, 120, 180}}});
    EXPECT_TRUE(EqualRgn(shape, want));
    GetWindowRegion(s.w, kWindowStructureRgn, shape);
    EXPECT_TRUE(EqualRgn(shape, want));
    DisposeRgn(want);
    // Behind it a plain window covering the same place.
    const Rect under{90, 90, 310, 410};
    const WindowRef behind = NewHeadlessWindow(&under, 114, "behind");
    ShowWindow(behind);
    SendBehind(behind, s.w);
    struct Case {
        int16_t v, h;
        const char* part;
    };
    const Case cases[] = {
        {105, 105, "3 other"},  // the corner outside the oval
        {200, 250, "3 other"},  // the hole
        {150, 130, "3"},        // content
        {120, 250, "4"},        // the drag area
        {170, 130, "6"},        // the close box of the window in front (its case does not matter)
    };
    for (const Case& c : cases) EXPECT_EQ(s.at(c.v, c.h), c.part) << c.v << "," << c.h;
    // The close box of a window that is not highlighted is content.
    {
        KeepState keep(mainglobals.appshell.currwind.window);
        mainglobals.appshell.currwind.window = behind;
        EXPECT_EQ(s.at(170, 130), "3");
    }
    DisposeWindow(behind);
    DisposeRgn(shape);
}

TEST(ShapedWindow, WithoutStructureGraphicsTheWindowIsItsRectangle) {
    const Shaped s("plainshape",
                   "graphic rectangle knockoutRgn rect 0,0,50,50\n"
                   "graphic oval structureRgn rect 0,0,200,300\n",
                   "customPalette");
    ASSERT_TRUE(s.started) << s.project.error;
    // The knockout comes first: it cuts nothing.
    RgnHandle shape = NewRgn();
    GetWindowRegion(s.w, kWindowStructureRgn, shape);
    RgnHandle want = expected({{'o', Rect{0, 0, 200, 300}}});
    EXPECT_TRUE(EqualRgn(shape, want));
    DisposeRgn(want);
    // Requests the definition does not know leave the region alone.
    const Rect small{1, 2, 3, 4};
    RectRgn(shape, &small);
    for (int16_t code : {int16_t(4), int16_t(35)})
        EXPECT_EQ(GetWindowRegion(s.w, code, shape), errInvalidWindowRegionCode) << code;
    Rect box;
    GetRegionBounds(shape, &box);
    EXPECT_EQ(box.right, 4);
    uint32_t features = 0;
    EXPECT_EQ(widget(0, s.w, kWindowMsgGetFeatures, reinterpret_cast<intptr_t>(&features)), 1);
    EXPECT_EQ(features, kWidgetFeatures);
    // A background without shaping graphics: the full rectangle.
    typed("delete background graphic 2");
    typed("delete background graphic 1");
    GetWindowRegion(s.w, kWindowStructureRgn, shape);
    const Rect whole{100, 100, 300, 400};
    RgnHandle rect = NewRgn();
    RectRgn(rect, &whole);
    EXPECT_TRUE(EqualRgn(shape, rect));
    DisposeRgn(rect);
    DisposeRgn(shape);
}

// A window is kept on the screen that shows most of it (the main screen of 1024 by 768, with its title
// bar above the content).
TEST(WindowRects, AWindowIsKeptOnItsScreen) {
    const TempProject project("onscreen", onecardmanifest("On", "100,100,300,400"), {{"card.script", ""}});
    const PlayerRun run;
    ASSERT_NO_FATAL_FAILURE(startbuilt(project));
    const WindowRef w = mainglobals.appshell.currwind.window;
    const int16_t top = kTitleBarHeight;
    struct Case {
        Rect given, after;
    };
    const Case cases[] = {
        {{100, 100, 300, 400}, {100, 100, 300, 400}},                 // inside: as it is
        {{200, 900, 400, 1200}, {200, 724, 400, 1024}},               // past the right edge: moved in
        {{-50, 100, 150, 400}, {top, 100, int16_t(top + 200), 400}},  // under the menu bar: moved down
        {{100, 100, 2000, 3000}, {top, 0, 768, 1024}},                // larger: the screen's size
        {{2000, 2000, 2100, 2100}, {100, 100, 300, 400}},             // on no screen: left alone
    };
    for (const Case& c : cases) {
        const Rect start{100, 100, 300, 400};
        SetWindowBounds(w, &start);
        limitwindowrect(w, &c.given);
        const Rect b = WindowBounds(w);
        EXPECT_TRUE(EqualRect(&b, &c.after)) << c.given.top << "," << c.given.left << " gave " << b.top << ","
                                             << b.left << "," << b.bottom << "," << b.right;
    }
    // The current window's stored rectangle follows.
    const Rect past{200, 900, 400, 1200};
    limitwindowrect(w, &past);
    const Rect stored = getwindrect(mainglobals.appshell.currwind.windata);
    EXPECT_EQ(stored.left, 724);
}

// A window restyled to scrolling shows its scroll bars, its card then in the interior they leave; back
// to standard they go.
// A window given the palette style hides with the other palettes while the program is behind and
// comes back with them when it is in front again.
TEST(WindowRects, ARestyledPaletteComesBackWhenTheProgramDoes) {
    const TempProject project("palette", onecardmanifest("Palette"), {{"card.script", ""}});
    const PlayerRun run;
    ASSERT_NO_FATAL_FAILURE(startbuilt(project));
    typed("set the style of this window to palette");
    const WindowRef w = mainglobals.appshell.currwind.window;
    ASSERT_TRUE(IsWindowShown(w));
    mfswitch(0);
    EXPECT_FALSE(IsWindowShown(w)) << "hidden while the program is behind";
    mainglobals.appshell.inbackground = 0;
    mfswitch(1);
    EXPECT_TRUE(IsWindowShown(w)) << "back with the program";
}

// A card window shown again by a script comes behind the palettes, which stay in front of the others.
TEST(WindowRects, AWindowShownAgainStaysBehindThePalettes) {
    const TempProject project("shown",
                              "project\nwindow \"Main\" rect 100,100,300,400\nbackground \"B\"\ncard \"C\" "
                              "background \"B\" script card.script\nwindow \"Tools\" rect 120,120,200,260\n"
                              "background \"T\"\ncard \"D\" background \"T\"\n",
                              {{"card.script", ""}});
    const PlayerRun run;
    ASSERT_NO_FATAL_FAILURE(startbuilt(project));
    typed("open window \"Tools\"");
    typed("set the style of window \"Tools\" to palette");
    WindRecord tools{}, main{};
    ASSERT_TRUE(windat(1, &tools));
    ASSERT_TRUE(windat(0, &main));
    ASSERT_EQ(typed("put the short name of window \"Tools\" && the style of window \"Tools\""),
              "Tools palette");
    BringToFront(main.window);
    EXPECT_EQ(typed("set the visible of window \"Main\" to false"), "");
    EXPECT_EQ(typed("set the visible of window \"Main\" to true"), "");
    ASSERT_TRUE(IsWindowShown(main.window));
    EXPECT_EQ(WindowsFrontToBack().front(), tools.window) << "the palette is in front";
}

TEST(WindowRects, ARestyledWindowShowsItsScrollBarsInTheScrollingStyleOnly) {
    const TempProject project("restyle", onecardmanifest("Restyle", "100,100,300,500", "300,400"),
                              {{"card.script", ""}});
    const PlayerRun run;
    ASSERT_NO_FATAL_FAILURE(startbuilt(project));
    auto shown = [] {
        const WindRecord& c = mainglobals.appshell.currwind;
        return std::string(IsControlVisible(c.horcontrol) ? "h" : "-") +
               (IsControlVisible(c.vercontrol) ? "v" : "-");
    };
    EXPECT_EQ(shown(), "--");
    typed("set the style of window 1 to scrolling");
    EXPECT_EQ(shown(), "hv");
    // The card is taller than the window: the vertical bar scrolls it.
    EXPECT_GT(GetControl32BitMaximum(mainglobals.appshell.currwind.vercontrol), 0);
    typed("set the style of window 1 to standard");
    EXPECT_EQ(shown(), "--");
}

}  // namespace
