// The menu editor on a project of two menus: "File" (items 100 Open with key O, 101 a separator, 250
// Close) and "Empty" (no items), opened through its window handler as the project browser opens it.
#include "editor/browsers/menuMP_window.h"

#include "editor/browsers/browsers_testkit.h"
#include "editor/browsers/cardMP_commands.h"
#include "editor/browsers/menuMP_dialog.h"
#include "editor/browsers/menuMP_find.h"
#include "editor/browsers/fourMP_uprop.h"
#include "editor/browsers/menuMP_items.h"
#include "editor/store/userpropsMP.h"
#include "editor/browsers/menuMP_testkit.h"
#include "editor/pellamy/startupMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/printMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace pellamy {
namespace {

// These are positions in the list menuproject() builds, counted from 0, so moving or adding a
// record ahead of the menus means changing both numbers.
constexpr int32_t kFileMenuRecord = 5, kEmptyMenuRecord = 6;

// Builds one stored menu item by writing key, id and flags straight into the record's bytes at
// MenuItemEntry's offsets. A key of 0 gives an item without a command key. The name and script
// travel beside the record, not in it.
tvproject::Item item(int16_t key, int32_t id, int32_t flags, const std::string& name) {
    tvproject::Item it;
    poke16(it.rec.data(), offsetof(MenuItemEntry, cmdchar), key);
    poke32(it.rec.data(), offsetof(MenuItemEntry, itemid), id);
    poke32(it.rec.data(), offsetof(MenuItemEntry, flags), flags);
    it.name = tvproject::bytes(name);
    it.script = tvproject::script("");
    return it;
}

tvproject::Project menuproject() {
    using namespace tvproject;
    Project p;
    Record file = menurecord();
    file.blocks[18] = bytes("File");
    // The ids run 100, 101, 250 with a gap on purpose: the tests can then tell an item's id from
    // its row, and "one past the highest id" from "one past the count".
    file.items = {item('O', 100, 0, "Open"), item(0, 101, itemdivideline, "-"),
                  item(0, 250, itemcheckmark, "Close")};
    Record empty = menurecord();
    empty.blocks[18] = bytes("Empty");
    // Order matters: an entry's place in this list is its record number. Five records come first,
    // so "File" lands at 5 and "Empty" at 6, the same numbers the rack record names.
    p.records = {
        stored(headrecord()),
        librecord(0, 1, {}),
        librecord(2, 3, {{2, 4}}),
        librecord(0, 1, {}),
        rackrecord({{kFileMenuRecord, 1, namekey("File"), 0}, {kEmptyMenuRecord, 2, namekey("Empty"), 0}}),
        stored(file),
        stored(empty)};
    return p;
}

// Each test gets a freshly written project, opens a menu from it with openeditor(), drives the
// window through send(), and reads the result from the global working copy through me(). Dialogs
// are answered from a text held in memory, and what they print is collected in said.
struct MenuEditor : BrowserFixture {
    std::unique_ptr<ProjectContext> menus;
    WindowRef window = 0;
    FILE* in = nullptr;
    FILE* out = nullptr;
    char* said = nullptr;
    size_t saidsize = 0;

