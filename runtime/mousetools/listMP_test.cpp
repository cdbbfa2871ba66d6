// Simple id lists: the view cut to whole rows, sorting that keeps every row's id and puts empty rows
// last, and what a click reports.
#include "runtime/mousetools/listMP.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every test starts with an empty list in a window of its own, whose port is current, so list
// rectangles and pixel reads share that window's local coordinates.
class IdLists : public ::testing::Test {
  protected:
    void SetUp() override {
        mainglobals.seams.window = &windows;
        const Rect bounds{100, 100, 400, 500};
        window = CreateNewWindow(6, 0, 1024, &bounds);
        GetPort(&savedport);
        SetPort(GetWindowPort(window));
        const Rect r{10, 10, 110, 160};
        list = initlist(&r, 15);
    }
    // The list goes before the window it was made in, and the saved port comes back before the
    // window's own port is disposed of. The sender is zeroed because click() leaves it at 1.
    void TearDown() override {
        dumplist(list);
        SetPort(savedport);
        DisposeWindow(window);
        mainglobals.mousetools.sender = 0;
    }
    // The result points into one buffer per thread, so it holds only until the next call. The
    // length byte limits the text to 255 characters.
    static const uint8_t* pascal(const char* s) {
        static thread_local Str255 buffer;
        buffer[0] = uint8_t(std::strlen(s));
        std::memcpy(buffer + 1, s, buffer[0]);
        return buffer;
    }
    // Ids are read through the selection: each row is selected alone, asked for its id and
    // deselected. Call it with nothing selected, or another row's id may be reported. An empty row
    // with id 9 gives "=9;".
    std::string rows() {
        std::string out;
        Rect data;
        GetListDataBounds(list, &data);
        for (int16_t r = 0; r < data.bottom; r++) {
            char text[64];
            // LGetCell takes the buffer's size here and puts the text's length in its place, so it
            // is set anew for each row.
            int16_t len = sizeof text;
            LGetCell(text, &len, Cell{r, 0}, list);
            int32_t id = 0;
            LSetSelect(true, Cell{r, 0}, list);
            getselid(list, &id);
            LSetSelect(false, Cell{r, 0}, list);
            out += std::string(text, size_t(len)) + "=" + std::to_string(id) + ";";
        }
        return out;
    }
    // Presses 2 pixels below the row's top edge, counting from the view's top: with 16-pixel
    // cells, row 2 is pressed at 34. The scroll position is not added, so the list must be at its
    // top.
    int16_t click(int16_t row, int32_t* id) {
        const ListRec* lp = GetListRec(list);
        MouseToolsOwn& t = mousetoolsown();
        mainglobals.mousetools.sender = 1;
        t.startpt = Point{int16_t(lp->rView.top + row * lp->cellSize.v + 2), int16_t(lp->rView.left + 5)};
        return hitlist(list, t.startpt, id);
    }
    fakes::BlankWindow windows;
    // Declared after the fake window seam, so it is destroyed first, while that seam still exists.
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
    WindowRef window = 0;
    GrafPtr savedport = 0;
    ListHandle list = 0;
};

TEST_F(IdLists, TheViewEndsOnePixelAboveItsLastWholeRow) {
    FontInfo info{};
    GetFontInfo(&info);
    const int16_t row = int16_t(info.ascent + info.descent + info.leading + 2);
    Rect view;
    GetListViewBounds(list, &view);
    // With 16-pixel rows, for example, 100 / 16 gives 6 whole rows, 96 pixels, and a view 95 high.
    EXPECT_EQ(view.bottom - view.top, 100 / row * row - 1);
    // The right edge of 160 less the 15 passed to initlist.
    EXPECT_EQ(view.right, 145);
}

TEST_F(IdLists, SortingKeepsIdsAndPutsEmptyRowsLast) {
    addlist(list, pascal("beta"), 2);
    addlist(list, pascal(""), 9);
    addlist(list, pascal("Alpha"), 1);
    orderlist(list);
    EXPECT_EQ(rows(), "Alpha=1;beta=2;=9;");
    setlistidtext(list, pascal("gamma"), 2);
    // New text leaves the row where it was, found by its id; nothing is sorted again.
    EXPECT_EQ(rows(), "Alpha=1;gamma=2;=9;");
    EXPECT_TRUE(selectmem(list, 9));
    int16_t row = -1;
    EXPECT_TRUE(getselidx(list, &row));
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(selectmem(list, 77));
    EXPECT_FALSE(getselidx(list, &row));  // the old selection went all the same
}

