// The colour table editor driven through the dialogs' terminal: a range selected by a drag, blended,
// copied and pasted, written back in stored order; Cancel keeps the table.
#include "editor/paint/clutMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/shell/dialogMP_items_testkit.h"
#include "platform/memory/Memory.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellamy {
namespace {

using namespace paint;

// A stored table of 256 entries, entry n grey n * 257 (big-endian).
std::vector<uint8_t> greys() {
    std::vector<uint8_t> t(kClutTableBytes, 0);
    t[7] = 255;  // size 255
    for (int n = 0; n < 256; n++) {
        uint8_t* e = t.data() + kClutHeader + 8 * n;
        e[0] = 0, e[1] = uint8_t(n);
        for (int k = 1; k <= 3; k++) e[2 * k] = e[2 * k + 1] = uint8_t(255 - n);
    }
    return t;
}
uint16_t red(const std::vector<uint8_t>& stored, int n) {
    return uint16_t(stored[size_t(kClutHeader + 8 * n + 2)] << 8 | stored[size_t(kClutHeader + 8 * n + 3)]);
}
// The middle of entry n's cell.
std::string cellpoint(int n) {
    return std::to_string(kClutGrid.left + kClutCell * (n / 16) + 7) + "," +
           std::to_string(kClutGrid.top + kClutCell * (n % 16) + 7);
}

TEST(ColourTable, EntriesUnderThePointStayOffTheFixedEnds) {
    EXPECT_EQ(clutentryat(Point{kClutGrid.top, kClutGrid.left}), 1);  // entry 0
    EXPECT_EQ(clutentryat(Point{int16_t(kClutGrid.bottom - 1), int16_t(kClutGrid.right - 1)}), 254);  // 255
    EXPECT_EQ(clutentryat(Point{int16_t(kClutGrid.top + 15), int16_t(kClutGrid.left + 15)}), 17);
    EXPECT_EQ(clutentryat(Point{0, 0}), -1);
}

TEST(ColourTable, ADraggedRangeBlendsBetweenItsEndsAndOKStoresIt) {
    KeepState<Handle> keepclip{mainglobals.paint.colourclip};
    const std::vector<uint8_t> stored = greys();
    Handle data = NewHandle(Size(stored.size()));
    std::memcpy(HandlePtr(data), stored.data(), stored.size());
    // Entries 10 to 20 blended: their ends keep their greys, the inside is a straight ramp; then 10 to
    // 12 copied and pasted over 100 to 101 (the range is shorter than the clipboard).
    DialogLines lines("press " + cellpoint(10) + " to " + cellpoint(20) + "\n4\npress " + cellpoint(10) +
                      " to " + cellpoint(12) + "\n5\npress " + cellpoint(100) + " to " + cellpoint(101) +
                      "\n6\n1\n");
    EXPECT_EQ(editclut(data), 1);
    const std::vector<uint8_t> out(HandlePtr(data), HandlePtr(data) + GetHandleSize(data));
    ASSERT_EQ(out.size(), size_t(kClutTableBytes));
    EXPECT_EQ(red(out, 10), red(stored, 10));
    EXPECT_EQ(red(out, 20), red(stored, 20));
    EXPECT_EQ(red(out, 15), red(stored, 10) + (5 * (red(stored, 20) - red(stored, 10))) / 10);
    EXPECT_EQ(red(out, 100), red(out, 10));
    EXPECT_EQ(red(out, 101), red(out, 11));
    EXPECT_EQ(red(out, 102), red(stored, 102));
    EXPECT_EQ(red(out, 0), 0xFFFF);  // white first, black last
    EXPECT_EQ(red(out, 255), 0);
    DisposeHandle(data);
    if (HandleIsLive(mainglobals.paint.colourclip)) DisposeHandle(mainglobals.paint.colourclip);
}

TEST(ColourTable, CancelKeepsTheTable) {
    std::vector<uint8_t> stored = greys();
    stored.resize(100);  // a short table is widened only in the working copy
    Handle data = NewHandle(Size(stored.size()));
    std::memcpy(HandlePtr(data), stored.data(), stored.size());
    DialogLines lines("press " + cellpoint(1) + " to " + cellpoint(9) + "\n4\n2\n");
    EXPECT_EQ(editclut(data), 0);
    EXPECT_EQ(std::vector<uint8_t>(HandlePtr(data), HandlePtr(data) + GetHandleSize(data)), stored);
    DisposeHandle(data);
}

}  // namespace
}  // namespace pellamy