    void SetUp() override {
        BrowserFixture::SetUp();
        // The span of length 1 runs just the named install out of the startup table, so each test
        // starts with only these two pieces set up.
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("windowhooks"), 1)), 0);
        ASSERT_EQ(tvproject::writeproject(menuproject(), folder.vrefnum, folder.dirid, PName("menus.tv")), 0);
        menus = open("menus.tv");
        // said and saidsize are brought up to date only when this stream is flushed or closed, so
        // every reader of them calls fflush(out) first.
        out = open_memstream(&said, &saidsize);
    }
    void TearDown() override {
        // The editor has to close while the project is still open, because closing it releases the
        // menu record it holds in that project's cache.
        if (window) closeeditor();
        killitemclip();
        // The dialogs go back to the standard streams before the two below are closed, so the
        // terminal is not left pointing at a closed stream.
        SetDialogTerminal(stdin, stderr);
        if (in) std::fclose(in);
        std::fclose(out);
        // The buffer of a memory stream belongs to the caller, and it may be freed only after
        // fclose, which can still write to it.
        std::free(said);
        closevir(menus.get());
        pellamy::closestar(menus.get());
        BrowserFixture::TearDown();
    }
    // The number serves as both menu number and menu id. A browser of 0 means that no project
    // browser asked for the editor.
    void openeditor(int32_t record, int32_t number, WindowRef browser = 0) {
        MenuEditorRequest rq;
        rq.browser = browser;
        rq.menurecord = record;
        rq.menunumber = number;
        rq.menuid = number;
        ASSERT_EQ(openmenueditor(menus.get(), &rq), 0);
        // The global names the editor opened last. A test that opens a second one must keep the
        // first window itself, since this overwrites it.
        window = editorglobals.browsers.menuwindow;
        ASSERT_NE(window, 0u);
    }
    // The project as saved, its changes dropped.
    void reopen() {
        // Same order as in TearDown: the record cache goes first, then the project file under it.
        closevir(menus.get());
        pellamy::closestar(menus.get());
        menus = open("menus.tv");
    }
    void closeeditor() {
        runmenu(kMsgClose, 0, window);
        // Zero tells TearDown that there is no editor left to close.
        window = 0;
    }
    // Runs a message and leaves the window's data as the working copy, as tests read it.
    void send(int16_t message, intptr_t parameter = 0) {
        runmenu(message, parameter, window);
        DeskEntry e;
        // After a message that closed the window there is no desk entry, and the working copy
        // stays as it was.
        if (getwind(window, &e))
            std::memcpy(&editorglobals.browsers.menu, HandlePtr(e.privatedata), sizeof(MenuEditorData));
    }
    // The dialogs' terminal reads these lines.
    void answers(const std::string& lines) {
        // fmemopen reads from the buffer it is given and makes no copy, so the text has to outlive
        // this call. Being static, it lasts until the next call replaces it.
        static std::string keep;
        keep = lines;
        if (in) std::fclose(in);
        in = fmemopen(keep.data(), keep.size(), "r");
        // Each call replaces the whole input, so lines a dialog left unread in one step never
        // reach the next one.
        SetDialogTerminal(in, out);
    }
    // What the terminal shows of item i's info dialog, confirmed with OK as it opens.
    std::string itemdialogshows(int32_t i) {
        answers("ok\n");
        std::fflush(out);
        // The length printed so far marks where this dialog's output starts, and the returned text
        // leaves out whatever earlier dialogs showed.
        const size_t from = saidsize;
        EXPECT_EQ(lowitem(i), 0);
        std::fflush(out);
        return std::string(said + from, saidsize - from);
    }
    // This is the global working copy, not the window's own data. A field set here reaches the
    // window only when the structure is copied into menuhandle, as select() does at its end.
    MenuEditorData& me() { return editorglobals.browsers.menu; }
    // The pointer leads into the handle's block, so take it again after anything that may resize
    // the items, such as a paste or a new item.
    static uint8_t* entry(Handle items, int32_t i) {
        return HandlePtr(items) + size_t(i) * sizeof(MenuItemEntry);
    }
    std::vector<int32_t> ids() {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < menuitemcount(); i++)
            v.push_back(peek32(entry(me().items, i), offsetof(MenuItemEntry, itemid)));
        return v;
    }
    std::string name(int32_t i) {
        Str255 s;
        pellamy::handtostring(peekhandle(entry(me().items, i), offsetof(MenuItemEntry, name)), s);
        // A Str255 holds its length in byte 0 and its characters from byte 1 on.
        return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
    }
    // selflags holds one byte per item, 1 for selected, so the result has as many numbers as the
    // menu has items.
    std::vector<int> selection() {
        const uint8_t* f = HandlePtr(me().selflags);
        return std::vector<int>(f, f + menuitemcount());
    }
    // Makes exactly these rows the selection; an empty list deselects all. The insertion row is
    // not touched.
    void select(std::initializer_list<int32_t> rows) {
        std::memset(HandlePtr(me().selflags), 0, size_t(menuitemcount()));
        for (int32_t r : rows) HandlePtr(me().selflags)[r] = 1;
        // Copies the entire structure, so a field the test set through me() just before, such as
        // insertrow, reaches the window as well.
        std::memcpy(HandlePtr(editorglobals.browsers.menuhandle), &me(), sizeof(MenuEditorData));
    }
    // Looks up the File menu's entry in the project's record cache. When the record is not cached,
    // the state of an empty entry comes back.
    int16_t menustate() {
        EditorVirEntry e{};
        const auto* table = reinterpret_cast<const EditorVirEntry*>(HandlePtr(menus->vircache));
        for (int32_t i = 0; i < menus->vircount; i++)
            if (table[i].id == kFileMenuRecord) e = table[i];
        return e.state;
    }
    // The preview menu's items as the platform's layout shows them.
    static std::string previewitems() { return MenuLayout(GetMenuHandle(kPreviewMenu)); }
};

TEST_F(MenuEditor, OpeningHoldsTheMenuAndClosingReleasesItAndTheWindow) {
    openeditor(kFileMenuRecord, 1);
    EXPECT_EQ(ids(), (std::vector<int32_t>{100, 101, 250}));
    EXPECT_EQ(me().insertrow, 3) << "after the last item";
    EXPECT_EQ(selection(), (std::vector<int>{0, 0, 0}));
    EXPECT_NE(WindowTitle(window).find("File"), std::string::npos) << WindowTitle(window);
    DeskEntry e;
    ASSERT_TRUE(getwind(window, &e));
    EXPECT_EQ(e.kind, kMenuEditor);
    // The desk entry keeps the scroll bar's reference as a plain integer, hence the cast.
    EXPECT_EQ(e.own1, int32_t(me().scrollbar));
    EXPECT_EQ(haswind(kMenuEditor, menus.get(), kFileMenuRecord, 0, 0), window) << "found by its menu record";
    // closeeditor() sets window to 0, so the reference is kept here for the checks after the
    // close.
    const WindowRef w = window;
    closeeditor();
    EXPECT_FALSE(getwind(w, &e));
    EXPECT_FALSE(IsValidWindowRef(w));
    EXPECT_EQ(GetMenuHandle(kPreviewMenu), 0u);
    // Released: the record can be held and released again with the cache balanced.
    Handle h{};
    // Each getvir holds the record and needs one putvir to release it.
    ASSERT_EQ(getvir(menus.get(), kFileMenuRecord, &h), 0);
    EXPECT_EQ(putvir(menus.get(), kFileMenuRecord), 0);
}

// A menu damaged in its data (its first block running past the record): the editor says so and opens no
// window; the project's other menu opens.
TEST_F(MenuEditor, AMenuDamagedInItsDataOpensNoWindow) {
    // Starts recording alerts, which notedalerts() returns below. It has to come before the
    // failing open.
    notealerts();
    damagefirstblock(menus.get(), kFileMenuRecord, RecordKind::menu);
    MenuEditorRequest rq;
    rq.menurecord = kFileMenuRecord;
    rq.menunumber = rq.menuid = 1;
    // The opener returns 1 when it fails and 0 when it succeeds, as openeditor() expects.
    EXPECT_EQ(openmenueditor(menus.get(), &rq), 1);
    EXPECT_EQ(editorglobals.browsers.menuwindow, 0u);
    EXPECT_EQ(notedalerts(),
              std::vector<std::string>{"A record of \"menus.tv\" is damaged and cannot be read."});
    openeditor(kEmptyMenuRecord, 2);
}

