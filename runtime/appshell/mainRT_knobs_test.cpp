// Selection knobs in a card window: painted in exclusive-or over the card under an object tool only,
// at the corners of a spot or the ends of a line, gray for a locked spot; selecting twice paints once,
// a redraw wipes them until drawact paints them again, and hiliteall deselects and redraws.
#include "runtime/rendering/hiliteRT.h"

#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/spotfieldsRT.h"

#include <gtest/gtest.h>

namespace {

using namespace playerkit;

// The window's pixels as drawn, by window point.
struct Shot {
    WindowRef w;
    bool white(int16_t h, int16_t v) const {
        const Rect b = WindowBounds(w);
        const std::vector<uint32_t>& s = *WindowSurface(w);
        return (s[size_t(v * (b.right - b.left) + h)] & 0xFFFFFF) == 0xFFFFFF;
    }
    // The dark pixels of the 9 by 9 square around a point.
    int32_t darkaround(Point p) const {
        int32_t n = 0;
        for (int16_t v = int16_t(p.v - 4); v <= p.v + 4; v++)
            for (int16_t h = int16_t(p.h - 4); h <= p.h + 4; h++) n += !white(h, v);
        return n;
    }
};

int16_t selectof(Handle list, int16_t index) {
    SpotRecord s;
    getspotat(list, index, &s);
    return spotselect(&s);
}

TEST(SelectionKnobs, CornersEndsGrayAndRepaintsUnderAnObjectTool) {
    const ProjectPlayer run("knobs", "project\nwindow \"Knobs\" rect 100,100,300,400\nbackground \"B\"\n"
                                     "card \"C\" background \"B\"\n"
                                     "graphic oval Ball rect 40,40,100,120\n"
                                     "graphic line Stroke from 130,30,170,150\n"
                                     "graphic rectangle Lock rect 40,180,100,260 locked on\n"
                                     "graphic rectangle Hidden rect 120,200,160,260 visible off\n");
    ASSERT_TRUE(run.started) << run.project.error;
    WindRecord& c = mainglobals.appshell.currwind;
    const Shot shot{c.window};
    const Handle list = c.cardspots;
    SetPort(GetWindowPort(c.window));
    // Under the browse tool the states change but nothing is painted.
    const int32_t plain = shot.darkaround(Point{40, 40}), plainright = shot.darkaround(Point{40, 120});
    hilitespot(list, kHiliteSelect, 1);
    EXPECT_EQ(printed("%d %d %d %d %d", selectof(list, 0), selectof(list, 1), selectof(list, 2),
                      selectof(list, 3), shot.darkaround(Point{40, 40})),
              printed("1 3 1 0 %d", plain));
    hilitespot(list, kHiliteDeselect, 0);
    c.thetool = kToolPointer;
    hilitespot(list, kHiliteSelect, 1);
    // A 7 by 7 knob at each corner, 4 pixels outside and 3 inside; exclusive-or turns the oval's own
    // pixels under it white.
    for (Point corner : {Point{40, 40}, Point{40, 120}, Point{100, 120}, Point{100, 40}})
        EXPECT_GE(shot.darkaround(corner), 40) << corner.v << "," << corner.h;
    EXPECT_TRUE(!shot.white(36, 36) && !shot.white(38, 38) && shot.white(35, 35) && shot.white(36, 44));
    // The line's knobs sit on its ends.
    EXPECT_GE(shot.darkaround(Point{130, 30}), 40);
    // The locked rectangle's knob is gray: about half its pixels outside the frame stay white.
    int32_t dark = 0;
    for (int16_t v = 36; v < 40; v++)
        for (int16_t h = 176; h < 180; h++) dark += !shot.white(h, v);
    EXPECT_TRUE(dark >= 6 && dark <= 10) << dark;
    // Selecting again paints nothing more; deselecting removes the knobs.
    const int32_t with = shot.darkaround(Point{40, 120});
    hilitespot(list, kHiliteSelect, 1);
    EXPECT_EQ(shot.darkaround(Point{40, 120}), with);
    hilitespot(list, kHiliteDeselect, 1);
    EXPECT_EQ(shot.darkaround(Point{40, 40}), plain);
    // A redraw wipes the knobs of a selection made without painting; drawact paints them.
    hilitespot(list, kHiliteSelect, 0);
    drawedit(&c, nullptr);
    SetPort(GetWindowPort(c.window));
    EXPECT_EQ(shot.darkaround(Point{40, 120}), plainright);
    drawact(list);
    EXPECT_EQ(shot.darkaround(Point{40, 120}), with);
    // hiliteall deselects everything and redraws the window without knobs.
    hiliteall();
    EXPECT_EQ(printed("%d %d", selectof(list, 0), shot.darkaround(Point{40, 40})), printed("0 %d", plain));
}

// Knobs painted outside a redraw are marked changed in the window's buffer, so that the screen shows
// them and shows them gone at the next flush.
TEST(SelectionKnobs, PaintedKnobsAreMarkedForTheScreen) {
    const ProjectPlayer run("knobdirty", "project\nwindow \"Knobs\" rect 100,100,300,400\nbackground \"B\"\n"
                                         "card \"C\" background \"B\"\n"
                                         "graphic oval Ball rect 40,40,100,120\n");
    ASSERT_TRUE(run.started) << run.project.error;
    WindRecord& c = mainglobals.appshell.currwind;
    lookedat();
    const CGrafPtr port = GetWindowPort(c.window);
    SetPort(port);
    c.thetool = kToolPointer;
    RgnHandle dirty = NewRgn();
    for (int16_t mode : {kHiliteSelect, kHiliteDeselect}) {
        SCOPED_TRACE(mode);
        QDFlushPortBuffer(port, nilhandle);
        ASSERT_FALSE(QDIsPortBufferDirty(port));
        hilitespot(c.cardspots, mode, 1);
        QDGetDirtyRegion(port, dirty);
        for (Point corner : {Point{40, 40}, Point{100, 120}}) EXPECT_TRUE(PtInRgn(corner, dirty));
    }
    DisposeRgn(dirty);
}

// Selecting by script redraws the window and shows the knobs on the redrawn card, whatever tool was
// in use: the object's own tool is chosen.
TEST(SelectionKnobs, SelectByScriptShowsTheKnobsOnTheRedrawnCard) {
    const ProjectPlayer run("knobselect", "project\nwindow \"Knobs\" rect 100,100,300,400\nbackground \"B\"\n"
                                          "card \"C\" background \"B\"\n"
                                          "graphic oval Ball rect 40,40,100,120\n"
                                          "graphic rectangle Box rect 40,180,100,260\n");
    ASSERT_TRUE(run.started) << run.project.error;
    const WindRecord& c = mainglobals.appshell.currwind;
    const Shot shot{lookedat()};
    const int32_t plain = shot.darkaround(Point{40, 40}), boxplain = shot.darkaround(Point{40, 180});
    for (const char* tool : {"browse", "pointer", "graphic"}) {
        SCOPED_TRACE(tool);
        typed(std::string("choose ") + tool + " tool");
        typed("select card graphic 1");
        lookedat();
        EXPECT_EQ(c.thetool, kToolGraphic);
        for (Point corner : {Point{40, 40}, Point{40, 120}, Point{100, 120}, Point{100, 40}})
            EXPECT_GE(shot.darkaround(corner), 40) << corner.v << "," << corner.h;
        // Selecting another spot takes the knobs off the first.
        typed("select card graphic 2");
        lookedat();
        EXPECT_EQ(shot.darkaround(Point{40, 40}), plain);
        EXPECT_GE(shot.darkaround(Point{40, 180}), 40);
        // select all paints every knob once.
        typed("select all graphics");
        lookedat();
        EXPECT_GE(shot.darkaround(Point{40, 40}), 40);
        EXPECT_GE(shot.darkaround(Point{40, 180}), 40);
        typed("select empty");
        lookedat();
        EXPECT_EQ(printed("%d %d", shot.darkaround(Point{40, 40}), shot.darkaround(Point{40, 180})),
                  printed("%d %d", plain, boxplain));
    }
}

}  // namespace
