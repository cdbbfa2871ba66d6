// Printing: the pages of a session and their heights, lines laid out again at a narrower page while
// the field keeps its own, a page drawn at the top of its destination in another port, and the
// refusals that leave the instance unchanged.
#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"

#include <string>
#include <vector>

namespace {

using namespace wetest;

using Print = EngineFixture;

std::vector<int32_t> breaksof(WEPrintSessionRef s) {
    std::vector<int32_t> out;
    for (int32_t p = 0; p < WECountPages(s); p++) {
        int32_t first = 0, end = 0;
        _WEGetPageRange(p, &first, &end, s);
        out.push_back(first);
        if (p + 1 == WECountPages(s)) out.push_back(end);
    }
    return out;
}

TEST_F(Print, LinesAreCutIntoPagesAtThePagesWidth) {
    // Seven lines of one height h: pages of three lines take 3h.
    const WEReference we = make("1\r2\r3\r4\r5\r6\r7", 300);
    const int32_t h = WEGetHeight(0, 1, we);
    WEPrintOptions options{Rect{0, 0, int16_t(3 * h + 1), 300}, 5};
    WEPrintSessionRef s{};
    ASSERT_EQ(WENewPrintSession(&options, we, &s), noErr);
    EXPECT_EQ(breaksof(s), (std::vector<int32_t>{0, 3, 6, 7}));
    EXPECT_EQ(reinterpret_cast<WEPrintSession*>(HandlePtr(s))->pageLineTable, nilhandle);  // as wide
    EXPECT_EQ(WEGetPageHeight(0, s), 3 * h + 5);
    EXPECT_EQ(WEGetPageHeight(2, s), h);
    EXPECT_EQ(WEGetPageHeight(9, s), h);  // pinned to the last page
    WEDisposePrintSession(s);
    // A page narrower than the field breaks the lines again for printing only.
    const WEReference wide = make("aaaa bbbb cccc dddd", 1000);
    const std::vector<int32_t> own = linestarts(wide);
    WESetSelection(3, 7, wide);
    WEPrintOptions narrow{Rect{0, 0, 500, int16_t(6 * cw('a'))}, 0};
    ASSERT_EQ(WENewPrintSession(&narrow, wide, &s), noErr);
    EXPECT_EQ(reinterpret_cast<WEPrintSession*>(HandlePtr(s))->pageLineTotal, 4);
    EXPECT_EQ(WECountPages(s), 1);
    EXPECT_EQ(linestarts(wide), own);
    WEDisposePrintSession(s);
    int32_t from = 0, to = 0;
    WEGetSelection(&from, &to, wide);
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 7);
    // A line taller than the page has a page of its own.
    const WEReference tall = make("a\rb\rc", 300);
    const RunStyle big = style(kCourier, 48);
    ASSERT_EQ(_WESetStyleRange(2, 3, weDoPointSize, &big, tall), noErr);
    ASSERT_EQ(WECalText(tall), noErr);
    WEPrintOptions small{Rect{0, 0, int16_t(2 * h + 2), 300}, 0};
    ASSERT_EQ(WENewPrintSession(&small, tall, &s), noErr);
    EXPECT_EQ(breaksof(s), (std::vector<int32_t>{0, 1, 2, 3}));
    WEDisposePrintSession(s);
    // The refusals.
    WEPrintOptions bad{Rect{0, 0, 0, 300}, 0};
    EXPECT_EQ(WENewPrintSession(&bad, we, &s), paramErr);
    bad = WEPrintOptions{Rect{0, 0, 100, 300}, 100};
    EXPECT_EQ(WENewPrintSession(&bad, we, &s), paramErr);
    EXPECT_EQ(WENewPrintSession(nullptr, we, &s), paramErr);
    EXPECT_EQ(s, nilhandle);
}

TEST_F(Print, APageIsDrawnAtTheTopOfItsDestinationInThePrintingPort) {
    const WEReference we = make("one\rtwo\rsix", 200);
    const int32_t h = WEGetHeight(0, 1, we);
    WEPrintOptions options{Rect{0, 0, int16_t(h), 200}, 0};
    WEPrintSessionRef s{};
    ASSERT_EQ(WENewPrintSession(&options, we, &s), noErr);
    ASSERT_EQ(WECountPages(s), 3);
    GWorldPtr world = 0;
    CGrafPtr saved = 0;
    GDHandle saveddev = 0;
    GetGWorld(&saved, &saveddev);
    const Rect bounds{0, 0, 60, 200};
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nilhandle, 0, 0), noErr);
    SetGWorld(world, 0);
    EraseRect(&bounds);
    const LongRect viewBefore = rec(we)->viewBounds, destBefore = rec(we)->destBounds;
    const GrafPtr portBefore = rec(we)->hostPort;
    // Page 1 ("two") drawn at (20, 0) of the world: ink only in that line's band.
    const Rect dest{20, 0, int16_t(20 + h), 200};
    ASSERT_EQ(WEPrintPage(1, world, &dest, s), noErr);
    const golden::Image image = golden::capture();
    bool inkinside = false, inkoutside = false;
    for (int32_t v = 0; v < 60; v++)
        for (int32_t x = 0; x < 200; x++) {
            const bool ink = image.rgb[size_t(v * 200 + x) * 3] < 128;
            if (ink && v >= 20 && v < 20 + h) inkinside = true;
            if (ink && (v < 20 || v >= 20 + h)) inkoutside = true;
        }
    EXPECT_TRUE(inkinside);
    EXPECT_FALSE(inkoutside);
    SetGWorld(saved, saveddev);
    DisposeGWorld(world);
    // The instance has its own view, destination and port back; bad pages and widths are refused.
    EXPECT_EQ(rec(we)->viewBounds.bottom, viewBefore.bottom);
    EXPECT_EQ(rec(we)->destBounds.top, destBefore.top);
    EXPECT_EQ(rec(we)->hostPort, portBefore);
    EXPECT_EQ(WEPrintPage(3, world, nullptr, s), paramErr);
    const Rect thin{0, 0, 10, 100};
    EXPECT_EQ(WEPrintPage(0, world, &thin, s), paramErr);
    WEDisposePrintSession(s);
}

}  // namespace