TEST_F(MenuEditor, ClosingClosesTheScriptWindowsOfTheMenusItems) {
    struct Case {
        WindowHandler runscript;
        int16_t left;  // script windows listed after the close
    };
    const Case cases[] = {
        // The script editor closes its window: it leaves the list.
        {[](int16_t message, intptr_t, WindowRef w) -> int32_t {
             if (message == kMsgClose) dumpwind(w);
             return 0;
         },
         0},
        // One that keeps its window listed does not hold the close up.
        {nowindowmodule, 1},
    };
    for (const Case& c : cases) {
        // The hook is the handler the script window is run through, and it has to be in place
        // before closeeditor() sends the close.
        editorglobals.hooks.windows.runscript = c.runscript;
        openeditor(kFileMenuRecord, 1);
        DeskEntry script;
        // A hand-made script window: its kind, project and the three numbers in its private data
        // say that it edits the script of item 250 of the File menu. The close has to recognize it
        // by these.
        script.kind = kScriptEditor;
        script.window = NewHeadlessWindow(&kMenuEditorBounds, 0, "script");
        script.project = menus.get();
        script.privatedata = NewHandleClear(10);
        poke16(HandlePtr(script.privatedata), kScriptKindOffset, kObjectMenuItem);
        poke32(HandlePtr(script.privatedata), kScriptIdOffset, kFileMenuRecord);
        poke32(HandlePtr(script.privatedata), kScriptSecondIdOffset, 250);
        ASSERT_EQ(addwind(&script), 0);
        closeeditor();
        // The editor's own entry is gone by now, so the count is just the script windows: 0 when
        // the handler removed its entry, 1 when it did not.
        EXPECT_EQ(editorglobals.shell.windcount, c.left);
        // Needed for the second case, whose entry is still in the list. It must be taken out
        // before its window and data are disposed of.
        dumpwind(script.window);
        DisposeWindow(script.window);
        DisposeHandle(script.privatedata);
    }
}

