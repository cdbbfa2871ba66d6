/*
 * Tests editing a window's user properties from the project browser, with stub editors standing
 * where the real one would run. One stub cancels; the other adds a property and keeps the request
 * it was given. The tests then read the window records back through the cache to see whether a
 * list was stored and the record marked as changed. The last test goes through a browser's stored
 * state and not the current working copy.
 */
#include "editor/browsers/fourMP_uprop.h"

#include "editor/browsers/browsers_testkit.h"
#include "editor/shell/windowsMP.h"
#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

int16_t cancelled(const EditorObjectRequest&, Handle) {
    return 0;
}
// Adds the property "colour" = "red" and reports the change; remembers the request.
EditorObjectRequest lastrequest;
// The nonzero result is what makes upropwind copy the list back into the record.
int16_t addcolour(const EditorObjectRequest& request, Handle list) {
    lastrequest = request;
    appendcolour(list);
    return 1;
}

struct WindowProps : BrowserFixture {
    // Looks the record up in the project's cache table; -1 means it has no entry there.
    int16_t state(ProjectContext* ctx, int32_t id) {
        const auto* v = reinterpret_cast<const EditorVirEntry*>(HandlePtr(ctx->vircache));
        for (int32_t k = 0; k < ctx->vircount; k++)
            if (v[k].id == id) return v[k].state;
        return -1;
    }
    Size propsize(ProjectContext* ctx, int32_t wind) {
        Handle w{};
        EXPECT_EQ(getvir(ctx, wind, &w), 0);
        Handle props = peekhandle(HandlePtr(w), offsetof(WindObject, userprops));
        // -1 stands for no list at all, which differs from 0, an empty list.
        Size n = ishandlevalid(props) ? GetHandleSize(props) : -1;
        // Balances getvir, so the check leaves no hold on the record.
        EXPECT_EQ(putvir(ctx, wind), 0);
        return n;
    }
};

TEST_F(WindowProps, CancelChangesNothingAndAChangeIsStored) {
    browseproject(project.get());
    EXPECT_EQ(upropwind(0, cancelled), 0);
    EXPECT_EQ(propsize(project.get(), kWindA), -1);
    // A cancelled edit must not cause the record to be written again.
    EXPECT_EQ(state(project.get(), kWindA), kVirStored);
    EXPECT_EQ(upropwind(0, addcolour), 0);
    EXPECT_EQ(lastrequest.kind, kObjectWindow);
    EXPECT_EQ(lastrequest.id, 1);
    EXPECT_EQ(propsize(project.get(), kWindA), Size(sizeof(UserPropEntry)));
    EXPECT_EQ(state(project.get(), kWindA), kVirChanged);
    // The edit of row 0 must leave the other window alone.
    EXPECT_EQ(propsize(project.get(), kWindB), -1);
}

// The user-property editor zooms from the window's row: its rectangle spans the browser's port to 15
// pixels before its right edge, in global coordinates.
TEST_F(WindowProps, TheEditorZoomsFromTheWholeRow) {
    browseproject(project.get());
    const Rect bounds{60, 60, 200, 300};
    // The port is 240 wide and its corner lies at 60, 60, so local and global coordinates differ
    // and a missing conversion would show.
    editorglobals.browsers.four.window = NewHeadlessWindow(&bounds, 0, "Project");
    EXPECT_EQ(upropwind(1, addcolour), 0);
    EXPECT_EQ(lastrequest.zoomfrom.left, 60 + 44);
    EXPECT_EQ(lastrequest.zoomfrom.right, 60 + 240 - 15);
    // Row 1 with top row 0: 60 + 58 + 16 gives 134, and the bottom is 150.
    EXPECT_EQ(lastrequest.zoomfrom.top, 60 + 58 + 16);
    EXPECT_EQ(lastrequest.zoomfrom.bottom, 60 + 74 + 16);
    DisposeWindow(editorglobals.browsers.four.window);
}

TEST_F(WindowProps, TheCrutchUsesTheGivenProjectsBrowser) {
    ASSERT_EQ(tvproject::writeproject(sample(), folder.vrefnum, folder.dirid, PName("q.tv")), 0);
    auto other = open("q.tv");  // a second project, without a browser
    EXPECT_EQ(upropwindcrutch(1, other.get(), addcolour), 1);
    EXPECT_EQ(upropwindcrutch(1, project.get(), addcolour), 1);  // no browser open yet

    browseproject(project.get());
    DeskEntry entry;
    entry.kind = kProjectBrowser;
    entry.window = 0x9001;
    entry.project = project.get();
    entry.privatedata = myNewHandle(Size(sizeof(ProjectBrowserData)));
    // The entry holds its own copy of the browser's state, which is what upropwindcrutch loads.
    std::memcpy(HandlePtr(entry.privatedata), &editorglobals.browsers.four, sizeof(ProjectBrowserData));
    // With the working copy emptied, the next call can succeed only by loading the entry's state.
    editorglobals.browsers.four = ProjectBrowserData{};  // another window's copy is current
    ASSERT_EQ(addwind(&entry), 0);
    EXPECT_EQ(upropwindcrutch(1, project.get(), addcolour), 0);
    EXPECT_EQ(lastrequest.id, 2);
    EXPECT_EQ(propsize(project.get(), kWindB), Size(sizeof(UserPropEntry)));
    // The emptied copy is current again, so the borrowed state did not stay behind.
    EXPECT_EQ(editorglobals.browsers.four.project, nullptr);
    // An open browser of one project must not serve another.
    EXPECT_EQ(upropwindcrutch(1, other.get(), addcolour), 1);
    dumpwind(entry.window);
    DisposeHandle(entry.privatedata);
    closevir(other.get());
    pellamy::closestar(other.get());
}

}  // namespace
}  // namespace pellamy
