// The editor's start-up table: every row runs and succeeds, rows are found by name, and the resources
// row gives the editor's texts and its password dialog.
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/shell/alertMP_store.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/startMP.h"
#include "editor/pellamy/startupMP.h"
#include "runtime/player/startupRT.h"
#include "platform/resources/LayerState.h"
#include "runtime/core/mainglobals.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pellamy {
namespace {

TEST(EditorStartup, EveryRowIsNamedOnceAndSucceeds) {
    std::set<std::string> names;
    for (const StartupInstall& row : startupinstalls()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        const StartupInstall* found = findstartupinstall(row.name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->install, row.install);
    }
    EXPECT_EQ(findstartupinstall("no such row"), nullptr);
    const EditorHooks saved = editorglobals.hooks;
    EXPECT_EQ(runstartupinstalls(), 0);
    editorglobals.hooks = saved;
}

// The editor's table is the player's: the player's rows it neither replaces nor leaves out stand in it
// unchanged, and what scripts and the player's shell need is not installed.
TEST(EditorStartup, ThePlayersRowsStandInTheEditorsTableUnlessReplacedOrLeftOut) {
    struct Expect {
        const char* name;
        enum { kept, replaced, dropped, added } how;
    };
    const Expect cases[] = {
        {"dialogseam", Expect::kept},        {"textengineseam", Expect::kept},
        {"variablehooks", Expect::kept},     {"windowseam", Expect::replaced},
        {"loophooks", Expect::replaced},     {"controlbuilders", Expect::replaced},
        {"commandtable", Expect::dropped},   {"evalhooks", Expect::dropped},
        {"messageboxseam", Expect::dropped}, {"installfatalservices", Expect::dropped},
        {"editorresources", Expect::added},  {"initprocs", Expect::added},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.name);
        const StartupInstall* player = ::findstartupinstall(c.name);
        const StartupInstall* mine = findstartupinstall(c.name);
        switch (c.how) {
        case Expect::kept:
            ASSERT_TRUE(player && mine);
            EXPECT_EQ(mine->install, player->install);
            break;
        case Expect::replaced:
            ASSERT_TRUE(player && mine);
            EXPECT_NE(mine->install, player->install);
            break;
        case Expect::dropped:
            EXPECT_TRUE(player);
            EXPECT_FALSE(mine);
            break;
        case Expect::added:
            EXPECT_FALSE(player);
            EXPECT_TRUE(mine);
            break;
        }
    }
}

std::string item(int16_t list, int16_t index) {
    Str255 s;
    editorstring(list, index, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// The texts stand at the numbers their readers use; the work file's name is the list's.
TEST(EditorStartup, TheEditorsTextsStandAtTheirNumbers) {
    KeepState keep(platresources.program, platresources.programcount);
    ASSERT_EQ(findstartupinstall("editorresources")->install(), 0);
    const struct {
        int16_t list, index;
        const char* text;
    } cases[] = {
        {kEditorMessages, 6, "Untitled"},
        {kEditorMessages, 19, "SharedFile"},
        {kEditorMessages, 21, "on mouseUp\r  \rend mouseUp"},
        {kEditorErrors, 11, "Untitled "},
        {kAlertTitleList, kCancelTitleItem, "Cancel"},
        {kAlertTitleList, kDefaultTitleItem, "OK"},
        {kEditorNames, 2, "Pellamy Work File"},
        {kEditorNames, 6, "Tolvane"},
    };
    for (const auto& c : cases) EXPECT_EQ(item(c.list, c.index), c.text) << c.list << " " << c.index;
    // The start-up's no-room message has its explanation after the return.
    EXPECT_NE(item(kEditorMessages, 20).find('\r'), std::string::npos);
    // The formats the code fills in with a file's name.
    EXPECT_NE(item(kEditorErrors, 42).find("%#s"), std::string::npos);
    EXPECT_NE(item(kEditorErrors, 57).find("%.*s"), std::string::npos);
    Str255 name;
    workfilename(name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Pellamy Work File");
}

struct AskRecorder : fakes::BlankDialog {
    AskDialog seen;
    int16_t askdialog(const AskDialog& dialog, int16_t* item, std::string* answer) override {
        seen = dialog;
        *item = 1;
        *answer = "secret";
        return 0;
    }
};

TEST(EditorStartup, ThePasswordDialogIsTheEditorsDialog260) {
    KeepState keep(platresources.program, platresources.programcount, ::mainglobals.seams.dialog);
    ASSERT_EQ(findstartupinstall("editorresources")->install(), 0);
    AskRecorder dialog;
    ::mainglobals.seams.dialog = &dialog;
    std::string typed;
    EXPECT_EQ(askprojectpassword(&typed), 1);
    EXPECT_EQ(typed, "secret");
    EXPECT_TRUE(dialog.seen.password);
    EXPECT_EQ(dialog.seen.title, "Password");
    EXPECT_EQ(dialog.seen.prompt, "This project is locked with a password. Type the password to open it.");
}

}  // namespace
}  // namespace pellamy