TEST_F(MenuEditor, NewItemsTakeTheNextIdFromOneHundred) {
    openeditor(kEmptyMenuRecord, 2);
    EXPECT_EQ(me().insertrow, 0);
    send(kMsgEditMenu, kMenuNewItem);
    EXPECT_EQ(ids(), (std::vector<int32_t>{100})) << "an empty menu starts at 100";
    EXPECT_EQ(selection(), (std::vector<int>{1}));
    EXPECT_EQ(me().insertrow, 1);
    closeeditor();
    openeditor(kFileMenuRecord, 1);
    me().insertrow = 1;
    // The handler works from the window's data, so the new insertion row has to be copied there
    // before the command is sent. select() would do this too, but would also change the selection.
    std::memcpy(HandlePtr(editorglobals.browsers.menuhandle), &me(), sizeof(MenuEditorData));
    send(kMsgEditMenu, kMenuNewItem);
    // The highest id present is 250, so the new item gets 251, and it goes in at row 1, ahead of
    // the separator.
    EXPECT_EQ(ids(), (std::vector<int32_t>{100, 251, 101, 250}))
        << "with 100 and 250 present the next is 251";
    EXPECT_EQ(selection(), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(menustate(), kVirChanged);
    // A new item has a name handle of its own and the default script of a menu item.
    Handle blank = newscript(kScriptMenuItem);
    // Comparing sizes is enough to tell a default script from a missing one without relying on its
    // contents.
    EXPECT_EQ(GetHandleSize(peekhandle(entry(me().items, 1), offsetof(MenuItemEntry, script))),
              GetHandleSize(blank));
    DisposeHandle(blank);
    EXPECT_EQ(name(1), "");
}

TEST_F(MenuEditor, PastingTwiceGivesFreshIdsAndHandlesOfTheirOwn) {
    openeditor(kFileMenuRecord, 1);
    select({0});
    send(kMsgEditMenu, kMenuCopy);
    EXPECT_EQ(editorglobals.browsers.itemclipcount, 1);
    send(kMsgEditMenu, kMenuPaste);
    send(kMsgEditMenu, kMenuPaste);
    // Copying takes "Open" with id 100, but that id is in use, so the pastes get 251 and 252. The
    // insertion row starts at 3 and moves on with each paste, which puts them at rows 3 and 4.
    EXPECT_EQ(ids(), (std::vector<int32_t>{100, 101, 250, 251, 252}));
    EXPECT_EQ(selection(), (std::vector<int>{0, 0, 0, 0, 1})) << "the last paste's items end selected";
    const Handle a = peekhandle(entry(me().items, 3), offsetof(MenuItemEntry, name));
    const Handle b = peekhandle(entry(me().items, 4), offsetof(MenuItemEntry, name));
    // Two items sharing one name handle would both lose their name when either is cleared.
    EXPECT_NE(a, b);
    EXPECT_EQ(peek16(entry(me().items, 4), offsetof(MenuItemEntry, cmdchar)), 'O');
    // Clearing one copy leaves the other and the clipboard whole.
    select({3});
    // An empty line takes the default answer of the question, which is to clear.
    answers("\n");
    send(kMsgEditMenu, kMenuClear);
    EXPECT_EQ(ids(), (std::vector<int32_t>{100, 101, 250, 252}));
    EXPECT_EQ(name(3), "Open");
    send(kMsgEditMenu, kMenuPaste);
    // Clearing row 3 moved the insertion row from 5 to 4, so this paste lands at row 4, shown as
    // item 5 in the preview, which counts from 1.
    EXPECT_EQ(name(4), "Open") << "the clipboard's copy is intact";
    // The preview shows the pasted items.
    EXPECT_NE(previewitems().find("5 \"Open\" key O"), std::string::npos) << previewitems();
}

TEST_F(MenuEditor, PastingNothingDeselectsAndStillMarksTheMenuChanged) {
    openeditor(kFileMenuRecord, 1);
    select({0, 2});
    // Changing the selection alone does not mark the record; the paste below does.
    EXPECT_EQ(menustate(), kVirStored);
    send(kMsgEditMenu, kMenuPaste);
    EXPECT_EQ(selection(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ids().size(), 3u);
    EXPECT_EQ(menustate(), kVirChanged);
}

TEST_F(MenuEditor, ClearingMovesTheInsertionRowOnlyForItemsBeforeIt) {
    struct Case {
        std::initializer_list<int32_t> selected;
        int32_t insertrow, after;
        std::vector<int32_t> left;
    };
    // Each cleared row before the insertion row moves it up by one: clearing row 0 takes 2 to 1,
    // and clearing all three takes 3 to 0. Row 2 lies after gap 2, so clearing it leaves the
    // insertion row at 2.
    const Case cases[] = {
        {{0}, 2, 1, {101, 250}},
        {{2}, 2, 2, {100, 101}},
        {{0, 1, 2}, 3, 0, {}},
    };
    for (const Case& c : cases) {
        openeditor(kFileMenuRecord, 1);
        // Set in the working copy only; select() on the next line carries it into the window.
        me().insertrow = c.insertrow;
        select(c.selected);
        answers("\n");
        send(kMsgEditMenu, kMenuClear);
        EXPECT_EQ(ids(), c.left);
        EXPECT_EQ(me().insertrow, c.after);
        EXPECT_EQ(selection(), std::vector<int>(c.left.size(), 0));
        closeeditor();
        // The clear changed the record in the cache, so the project is opened afresh to give the
        // next case its three items back.
        reopen();
    }
}

TEST_F(MenuEditor, ClearAsksFirstAndCancelChangesNothing) {
    openeditor(kFileMenuRecord, 1);
    select({0});
    answers("cancel\n");
    // Backspace goes through the same question as the Clear command.
    send(kMsgKey, kBackspaceCharacter);
    EXPECT_EQ(ids(), (std::vector<int32_t>{100, 101, 250}));
    EXPECT_EQ(menustate(), kVirStored);
    std::fflush(out);
    EXPECT_NE(std::string(said, saidsize).find("Clear the selected items?"), std::string::npos);
}

TEST_F(MenuEditor, ArrowKeysMoveTheOnlySelectionAndKeepTheEnds) {
    openeditor(kFileMenuRecord, 1);
    struct Case {
        std::initializer_list<int32_t> before;
        uint8_t key;
        std::vector<int> after;
    };
    // With nothing selected, up starts at the last row and down at the first. With several, down
    // goes to the row after the last selected and up to the row before the first: {0, 1} down
    // gives 2, {1, 2} up gives 0. At either end the selection stays put.
    const Case cases[] = {
        {{}, kUpArrowCharacter, {0, 0, 1}},       {{}, kDownArrowCharacter, {1, 0, 0}},
        {{0}, kUpArrowCharacter, {1, 0, 0}},      {{2}, kDownArrowCharacter, {0, 0, 1}},
        {{0, 1}, kDownArrowCharacter, {0, 0, 1}}, {{1, 2}, kUpArrowCharacter, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        select(c.before);
        send(kMsgKey, c.key);
        EXPECT_EQ(selection(), c.after);
        int32_t last = 0;
        for (int32_t i = 0; i < 3; i++)
            if (c.after[size_t(i)]) last = i;
        EXPECT_EQ(me().insertrow, last + 1) << "just after the new selection";
    }
}

TEST_F(MenuEditor, ClicksSelectAndPlaceTheInsertionRow) {
    openeditor(kFileMenuRecord, 1);
    // Packs a point as the click message carries it, vertical in the high word and horizontal in
    // the low word. Going through uint16_t keeps a negative coordinate from spreading sign bits
    // into the other half.
    auto at = [](int16_t v, int16_t h) { return intptr_t(uint32_t(uint16_t(v)) << 16 | uint16_t(h)); };
    // The margin: the nearest gap; below the last item, after it.
    // Row 1 spans 74 to 90: the upper half of it goes to the gap above it, the lower to the one below.
    send(kMsgClick, at(58 + 16 + 7, 5));
    EXPECT_EQ(me().insertrow, 1);
    send(kMsgClick, at(58 + 16 + 9, 5));
    EXPECT_EQ(me().insertrow, 2);
    send(kMsgClick, at(58 + 16 * 6, 5));
    EXPECT_EQ(me().insertrow, 3);
    // A plain click selects the row only; command toggles; shift extends from the first selected above.
    send(kMsgClick, at(58 + 16 * 1 + 4, 40));
    EXPECT_EQ(selection(), (std::vector<int>{0, 1, 0}));
    // The last row is kept in the editor's globals, outside the window's data, so send() does not
    // reset it. With -1 the next click starts with no earlier row.
    editorglobals.browsers.menulastrow = -1;
    // The handler reads the modifiers from the shell's current event, not from the message. They
    // stay set for later clicks until they are changed.
    editorglobals.shell.event.modifiers = kCommandKey;
    send(kMsgClick, at(58 + 4, 40));
    EXPECT_EQ(selection(), (std::vector<int>{1, 1, 0}));
    select({0, 2});
    editorglobals.browsers.menulastrow = -1;
    editorglobals.shell.event.modifiers = kShiftKey;
    send(kMsgClick, at(58 + 16 + 4, 40));
    // The range runs from row 0 to the clicked row 1. Row 2 was selected before and is dropped, so
    // shift replaces the selection and does not add to it.
    EXPECT_EQ(selection(), (std::vector<int>{1, 1, 0})) << "from the first selected item above";
    editorglobals.shell.event.modifiers = 0;
    editorglobals.browsers.menulastrow = -1;
    send(kMsgClick, at(58 + 16 * 5, 40));
    EXPECT_EQ(selection(), (std::vector<int>{0, 0, 0})) << "off the items deselects";
}

TEST_F(MenuEditor, TheInfoDialogSetsNameKeyAndFlags) {
    openeditor(kFileMenuRecord, 1);
    // Cancel leaves the entry as it was and marks nothing.
    answers("name Nothing\ncancel\n");
    // lowitem() returns 1 for Cancel and 0 for OK.
    EXPECT_EQ(lowitem(0), 1);
    EXPECT_NE(name(0), "Nothing");
    EXPECT_NE(menustate(), kVirChanged);
    answers("name Quit\nkey Q\nchecked\nshift\nbold\nok\n");
    EXPECT_EQ(lowitem(0), 0);
    const uint8_t* e = entry(me().items, 0);
    EXPECT_EQ(name(0), "Quit");
    EXPECT_EQ(peek16(e, offsetof(MenuItemEntry, cmdchar)), 'Q');
    // The whole flags value is compared, so a stray bit fails as well. Bit 3 is bold, the first of
    // the style bits.
    EXPECT_EQ(peek32(e, offsetof(MenuItemEntry, flags)), itemcheckmark | itemshiftkey | (1 << 3));
    EXPECT_EQ(menustate(), kVirChanged);
    // Cancel leaves the entry as it was; an empty key field clears it.
    answers("name Nothing\ncancel\n");
    EXPECT_EQ(lowitem(0), 1);
    EXPECT_EQ(name(0), "Quit");
    // The word "key" with nothing after it empties the field, which is stored as 0.
    answers("key\nok\n");
    EXPECT_EQ(lowitem(0), 0);
    EXPECT_EQ(peek16(entry(me().items, 0), offsetof(MenuItemEntry, cmdchar)), 0);
    // The end of input is Cancel.
    answers("");
    EXPECT_EQ(lowitem(2), 1);
    // Return opens the selected items' dialogs in turn and stops at the first not ended with OK.
    select({0, 1, 2});
    // Row 0 takes "name A" and OK, row 1 takes the Cancel, and the two last lines stay unread
    // because row 2's dialog never opens.
    answers("name A\nok\ncancel\nname C\nok\n");
    send(kMsgKey, kReturnCharacter);
    EXPECT_EQ(name(0), "A");
    EXPECT_EQ(name(2), "Close") << "not reached after the Cancel";
    // Choosing item 3 of the preview menu makes it the only selection and opens its dialog.
    answers("name Shut\nok\n");
    // The parameter is the menu's item number, counted from 1, so 3 means row 2.
    send(kMsgMenu101, 3);
    EXPECT_EQ(selection(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(name(2), "Shut");
}

TEST_F(MenuEditor, TheInfoDialogOfANamelessItemShowsTheListsNameWithoutStoringIt) {
    openeditor(kFileMenuRecord, 1);
    send(kMsgEditMenu, kMenuNewItem);  // a new item at the end, with no name
    ASSERT_EQ(menuitemcount(), 4);
    const std::string shown = itemdialogshows(3);
    EXPECT_NE(shown.find("name \"\" (shown as \"Untitled\")"), std::string::npos) << shown;
    EXPECT_EQ(name(3), "") << "confirming an untouched field keeps the item nameless";
    // A named item shows its own name and nothing in its place.
    const std::string open = itemdialogshows(0);
    EXPECT_NE(open.find("name \"Open\", key"), std::string::npos) << open;
    ItemDialogState d;
    itemdialogfill(entry(me().items, 0), &d);
    Str255 hint;
    itemnamehint(&d, hint);
    EXPECT_EQ(hint[0], 0);
}

TEST_F(MenuEditor, TheMenusFollowTheSelectionAndTheClipboard) {
    ASSERT_EQ(initmenus(), 0);
    openeditor(kFileMenuRecord, 1);
    selectwind(window);
    // Asks for the menu by its id at every call, so the answer is the state left by the latest
    // setup message.
    auto enabled = [](int16_t item) { return IsMenuItemEnabled(GetMenuHandle(kEditMenu), item); };
    send(kMsgMenuSetup);
    for (int16_t item : {kMenuCut, kMenuCopy, kMenuClear, kMenuItemScripts, kMenuItemInfos, kMenuPaste,
                         int16_t(1), int16_t(2), int16_t(8)})
        EXPECT_FALSE(enabled(item)) << item;
    for (int16_t item : {kMenuSelectAll, kMenuNewItem, kMenuScript, kMenuInfo})
        EXPECT_TRUE(enabled(item)) << item;
    // A separator counts as an item here: it can be copied, and with it on the clipboard Paste
    // becomes available.
    select({1});
    send(kMsgEditMenu, kMenuCopy);
    // The items follow the selection only when this message is handled, so it is sent again after
    // each change that is to be checked.
    send(kMsgMenuSetup);
    for (int16_t item : {kMenuCut, kMenuCopy, kMenuClear, kMenuItemScripts, kMenuItemInfos, kMenuPaste})
        EXPECT_TRUE(enabled(item)) << item;
    EXPECT_EQ(GetMenuItemModifiers(GetMenuHandle(kEditMenu), kMenuInfo), kMenuOptionModifier);
    // The File menu by its flags: Revert (10) enabled, Import Graphic (13) not.
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(kFileMenu), kFileRevert));
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(kFileMenu), kFileImportGraphic));
    // A click outside every window deselects.
    send(kMsgDeskClick);
    EXPECT_EQ(selection(), (std::vector<int>{0, 0, 0}));
    closeeditor();
    openeditor(kEmptyMenuRecord, 2);
    send(kMsgMenuSetup);
    EXPECT_FALSE(enabled(kMenuSelectAll)) << "no items";
}

TEST_F(MenuEditor, RenamingTheMenuInItsInfoDialogRenamesThePreviewAtOnce) {
    ASSERT_EQ(initmenus(), 0);
    // The project browser that opened the editor: its info dialog renames the menu to "Datei".
    DeskEntry browser;
    browser.kind = kProjectBrowser;
    browser.window = NewHeadlessWindow(&kMenuEditorBounds, 0, "browser");
    browser.project = menus.get();
    browser.privatedata = NewHandleClear(16);
    ASSERT_EQ(addwind(&browser), 0);
    // The hook is a plain function pointer, and a lambda with captures does not convert to one.
    // The project and the log are therefore static, and are set again on each run.
    static ProjectContext* project;
    static std::vector<std::string> asked;
    project = menus.get();
    asked.clear();
    editorglobals.hooks.windows.runlist = [](int16_t message, intptr_t parameter, WindowRef) -> int32_t {
        asked.push_back(std::to_string(message) + " " + std::to_string(parameter));
        Handle m{};
        EXPECT_EQ(getvir(project, kFileMenuRecord, &m), 0);
        // Changes the name inside the held record, the way a browser's dialog would, without
        // telling the editor. The editor has to read the name again by itself once the call
        // returns.
        pellamy::stringtohand(PName("Datei"), peekhandle(HandlePtr(m), offsetof(MenuObject, name)));
        EXPECT_EQ(putvir(project, kFileMenuRecord), 0);
        return 0;
    };
    auto previewtitle = [] {
        // Cleared first, so a missing preview menu reads as an empty title.
        Str255 t{};
        if (const MenuRef m = GetMenuHandle(kPreviewMenu)) GetMenuTitle(m, t);
        return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
    };
    openeditor(kFileMenuRecord, 1, browser.window);
    selectwind(window);
    send(kMsgActivate);
    ASSERT_EQ(previewtitle(), "File");
    send(kMsgEditMenu, kMenuInfo);
    // The editor passes the command on to the browser with the menu's record number, and asks
    // once.
    EXPECT_EQ(asked, (std::vector<std::string>{std::to_string(kMsgOpenInfo) + " " +
                                               std::to_string(kFileMenuRecord)}));
    EXPECT_EQ(previewtitle(), "Datei") << "the bar shows the menu under its new name";
    // The script command leaves the preview as it is.
    send(kMsgEditMenu, kMenuScript);
    EXPECT_EQ(previewtitle(), "Datei");
    closeeditor();
    dumpwind(browser.window);
    DisposeWindow(browser.window);
    DisposeHandle(browser.privatedata);
}

// Works on the dialog's state alone, with no window and no project menu.
TEST_F(MenuEditor, TheSeparatorBoxDimsTheStylesAndNamesTheItem) {
    uint8_t e[sizeof(MenuItemEntry)] = {};
    poke32(e, offsetof(MenuItemEntry, flags), 1 << 3 | 1 << 4);  // bold, italic
    ItemDialogState d;
    itemdialogfill(e, &d);
    // A hit on a check box toggles it, with everything that follows from it.
    itemdialoghit(&d, kItemSeparatorCheck);
    EXPECT_TRUE(d.checked[kItemSeparatorCheck]);
    EXPECT_TRUE(d.checked[kItemFirstCheck]) << "checks the disabled box";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d.name + 1), d.name[0]), "-");
    for (int16_t k = kItemFirstStyle; k <= kItemLastStyle; k++) {
        EXPECT_FALSE(d.checked[k]);
        EXPECT_FALSE(d.enabled[k]);
    }
    itemdialoghit(&d, kItemFirstStyle + 1);
    EXPECT_FALSE(d.checked[kItemFirstStyle + 1]) << "a dimmed box does not toggle";
    // Unchecking brings the style boxes back but not bold and italic, which were lost when the
    // separator was checked.
    itemdialoghit(&d, kItemSeparatorCheck);
    for (int16_t k = kItemFirstStyle; k <= kItemLastStyle; k++) {
        EXPECT_TRUE(d.enabled[k]);
        EXPECT_FALSE(d.checked[k]) << "enabled again, not restored";
    }
    // The key field holds one character: a second only over a selection; delete and Return always.
    d.key[0] = 1;
    d.key[1] = 'K';
    EXPECT_FALSE(itemkeyaccepted(&d, 'L', false));
    EXPECT_TRUE(itemkeyaccepted(&d, 'L', true));
    EXPECT_TRUE(itemkeyaccepted(&d, kBackspaceCharacter, false));
    EXPECT_TRUE(itemkeyaccepted(&d, kReturnCharacter, false));
    d.key[0] = 0;
    EXPECT_TRUE(itemkeyaccepted(&d, 'L', false));
}

