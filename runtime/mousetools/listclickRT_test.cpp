// The list click engine over a list field's list, driven by the tools' scripted mouse: the selection
// a click, a shift-, command- or option-click and a drag leave by the list's selection flags, clicks
// outside the rows, the double click, and the live scroll bar's pages.
#include "runtime/mousetools/listclickRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/objectrefs/barwidths_testkit.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/listfieldRT.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ListClicks : public ::testing::Test {
  protected:
    BarWidths widths;
    void SetUp() override {
        mainglobals.seams.window = &windows;
        const Rect bounds{100, 100, 400, 500};
        window = CreateNewWindow(6, 0, 1024, &bounds);
        mainglobals.appshell.currwind.window = window;
        GetPort(&savedport);
        SetPort(GetWindowPort(window));
    }
    void TearDown() override {
        for (const ListHandle l : made) LDispose(l);
        for (const Handle h : texts) DisposeHandle(h);
        SetPort(savedport);
        DisposeWindow(window);
        mainglobals.appshell.currwind.window = 0;
        mainglobals.mousetools.sender = 0;
        mainglobals.appshell.dragSpeed = 0;
    }
    // A list field of the style over the rows ("|" a return), its list made.
    ListHandle list(int16_t style, const std::string& rows, Rect r = Rect{10, 10, 130, 150}) {
        SpotRecord s = cardkit::graphic(style, 1, r);
        setspotkind(&s, spotfieldkind);
        setspottextinstance(&s, 0);
        std::string text = rows;
        std::replace(text.begin(), text.end(), '|', '\r');
        texts.push_back(cardkit::textdata(text));
        setspotdata(&s, texts.back());
        forcelistload(spotbytes(&s), false);
        made.push_back(spotlist(spotbytes(&s)));
        return made.back();
    }
    // The point in the middle of the row's cell (rows may be past the view).
    Point rowpoint(ListHandle l, int16_t row) {
        const ListRec* lp = GetListRec(l);
        return Point{int16_t(lp->rView.top + (row - lp->visible.top) * lp->cellSize.v + lp->cellSize.v / 2),
                     int16_t(lp->rView.left + 20)};
    }
    // A press at the row, released there or dragged to the other row.
    bool press(ListHandle l, int16_t row, uint16_t modifiers = 0, int16_t to = -1) {
        MouseToolsOwn& t = mousetoolsown();
        t.startpt = rowpoint(l, row);
        t.finishpt = to < 0 ? t.startpt : rowpoint(l, to);
        mainglobals.mousetools.sender = to < 0 ? 1 : 2;
        t.butdown = 1;
        t.sendfirst = 1;
        return myLClick(t.startpt, modifiers, l);
    }
    static std::string selection(ListHandle l) {
        std::string out;
        Rect data;
        GetListDataBounds(l, &data);
        for (int16_t r = 0; r < data.bottom; r++)
            if (LGetRowSelect(r, l)) out += (out.empty() ? "" : ",") + std::to_string(r);
        return out;
    }
    fakes::BlankWindow windows;
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
    WindowRef window = 0;
    GrafPtr savedport = 0;
    std::vector<ListHandle> made;
    std::vector<Handle> texts;
};

