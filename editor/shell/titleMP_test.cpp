// Window titles and the modified marks and proxies of a project's windows.
#include "editor/shell/titleMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "editor/store/store_testkit.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Windows.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/types/layouts.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace pellamy {
namespace {

// Builds a title and returns it as a string. `noname` passes a null handle, while an empty name
// passes a handle of size 0, so both ways to the nameless text can be tested.
std::string titled(const std::string& name, int16_t kind, int16_t subkind, int32_t id, bool noname = false) {
    Handle h = noname ? Handle{} : NewHandle(Size(name.size()));
    if (!noname) std::memcpy(HandlePtr(h), name.data(), name.size());
    Str255 t;
    buildtitle(h, kind, subkind, id, t);
    // buildtitle only reads the handle, so disposing of it is left to this helper.
    if (h) DisposeHandle(h);
    return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}

struct EditorTitles : ::testing::Test {
    // The titles take their words from the editor's strings, so that start-up row runs before each
    // test. The span covers just the one row found by name.
    void SetUp() override { ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0); }
};

TEST_F(EditorTitles, KindWordNameInQuotesAndTheId) {
    // Kind 11 picks word 12 + 11 - 7 = 16.
    EXPECT_EQ(titled("Intro", kTitleScriptEditor, 11, 1001), "Script of card \"Intro\" ID = 1001");
    EXPECT_EQ(titled("Stack", kTitleProjectBrowser, 0, 0), "Project \"Stack\"");
    // The non-zero sub-kind chooses the background word, and the empty name takes the nameless
    // text.
    EXPECT_EQ(titled("", kTitleLayoutEditor, 1, 7), "Background \"Untitled\" ID = 7");
    EXPECT_EQ(titled("x", kTitleCardBrowser, 0, 0, true), "Cards of \"Untitled\"");
    // Kind 13 is the last one with a word: 46 + 13 - 7 = 52.
    EXPECT_EQ(titled("p", kTitlePropertyEditor, 13, 0), "Properties of menu item \"p\"");
    EXPECT_EQ(titled("q", kTitleScriptEditor, 6, 0), "\"q\"");  // no kind word for kind 6
    // A name of 255 bytes leaves no room for the closing quote or the id.
    const std::string t = titled(std::string(255, 'n'), kTitleMenuEditor, 0, 5);
    EXPECT_EQ(t.size(), 255u);
    // The kind word and the opening quote take their room first, so the end of the name is cut too
    // and the last byte is still a letter of it.
    EXPECT_EQ(t.back(), 'n');
}

TEST_F(EditorTitles, AnEllipsisTakesItsTwoByteFormUnderAJapaneseBar) {
    // Checked before the menu goes in: without it the one-byte ellipsis stays as it is.
    EXPECT_EQ(titled("Wait\xC9", kTitleProjectBrowser, 0, 0), "Project \"Wait\xC9\"");
    const uint8_t japanese[] = {6, 0x83, 0x77, 0x83, 0x8B, 0x83, 0x76};
    const MenuRef help = NewMenu(kHMHelpMenuID, japanese);
    InsertMenu(help, 0);
    // The same name now gives a title in which the one-byte form no longer occurs.
    EXPECT_EQ(titled("Wait\xC9", kTitleProjectBrowser, 0, 0).find('\xC9'), std::string::npos);
    // The menu leaves the bar before it is disposed of, so that later tests do not find it there.
    DeleteMenu(kHMHelpMenuID);
    DisposeMenu(help);
}

