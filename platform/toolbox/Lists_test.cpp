// Lists: cells and their data through row and column changes, the per-row selected flag shared by
// the row and cell calls, scrolling bounds with the scroll bars, and the definition's messages.
#include "platform/toolbox/Lists.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the list calls against a real window and checks cell data, selection, scrolling, drawing
// messages and click tracking. The first fixture gives its tests a fresh window and a one-column
// list without rows, whose definition logs every message it gets. The click fixture builds on it
// and replaces the platform mouse with a scripted path, so a whole press, drag and release runs
// inside one LClick call. The message log and the script are function statics that outlive a test,
// so they are reset before they are used again.
struct Call {
    int16_t message;
    Cell cell;
    bool selected;
};
std::vector<Call>& calls() {
    static std::vector<Call> c;
    return c;
}
void recorder(int16_t message, bool selected, const Rect*, Cell cell, int16_t, int16_t, ListHandle) {
    calls().push_back({message, cell, selected});
}

// len goes in as the buffer's room and comes back as the bytes read, so the string is built from
// the length and needs no terminator.
std::string text(ListHandle list, Cell cell) {
    char buffer[64];
    int16_t len = sizeof buffer;
    LGetCell(buffer, &len, cell, list);
    return std::string(buffer, size_t(len));
}

struct ListFixture : testing::Test {
    WindowRef window = 0;
    ListHandle list = 0;
    void SetUp() override {
        const Rect bounds{100, 100, 400, 500};
        window = CreateNewWindow(6, 0, 1024, &bounds);
        const Rect view{10, 10, 110, 110};  // 100 high: ten rows of 10, a whole view
        const Rect data{0, 0, 0, 1};
        // Cleared before LNew, so the init message is the first entry of each test's log.
        calls().clear();
        // Point is v first: rows are 10 high and the column 100 wide. Drawing starts off and there
        // is only a vertical bar.
        list = LNew(&view, &data, Point{10, 100}, recorder, window, false, false, false, true);
    }
    void TearDown() override {
        // The list goes before its window, because a list whose window is gone answers as no list.
        // A test may already have disposed the list, so this can be a second call with a dead id.
        LDispose(list);
        DisposeWindow(window);
    }
};

TEST_F(ListFixture, CellsKeepTheirDataThroughInsertedAndDeletedRowsAndColumns) {
    ASSERT_TRUE(IsValidList(list));
    EXPECT_EQ(LAddRow(3, 99, list), 0);  // past the end appends
    for (int16_t v = 0; v < 3; v++) {
        const std::string s = "r" + std::to_string(v);
        LSetCell(s.data(), int16_t(s.size()), Cell{v, 0}, list);
    }
    // The new empty row takes index 1 and pushes r1 to row 2 and r2 to row 3, hence the gap
    // between the bars in the joined text below.
    EXPECT_EQ(LAddRow(1, 1, list), 1);
    EXPECT_EQ(text(list, Cell{0, 0}) + "|" + text(list, Cell{1, 0}) + "|" + text(list, Cell{2, 0}), "r0||r1");
    // A column inserted at 0 moves the existing data to column 1 in every row, so r2 is then found
    // at (3, 1).
    LAddColumn(1, 0, list);
    EXPECT_EQ(text(list, Cell{3, 1}), "r2");
    EXPECT_EQ(text(list, Cell{3, 0}), "");
    LDelColumn(1, 0, list);
    LDelRow(1, 1, list);
    EXPECT_EQ(text(list, Cell{1, 0}), "r1");
    Rect data;
    GetListDataBounds(list, &data);
    EXPECT_EQ(data.bottom, 3);
    EXPECT_EQ(data.right, 1);
    // Outside the list nothing is read or written.
    LSetCell("x", 1, Cell{3, 0}, list);
    int16_t len = 0;
    EXPECT_EQ(LGetCellData(Cell{3, 0}, list, &len), nullptr);
    // Count 0 removes all the rows, not none.
    LDelRow(0, 0, list);
    GetListDataBounds(list, &data);
    EXPECT_EQ(data.bottom, 0);
}