TEST_F(ListClicks, ClicksAndDragsSelectByTheFlagsAndModifiers) {
    struct Case {
        const char* what;
        uint8_t flags;
        std::vector<int16_t> before;
        int16_t row;
        uint16_t modifiers;
        int16_t to;
        const char* after;
    };
    const Case cases[] = {
        {"plain click", 0, {}, 2, 0, -1, "2"},
        {"plain click elsewhere", 0, {1, 3}, 5, 0, -1, "5"},
        {"shift-click extends from above", 0, {1}, 4, shiftKey, -1, "1,2,3,4"},
        {"shift-click between blocks", 0, {1, 6}, 3, shiftKey, -1, "1,2,3"},
        {"command-click adds one row", 0, {1}, 4, cmdKey, -1, "1,4"},
        {"command-click takes one away", 0, {1, 4}, 4, cmdKey, -1, "1"},
        {"command-click without disjoint", lNoDisjoint, {1}, 4, cmdKey, -1, "4"},
        {"shift-click without extend", lNoExtend, {1}, 4, shiftKey, -1, "4"},
        {"caps lock is no modifier", 0, {1}, 4, 0x0400, -1, "4"},
        {"option-click changes nothing", 0, {1}, 4, optionKey, -1, "1"},
        {"empty row not highlighted", lNoNilHilite, {1}, 5, 0, -1, ""},
        {"drag with extend drag", lExtendDrag, {}, 1, 0, 4, "1,2,3,4"},
        {"drag from a selected row deselects", 0, {2, 4}, 2, 0, 4, ""},
        {"single selection follows the mouse", lOnlyOne, {0}, 1, shiftKey, 3, "3"},
        {"sense toggles", lUseSense, {1, 2}, 2, 0, -1, "1"},
    };
    for (const Case& c : cases) {
        const ListHandle l = list(spotlistfield, "a|b|c|d|e||g|h");
        SetListSelectionFlags(l, c.flags);
        for (int16_t r : c.before) LSetRowSelect(true, r, l);
        mousetoolsown().listclicktime = TickCount() - 1000;
        EXPECT_FALSE(press(l, c.row, c.modifiers, c.to)) << c.what;
        EXPECT_EQ(selection(l), c.after) << c.what;
    }
}

TEST_F(ListClicks, PressesOutsideTheRowsChangeNothing) {
    const ListHandle l = list(spotlistfield, "a|b|c");
    LSetRowSelect(true, 1, l);
    mousetoolsown().listclicktime = TickCount() - 1000;
    EXPECT_FALSE(press(l, 5));  // below the last row
    EXPECT_EQ(selection(l), "1");
    EXPECT_EQ(GetListRec(l)->lastClick.v, 5);  // the click was still recorded
    MouseToolsOwn& t = mousetoolsown();
    mainglobals.mousetools.sender = 1;
    t.startpt = Point{5, 5};  // outside the view
    EXPECT_FALSE(myLClick(t.startpt, 0, l));
    // The vertical bar of a scrolling list whose rows all fit.
    const ListHandle s = list(spotscrollinglist, "a|b");
    const ListRec* lp = GetListRec(s);
    t.startpt = Point{int16_t(lp->rView.top + 5), int16_t(lp->rView.right + 5)};
    EXPECT_FALSE(myLClick(t.startpt, 0, s));
    EXPECT_EQ(selection(s), "");
}

// The mouse dragged below a scrolling list that cannot scroll further moves the one selected row to
// the last row when the rows fill the view, a list scrolled to its end with a part row of nothing under
// its last row included; under a list shorter than its view nothing stays selected.
TEST_F(ListClicks, DraggingBelowAListAtItsEndSelectsItsLastRow) {
    struct Case {
        const char* what;
        uint8_t flags;
        int16_t rows;
        const char* after;
    };
    const Case cases[] = {
        {"a long list at its end", 0, 40, "39"},
        {"a long list at its end, one row only", lOnlyOne, 40, "39"},
        {"a list shorter than its view", 0, 5, ""},
        {"a short list, one row only", lOnlyOne, 5, ""},
    };
    for (const Case& c : cases) {
        std::string rows;
        for (int i = 0; i < c.rows; i++) rows += "r" + std::to_string(i) + "|";
        const ListHandle l = list(spotscrollinglist, rows, Rect{10, 10, 137, 150});
        SetListSelectionFlags(l, c.flags);
        ListRec* lp = GetListRec(l);
        ASSERT_NE((lp->rView.bottom - lp->rView.top) % lp->cellSize.v, 0) << "the view shows a part row";
        LScroll(0, c.rows, l);
        const int16_t from = int16_t(std::min<int16_t>(lp->visible.bottom, lp->dataBounds.bottom) - 2);
        MouseToolsOwn& t = mousetoolsown();
        t.startpt = rowpoint(l, from);
        t.finishpt = Point{int16_t(lp->rView.bottom + 8), t.startpt.h};
        mainglobals.mousetools.sender = 2;
        t.butdown = 1;
        t.sendfirst = 1;
        t.listclicktime = TickCount() - 1000;
        myLClick(t.startpt, 0, l);
        EXPECT_EQ(selection(l), c.after) << c.what;
    }
}

