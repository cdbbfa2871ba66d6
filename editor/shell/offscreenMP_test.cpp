// The temporary offscreen worlds: the depths a world takes, drawing into one, and deleting.
#include "editor/shell/offscreenMP.h"
#include "platform/quickdraw/QuickDraw.h"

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
        ASSERT_EQ(pellamy::CreateTempBuffer(c.asked, &r, &b), 1) << c.asked;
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

TEST(EditorTempBuffer, TheColourTableIsTheBackgroundsOnlyWhenTheCardsFieldIsGreater) {
    const CTabHandle card{1}, back{2};
    EXPECT_EQ(tempbufferclut(2, 1, card, back), back);
    EXPECT_EQ(tempbufferclut(1, 1, card, back), card);
    EXPECT_EQ(tempbufferclut(0, 1, card, back), card);
}

}  // namespace
}  // namespace pellamy