TEST_F(IdLists, AClickReportsWhatItDid) {
    addlist(list, pascal("one"), 11);
    addlist(list, pascal("two"), 22);
    addlist(list, pascal(""), 33);
    int32_t id = 0;
    // Moves the last click 1000 ticks back, over 16 seconds, so that the next press cannot count
    // as a double click.
    mousetoolsown().listclicktime = TickCount() - 1000;
    EXPECT_EQ(click(0, &id), kHitOther);
    EXPECT_EQ(id, 11);
    mousetoolsown().listclicktime = TickCount() - 1000;
    EXPECT_EQ(click(0, &id), kHitSame);
    // The click time is left alone here, so this press comes right after the last one on the same
    // row.
    EXPECT_EQ(click(0, &id), kHitDouble);
    mousetoolsown().listclicktime = TickCount() - 1000;
    id = -1;
    EXPECT_EQ(click(2, &id), kHitNone);  // the empty row takes no highlight
    EXPECT_EQ(id, -1);
}

// Rows sort by the locale's collation, an accented letter beside its base letter and case aside.
TEST_F(IdLists, SortingFollowsTheLocalesCollation) {
    // Plain byte order would give Zoo, apple, ezra and then the accented word, so the expected
    // order cannot come from comparing bytes.
    addlist(list, pascal("Zoo"), 4);
    addlist(list, pascal("ezra"), 3);
    addlist(list, pascal("\216clair"), 2);  // e-acute in MacRoman
    addlist(list, pascal("apple"), 1);
    orderlist(list);
    EXPECT_EQ(rows(), "apple=1;\216clair=2;ezra=3;Zoo=4;");
}

// Purging empties the list and turns drawing off; the selected row's text is replaced with drawing on.
TEST_F(IdLists, PurgingEmptiesAndTheSelectedTextIsReplaced) {
    addlist(list, pascal("one"), 1);
    addlist(list, pascal("two"), 2);
    EXPECT_FALSE(setseltext(list, pascal("none")));
    EXPECT_EQ(rows(), "one=1;two=2;");
    LSetSelect(true, Cell{1, 0}, list);
    EXPECT_TRUE(setseltext(list, pascal("deux")));
    EXPECT_TRUE(GetListDrawingMode(list));
    // rows() needs the selection cleared first.
    LSetSelect(false, Cell{1, 0}, list);
    EXPECT_EQ(rows(), "one=1;deux=2;");
    purgelist(list);
    EXPECT_FALSE(GetListDrawingMode(list));
    Rect data;
    GetListDataBounds(list, &data);
    EXPECT_EQ(data.bottom, 0);
}

// The frame is the list box's: sunk on its top and left, grey all round while the window's controls
// are inactive.
TEST_F(IdLists, TheFrameIsTheListBoxsAndFollowsTheRootControl) {
    addlist(list, pascal("one"), 1);
    Rect view;
    GetListViewBounds(list, &view);
    const auto pixels = [&] {
        RGBColor top{}, bottom{};
        GetCPixel(int16_t(view.left + 20), int16_t(view.top - 1), &top);
        // A rectangle's bottom lies just outside it, so this reads the first pixel row under the
        // view, as top - 1 reads the last one above it.
        GetCPixel(int16_t(view.left + 20), view.bottom, &bottom);
        return std::to_string(top.red >> 8) + "," + std::to_string(bottom.red >> 8);
    };
    drawlist(list, true);
    EXPECT_EQ(pixels(), "80,144");
    ControlRef root = 0;
    ASSERT_EQ(CreateRootControl(window, &root), noErr);
    HiliteControl(root, 255);
    // The frame takes its colours when it is drawn, so the list is drawn again after the root
    // control changes.
    drawlist(list, true);
    EXPECT_EQ(pixels(), "192,192");
}

}  // namespace