// While a click tracks, the list's redraw shows its vertical bar where the bar stands, its thumb at
// the first visible row, so that the bar follows the rows the click scrolls.
TEST_F(ListClicks, TheRedrawDuringAClickShowsTheBarAtTheScroll) {
    std::string rows;
    for (int i = 0; i < 40; i++) rows += "r" + std::to_string(i) + "|";
    const ListHandle l = list(spotscrollinglist, rows);
    ListRec* lp = GetListRec(l);
    const Rect bar{lp->rView.top, lp->rView.right, lp->rView.bottom, int16_t(lp->rView.right + 15)};
    SetControlBounds(lp->vScroll, &bar);
    ShowControl(lp->vScroll);
    auto column = [&] {
        std::vector<uint32_t> out;
        for (int16_t v = bar.top; v < bar.bottom; v++)
            out.push_back(GetCPixelValue(int16_t(bar.left + 7), v));
        return out;
    };
    const std::vector<uint32_t> blank = column();
    listsetup(l);
    refreshlist(false);
    const std::vector<uint32_t> top = column();
    LScroll(0, 40, l);
    listsetup(l);
    refreshlist(false);
    const std::vector<uint32_t> end = column();
    EXPECT_NE(top, blank) << "the bar is drawn";
    EXPECT_NE(end, top) << "the thumb moved with the scroll";
    EXPECT_EQ(GetControl32BitValue(lp->vScroll), lp->visible.top);
    HideControl(lp->vScroll);
}

TEST_F(ListClicks, ASecondClickSoonIsADoubleClickForAnyList) {
    const ListHandle a = list(spotlistfield, "a|b|c");
    const ListHandle b = list(spotlistfield, "x|y");
    mousetoolsown().listclicktime = TickCount() - 1000;
    EXPECT_FALSE(press(a, 0));
    EXPECT_TRUE(press(a, 1));
    // One set of click times for every list.
    EXPECT_TRUE(press(b, 0));
}

TEST_F(ListClicks, TheLiveBarPagesByTheWholeRowsLeft) {
    std::string rows;
    for (int i = 0; i < 40; i++) rows += "r" + std::to_string(i) + "|";
    const ListHandle l = list(spotscrollinglist, rows);
    ListRec* lp = GetListRec(l);
    const int16_t whole = int16_t((lp->rView.bottom - lp->rView.top) / lp->cellSize.v);
    LScroll(0, 3, l);
    listsetup(l);
    const ControlRef bar = lp->vScroll;
    PlistRTliveVtrackingproc(bar, kControlPageUpPart);
    EXPECT_EQ(lp->visible.top, 0);  // only three rows were above
    PlistRTliveVtrackingproc(bar, kControlUpButtonPart);
    EXPECT_EQ(lp->visible.top, 0);  // at the top an arrow changes nothing
    PlistRTliveVtrackingproc(bar, kControlPageDownPart);
    EXPECT_EQ(lp->visible.top, whole - 1);  // a page down is one row less than the view
    EXPECT_EQ(GetControl32BitValue(bar), whole - 1);
}

