// Scripts, user properties and the project and menu info dialogs from the project browser, on the
// browsers' fixture project with one menu added (record 14, id 7, in rack 13).
#include "editor/browsers/projMP_info.h"

#include "editor/browsers/browsers_testkit.h"
#include "editor/browsers/fourMP_uprop.h"
#include "editor/browsers/projMP_open.h"
#include "editor/shell/dialogMP_items_testkit.h"
#include "editor/shell/windowsMP.h"
#include "platform/toolbox/Windows.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/recordstore/starRT.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

struct Info : BrowserFixture {
    std::unique_ptr<ProjectContext> menus;
    static inline int32_t scripts = 0;
    static inline EditorTarget lasttarget{};
    void SetUp() override {
        BrowserFixture::SetUp();
        using namespace tvproject;
        Project p = sample();
        p.records[2] = librecord(1, 8, {{1, 13}});
        p.records.push_back(rackrecord({{14, 7, namekey("Edit"), 0}}));
        Record m = menurecord();
        m.blocks[18] = bytes("Edit");
        p.records.push_back(stored(m));
        ASSERT_EQ(writeproject(p, folder.vrefnum, folder.dirid, PName("m.tv")), 0);
        menus = open("m.tv");
        browseproject(menus.get());
        scripts = 0;
        editorglobals.hooks.windows.runscript = [](int16_t message, intptr_t parameter, WindowRef) {
            if (message == kMsgOpen) {
                scripts++;
                lasttarget = *static_cast<const EditorTarget*>(
                    reinterpret_cast<const BrowserOpenRequest*>(parameter)->request);
            }
            return int32_t(0);
        };
        editorglobals.hooks.editors.dlogprop = [](Handle, EditorTarget*) { return int16_t(0); };
    }
    void TearDown() override {
        closevir(menus.get());
        pellamy::closestar(menus.get());
        BrowserFixture::TearDown();
    }
    int32_t head32(size_t off) {
        Handle h{};
        EXPECT_EQ(getvir(menus.get(), 0, &h), 0);
        const int32_t v = peek32(HandlePtr(h), off);
        EXPECT_EQ(putvir(menus.get(), 0), 0);
        return v;
    }
    // The entry of a headless window of the kind on the menus project, with `size` cleared bytes of
    // private data; not listed yet.
    DeskEntry windowentry(int16_t kind, const char* title, Size size) {
        DeskEntry e{};
        e.kind = kind;
        const Rect bounds{40, 40, 200, 300};
        e.window = NewHeadlessWindow(&bounds, 0, title);
        e.project = menus.get();
        e.privatedata = myNewHandleClear(size);
        return e;
    }
};

TEST_F(Info, ThePasswordAndTheIndexBoxesReachTheProject) {
    editorglobals.hooks.store.askpassword = [](std::string* typed) {
        *typed = "a password much longer than twenty-nine letters";
        return int16_t(1);
    };
    {
        DialogLines lines("6\n25\n26\n1\n");
        infofile();
        EXPECT_NE(lines.written().find("\"1\""), std::string::npos);  // one window... and one menu
    }
    Str255 cut;
    cut[0] = 29;
    std::memcpy(cut + 1, "a password much longer than twenty-nine letters", 29);
    uint32_t key = 0;
    getkey(cut, &key);
    EXPECT_EQ(uint32_t(head32(offsetof(HeadObject, passwordkey))), key);
    EXPECT_EQ(menus->store.head.flags & (kStarDontIndexFields | kStarDontIndexScripts),
              kStarDontIndexFields | kStarDontIndexScripts);

    editorglobals.hooks.store.askpassword = [](std::string* typed) {
        typed->clear();
        return int16_t(1);
    };
    DialogLines lines("6\n25\n26\n1\n");
    infofile();
    EXPECT_EQ(head32(offsetof(HeadObject, passwordkey)), 0);
    EXPECT_EQ(menus->store.head.flags & (kStarDontIndexFields | kStarDontIndexScripts), 0u);
}

TEST_F(Info, SizesAreWholeKilobytesAndCancelWritesNothing) {
    const uint32_t flags = menus->store.head.flags;
    const uint32_t size = (menus->store.head.storesize + 1023) / 1024;
    DialogLines lines("25\n2\n");
    infofile();
    EXPECT_NE(lines.written().find(": " + std::to_string(size) + " K, "), std::string::npos);
    EXPECT_EQ(menus->store.head.flags, flags);
}

TEST_F(Info, TheScriptButtonOpensTheProjectsScriptOnce) {
    DialogLines lines("5\n");
    infofile();
    EXPECT_EQ(scripts, 1);
    EXPECT_EQ(lasttarget.kind, kObjectProject);
}

TEST_F(Info, RenamingAMenuRetitlesItsOpenEditorAndDisablesIt) {
    DeskEntry e = windowentry(kMenuEditor, "Menu", 16);
    poke32(HandlePtr(e.privatedata), kBrowserWindowIdOffset, 14);
    ASSERT_EQ(addwind(&e), 0);
    switchsee(kListMenus);
    DialogLines lines("6\ntype Tools\n1\n");
    EXPECT_EQ(lowmenu(0), 0);
    EXPECT_NE(WindowTitle(e.window).find("Tools"), std::string::npos);
    BookEntry b{};
    ASSERT_EQ(getbook(0, &b), 0);
    EXPECT_EQ(uint32_t(b.namekey), uint32_t(tvproject::namekey("Tools")));
    Handle m{};
    ASSERT_EQ(getvir(menus.get(), 14, &m), 0);
    EXPECT_EQ(peek32(HandlePtr(m), offsetof(MenuObject, flags)), 1);
    ASSERT_EQ(putvir(menus.get(), 14), 0);
    DisposeWindow(e.window);
    DisposeHandle(e.privatedata);
}

TEST_F(Info, AMenuByRecordIdLeavesUpdatesOnWithoutZoomRects) {
    editorglobals.shell.prefs.usezoomrects = 0;
    babymenu(99, 1);  // no such menu
    EXPECT_EQ(editorglobals.shell.screenlock, 0);
    babymenu(14, 1);
    EXPECT_EQ(editorglobals.shell.screenlock, 0);
    EXPECT_EQ(scripts, 1);
    EXPECT_EQ(lasttarget.kind, kObjectMenu);
    EXPECT_EQ(lasttarget.secondid, -2);
    EXPECT_EQ(lasttarget.thirdid, 7);
}

TEST_F(Info, AnOpenScriptWindowComesForwardAndOtherWindowsNeedTheBrowser) {
    DeskEntry e = windowentry(kScriptEditor, "Script", 32);
    poke16(HandlePtr(e.privatedata), kScriptKindOffset, kObjectWindow);
    poke32(HandlePtr(e.privatedata), kScriptIdOffset, kWindA);
    ASSERT_EQ(addwind(&e), 0);
    EXPECT_EQ(codewind(0), 0);
    EXPECT_EQ(scripts, 0);
    EXPECT_EQ(codewind(1), 0);  // window B has none open
    EXPECT_EQ(scripts, 1);
    EXPECT_EQ(codewindcrutch(0, menus.get()), 1);  // no project browser in the window list
    DisposeWindow(e.window);
    DisposeHandle(e.privatedata);
}

}  // namespace
}  // namespace pellamy