TEST_F(EditorTitles, MarksAndProxiesFollowOnlyTheirProject) {
    KeepState keep(editorglobals.shell);
    ProjectContext one{}, two{};
    const Rect b{50, 50, 200, 300};
    WindowRef w[3];
    // The first two windows share a project and the third has its own, so each check below has
    // both a window that must change and one that must not.
    ProjectContext* of[3] = {&one, &one, &two};
    for (int i = 0; i < 3; i++) {
        DeskEntry e;
        e.kind = int16_t(i == 0 ? kProjectBrowser : kCardBrowser);
        e.window = w[i] = NewHeadlessWindow(&b, 0, "W");
        e.project = of[i];
        ShowWindow(e.window);
        // addwind copies the entry, so the local one may go at the end of each turn.
        ASSERT_EQ(addwind(&e), 0);
    }
    // The second window is passed, yet the first must be marked too: the walk goes by project, not
    // by window.
    updatewindowmodifieds(w[1], 1);
    EXPECT_TRUE(IsWindowModified(w[0]));
    EXPECT_TRUE(IsWindowModified(w[1]));
    EXPECT_FALSE(IsWindowModified(w[2]));
    updatewindowproxies(w[0], "/tmp/new.tv45");
    EXPECT_EQ(GetWindowProxyPath(w[1]), "/tmp/new.tv45");
    EXPECT_EQ(GetWindowProxyPath(w[2]), "");
    // Only the second project is changed. updatemodifieds must therefore set the third window's
    // mark and also clear the ones set by hand above, since `one.changed` is still 0.
    two.changed = 1;
    updatemodifieds();
    EXPECT_FALSE(IsWindowModified(w[0]));
    EXPECT_TRUE(IsWindowModified(w[2]));
    // A window not in the list is left alone.
    const WindowRef other = NewHeadlessWindow(&b, 0, "Other");
    // getwind does not find this window, so the call returns before it walks the list.
    updatewindowmodifieds(other, 1);
    EXPECT_FALSE(IsWindowModified(other));
    DisposeWindow(other);
    for (WindowRef x : w) {
        // The entry goes before its window, so the list does not name a disposed window.
        dumpwind(x);
        DisposeWindow(x);
    }
    // appendchar stops at 255 bytes.
    Str255 s = {254};
    // The length goes from 254 to 255, which fills the string; the next character is refused.
    EXPECT_EQ(appendchar('a', s), 1);
    EXPECT_EQ(appendchar('b', s), 0);
    EXPECT_EQ(appendchar('c', nullptr), 0);
}

// Record 4 is a textured window, record 5 a standard one; the layout editor's window record says which
// one is open.
TEST_F(EditorTitles, AMetalWindowIsTheTexturedOneOpenInTheLayoutEditor) {
    using namespace tvproject;
    KeepState keep(editorglobals.shell, editorglobals.layout);
    ScratchFolder folder;
    Project p;
    // A record's position in this list is its id: the head is 0 and three library records fill 1
    // to 3, which puts the two window records at 4 and 5.
    p.records = {stored(headrecord()),
                 librecord(0, 1, {}),
                 librecord(0, 1, {}),
                 librecord(0, 1, {}),
                 stored(windrecord({}).set16(offsetof(WindObject, style), kStyleMetal)),
                 stored(windrecord({}))};
    ASSERT_EQ(writeproject(p, folder.vrefnum, folder.dirid, PName("m.tv")), 0);
    ProjectContext ctx;
    // The context starts as all zero bytes before openvir and openstar fill it in.
    std::memset(static_cast<void*>(&ctx), 0, sizeof ctx);
    ASSERT_EQ(openvir(&ctx), 0);
    ASSERT_EQ(openstar(folder.vrefnum, folder.dirid, PName("m.tv"), &ctx), 0);
    const Rect b{50, 50, 200, 300};
    DeskEntry e;
    e.kind = kLayoutEditor;
    e.window = NewHeadlessWindow(&b, 0, "L");
    e.project = &ctx;
    ASSERT_EQ(addwind(&e), 0);
    const WindowRef unlisted = NewHeadlessWindow(&b, 0, "U");
    editorglobals.layout.mirror.windrecord = 4;
    EXPECT_TRUE(IsMetalWindow(e.window));
    // An unlisted window answers false at the getwind test, before any record is read, even though
    // record 4 is textured.
    EXPECT_FALSE(IsMetalWindow(unlisted));
    // Only the record id changes; the same window now answers for the standard window object.
    editorglobals.layout.mirror.windrecord = 5;
    EXPECT_FALSE(IsMetalWindow(e.window));
    // The entry holds a bare pointer to `ctx`, so it is removed before the context is closed.
    dumpwind(e.window);
    DisposeWindow(e.window);
    DisposeWindow(unlisted);
    closevir(&ctx);
    closestar(&ctx);
}

}  // namespace
}  // namespace pellamy
