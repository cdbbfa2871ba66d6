// A changed spot on the shown card is redrawn exactly where it changed: the union of its old and new
// drawn extents, grown by the redraw's margin, and the window then shows what a whole redraw shows.
// Through the player, on a card of graphics and buttons.
#include "runtime/setters/setcoreRT.h"

#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/spotgeomRT.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using playerkit::ProjectPlayer;
using playerkit::typed;

const char* kCard = "project\nwindow \"Redraw\" rect 100,100,400,500\nbackground \"B\"\n"
                    "graphic rectangle band rect 0,0,300,400 pen off fill on fillfore 245\n"
                    "card \"C\" background \"B\"\n"
                    "button \"Go\" rect 20,20,40,100\n"
                    "graphic rectangle box rect 60,20,120,100 fill on fillfore 5\n"
                    "graphic oval disc rect 60,140,120,220 fill on fillfore 35 pensize 2,2\n"
                    "graphic roundRect tile rect 150,20,200,120 corner 12,12 fill on fillfore 100\n"
                    "graphic line stroke from 220,20,260,140 pensize 3,3\n";

Rect grown(Rect r) {
    InsetRect(&r, -4, -4);
    return r;
}

// The window is painted with a colour the card does not use before each change: the pixels the change
// draws are exactly those of the union of the spot's old and new extents grown by 4, within the
// interior; there they are what a whole redraw gives, and outside it a whole redraw changes nothing.
TEST(SpotRedraw, AChangedSpotRedrawsTheUnionOfItsOldAndNewExtents) {
    const ProjectPlayer run("redraw", kCard);
    ASSERT_TRUE(run.started) << run.project.error;
    const WindowRef window = mainglobals.appshell.currwind.window;
    ShowWindow(window);
    const Rect bounds = WindowBounds(window);
    const int16_t width = int16_t(bounds.right - bounds.left);
    constexpr uint32_t kMarker = 0xFF123456u;
    struct Case {
        const char* statement;
        int16_t index;  // the spot's index in the card's list
    };
    const Case cases[] = {
        {"set the loc of graphic \"box\" to 200,100", 1},
        {"set the rect of graphic \"disc\" to 200,150,300,230", 2},
        {"set the visible of graphic \"tile\" to false", 3},
        {"set the visible of graphic \"tile\" to true", 3},
        {"set the style of graphic \"tile\" to oval", 3},
        {"set the fillFore of graphic \"disc\" to 60", 2},
        {"set the penWidth of graphic \"disc\" to 8", 2},
        {"set the points of graphic \"stroke\" to 30,230,200,280", 4},
        {"set the loc of button \"Go\" to 300,40", 0},
        {"set the hilite of button \"Go\" to true", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        drawedit(&mainglobals.appshell.currwind, nullptr);
        const std::vector<uint32_t> before = *WindowSurface(window);
        for (uint32_t& p : *WindowSurface(window)) p = kMarker;
        Rect old;
        calcspot(mainglobals.appshell.currwind.cardspots, c.index, &old);
        EXPECT_EQ(typed(c.statement), "");
        Rect now, both, want, interior;
        calcspot(mainglobals.appshell.currwind.cardspots, c.index, &now);
        UnionRect(&old, &now, &both);
        getinterior(&interior);
        const Rect g = grown(both);
        SectRect(&g, &interior, &want);
        const std::vector<uint32_t> partial = *WindowSurface(window);
        drawedit(&mainglobals.appshell.currwind, nullptr);
        const std::vector<uint32_t>& whole = *WindowSurface(window);
        int outside = 0, wrong = 0, changedoutside = 0;
        for (size_t i = 0; i < whole.size(); i++) {
            const Point p{int16_t(i / size_t(width)), int16_t(i % size_t(width))};
            if (PtInRect(p, &want)) {
                wrong += partial[i] != whole[i];
            } else {
                outside += partial[i] != kMarker;
                changedoutside += whole[i] != before[i];
            }
        }
        EXPECT_EQ(outside, 0) << "pixels drawn outside the changed area";
        EXPECT_EQ(wrong, 0) << "pixels of the changed area that differ from a whole redraw";
        EXPECT_EQ(changedoutside, 0) << "pixels outside the area that a whole redraw changes";
    }
    // The same value again changes nothing and draws nothing.
    const int32_t draws = drawcount();
    EXPECT_EQ(typed("set the fillFore of graphic \"disc\" to 60"), "");
    EXPECT_EQ(typed("set the hilite of button \"Go\" to true"), "");
    EXPECT_EQ(drawcount(), draws);
}

}  // namespace
