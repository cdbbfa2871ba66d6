// The message box: what a put shows in its line and its status line, and when it is put up.
#include "runtime/dialogmenus/msgboxRT.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A display whose message box only remembers what it was given.
class BoxDisplay : public ToolboxBackend {
  public:
    int shown = 0;
    int caret = -2;
    std::string text, status;
    bool headless() const override { return false; }
    bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
    void showmessagewindow(bool show) override { shown += show ? 1 : 0; }
    void setmessagewindowtext(const std::string& t, int c) override { text = t, caret = c; }
    void setmessagewindowstatus(const std::string& t) override { status = t; }
};

void put(const std::string& s, int16_t status) {
    fred cell{};
    newfred(&cell, kFredOwner, kFredHandText, int32_t(s.size()));
    if (!s.empty()) std::memcpy(HandlePtr(cell.texthand), s.data(), s.size());
    drawmessage(&cell, status);
    disposfred(&cell);
}

// The line shows the text up to its first return, the status line at most 255 bytes of it; Find ""
// puts the caret between the quotes. Behind another program the box is put up only while palettes
// stay, but what it shows is set either way.
TEST(MessageBox, APutShowsItsFirstLineAndComesUpOnlyInFrontOrWithPalettesKept) {
    BoxDisplay display;
    ToolboxBackend* before = settoolboxbackend(&display);
    KeepState<int16_t> behind{mainglobals.appshell.inbackground};
    KeepState<int16_t> palettes{mainglobals.appshell.dontHidePalettes};
    mainglobals.appshell.inbackground = 0;
    put("one\rtwo", 0);
    EXPECT_EQ(display.text, "one");
    EXPECT_EQ(display.caret, -1);
    EXPECT_EQ(display.shown, 1);
    put("FIND \"\"", 0);
    EXPECT_EQ(display.caret, 6);
    put(std::string(300, 'x') + "\rmore", 1);
    EXPECT_EQ(display.status, std::string(255, 'x'));

    mainglobals.appshell.inbackground = 1;
    for (const int16_t kept : {0, 1}) {
        mainglobals.appshell.dontHidePalettes = kept;
        display.shown = 0;
        put(kept ? "kept" : "behind", 0);
        put("state", 1);
        showmes();
        EXPECT_EQ(display.text, kept ? "kept" : "behind");
        EXPECT_EQ(display.status, "state");
        EXPECT_EQ(display.shown, kept ? 3 : 0) << kept;
    }
    settoolboxbackend(before);
}

}  // namespace