TEST_F(ListFixture, RowFlagsAndCellSelectionAreOneFlag) {
    LAddRow(5, 0, list);
    LSetRowSelect(true, 3, list);
    Cell c{0, 0};
    ASSERT_TRUE(LGetSelect(true, &c, list));
    EXPECT_EQ(c.v, 3);
    LSetSelect(true, Cell{1, 0}, list);
    EXPECT_TRUE(LGetRowSelect(1, list));
    // The search starts at row 4 and does not wrap, so the selected rows 1 and 3 are not found.
    c = Cell{4, 0};
    EXPECT_FALSE(LGetSelect(true, &c, list));
    LSetRowSelect(true, 5, list);  // no such row
    EXPECT_FALSE(LGetRowSelect(5, list));
    // The scans from either end, and the clearing, see the same flags.
    EXPECT_EQ(LNextSelectedRow(2, true, list), 3);
    EXPECT_EQ(LNextSelectedRow(2, false, list), 1);
    EXPECT_EQ(LNextSelectedRow(0, false, list), -1);
    LClearRowSelects(list);
    EXPECT_EQ(LNextSelectedRow(0, true, list), -1);
}

TEST_F(ListFixture, ScrollingStopsAtTheLastWholeViewAndMovesTheBar) {
    LAddRow(25, 0, list);
    const ControlRef bar = GetListVerticalScrollBar(list);
    ASSERT_NE(bar, 0u);
    // 25 rows less the 10 that fit whole leave 15 as the last first-visible row.
    EXPECT_EQ(GetControl32BitMaximum(bar), 15);
    LScroll(0, 100, list);
    Rect visible;
    GetListVisibleCells(list, &visible);
    EXPECT_EQ(visible.top, 15);
    EXPECT_EQ(visible.bottom, 25);
    EXPECT_EQ(GetControl32BitValue(bar), 15);
    LScroll(0, -4, list);
    GetListVisibleCells(list, &visible);
    EXPECT_EQ(visible.top, 11);
    // Deleting rows brings the first visible row back within reach.
    LDelRow(20, 0, list);
    // Five rows are left and all fit in the view, so the old top of 11 is pulled back to 0.
    GetListVisibleCells(list, &visible);
    EXPECT_EQ(visible.top, 0);
    // Auto-scroll brings a selected row below the view to its bottom.
    LAddRow(20, 0, list);
    LSetSelect(true, Cell{14, 0}, list);
    // Rows 5 to 14 are the ten that end with row 14, so the least scroll that shows it puts the
    // top at 5.
    LAutoScroll(list);
    GetListVisibleCells(list, &visible);
    EXPECT_EQ(visible.top, 5);
}

TEST_F(ListFixture, TheDefinitionDrawsOnlyVisibleCellsWhileDrawingIsOn) {
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].message, lInitMsg);
    LAddRow(12, 0, list);
    LSetSelect(true, Cell{2, 0}, list);
    EXPECT_EQ(calls().size(), 1u);  // drawing is off
    LSetDrawingMode(true, list);
    calls().clear();
    LUpdate(nilhandle, list);
    ASSERT_EQ(calls().size(), 10u);  // the ten rows the view shows
    // With one column the log index equals the row. Row 2 was selected while drawing was off, and
    // the flag still shows in the later update.
    EXPECT_TRUE(calls()[2].selected);
    EXPECT_EQ(calls()[9].cell.v, 9);
    calls().clear();
    LSetSelect(false, Cell{2, 0}, list);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].message, lHiliteMsg);
    Rect r;
    LRect(&r, Cell{11, 0}, list);  // not visible
    EXPECT_TRUE(EmptyRect(&r));
    LRect(&r, Cell{1, 0}, list);
    // The view's top of 10 plus one row of 10.
    EXPECT_EQ(r.top, 20);
    calls().clear();
    LDispose(list);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].message, lCloseMsg);
    EXPECT_FALSE(IsValidList(list));
}

TEST_F(ListFixture, SearchFindsCellsIgnoringCase) {
    LAddRow(3, 0, list);
    LSetCell("Alpha", 5, Cell{0, 0}, list);
    LSetCell("beta", 4, Cell{1, 0}, list);
    LSetCell("BETA", 4, Cell{2, 0}, list);
    Cell c{0, 0};
    ASSERT_TRUE(LSearch("Beta", 4, nullptr, &c, list));
    EXPECT_EQ(c.v, 1);
    // The search includes the starting cell, so starting on a match finds that same cell.
    c = Cell{2, 0};
    ASSERT_TRUE(LSearch("beta", 4, nullptr, &c, list));
    EXPECT_EQ(c.v, 2);
    c = Cell{0, 0};
    EXPECT_FALSE(LSearch("gamma", 5, nullptr, &c, list));
}

