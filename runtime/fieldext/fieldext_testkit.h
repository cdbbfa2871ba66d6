// Helpers of the field text extensions' tests: an offscreen world as the current port, with the
// engine's test font, put back when it goes.
#pragma once
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/World_testkit.h"
#include "runtime/textengine/weRT_testkit.h"

#include <gtest/gtest.h>

namespace fieldexttest {

struct World : qdtest::World {
    World(int16_t width, int16_t height) : qdtest::World(32, width, height) {
        TextFont(wetest::kCourier);
        TextSize(12);
        const Rect all{0, 0, height, width};
        EraseRect(&all);
    }
};

// Whether the pixel is drawn (not white), and whether it is of the colour.
inline bool inked(int16_t h, int16_t v) {
    RGBColor c;
    GetCPixel(h, v, &c);
    return c.red != 0xFFFF || c.green != 0xFFFF || c.blue != 0xFFFF;
}

// One row of pixels from h0 to h1 inclusive: '#' drawn, '.' not.
inline std::string row(int16_t v, int16_t h0, int16_t h1) {
    std::string s;
    for (int16_t h = h0; h <= h1; h++) s += inked(h, v) ? '#' : '.';
    return s;
}

}  // namespace fieldexttest
