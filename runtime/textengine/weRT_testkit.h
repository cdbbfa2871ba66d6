// Helpers for the styled-text engine's tests: a fixture that gives the current port a known font and
// the drawing's start-up rows and puts them back, instances made from a text at a width, and the line
// table read out.
#pragma once
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/text/ScriptManager.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/textengine/weRT.h"
#include "testing/handles/handles.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wetest {

inline constexpr int16_t kCourier = 22;   // Liberation Mono: every character as wide as every other
inline constexpr int16_t kMonaco = 4;     // DejaVu Sans Mono
inline constexpr int16_t kOsaka = 16384;  // the first Japanese font

// A fake that stands behind a seam while it lives: once made it is what the seam points at, and the
// seam is put back when it goes. A fixture holds one as a member in place of the fake itself.
template <class Fake, class Seam> struct Standin : Fake {
    KeepState<Seam*> keep;
    explicit Standin(Seam*& seam) : keep(seam) { seam = this; }
    using Fake::operator=;  // a fresh fake's state, still behind the seam
};

// A new instance `height` by `width` pixels given the text's handle, not yet laid out; it joins `made`,
// the instances the test disposes of.
inline WEReference newinstance(Handle text, int32_t height, int32_t width, std::vector<WEReference>* made) {
    const LongRect dest{0, 0, height, width}, view = dest;
    WEReference we = 0;
    EXPECT_EQ(WENew(&dest, &view, 0, &we), noErr);
    made->push_back(we);
    EXPECT_EQ(WEUseText(text, we), noErr);
    return we;
}

struct EngineFixture : ::testing::Test {
    startupkit::DrawingHooks drawing;
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    std::vector<WEReference> made;
    void SetUp() override {
        setfatalhook(throwingfatalhook);
        GrafPtr port;
        GetPort(&port);
        GetPortTextStyle(port, &font, &size, &face);
        TextFont(kCourier);
        TextSize(12);
        TextFace(0);
    }
    void TearDown() override {
        for (WEReference we : made) WEDispose(we);
        TextFont(font);
        TextSize(size);
        TextFace(face);
        SetSystemScript(smRoman);
    }
    // An instance whose destination is `width` pixels wide, holding the text, laid out.
    WEReference make(const std::string& text, int32_t width = 1000) {
        const WEReference we = newinstance(tvhandles::hand(text), 2000, width, &made);
        EXPECT_EQ(WECalText(we), noErr);
        return we;
    }
    WERec* rec(WEReference we) { return _WERecOf(we); }
};

// The width of a character of a font at a size.
inline int32_t cw(uint8_t c, int16_t font = kCourier, int16_t size = 12) {
    return CharWidthIn(c, font, size, 0);
}

inline std::vector<int32_t> linestarts(WEReference we) {
    std::vector<int32_t> out;
    const WERec* r = _WERecOf(we);
    for (int32_t i = 0; i <= r->lineTotal; i++) out.push_back(_WELine(r, i)->lineStart);
    return out;
}

// The instance's text as bytes.
inline std::string text(WEReference we) {
    Handle h = WEGetText(we);
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(WEGetTextLength(we)));
}

// One attribute of the character at the offset, by its four-letter tag; the test fails when the
// instance does not give it.
template <typename T> T attr(WEReference we, int32_t offset, const char (&tag)[5]) {
    T v{};
    EXPECT_EQ(WEGetOneAttribute(offset, FourCC(tag), &v, int32_t(sizeof v), we), noErr) << tag;
    return v;
}

inline RunStyle style(int16_t font, int16_t size, uint8_t face = 0) {
    RunStyle s{};
    s.fontFamily = font;
    s.pointSize = size;
    s.faceBits = face;
    return s;
}

// A 32-bit offscreen world of the size, current (in 12-point Courier) for the life of the value; the
// world that was current comes back after it.
struct World {
    GWorldPtr world = 0;
    CGrafPtr saved = 0;
    GDHandle saveddev = 0;
    World(int16_t width, int16_t height) {
        GetGWorld(&saved, &saveddev);
        Rect r{0, 0, height, width};
        EXPECT_EQ(NewGWorld(&world, 32, &r, nilhandle, 0, 0), noErr);
        SetGWorld(world, 0);
        TextFont(kCourier);
        TextSize(12);
    }
    ~World() {
        SetGWorld(saved, saveddev);
        DisposeGWorld(world);
    }
};

}  // namespace wetest