// The click against a scripted mouse: the points the mouse is read at, the button up with the last.
struct ScriptedMouse {
    std::vector<Point> path;
    size_t next = 0;
    int32_t waits = 0;
};
ScriptedMouse& scripted() {
    static ScriptedMouse m;
    return m;
}
// Each read hands out the next point and reports the button down only while more points remain. A
// path of one point is thus a press released at the first read, and reads past the end repeat the
// last point with the button up.
bool scriptedmouse(ListHandle, Point* local, void*) {
    ScriptedMouse& m = scripted();
    *local = m.path.empty() ? Point{0, 0} : m.path[std::min(m.next, m.path.size() - 1)];
    return ++m.next < m.path.size();
}
// Counts instead of sleeping, so auto-scroll steps take no real time.
void scriptedwait(uint32_t, void*) {
    scripted().waits++;
}
uint32_t doubleclicktime(void*) {
    return 30;
}

struct ListClickFixture : ListFixture {
    void SetUp() override {
        ListFixture::SetUp();
        const ListClickMouse mouse{scriptedmouse, scriptedwait, doubleclicktime, nullptr};
        SetListClickMouse(&mouse);
    }
    void TearDown() override {
        // The mouse is set for all lists, not for this one, so the defaults must be put back for
        // later tests.
        SetListClickMouse(nullptr);
        ListFixture::TearDown();
    }
    // Rows of one-letter cells ("" an empty cell).
    void fill(const std::vector<std::string>& cells) {
        // Deleting every row also drops the selected flags left by an earlier case.
        LDelRow(0, 0, list);
        LAddRow(int16_t(cells.size()), 0, list);
        for (size_t i = 0; i < cells.size(); i++)
            LSetCell(cells[i].data(), int16_t(cells[i].size()), Cell{int16_t(i), 0}, list);
    }
    // The middle of the row's height, counted from the first visible row: with the top at 0, row 4
    // gives 10 + 40 + 5 = 55. The row need not exist, which lets tests press below the last one.
    Point rowpoint(int16_t row) {
        const ListRec* r = GetListRec(list);
        return Point{int16_t(r->rView.top + (row - r->visible.top) * r->cellSize.v + r->cellSize.v / 2),
                     int16_t(r->rView.left + 20)};
    }
    // A press at the row with the modifiers, dragged over the rows, released at the last.
    bool click(int16_t row, uint16_t modifiers = 0, const std::vector<int16_t>& drag = {}) {
        ScriptedMouse& m = scripted();
        // The press point is also the first mouse read; the drag rows follow, and the button is up
        // at the last.
        m.path = {rowpoint(row)};
        for (int16_t to : drag) m.path.push_back(rowpoint(to));
        m.next = 0;
        return LClick(rowpoint(row), modifiers, list);
    }
    std::string selection() {
        std::string out;
        Rect data;
        GetListDataBounds(list, &data);
        for (int16_t r = 0; r < data.bottom; r++)
            if (LGetRowSelect(r, list)) out += (out.empty() ? "" : ",") + std::to_string(r);
        return out;
    }
};

