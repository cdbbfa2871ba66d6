// The icon and cursor editors driven through the dialogs' terminal: drags over the fat bits, the
// hot spot, the mask, revert, OK and Cancel.
#include "editor/paint/iconMP.h"

#include "editor/shell/dialogMP_items_testkit.h"
#include "platform/memory/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pellamy {
namespace {

using namespace paint;

Handle bytes(std::vector<uint8_t> b) {
    Handle h = NewHandle(Size(b.size()));
    std::memcpy(HandlePtr(h), b.data(), b.size());
    return h;
}
std::vector<uint8_t> contents(Handle h) {
    return std::vector<uint8_t>(HandlePtr(h), HandlePtr(h) + GetHandleSize(h));
}
// The dialog point at the middle of cell (row, column) of a grid whose corner is (top, left).
std::string cell(int top, int left, int row, int column) {
    return std::to_string(left + 8 * column + 3) + "," + std::to_string(top + 8 * row + 3);
}

TEST(FatBits, ADragTakesThePressedPixelsOppositeOnceForEveryCellItCrosses) {
    uint8_t plane[32] = {};
    setbit(plane, 16, 0, 3, true);
    const Point origin{10, 10};
    // From a clear pixel along row 0: every cell crossed is set, the set one stays set.
    ASSERT_TRUE(dragcells(plane, 16, origin, Point{13, 13}, Point{13, 13 + 8 * 5}));
    for (int16_t c = 0; c <= 5; c++) EXPECT_TRUE(bitat(plane, 16, 0, c)) << c;
    EXPECT_FALSE(bitat(plane, 16, 0, 6));
    // From a set pixel: the drag clears, also after leaving the grid and coming back.
    ASSERT_TRUE(dragcells(plane, 16, origin, Point{13, 13 + 8 * 2}, Point{13, 13 - 40}));
    for (int16_t c = 0; c <= 2; c++) EXPECT_FALSE(bitat(plane, 16, 0, c)) << c;
    EXPECT_TRUE(bitat(plane, 16, 0, 4));
    EXPECT_FALSE(dragcells(plane, 16, origin, Point{5, 5}, Point{13, 13}));  // a press outside
}

TEST(FatBits, TheMaskOfAHollowSquareIsTheFilledSquare) {
    uint8_t image[32] = {}, mask[32] = {};
    for (int16_t i = 2; i <= 9; i++) {
        setbit(image, 16, 2, i, true), setbit(image, 16, 9, i, true);
        setbit(image, 16, i, 2, true), setbit(image, 16, i, 9, true);
    }
    cursormask(image, mask);
    for (int16_t r = 0; r < 16; r++)
        for (int16_t c = 0; c < 16; c++)
            EXPECT_EQ(bitat(mask, 16, r, c), r >= 2 && r <= 9 && c >= 2 && c <= 9) << r << "," << c;
}

TEST(IconEditor, OKKeepsTheDragAndCancelOrRevertLeaveTheIcon) {
    // Item 6 of dialog 1750 places the grid at (20, 20).
    {
        Handle icon = bytes(std::vector<uint8_t>(kIconBytes, 0));
        DialogLines lines("press " + cell(20, 20, 1, 1) + " to " + cell(20, 20, 1, 4) + "\n1\n");
        EXPECT_EQ(editicon(icon), 1);
        std::vector<uint8_t> want(kIconBytes, 0);
        want[4] = 0x78;  // row 1, columns 1 to 4
        EXPECT_EQ(contents(icon), want);
        DisposeHandle(icon);
    }
    {
        // A drag along two sides of a square paints its way, not the straight line from press to release.
        Handle icon = bytes(std::vector<uint8_t>(kIconBytes, 0));
        DialogLines lines("press " + cell(20, 20, 1, 1) + " to " + cell(20, 20, 1, 4) + " to " +
                          cell(20, 20, 4, 4) + "\n1\n");
        EXPECT_EQ(editicon(icon), 1);
        std::vector<uint8_t> want(kIconBytes, 0);
        want[4] = 0x78;                        // row 1, columns 1 to 4
        want[8] = want[12] = want[16] = 0x08;  // column 4, rows 2 to 4
        EXPECT_EQ(contents(icon), want);
        DisposeHandle(icon);
    }
    for (const char* end : {"2\n", "3\n1\n"}) {
        Handle icon = bytes(std::vector<uint8_t>(kIconBytes, 0xFF));
        DialogLines lines("press " + cell(20, 20, 0, 0) + " to " + cell(20, 20, 31, 31) + "\n" + end);
        EXPECT_EQ(editicon(icon), end[0] == '2' ? 0 : 1) << end;
        EXPECT_EQ(contents(icon), std::vector<uint8_t>(kIconBytes, 0xFF)) << end;
        DisposeHandle(icon);
    }
    Handle shortone = bytes(std::vector<uint8_t>(12, 0));
    EXPECT_EQ(editicon(shortone), 0);
    DisposeHandle(shortone);
}

TEST(CursorEditor, TheHotSpotAndTheMaskGoBackInStoredOrder) {
    std::vector<uint8_t> stored(kCursorBytes, 0);
    stored[0] = 0xF0;  // row 0 of the image: columns 0 to 3
    Handle cursor = bytes(stored);
    // The hot-spot grid is item 9 at (40, 320): the cell of row 5, column 7; then the mask.
    DialogLines lines("click " + cell(40, 320, 5, 7) + "\n4\n1\n");
    EXPECT_EQ(editcursor(cursor, 128), 1);
    std::vector<uint8_t> want = stored;
    want[32] = 0xF0;  // the mask of the image
    want[64] = 0, want[65] = 5, want[66] = 0, want[67] = 7;
    EXPECT_EQ(contents(cursor), want);
    EXPECT_NE(lines.written().find("Cursor 128"), std::string::npos);
    DisposeHandle(cursor);
}

}  // namespace
}  // namespace pellamy
