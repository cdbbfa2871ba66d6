// Forks and a project's resource fork, on a scratch folder: the read-only note of an open, opening by
// location, and the resource fork that opens and closes with a project.
#include "runtime/filesystem/forksRT.h"
#include "runtime/filesystem/filesystemown.h"

#include "platform/files/AppleDouble_testkit.h"
#include "platform/quickdraw/ProcessFonts_testkit.h"
#include "platform/quickdraw/QDText.h"
#include "platform/resources/ResourceFork_testkit.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "testing/project/projectbuilder.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A sidecar beside the file whose resource fork holds one 'STR ' resource 128 of the text.
void writesidecar(const std::string& path, const std::string& text) {
    appledoubletest::writeforksidecar(path, resforktest::fork({{FourCC("STR "), 128, text}}));
}

struct Forks : ::testing::Test {
    void SetUp() override {
        char tmpl[] = "/tmp/tvforksXXXXXX";
        dir = mkdtemp(tmpl);
        mainglobals.valuecore.resulttext = NewHandle(0);
    }
    void TearDown() override {
        DisposeHandle(mainglobals.valuecore.resulttext);
        mainglobals.valuecore.resulttext = nilhandle;
        std::system(("chmod -R u+w '" + dir + "'; rm -rf '" + dir + "'").c_str());
    }
    FSRef file(const std::string& name) {
        std::ofstream(dir + "/" + name) << "bytes";
        FSRef r{};
        EXPECT_EQ(FSPathMakeRef((dir + "/" + name).c_str(), &r, nullptr), noErr);
        return r;
    }
    std::string result() {
        Handle h = mainglobals.valuecore.resulttext;
        return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    }
    std::string dir;
};

TEST_F(Forks, AReadOnlyOpenLeavesItsNote) {
    const FSRef ref = file("a.txt");
    int16_t fork = 0;
    ASSERT_EQ(myFSOpenFork(&ref, fsRdWrPerm, &fork), noErr);
    EXPECT_EQ(result(), "");
    EXPECT_EQ(myFSCloseFork(fork), noErr);
    ASSERT_EQ(myFSOpenFork(&ref, fsRdPerm, &fork), noErr);
    const ConstStringPtr note = resultstr(34);
    EXPECT_EQ(result(), std::string(reinterpret_cast<const char*>(note + 1), note[0]));
    EXPECT_EQ(myFSCloseFork(fork), noErr);
    // Read-write by reference; a reference never made is the file error without a platform code.
    ASSERT_EQ(fsrefopenfile(&ref, &fork), 0);
    EXPECT_EQ(myFSCloseFork(fork), noErr);
    filesystemown().lastsyserr = 0;
    const FSRef none{};
    EXPECT_EQ(fsrefopenfile(&none, &fork), kErrNoSuchPath);
    EXPECT_EQ(filesystemown().lastsyserr, 0);
}

TEST_F(Forks, ResourceForksByLocation) {
    file("with");
    writesidecar(dir + "/with", "hello");
    file("without");
    int16_t vol = 0;
    int32_t folder = 0;
    ASSERT_EQ(FSFolderForPath(dir.c_str(), &vol, &folder), noErr);
    int16_t r = 0;
    ASSERT_EQ(fspopenresfile(vol, folder, reinterpret_cast<ConstStr255Param>("\x04with"), fsRdPerm, &r), 0);
    Handle h = Get1Resource(FourCC("STR "), 128);
    ASSERT_NE(h, nilhandle);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(h)), 5), "hello");
    DisposeHandle(h);
    CloseResFile(r);
    EXPECT_EQ(fspopenresfile(vol, folder, reinterpret_cast<ConstStr255Param>("\x07without"), fsRdPerm, &r),
              kErrNoSuchPath);
    EXPECT_EQ(filesystemown().lastsyserr, eofErr);
    EXPECT_EQ(fspopenresfile(vol, folder, reinterpret_cast<ConstStr255Param>("\x04gone"), fsRdPerm, &r),
              kErrNoSuchPath);
    EXPECT_EQ(filesystemown().lastsyserr, fnfErr);
}