TEST_F(MenuEditor, ThePreviewShowsTheMenuAsTheBarWill) {
    openeditor(kFileMenuRecord, 1);
    // Close gets the shift modifier without a key or style: no style shows.
    poke32(entry(me().items, 2), offsetof(MenuItemEntry, flags), itemcheckmark | itemshiftkey);
    // The preview counts styles from flag bit 3 on, so 1 << 4 shows as style 2. The flags are
    // written straight into the items, and the activation below makes the preview pick them up.
    poke32(entry(me().items, 0), offsetof(MenuItemEntry, flags), itemoptionkey | 1 << 4);
    send(kMsgActivate);
    EXPECT_EQ(previewitems(), "  1 \"Open\" key O option style 2\n"
                              "  2 -\n"
                              "  3 \"Close\" shift checked\n");
    EXPECT_NE(GetMenuHandle(kFirstPreviewMenu), 0u);
    EXPECT_NE(GetMenuHandle(kLastPreviewMenu), 0u);
    EXPECT_NE(GetMenuHandle(kFirstWindowMenu), 0u) << "the editor's own menu";
    send(kMsgDeactivate);
    EXPECT_EQ(GetMenuHandle(kPreviewMenu), 0u);
    EXPECT_EQ(GetMenuHandle(kFirstWindowMenu), 0u);
    EXPECT_FALSE(screenupdatesoff()) << "updates are on again after deactivating and reactivating";
}