TEST_F(ListClickFixture, ClicksAndDragsSelectRowsByTheFlagsAndModifiers) {
    struct Case {
        const char* what;
        uint8_t flags;
        std::vector<int16_t> before;
        int16_t row;
        uint16_t modifiers;
        std::vector<int16_t> drag;
        const char* after;
    };
    // Rows 0 to 7 exist and row 5 is empty, so a press on row 9 is in the view but outside the
    // data. In the shift-drag with sense, clicked row 2 is selected, so the range turns off: it
    // runs from row 1 to the mouse at row 4 and leaves only row 5.
    const Case cases[] = {
        {"plain click", 0, {}, 2, 0, {}, "2"},
        {"plain click elsewhere", 0, {1, 3}, 5, 0, {}, "5"},
        {"shift-click extends from above", 0, {1}, 4, shiftKey, {}, "1,2,3,4"},
        {"shift-click above extends from the last", 0, {4, 6}, 1, shiftKey, {}, "1,2,3,4,5,6"},
        {"shift-click without extend", lNoExtend, {1}, 4, shiftKey, {}, "4"},
        {"command-click adds one row", 0, {1}, 4, cmdKey, {}, "1,4"},
        {"command-click takes one away", 0, {1, 4}, 4, cmdKey, {}, "1"},
        {"command-click without disjoint", lNoDisjoint, {1}, 4, cmdKey, {}, "4"},
        {"caps lock is no modifier", 0, {1}, 4, 0x0400, {}, "4"},
        {"option-click is a plain click", 0, {1}, 4, optionKey, {}, "4"},
        {"empty row not highlighted", lNoNilHilite, {1}, 5, 0, {}, ""},
        {"below the rows changes nothing", 0, {1}, 9, 0, {}, "1"},
        {"drag with extend drag", lExtendDrag, {}, 1, 0, {4}, "1,2,3,4"},
        {"dragging back shrinks the range", lExtendDrag, {}, 1, 0, {4, 2}, "1,2"},
        {"a range skips empty rows", lExtendDrag | lNoNilHilite, {}, 3, 0, {6}, "3,4,6"},
        {"drag without extend drag moves the row", 0, {}, 1, 0, {4}, "4"},
        {"command-drag gives the rows the state", 0, {0}, 2, cmdKey, {4}, "0,2,3,4"},
        {"rows the range leaves come back", 0, {3}, 1, cmdKey, {4, 2}, "1,2,3"},
        {"no rectangle keeps the rows passed", lNoRect | lExtendDrag, {}, 1, 0, {4, 2}, "1,2,3,4"},
        {"shift-drag with sense deselects", lUseSense, {1, 2, 3, 4, 5}, 2, shiftKey, {4}, "5"},
        {"single selection follows the mouse", lOnlyOne, {0}, 1, shiftKey, {3}, "3"},
        {"dragging below the rows keeps the last", lExtendDrag, {}, 5, 0, {9}, "5,6,7"},
    };
    for (const Case& c : cases) {
        fill({"a", "b", "c", "d", "e", "", "g", "h"});
        SetListSelectionFlags(list, c.flags);
        for (int16_t r : c.before) LSetRowSelect(true, r, list);
        // Cases in a row often click the same cell; without an old click time the second would
        // count as a double click and answer true.
        GetListRec(list)->clikTime = TickCount() - 1000;
        EXPECT_FALSE(click(c.row, c.modifiers, c.drag)) << c.what;
        EXPECT_EQ(selection(), c.after) << c.what;
    }
}

TEST_F(ListClickFixture, ASecondPressOnTheSameCellSoonIsADoubleClick) {
    fill({"a", "b", "c"});
    GetListRec(list)->clikTime = TickCount() - 1000;
    EXPECT_FALSE(click(0));
    EXPECT_TRUE(click(0));
    EXPECT_FALSE(click(1));  // another cell
    EXPECT_FALSE(click(5));  // below the rows: records no cell
    // The press before this one landed outside the data and left no cell to match, so this one is
    // not its double click.
    EXPECT_FALSE(click(5));
    GetListRec(list)->clikTime = TickCount() - 1000;
    EXPECT_FALSE(click(1));
    // Ages the time the previous press has just recorded, well beyond the 30 ticks allowed.
    GetListRec(list)->clikTime -= 1000;  // too late
    EXPECT_FALSE(click(1));
}

TEST_F(ListClickFixture, DraggingBelowALongListScrollsItARowAStep) {
    std::vector<std::string> rows(25, "r");
    fill(rows);
    SetListSelectionFlags(list, lExtendDrag);
    // The record is changed in place, so this pointer shows the scrolled state after the click.
    const ListRec* r = GetListRec(list);
    const Point below{int16_t(r->rView.bottom + 5), int16_t(r->rView.left + 20)};
    // Five reads: the press, three below the view with the button down, and a last one with it up.
    // Only the middle three scroll. No list flags are set here, so the test counts on a new list
    // scrolling vertically by itself.
    scripted() = ScriptedMouse{{rowpoint(8), below, below, below, below}, 0, 0};
    EXPECT_FALSE(LClick(rowpoint(8), 0, list));
    EXPECT_EQ(r->visible.top, 3);  // three steps with the button down
    EXPECT_EQ(GetControl32BitValue(GetListVerticalScrollBar(list)), 3);
    // With the top at 3 the last visible row is 3 + 9 = 12, where the dragged range ends.
    EXPECT_EQ(selection(), "8,9,10,11,12");
    EXPECT_GE(scripted().waits, 3);  // each step waited
    EXPECT_EQ(r->mouseLoc.v, below.v);
}