TEST_F(Forks, AProjectsResourceForkOpensAndClosesWithIt) {
    const int16_t before = countresfiles();
    ProjectContext ctx{};
    ctx.fsref = file("Plain");
    // A project without a resource fork keeps the number 0.
    EXPECT_EQ(doresources(&ctx, 1), 0);
    EXPECT_EQ(ctx.resref, 0);
    ctx.fsref = file("Forked");
    writesidecar(dir + "/Forked", "x");
    EXPECT_EQ(doresources(&ctx, 1), 0);
    ASSERT_NE(ctx.resref, 0);
    EXPECT_EQ(countresfiles(), before + 1);
    EXPECT_TRUE(canclosefile(before));
    // A second open only makes it current again.
    const int16_t first = ctx.resref;
    ResFileRefNum other = 0;
    ASSERT_EQ(FSOpenResourceFile(&ctx.fsref, fsRdPerm, &other), noErr);
    EXPECT_EQ(doresources(&ctx, 1), 0);
    EXPECT_EQ(ctx.resref, first);
    EXPECT_EQ(CurResFile(), first);
    CloseResFile(other);
    EXPECT_EQ(doresources(&ctx, 0), 0);
    EXPECT_EQ(ctx.resref, 0);
    EXPECT_EQ(countresfiles(), before);
    EXPECT_FALSE(canclosefile(before));
    // A locked file's fork opens for reading; an application keeps its fork as it is.
    ASSERT_EQ(FSSetLocked(&ctx.fsref, true), noErr);
    EXPECT_EQ(doresources(&ctx, 1), 0);
    EXPECT_NE(ctx.resref, 0);
    EXPECT_EQ(doresources(&ctx, 0), 0);
    ctx.appfile = 1;
    EXPECT_EQ(doresources(&ctx, 1), 0);
    EXPECT_EQ(ctx.resref, 0);
}

// The TrueType fonts of a project's resource fork are listed in the Font menu and drawn while the fork
// is open, and gone again when it is closed.
TEST_F(Forks, AProjectsFontsAreThereWhileItsForkIsOpen) {
    const std::vector<uint8_t> font = processfontstest::renamedfont();
    if (font.empty()) GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    KeepState keep(mainglobals.dialogmenus.fontmenu);
    const MenuRef menu = NewMenu(kFontMenuID, reinterpret_cast<ConstStr255Param>("\x00"));
    mainglobals.dialogmenus.fontmenu = menu;
    AppendFontMenu(menu);
    const std::string family = processfontstest::kFamily;
    auto listed = [&] {
        for (int16_t i = 1, n = CountMenuItems(menu); i <= n; i++) {
            Str255 t{};
            GetMenuItemText(menu, i, t);
            if (std::string(reinterpret_cast<const char*>(t + 1), t[0]) == family) return true;
        }
        return false;
    };
    Str255 name{};
    name[0] = uint8_t(family.size());
    std::memcpy(name + 1, family.data(), family.size());
    ProjectContext ctx{};
    ctx.fsref = file("Fonts");
    appledoubletest::writeforksidecar(
        dir + "/Fonts", resforktest::fork({{FourCC("sfnt"), 128, std::string(font.begin(), font.end())}}));
    EXPECT_FALSE(listed());
    ASSERT_EQ(doresources(&ctx, 1), 0);
    ASSERT_NE(ctx.resref, 0);
    EXPECT_TRUE(listed());
    int16_t id = 0;
    GetFNum(name, &id);
    ASSERT_NE(id, 0);
    // Monospaced in the project's font; the proportional fallback's i is narrower than its M.
    EXPECT_EQ(CharWidthIn('i', id, 12, 0), CharWidthIn('M', id, 12, 0));
    EXPECT_EQ(doresources(&ctx, 0), 0);
    EXPECT_EQ(ctx.resref, 0);
    EXPECT_FALSE(listed());
    EXPECT_LT(CharWidthIn('i', id, 12, 0), CharWidthIn('M', id, 12, 0));
    DisposeMenu(menu);
}

