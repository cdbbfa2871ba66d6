// The temporary offscreen worlds: the depths a world takes, drawing into one, and deleting.
#include "editor/core/mainglobalsMP.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/offscreenMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"
#include "testing/state/keepstate.h"

#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

namespace pellamy {
namespace {

TEST(EditorTempBuffer, OtherDepthsMakeOneBitWorldsThatDrawAndGo) {
    const Rect r{0, 0, 20, 30};
    const struct {
        int16_t asked, made;
    } cases[] = {{1, 1}, {8, 8}, {16, 16}, {32, 32}, {24, 1}, {4, 1}, {0, 1}};
    for (const auto& c : cases) {
        TempBuffer b{};
        ASSERT_EQ(::CreateTempBuffer(c.asked, &r, &b), 1) << c.asked;
        EXPECT_EQ(b.depth, c.made);
        EXPECT_EQ(b.pixMap->pixelSize, c.made);
        EXPECT_EQ(b.rowBytes, b.pixMap->rowBytes & kRowBytesMask);
        EXPECT_GE(b.rowBytes * 8, 30 * c.made);
        ASSERT_TRUE(LockPixels(b.pixMap));
        EXPECT_NE(GetPixBaseAddr(b.pixMap), nullptr);
        pellamy::DeleteTempBuffer(&b);
        EXPECT_EQ(b.world, 0u);
    }
    TempBuffer empty{};
    pellamy::DeleteTempBuffer(&empty);  // no world: nothing
    pellamy::DeleteTempBuffer(static_cast<TempBuffer*>(nullptr));
}

// A world made while a layout window is loaded takes the colour table of its card or background, as
// their colour fields choose (the background's only when the card's field is greater); with no layout
// window loaded it takes the depth's standard table. The renderer makes the world and reads the tables
// through the editor's window seam.
TEST(EditorTempBuffer, AWorldTakesTheColourTableOfTheCardBeingEdited) {
    KeepState<EditorLayoutState> keep{editorglobals.layout};
    KeepState<WindowSeam*> keepseam{::mainglobals.seams.window};
    ::mainglobals.seams.window = &pedit::layoutwindows();
    const RGBColor red{65535, 0, 0}, blue{0, 0, 65535};
    CTabHandle card = NewCTable(256), back = NewCTable(256);
    SetCTabEntry(card, 1, &red);
    SetCTabEntry(back, 1, &blue);
    auto record = [](int16_t field) {
        Handle h = NewHandleClear(Size(sizeof(CardObject)));
        std::memcpy(HandlePtr(h) + offsetof(CardObject, reserved14), &field, sizeof field);
        return h;
    };
    const Rect r{0, 0, 8, 8};
    auto entryone = [&](RGBColor* c) {
        TempBuffer b{};
        ASSERT_EQ(::CreateTempBuffer(8, &r, &b), 1);
        ASSERT_TRUE(b.pixMap->pmTable);
        ASSERT_TRUE(CTabEntry(b.pixMap->pmTable, 1, c));
        pellamy::DeleteTempBuffer(&b);
    };
    editorglobals.layout = EditorLayoutState{};
    editorglobals.layout.window = WindowRef(1);
    editorglobals.layout.mirror.cardclut = card;
    editorglobals.layout.mirror.backclut = back;
    const struct {
        int16_t cardfield, backfield;
        uint16_t red, blue;
    } cases[] = {{2, 1, 0, 65535}, {1, 1, 65535, 0}, {0, 3, 65535, 0}};
    for (const auto& c : cases) {
        editorglobals.layout.mirror.cardrecord = record(c.cardfield);
        editorglobals.layout.mirror.backrecord = record(c.backfield);
        RGBColor got{};
        entryone(&got);
        EXPECT_EQ(got.red, c.red) << c.cardfield << " " << c.backfield;
        EXPECT_EQ(got.blue, c.blue) << c.cardfield << " " << c.backfield;
        DisposeHandle(editorglobals.layout.mirror.cardrecord);
        DisposeHandle(editorglobals.layout.mirror.backrecord);
    }
    // No layout window loaded: the standard 8-bit table, whose entry 1 is neither.
    editorglobals.layout.window = 0;
    RGBColor standard{};
    entryone(&standard);
    EXPECT_FALSE(standard.red == 65535 && standard.green == 0 && standard.blue == 0);
    EXPECT_FALSE(standard.red == 0 && standard.green == 0 && standard.blue == 65535);
    DisposeCTable(card);
    DisposeCTable(back);
}

}  // namespace
}  // namespace pellamy
