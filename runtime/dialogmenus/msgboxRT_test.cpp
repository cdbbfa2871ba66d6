// The message box: what a put shows in its line and its status line, and when it is put up.
#include "runtime/dialogmenus/msgboxRT.h"

#include "platform/toolbox/LayerState.h"
#include "platform/toolbox/MessageWindow.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// A file dropped on the box gives its colon path (a folder's with its final ":", a package's
// without), its POSIX path with the Option key; a path that names nothing here is refused. The box's
// window takes only drags of one file, and asks the handler the player installs.
TEST(MessageBox, ADroppedFileGivesItsColonPathOrWithOptionItsPosixPath) {
    char tmpl[] = "/tmp/tvboxdropXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string file = dir + "/notes.txt", folder = dir + "/Letters", package = dir + "/Tool.app";
    std::fclose(std::fopen(file.c_str(), "w"));
    mkdir(folder.c_str(), 0777);
    mkdir(package.c_str(), 0777);
    const std::string hfsdir = posixtohfsutf8(dir + "/");
    ASSERT_EQ(hfsdir.back(), ':');
    struct Case {
        std::string path;
        bool option;
        bool taken;
        std::string text;
    } cases[] = {
        {file, false, true, hfsdir + "notes.txt"},   {folder, false, true, hfsdir + "Letters:"},
        {package, false, true, hfsdir + "Tool.app"}, {file, true, true, file},
        {dir + "/gone.txt", false, false, ""},       {"", false, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path + (k.option ? " with Option" : ""));
        std::string text;
        EXPECT_EQ(boxdroptext(k.path, k.option, &text), k.taken);
        if (k.taken) {
            EXPECT_EQ(text, k.text);
        }
    }
    KeepState keep(plattoolbox.messagedrop);
    std::string text;
    SetMessageWindowDropHandler(nullptr);
    EXPECT_FALSE(MessageWindowDropText(file, false, &text));
    SetMessageWindowDropHandler(boxdroptext);
    EXPECT_TRUE(MessageWindowDropText(folder, false, &text));
    EXPECT_EQ(text, hfsdir + "Letters:");
    std::filesystem::remove_all(dir);
}

}  // namespace