// Opening a project's fork makes the live controls of its open windows anew (they are dropped, and
// the next draw builds them in the fonts there are now); another project's windows keep theirs, and a
// project without a fork redraws nothing.
TEST_F(Forks, OpeningTheForkDropsTheLiveControlsOfTheProjectsWindows) {
    KeepState keep(mainglobals.appshell.windtable, mainglobals.appshell.windcount,
                   mainglobals.appshell.currwind);
    mainglobals.appshell.windtable = NewHandle(0);
    mainglobals.appshell.windcount = 0;
    const Rect wb{0, 0, 200, 200};
    const WindowRef window = NewHeadlessWindow(&wb, 114, "forks");
    ASSERT_TRUE(window);
    const Rect r{10, 10, 30, 90};
    ProjectContext plain{}, forked{};
    plain.fsref = file("Plain");
    forked.fsref = file("Forked");
    writesidecar(dir + "/Forked", "x");
    // One window of each project (not shown: nothing is drawn), each with a live push button.
    auto withbutton = [&](ProjectContext* project) {
        SpotRecord spot{};
        setspotkind(&spot, spotbutton);
        setspottype(&spot, buttonpush);
        setspotflags(&spot, spotflagversion4);
        setspotbounds(&spot, r);
        poke32(&spot, spotcontroloff,
               int32_t(NewControl(window, &r, "Go", true, 0, 0, 1, kControlPushButtonProc, 0)));
        WindRecord w{};
        w.path = project;
        w.cardspots = NewHandle(0);
        PtrAndHand(&spot, w.cardspots, Size(sizeof spot));
        addwind(&w);
        return w.cardspots;
    };
    const Handle plainspots = withbutton(&plain), forkedspots = withbutton(&forked);
    auto live = [](Handle spots) { return peek32(HandlePtr(spots), spotcontroloff) != 0; };
    EXPECT_EQ(doresources(&plain, 1), 0);
    EXPECT_TRUE(live(plainspots));
    EXPECT_TRUE(live(forkedspots));
    ASSERT_EQ(doresources(&forked, 1), 0);
    ASSERT_NE(forked.resref, 0);
    EXPECT_FALSE(live(forkedspots));
    EXPECT_TRUE(live(plainspots));
    EXPECT_EQ(doresources(&forked, 0), 0);
    DisposeWindow(window);
    for (Handle h : {plainspots, forkedspots}) DisposeHandle(h);
    DisposeHandle(mainglobals.appshell.windtable);
}

// Through the record store: with openResourceForks set, opening a project opens its resource fork and
// closing it closes the fork.
TEST_F(Forks, TheStoreOpensTheForkWithTheProject) {
    KeepState keep(mainglobals.hooks.store, mainglobals.recordstore.openresourceforks);
    ASSERT_EQ(startupkit::install({"storehooks"}), 0);
    int16_t vol = 0;
    int32_t folder = 0;
    ASSERT_EQ(FSFolderForPath(dir.c_str(), &vol, &folder), noErr);
    const tvproject::Project p = tvproject::makeproject(tvproject::Shape{});
    ASSERT_EQ(tvproject::writeproject(p, vol, folder,
                                      reinterpret_cast<ConstStr255Param>("\x04"
                                                                         "Proj")),
              0);
    writesidecar(dir + "/Proj", "x");
    const int16_t before = countresfiles();
    for (int16_t setting : {0, 1}) {
        mainglobals.recordstore.openresourceforks = setting;
        ProjectContext* ctx = newprojectcontext();
        ASSERT_EQ(openvir(vol, folder,
                          reinterpret_cast<ConstStr255Param>("\x04"
                                                             "Proj"),
                          ctx),
                  0);
        EXPECT_EQ(ctx->resref != 0, setting != 0);
        EXPECT_EQ(countresfiles(), before + setting);
        ASSERT_EQ(closevir(ctx), 0);
        EXPECT_EQ(countresfiles(), before);
    }
}

}  // namespace
