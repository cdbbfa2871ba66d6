// Lists: cells and their data through row and column changes, the per-row selected flag shared by
// the row and cell calls, scrolling bounds with the scroll bars, and the definition's messages.
#include "platform/toolbox/Lists.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
        calls().clear();
        list = LNew(&view, &data, Point{10, 100}, recorder, window, false, false, false, true);
    }
    void TearDown() override {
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
    EXPECT_EQ(LAddRow(1, 1, list), 1);
    EXPECT_EQ(text(list, Cell{0, 0}) + "|" + text(list, Cell{1, 0}) + "|" + text(list, Cell{2, 0}), "r0||r1");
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
    GetListVisibleCells(list, &visible);
    EXPECT_EQ(visible.top, 0);
    // Auto-scroll brings a selected row below the view to its bottom.
    LAddRow(20, 0, list);
    LSetSelect(true, Cell{14, 0}, list);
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
    c = Cell{2, 0};
    ASSERT_TRUE(LSearch("beta", 4, nullptr, &c, list));
    EXPECT_EQ(c.v, 2);
    c = Cell{0, 0};
    EXPECT_FALSE(LSearch("gamma", 5, nullptr, &c, list));
}

TEST(Lists, NoWindowNoList) {
    const Rect view{0, 0, 10, 10}, data{0, 0, 1, 1};
    EXPECT_EQ(LNew(&view, &data, Point{0, 0}, nullptr, 0, false, false, false, false), 0u);
    EXPECT_EQ(GetListRec(12345), nullptr);
    EXPECT_EQ(LAddRow(1, 0, 12345), -1);
}

}  // namespace