TEST_F(MenuEditor, FindGoesToTheMatch) {
    openeditor(kFileMenuRecord, 1);
    struct Case {
        int16_t kind;
        const char* text;
        int32_t match;
    };
    // Numbers count from 1 and are held to the ends: 0 and -3 give row 0, and 9 gives row 2. An id
    // must match exactly, a name matches on any part, as "los" in "Close", and -1 means no match.
    const Case cases[] = {
        {kFindNumber, "0", 0}, {kFindNumber, "-3", 0}, {kFindNumber, "9", 2}, {kFindId, "250", 2},
        {kFindId, "7", -1},    {kFindName, "los", 2},  {kFindName, "zz", -1}, {kFindEmptyScript, "", 2},
    };
    for (const Case& c : cases) {
        Str255 text;
        // Builds the length-first string the find code takes. The texts here are far below the 255
        // bytes it can hold.
        text[0] = uint8_t(std::strlen(c.text));
        std::memcpy(text + 1, c.text, text[0]);
        EXPECT_EQ(menufindmatch(c.kind, text), c.match) << c.kind << " " << c.text;
    }
    std::string rest;
    EXPECT_EQ(menufindparse("name Open", &rest), kFindName);
    EXPECT_EQ(rest, "Open");
    EXPECT_EQ(menufindparse("whatever", &rest), 0);
    // Through the dialog: the match is selected with the insertion row at it.
    answers("id 101\n");
    send(kMsgMenu5, 1);
    EXPECT_EQ(selection(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(me().insertrow, 1);
}

TEST_F(MenuEditor, ShowObjectSelectsTheItemOfThatId) {
    openeditor(kFileMenuRecord, 1);
    RevealRecord r{2, 250, kFileMenuRecord};
    // Passes the address of a local record as the parameter, which works because the message is
    // handled before send() returns.
    send(kMsgReveal, reinterpret_cast<intptr_t>(&r));
    EXPECT_EQ(selection(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(me().insertrow, 3);
    r.firstid = 999;
    send(kMsgReveal, reinterpret_cast<intptr_t>(&r));
    EXPECT_EQ(selection(), (std::vector<int>{0, 0, 1})) << "an id not in the menu changes nothing";
}

TEST_F(MenuEditor, ScrollingKeepsTheInsertionRowInView) {
    openeditor(kEmptyMenuRecord, 2);
    // The height is 58 above the rows, 15 below them and four rows of 16. The test sends
    // kMsgResized itself to have the editor lay out again.
    SizeWindow(window, 226, 58 + 15 + 16 * 4, true);
    send(kMsgResized);
    EXPECT_EQ(me().lastrow, 4);
    for (int k = 0; k < 12; k++) send(kMsgEditMenu, kMenuNewItem);
    EXPECT_EQ(me().insertrow, 12);
    EXPECT_EQ(me().toprow, 12 - 4) << "scrolled to the end: the new item's gap shows in the last row";
    // Taller again: everything fits and the first shown row goes back to 0.
    SizeWindow(window, 226, 58 + 15 + 16 * 20, true);
    send(kMsgResized);
    EXPECT_EQ(me().toprow, 0);
}

TEST_F(MenuEditor, TheEditorsCommandKeysChooseItsEditCommandsInTheWholeBar) {
    ASSERT_EQ(initmenus(), 0);
    openeditor(kFileMenuRecord, 1);
    selectwind(window);
    // Copy and the two item commands are disabled with nothing selected, and a disabled item takes
    // no key.
    select({0});
    // The File menu comes first in the bar: none of its enabled items may take these keys.
    struct Case {
        uint8_t key;
        uint16_t modifiers;
        int16_t command;
    };
    const Case cases[] = {{'m', 0, kMenuNewItem},   {'a', 0, kMenuSelectAll},
                          {'i', 0, kMenuItemInfos}, {'e', 0, kMenuItemScripts},
                          {'c', 0, kMenuCopy},      {'e', kOptionKey, kMenuScript}};
    // The answer carries the menu's id in the high word and the item in the low word, so a match
    // in another menu fails even with the same item number.
    for (const Case& c : cases)
        EXPECT_EQ(menukey(c.key, uint16_t(kCommandKey | c.modifiers)), int32_t(kEditMenu) << 16 | c.command)
            << c.key;
}

TEST_F(MenuEditor, PrintingListsTheSelectedItemsOrAll) {
    openeditor(kFileMenuRecord, 1);
    // Selects the rows, prints to a PDF file and reads its text back through pdftotext, which must
    // be installed: without it the text is empty and the searches below fail. With no rows
    // selected the whole menu is printed.
    auto printed = [&](std::initializer_list<int32_t> rows) {
        const std::string pdf = folder.file("items.pdf");
        select(rows);
        EXPECT_EQ(beginprintjob(pdf), 0);
        send(kMsgPrint);
        EXPECT_EQ(endprintjob(), 0);
        std::string text;
        if (FILE* p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
            char buffer[512];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
            pclose(p);
        }
        // The words of the page, one space between them.
        std::string words;
        // Runs of spaces and line breaks shrink to one space, so the checks depend on the order of
        // the words and not on column widths. The cast is needed because isspace takes no negative
        // values.
        for (char c : text)
            if (!std::isspace(static_cast<unsigned char>(c)))
                words += c;
            else if (!words.empty() && words.back() != ' ')
                words += ' ';
        return words;
    };
    const std::string some = printed({2});
    EXPECT_NE(some.find("File"), std::string::npos) << "the window's title heads the list: " << some;
    // The printed line gives the item's number in the menu, its id and its name, so the number
    // stays 3 even when it is the only item listed.
    EXPECT_NE(some.find("3 250 Close"), std::string::npos) << some;
    EXPECT_EQ(some.find("Open"), std::string::npos) << some;
    const std::string all = printed({});
    for (const char* line : {"1 100 Open 2 101 - 3 250 Close"})
        EXPECT_NE(all.find(line), std::string::npos) << line << " in " << all;
}

TEST_F(MenuEditor, TheWheelScrollsTheWindowUnderItAndKeepsTheFrontOnesData) {
    openeditor(kEmptyMenuRecord, 2);
    const WindowRef back = window;
    SizeWindow(back, 226, 58 + 15 + 16 * 4, true);
    send(kMsgResized);
    for (int k = 0; k < 12; k++) send(kMsgEditMenu, kMenuNewItem);
    // Twelve items with four rows showing, so the top row is 12 - 4 = 8, the lowest position the
    // wheel can reach.
    ASSERT_EQ(me().toprow, 8);
    openeditor(kFileMenuRecord, 1);
    // A copy taken while the second editor is in front, to compare with once the wheel has worked
    // on the other window.
    const MenuEditorData front = me();
    const Rect b = WindowBounds(back);
    // Sends a wheel event at a point in the back window and returns that window's top row, read
    // from its own data and not through me(), which shows the front editor.
    auto wheel = [&](int16_t delta, uint16_t modifiers, int16_t h) {
        // The amount sits in the low word of the message, and the uint16_t cast keeps a negative
        // one such as -3 from overwriting the high word.
        const EventRecord e{kPostedWheelEvent, uint32_t(1) << 16 | uint16_t(delta), back,
                            Point{int16_t(b.top + 80), int16_t(b.left + h)}, modifiers};
        dispatchevent(&e);
        DeskEntry d;
        getwind(back, &d);
        MenuEditorData data;
        std::memcpy(&data, HandlePtr(d.privatedata), sizeof data);
        return data.toprow;
    };
    // Each step starts from the one before: 8 to 7 plain, two rows with option to 5, four with
    // command to 1, then both keys together, stopped at 0.
    EXPECT_EQ(wheel(1, 0, 80), 7) << "up a row";
    EXPECT_EQ(wheel(1, kOptionKey, 80), 5);
    EXPECT_EQ(wheel(1, kCommandKey, 80), 1);
    EXPECT_EQ(wheel(1, kCommandKey | kOptionKey, 80), 0) << "not above the first item";
    EXPECT_EQ(wheel(-3, kCommandKey | kOptionKey, 80), 8) << "not below the last rows";
    EXPECT_EQ(wheel(1, 0, 10), 8) << "the insertion column is outside the interior";
    // The wheel must not leave the back window's data in the working copy, or the front editor
    // would go on with the wrong menu.
    EXPECT_EQ(std::memcmp(&editorglobals.browsers.menu, &front, sizeof front), 0)
        << "the front editor's data stays";
    EXPECT_NE(editorglobals.browsers.menuwindow, back);
    // TearDown closes only the editor in window, which is the front one, so the back one is closed
    // here.
    runmenu(kMsgClose, 0, back);
}

// What the script editor and the user-property editor were opened on.
struct Opened {
    int calls = 0;
    EditorTarget target{};
    std::string name;
};
// At namespace scope because the hooks are functions without captures. The test clears both before
// use.
Opened scriptopened, propsopened;
// Gives an empty text for a handle that is not valid, so a target without a name can be read too.
std::string textof(Handle h) {
    return ishandlevalid(h)
               ? std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)))
               : std::string();
}

TEST_F(MenuEditor, AnItemsScriptAndPropertiesOpenOnTheItem) {
    scriptopened = propsopened = Opened{};
    editorglobals.hooks.windows.runscript = [](int16_t message, intptr_t parameter, WindowRef) -> int32_t {
        if (message != kMsgOpen) return 0;
        scriptopened.calls++;
        // The target and its name are copied during the call, so the checks do not depend on how
        // long the editor keeps them.
        scriptopened.target = *openedtarget(parameter);
        scriptopened.name = textof(scriptopened.target.name);
        return 0;
    };
    editorglobals.hooks.editors.dlogprop = [](Handle list, EditorTarget* target) -> int16_t {
        propsopened.calls++;
        propsopened.target = *target;
        propsopened.name = textof(target->name);
        // The editor adds one property.
        Handle copy = myNewHandle(0);
        EXPECT_EQ(pellamy::copyprop(list, copy), 0);
        pellamy::dumprop(copy);
        // A result of 1 reports a change, which is what gets the menu marked changed in the pop-up
        // step below.
        return 1;
    };
    openeditor(kFileMenuRecord, 1);
    select({2});
    send(kMsgEditMenu, kMenuItemScripts);
    ASSERT_EQ(scriptopened.calls, 1);
    EXPECT_EQ(scriptopened.target.kind, kObjectMenuItem);
    EXPECT_EQ(scriptopened.target.firstid, kFileMenuRecord);
    EXPECT_EQ(scriptopened.target.secondid, 250);
    // For a menu item the second and third id are both the item's id; the first is the menu's
    // record number.
    EXPECT_EQ(scriptopened.target.thirdid, 250);
    EXPECT_EQ(scriptopened.name, "Close");
    EXPECT_EQ(scriptopened.target.script, peekhandle(entry(me().items, 2), offsetof(MenuItemEntry, script)))
        << "the script is edited in place";
    // Commands 12 and 13 with nothing selected do nothing.
    select({});
    send(kMsgEditMenu, kMenuItemScripts);
    // These lines would rename an item if a dialog opened, so the name staying "Open" shows that
    // none did.
    answers("name Changed\nok\n");
    send(kMsgEditMenu, kMenuItemInfos);
    EXPECT_EQ(scriptopened.calls, 1);
    EXPECT_EQ(name(0), "Open");
    // The item's pop-up: its user properties, on a copy, kept on a change.
    auto at = [](int16_t v, int16_t h) { return intptr_t(uint32_t(uint16_t(v)) << 16 | uint16_t(h)); };
    // A mouse-down with the control key is what opens the pop-up. Both are read from the shell's
    // current event, not from the message.
    editorglobals.shell.event.what = mouseDown;
    editorglobals.shell.event.modifiers = controlKey;
    // Fixes the answer before the click, so the pop-up returns its third item without anyone
    // choosing.
    SetPopUpChoice(3);
    send(kMsgClick, at(58 + 4, 40));
    editorglobals.shell.event.modifiers = 0;
    ASSERT_EQ(propsopened.calls, 1);
    EXPECT_EQ(propsopened.target.kind, kObjectMenuItem);
    EXPECT_EQ(propsopened.target.thirdid, 100);
    EXPECT_EQ(propsopened.name, "Open");
    EXPECT_EQ(selection(), (std::vector<int>{1, 0, 0})) << "the clicked item alone is selected";
    EXPECT_EQ(menustate(), kVirChanged);
    // The info dialog's properties button opens the editor on the dialog's copy.
    answers("properties\ncancel\n");
    // Row 1 is the separator, id 101. The dialog ends with Cancel although its properties editor
    // reported a change.
    EXPECT_EQ(lowitem(1), 1);
    EXPECT_EQ(propsopened.calls, 2);
    EXPECT_EQ(propsopened.target.thirdid, 101);
}

}  // namespace
}  // namespace pellamy
