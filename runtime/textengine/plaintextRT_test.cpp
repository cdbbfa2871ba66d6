// The least text engine: lines broken at returns and word breaks within the destination, no wrapping
// when told, alignment, drawing clipped to the destination and the region, and held-back redraws.
#include "runtime/textengine/plaintextRT.h"

#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct World {
    GWorldPtr world = 0;
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;
    World() {
        GetGWorld(&savedport, &saveddevice);
        const Rect r{0, 0, 120, 200};
        NewGWorld(&world, 32, &r, nilhandle, 0, 0);
        SetGWorld(world, 0);
        EraseRect(&r);
    }
    ~World() {
        SetGWorld(savedport, saveddevice);
        DisposeGWorld(world);
    }
    bool ink(int16_t h, int16_t v) const {
        RGBColor c;
        GetCPixel(h, v, &c);
        return c.red != 0xFFFF;
    }
    // The bands of rows with ink (the drawn lines), and the columns ink reaches.
    int lines(int16_t* left = nullptr, int16_t* right = nullptr) const {
        int n = 0;
        bool prev = false;
        int16_t l = 200, r = -1;
        for (int16_t v = 0; v < 120; v++) {
            bool any = false;
            for (int16_t h = 0; h < 200; h++)
                if (ink(h, v)) {
                    any = true;
                    l = std::min(l, h);
                    r = std::max(r, h);
                }
            n += any && !prev;
            prev = any;
        }
        if (left) *left = l;
        if (right) *right = r;
        return n;
    }
};

WEReference instance(const std::string& text, LongRect dest) {
    TextEngineSeam& te = plaintextengine();
    WEReference we = 0;
    te.WENew(&dest, &dest, 0, &we);
    te.WEInsert(text.data(), int32_t(text.size()), we);
    return we;
}

TEST(PlainText, LinesBreakAtReturnsAndWordsWithinTheDestination) {
    struct Case {
        std::string text;
        bool dontwrap;
        int lines;
    };
    const Case cases[] = {
        {"", false, 0},
        {"short", false, 1},
        {"one\rtwo\rthree", false, 3},
        {"words that do not fit in one line of the box", false, 3},
        {"words that do not fit in one line of the box", true, 1},
        {"averyveryverylongwordwithoutbreaks", false, 2},
    };
    TextEngineSeam& te = plaintextengine();
    for (const Case& c : cases) {
        World w;
        WEReference we = instance(c.text, LongRect{10, 10, 110, 130});
        te.SetDontWrapFlag(we, c.dontwrap);
        te.WESetPort(w.world, we);
        te.WEUpdate(nilhandle, we);
        int16_t left, right;
        EXPECT_EQ(w.lines(&left, &right), c.lines) << c.text;
        if (c.lines) {
            EXPECT_GE(left, 10) << c.text;
            EXPECT_LT(right, 130) << c.text;  // clipped to the destination even when not wrapped
        }
        te.WEDispose(we);
    }
}

TEST(PlainText, AlignmentRegionsAndHeldBackRedraws) {
    TextEngineSeam& te = plaintextengine();
    int16_t lefts[3];
    int i = 0;
    for (int8_t align : {0, 1, -1}) {
        World w;
        WEReference we = instance("mid", LongRect{10, 10, 40, 190});
        te.WESetAlignment(align, we);
        te.WESetPort(w.world, we);
        te.WEUpdate(nilhandle, we);
        w.lines(&lefts[i++]);
        te.WEDispose(we);
    }
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
    // Only within the region; nothing at all while redrawing is held back.
    World w;
    WEReference we = instance("one\rtwo\rthree", LongRect{10, 10, 110, 130});
    te.WESetPort(w.world, we);
    RgnHandle rgn = NewRgn();
    SetRectRgn(rgn, 0, 0, 200, 25);
    te.WEUpdate(rgn, we);
    EXPECT_EQ(w.lines(), 1);
    const Rect all{0, 0, 120, 200};
    EraseRect(&all);
    te.WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    te.WEUpdate(nilhandle, we);
    EXPECT_EQ(w.lines(), 0);
    DisposeRgn(rgn);
    te.WEDispose(we);
}

}  // namespace