TEST_F(ListClickFixture, TheClickLoopEndsTrackingAndThePressOnABarScrolls) {
    fill({"a", "b", "c", "d", "e", "f"});
    // Static, because the click loop is a plain function pointer and its lambda can capture
    // nothing.
    static int32_t loops;
    loops = 0;
    SetListClickLoop(list, [] { return ++loops < 3; });
    SetListSelectionFlags(list, lExtendDrag);
    EXPECT_FALSE(click(1, 0, {2, 3, 4}));
    EXPECT_EQ(loops, 3);  // once before each step, the third ends it
    // The first two calls let the mouse be read at rows 1 and 2; the third ends the tracking
    // before row 3 is reached.
    EXPECT_EQ(selection(), "1,2");
    SetListClickLoop(list, nullptr);
    // The down arrow of the vertical bar moves the list one row and selects nothing.
    LAddRow(20, 6, list);
    // Clears what the drag selected, so the empty selection at the end shows that the bar press
    // selected nothing.
    LSetRowSelect(false, 1, list);
    LSetRowSelect(false, 2, list);
    Rect bar;
    GetControlBounds(GetListVerticalScrollBar(list), &bar);
    EXPECT_FALSE(LClick(Point{int16_t(bar.bottom - 4), int16_t(bar.left + 7)}, 0, list));
    Rect visible;
    GetListVisibleCells(list, &visible);
    EXPECT_EQ(visible.top, 1);
    EXPECT_EQ(selection(), "");
}

TEST_F(ListFixture, TheUpdateDrawsEveryCellOfARowByTheRowsFlagCutAtTheView) {
    static std::vector<std::pair<Cell, Rect>> drawn;
    static std::vector<bool> flags;
    drawn.clear();
    flags.clear();
    // 95 high holds nine rows of 10 and half of a tenth; 100 wide holds two columns of 40 and half
    // of a third.
    const Rect view{10, 10, 105, 110};  // a partial tenth row; two whole columns and a partial third
    const Rect data{0, 0, 0, 3};
    const ListHandle l = LNew(
        &view, &data, Point{10, 40},
        [](int16_t message, bool selected, const Rect* box, Cell cell, int16_t, int16_t, ListHandle) {
            if (message != lDrawMsg) return;
            drawn.push_back({cell, *box});
            flags.push_back(selected);
        },
        window, true, false, false, false);
    LAddRow(12, 0, l);
    LSetRowSelect(true, 9, l);
    // This list was made with drawing on, so adding and selecting rows may already have drawn
    // cells; only the update is to be counted.
    drawn.clear();
    flags.clear();
    LUpdate(nilhandle, l);
    ASSERT_EQ(drawn.size(), 30u);  // ten rows of three cells
    EXPECT_EQ(drawn.back().first.v, 9);
    EXPECT_EQ(drawn.back().second.bottom, 105);  // cut at the view's bottom
    EXPECT_EQ(drawn.back().second.right, 110);   // and its right
    // Cells come in row order, three to a row, so row 9 holds entries 27 to 29 and entry 26 ends
    // row 8. Only the row's flag was set, yet all three cells are drawn selected.
    EXPECT_TRUE(flags[27] && flags[28] && flags[29]);
    EXPECT_FALSE(flags[26]);
    LDispose(l);
}

TEST(Lists, NoWindowNoList) {
    const Rect view{0, 0, 10, 10}, data{0, 0, 1, 1};
    EXPECT_EQ(LNew(&view, &data, Point{0, 0}, nullptr, 0, false, false, false, false), 0u);
    EXPECT_EQ(GetListRec(12345), nullptr);
    // -1 rather than 0, since 0 is a valid first inserted row.
    EXPECT_EQ(LAddRow(1, 0, 12345), -1);
}

}  // namespace
