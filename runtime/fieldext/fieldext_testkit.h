// Helpers of the field text extensions' tests: an offscreen world as the current port, with the
// engine's test font, put back when it goes; a file of the test's own opened as a fork.
#pragma once
#include "platform/files/Files.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/World_testkit.h"
#include "runtime/textengine/weRT_testkit.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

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

// A new file in /tmp holding the bytes, opened as a fork with the permission (`opened` when all of
// that worked); the fork is closed and the file removed when it goes.
struct TempFork {
    char path[32] = "/tmp/tvfieldforkXXXXXX";
    FSRef ref{};
    int16_t refnum = 0;
    bool opened = false;
    TempFork(const std::string& bytes, int8_t permission) {
        const int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        if (fd < 0) return;
        const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        EXPECT_TRUE(written);
        close(fd);
        Boolean folder = false;
        EXPECT_EQ(FSPathMakeRef(path, &ref, &folder), noErr);
        EXPECT_EQ(FSOpenFork(&ref, permission, &refnum), noErr);
        opened = written && refnum != 0;
    }
    ~TempFork() {
        if (refnum) FSCloseFork(refnum);
        unlink(path);
    }
};

}  // namespace fieldexttest
