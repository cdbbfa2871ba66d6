// The script window opened the browsers' way, over a project's record cache: the record that holds the
// script is held while the window is open, marked changed by an edit and released on close; a second
// open of the same object brings the open window forward.
#include "editor/browsers/browsers_testkit.h"
#include "editor/browsers/projMP_open.h"
#include "runtime/core/installs.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/wescript/wescriptMP.h"
#include "testing/handles/handles.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

struct OpenFromBrowser : BrowserFixture {
    startupkit::DrawingHooks drawing;
    void SetUp() override {
        BrowserFixture::SetUp();
        runinstalls(std::span(findstartupinstall("textengineseam"), 1));
        editorglobals.script.prefsread = 1;
    }
    void TearDown() override {
        clearwindlist();
        BrowserFixture::TearDown();
    }
};

TEST_F(OpenFromBrowser, HoldsTheRecordWhileOpenAndBringsItForwardOnASecondOpen) {
    ScriptTail tail = defaulttail();
    std::string bytes = "on a\r";
    bytes.append(reinterpret_cast<const char*>(&tail), sizeof tail);
    Handle script = tvhandles::hand(bytes);
    EditorTarget target{};
    target.kind = kObjectWindow;
    target.firstid = kWindA;
    target.script = script;
    BrowserOpenRequest open{project.get(), &target};
    ASSERT_EQ(runscript(kMsgOpen, reinterpret_cast<intptr_t>(&open), 0), 0);
    EXPECT_EQ(editorglobals.shell.windcount, 1);
    EXPECT_EQ(runscript(kMsgOpen, reinterpret_cast<intptr_t>(&open), 0), 0);
    EXPECT_EQ(editorglobals.shell.windcount, 1);  // the same object: the open window came forward
    DeskEntry e;
    ASSERT_EQ(windat(0, &e), 1);
    runscript(kMsgKey, 'x', e.window);
    runscript(kMsgClose, 0, e.window);
    EXPECT_EQ(editorglobals.shell.windcount, 0);
    EXPECT_EQ(tvhandles::text(script).substr(0, 6), "xon a\r");
    // Held once by the window and released on close: the record can be held and released again.
    Handle obj{};
    EXPECT_EQ(getvir(project.get(), kWindA, &obj), 0);
    EXPECT_EQ(putvir(project.get(), kWindA), 0);
    DisposeHandle(script);
}

}  // namespace
}  // namespace pellamy
