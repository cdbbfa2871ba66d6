// A menu built in the menu editor is the menu the player shows: the editor makes the items of a
// project's "File" menu (command keys with modifiers, a checked item, a separator, a disabled item and
// the item a submenu hangs from), the project is saved, and the headless player opened on the file puts
// the menus into its bar from the card's script. The player's menu (read back through the runtime's
// menu code, as the platform's menu model holds it) equals the editor's preview of the same menu.
#include "editor/browsers/browsers_testkit.h"
#include "editor/browsers/fourMP_list.h"
#include "editor/browsers/menuMP_items.h"
#include "editor/browsers/menuMP_testkit.h"
#include "editor/browsers/menuMP_window.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Menus.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "testing/project/manifest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace pellamy {
namespace {

const char* kManifest = R"(project
window Menus
background Plain
card One background Plain script card.script
menu File
item Placeholder
menu Recent
item First
item Second
)";
const char* kCard =
    "on setUp\r  insert menu \"File\"\r  insert menu \"Recent\" into item 3 of menu \"File\"\rend setUp";

// The items of menu `id` in a bar layout (MenuBarLayout), up to the next menu's line.
std::string menuitems(const std::string& layout, const std::string& header) {
    const size_t at = layout.find(header + "\n");
    if (at == std::string::npos) return "(no " + header + ")";
    const size_t from = at + header.size() + 1;
    size_t end = from;
    while (end < layout.size() && layout.compare(end, 2, "  ") == 0) end = layout.find('\n', end) + 1;
    return layout.substr(from, end - from);
}

// The editor's side: its store with a work file, set up and taken down around the edit alone, so that
// the editor's fixture has put back what it keeps before the player starts in the same process.
struct EditorSide : BrowserFixture {
    void TestBody() override {}
    FILE* in = nullptr;
    std::string lines;
    void TearDown() override {
        SetDialogTerminal(stdin, stderr);
        if (in) std::fclose(in);
        BrowserFixture::TearDown();
    }
    void answers(const std::string& text) {
        lines = text;
        if (in) std::fclose(in);
        in = fmemopen(lines.data(), lines.size(), "r");
        SetDialogTerminal(in, stderr);
    }
    // Gives the item at the insertion row (a new one unless `existing`) the dialog's answers.
    void setitem(const std::string& dialog, int32_t existing = -1) {
        const WindowRef w = editorglobals.browsers.menuwindow;
        if (existing < 0) runmenu(kMsgEditMenu, kMenuNewItem, w);
        DeskEntry e;
        ASSERT_TRUE(getwind(w, &e));
        MenuEditorData d;
        std::memcpy(&d, HandlePtr(e.privatedata), sizeof d);
        std::memset(HandlePtr(d.selflags), 0, size_t(GetHandleSize(d.selflags)));
        HandlePtr(d.selflags)[existing < 0 ? d.insertrow - 1 : existing] = 1;
        std::memcpy(HandlePtr(e.privatedata), &d, sizeof d);
        answers(dialog);
        runmenu(kMsgEditMenu, kMenuItemInfos, w);
    }
};

// Builds the File menu in the menu editor of the manifest's project and saves it; the preview menu's
// layout goes to *built and the saved project's folder is copied to `keep`.
void buildmenu(EditorSide& side, std::string* built, const std::filesystem::path& keep) {
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("windowhooks"), 1)), 0);
    const std::string src = side.folder.file("src");
    std::filesystem::create_directories(src);
    std::ofstream(src + "/project.txt") << kManifest;
    std::ofstream(src + "/card.script") << kCard;
    std::string error;
    ASSERT_EQ(tvproject::buildmanifestproject(src, side.folder.file("menus.tv"), &error), 0) << error;

    // In the editor: the File menu's row of the menus list opens its editor.
    std::unique_ptr<ProjectContext> ctx = side.open("menus.tv");
    side.browseproject(ctx.get());
    switchsee(kListMenus);
    BookEntry file{};
    ASSERT_EQ(getbook(0, &file), 0);
    MenuEditorRequest rq;
    rq.menurecord = file.recordid;
    rq.menunumber = 1;
    rq.menuid = file.objectid;
    ASSERT_EQ(openmenueditor(ctx.get(), &rq), 0);
    const WindowRef w = editorglobals.browsers.menuwindow;
    side.setitem("name New\nkey N\nok\n", 0);
    side.setitem("name Open...\nkey O\nshift\nok\n");
    side.setitem("name Recent\nok\n");
    side.setitem("separator\nok\n");
    side.setitem("name Wrap\nchecked\nitalic\nok\n");
    side.setitem("name Paste\nkey V\noption\ncontrol\nok\n");
    side.setitem("name Quit\nkey Q\ndisabled\nok\n");
    runmenu(kMsgActivate, 0, w);
    *built = MenuLayout(GetMenuHandle(kPreviewMenu));
    runmenu(kMsgClose, 0, w);
    ASSERT_EQ(savevir(ctx.get()), 0);
    closevir(ctx.get());
    pellamy::closestar(ctx.get());
    std::filesystem::copy(side.folder.path, keep, std::filesystem::copy_options::recursive);
}

TEST(EditedMenu, ThePlayerShowsTheMenuTheEditorBuilt) {
    const std::filesystem::path keep =
        std::filesystem::temp_directory_path() / ("tv_editedmenu_" + std::to_string(getpid()));
    std::string built;
    {
        EditorSide side;
        side.SetUp();
        buildmenu(side, &built, keep);
        side.TearDown();
    }
    EXPECT_EQ(built, "  1 \"New\" key N\n"
                     "  2 \"Open...\" key O shift\n"
                     "  3 \"Recent\"\n"
                     "  4 -\n"
                     "  5 \"Wrap\" checked style 2\n"
                     "  6 \"Paste\" key V option control\n"
                     "  7 \"Quit\" key Q disabled\n");
    // The player on the saved file: the bar's File menu is the preview, with the submenu on item 3.
    {
        playerkit::PlayerRun run;
        ASSERT_TRUE(playerkit::startplayer((keep / "menus.tv").string()));
        EXPECT_EQ(playerkit::typed("setUp"), "");
        const std::string bar = MenuBarLayout();
        std::string expected = built;
        expected.replace(expected.find("\"Recent\""), 8, "\"Recent\" sub 2");
        EXPECT_EQ(menuitems(bar, "menu 1 \"File\""), expected) << bar;
        EXPECT_EQ(menuitems(bar, "submenu 2 \"Recent\""), "  1 \"First\"\n  2 \"Second\"\n") << bar;
    }
    std::filesystem::remove_all(keep);
}

}  // namespace
}  // namespace pellamy