// The wait between tracking steps: a long one keeps the windows' flush, sound, movies and the abort
// check going through the waits' hooks; a short one only watches the mouse; the mouse leaving the
// tracking area ends it at once with the auto-scroll delay at its floor; an abort ends it with its
// answer. The fake mouse rests where the tools read it.
TEST_F(ListClicks, TheWaitPollsTheSystemOnlyWhenLong) {
    static int flushes, aborts;
    static int16_t cancel;
    KeepState keep(mainglobals.hooks.value);
    mainglobals.hooks.value.flush = [](int32_t) { flushes++; };
    mainglobals.hooks.value.abort = [](int32_t) -> int16_t { return ++aborts >= 3 ? cancel : 0; };
    struct Case {
        const char* what;
        uint32_t ms;
        Rect track;
        int16_t cancel;
        int16_t result;
        bool polled;
        uint32_t interval;
    };
    Point m;
    getmouse(&m);
    const Rect around{int16_t(m.v - 20), int16_t(m.h - 20), int16_t(m.v + 20), int16_t(m.h + 20)};
    const Rect away{int16_t(m.v + 100), int16_t(m.h + 100), int16_t(m.v + 200), int16_t(m.h + 200)};
    const Case cases[] = {
        {"a wait of 5 ms watches the mouse only", 5, around, 0, 0, false, kListScrollStart},
        {"a wait of 16 ms likewise", 16, around, 0, 0, false, kListScrollStart},
        {"a wait of 60 ms polls", 60, around, 0, 0, true, kListScrollStart},
        {"an abort ends a long wait", 300, around, 48, 48, true, kListScrollStart},
        {"the mouse away ends it at once", 300, away, 0, 0, false, kListScrollFloor},
    };
    for (const Case& c : cases) {
        flushes = aborts = 0;
        cancel = c.cancel;
        mainglobals.rendering.listgeometry.rTrack = c.track;
        mousetoolsown().gScrollInterval = kListScrollStart;
        const uint64_t start = Microseconds();
        EXPECT_EQ(scrolldelay(c.ms), c.result) << c.what;
        const uint64_t took = Microseconds() - start;
        EXPECT_EQ(mousetoolsown().gScrollInterval, c.interval) << c.what;
        EXPECT_EQ(flushes > 0, c.polled) << c.what;
        EXPECT_EQ(aborts > 0, c.polled) << c.what;
        if (c.cancel) {
            EXPECT_EQ(aborts, 3) << c.what;
            EXPECT_LT(took, uint64_t(c.ms) * 1000) << c.what;
        } else if (c.track.top == away.top) {
            EXPECT_LT(took, uint64_t(c.ms) * 1000) << c.what;
        } else {
            EXPECT_GE(took, uint64_t(c.ms) * 1000) << c.what;
        }
    }
}

// The horizontal bar of a scrolling multicolumn list: arrows move a column, pages the whole columns of
// the view, the thumb sets the first column, and the list stops at its last whole view of columns.
TEST_F(ListClicks, TheHorizontalBarMovesByColumns) {
    SpotRecord s = cardkit::graphic(spotscrollinglist, 1, Rect{10, 10, 130, 150});
    setspotkind(&s, spotfieldkind);
    setspottextinstance(&s, 0);
    poke32(spotbytes(&s), spotflagsoff, peek32(spotbytes(&s), spotflagsoff) | kListMulticolumn);
    texts.push_back(cardkit::textdata("a\tb\tc\td\te\tf\tg\th\ti\tj\rk"));
    setspotdata(&s, texts.back());
    forcelistload(spotbytes(&s), false);
    const ListHandle l = spotlist(spotbytes(&s));
    made.push_back(l);
    ListRec* lp = GetListRec(l);
    ASSERT_NE(lp->hScroll, ControlRef{});
    LCellSize(Point{lp->cellSize.v, 30}, l);
    listsetup(l);
    const int16_t whole = int16_t((lp->rView.right - lp->rView.left) / 30);
    ASSERT_GT(whole, 1);
    struct Step {
        int16_t part, value, left;
    };
    const Step steps[] = {
        {kControlUpButtonPart, 0, 0},
        {kControlDownButtonPart, 0, 1},
        {kControlPageDownPart, 0, int16_t(1 + whole)},
        {kControlPageDownPart, 0, int16_t(10 - whole)},
        {kControlIndicatorPart, 2, 2},
        {kControlPageUpPart, 0, 0},
    };
    for (const Step& k : steps) {
        if (k.part == kControlIndicatorPart) SetControl32BitValue(lp->hScroll, k.value);
        PlistRTliveHtrackingproc(lp->hScroll, k.part);
        EXPECT_EQ(lp->visible.left, k.left) << k.part;
        EXPECT_EQ(GetControl32BitValue(lp->hScroll), k.left) << k.part;
    }
}

}  // namespace
