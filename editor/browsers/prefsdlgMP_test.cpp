// The preferences dialog on the dialogs' terminal, over a preferences domain in a scratch folder.
#include "editor/browsers/prefsdlgMP.h"

#include "editor/shell/dialogMP_items_testkit.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/prefsMP.h"
#include "editor/shell/prefs_testkit.h"
#include "editor/shell/runMP.h"
#include "editor/shell/procsMP.h"
#include "editor/pellamy/startupMP.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/scriptdrawRT.h"
#include "platform/cf/CFPreferences.h"
#include "platform/quickdraw/FontFamilies.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

namespace pellamy {
namespace {

// Reads the preferences before each test, so a test may change editorglobals.shell.prefs directly
// and the dialog opens on those values. What it then stored is checked through reread().
class PrefsDialog : public PrefsFolderTest {
  protected:
    PrefsDialog() : PrefsFolderTest("pellamyprefsdlg") {}
    void SetUp() override {
        PrefsFolderTest::SetUp();
        readprefs();
    }
    // The preferences as the next start-up reads them.
    static EditorPrefs reread() {
        // The cached preferences and the editor's own copy are both dropped before reading.
        // Without that the test would see the values still in memory, not the ones the dialog
        // wrote.
        CFPreferencesResetForTests();
        disposeprefs();
        readprefs();
        return editorglobals.shell.prefs;
    }
    KeepState<EditorPrefs, EditorCoreState, EditorHooks> keep_{editorglobals.shell.prefs, editorglobals.core,
                                                               editorglobals.hooks};
};

TEST_F(PrefsDialog, NumbersArePulledIntoRangeAndZeroSizesAreKept) {
    // The focus goes from the card height through the width and the opacity to the recent files.
    {
        // Each typed number goes to the item with the focus and the last line, 1, presses OK. The
        // 0 typed for the height and the width leaves 280 and 420 as they were, -7 is raised to 0
        // and 3 to the least number of recent files, 5.
        DialogLines lines("type 0\ntab\ntype 0\ntab\ntype -7\ntab\ntype 3\n1\n");
        dlogprefs();
    }
    EditorPrefs p = reread();
    EXPECT_EQ(p.cardheight, 280);
    EXPECT_EQ(p.cardwidth, 420);
    EXPECT_EQ(p.inactiveopacity, 0);
    EXPECT_EQ(p.maxrecentfiles, 5);
    {
        // The three tabs pass over the width and the opacity to the recent files, where 500 is cut
        // to 100. A height of 300 is in range and is taken as typed.
        DialogLines lines("type 300\ntab\ntab\ntab\ntype 500\n1\n");
        dlogprefs();
    }
    p = reread();
    EXPECT_EQ(p.cardheight, 300);
    EXPECT_EQ(p.maxrecentfiles, 100);
}

TEST_F(PrefsDialog, ACompressionNotInTheTableShowsNoItemAndStoresNone) {
    // 100 is not in kCompressionValues, so the pop-up has item 0. Item 0 stands for -1, and OK
    // therefore replaces the unknown value by no compression.
    editorglobals.shell.prefs.picturecompression = 100;
    {
        DialogLines lines("1\n");
        dlogprefs();
        EXPECT_NE(lines.written().find("43 control"), std::string::npos);
    }
    EXPECT_EQ(reread().picturecompression, -1);
    {
        // Item 4 of the pop-up is the fourth value of the table, 768.
        DialogLines lines("43 4\n1\n");
        dlogprefs();
    }
    EXPECT_EQ(reread().picturecompression, 768);
    // Items 1 to 7 come back to themselves. Items 0 and 8 lie outside the table and give -1, which
    // is the value of item 1.
    for (int16_t item = 0; item <= 8; item++)
        EXPECT_EQ(compressiontypetopopup(popuptocompression(item)), item >= 1 && item <= 7 ? item : 1);
}

TEST_F(PrefsDialog, TheDefaultsButtonAlsoChecksTheHiddenBoxes) {
    editorglobals.shell.prefs.autonew = 1;
    {
        DialogLines lines("2\n");  // opening alone clears them, also when cancelled
        dlogprefs();
    }
    EXPECT_EQ(editorglobals.shell.prefs.autonew, 0);
    // Both values differ from the defaults, so the checks below can tell that the button (item 11)
    // put them back.
    editorglobals.shell.prefs.cardwidth = 600;
    editorglobals.shell.prefs.cardtool = 3;
    {
        DialogLines lines("11\n1\n");
        dlogprefs();
    }
    const EditorPrefs p = reread();
    // The two automatic boxes come out checked although opening the dialog had cleared them, so
    // the button sets them itself.
    EXPECT_EQ(p.autonew, 1);
    EXPECT_EQ(p.autoconvert, 1);
    EXPECT_EQ(p.cardwidth, 420);
    EXPECT_EQ(p.cardtool, 0);
    EXPECT_EQ(p.picturecompression, 1024);
}

TEST_F(PrefsDialog, TextDefaultsTakeTheChosenFontsAndSizesOnlyOnOK) {
    const int32_t before = editorglobals.shell.prefs.cardfont;
    {
        // Item 9 opens the text defaults, where font 12 and size 7 are picked for cards. The first
        // 1 confirms only that sub-dialog, so cancelling the preferences with 2 must still drop
        // its choices.
        DialogLines lines("9\n5 12\n3 7\n1\n2\n");  // chosen, then the preferences cancelled
        dlogprefs();
    }
    EXPECT_EQ(editorglobals.shell.prefs.cardfont, before);
    {
        // The same choices again with the first script font added, and this time both dialogs are
        // confirmed.
        DialogLines lines("9\n5 12\n3 7\n6 1\n1\n1\n");
        dlogprefs();
    }
    // Pop-up items count from 1 and the tables from 0: font item 12 is kFamilies[11], and size
    // item 7 is kTextSizes[6], which is 24.
    EXPECT_EQ(editorglobals.shell.prefs.cardfont, qdfonts::kFamilies[11].id);
    EXPECT_EQ(editorglobals.shell.prefs.cardtextsize, 24);
    // The script font is kept in the core state, not in the preferences record, so it is checked
    // there.
    EXPECT_EQ(editorglobals.core.scriptfont, qdfonts::kFamilies[0].id);
}

TEST_F(PrefsDialog, APressOnASizePopupTakesItsNextSize) {
    // 12 is followed by 14 in kTextSizes, while 24 is its last entry and has to wrap to 9.
    editorglobals.shell.prefs.cardtextsize = 12;
    editorglobals.core.scripttextsize = 24;
    {
        // The card size's pop-up (item 3), then the script size's (item 4), which goes round to the first.
        DialogLines lines("9\nclick 295,68\nclick 295,98\nenter\n1\n");
        dlogprefs();
    }
    EXPECT_EQ(editorglobals.shell.prefs.cardtextsize, 14);
    EXPECT_EQ(editorglobals.core.scripttextsize, 9);
}

TEST_F(PrefsDialog, WithoutColourTablesTheListIsEmptyAndOKKeepsTheTable) {
    editorglobals.shell.prefs.defaultclut = 1001;
    editorglobals.shell.sharedproject = nullptr;
    {
        // Item 10 opens the colour table dialog, and "3 1" tries to pick the first row of a list
        // that has none. The two 1 lines confirm the sub-dialog and then the preferences; with no
        // row selected, table 1001 must survive.
        DialogLines lines("10\n3 1\n1\n1\n");
        dlogprefs();
        EXPECT_NE(lines.written().find("rows 0 selected none"), std::string::npos);
    }
    EXPECT_EQ(reread().defaultclut, 1001);
}

TEST_F(PrefsDialog, TheColourTableFilterPicksTheRowUnderThePressAndADoubleClickConfirms) {
    // Running the start-up rows writes into the callback table, so its state is kept for the tests
    // that follow.
    KeepState keepprocs(editorglobals.shell.proctable);
    for (const char* row : {"editorresources", "initprocs"})
        ASSERT_EQ(runinstalls(std::span(findstartupinstall(row), 1)), 0) << row;
    EXPECT_EQ(getproc(kClutFilterSlot), reinterpret_cast<EditorProc>(&filterclut));
    EXPECT_EQ(getproc(kFontFilterSlot), reinterpret_cast<EditorProc>(&filterfont));
    // The filters are called directly on a loaded dialog that is not run, so what they change
    // themselves can be told apart from what the dialog would do.
    InfoDialog d;
    ASSERT_TRUE(loadinfodialog(kClutDialog, &d));
    DialogItem* list = infoitem(&d, kClutList);
    // The list is filled by hand with three rows, the last selected, because no shared project
    // supplies tables here. A press on another row then shows as a change.
    list->definition = kControlListDefinition;
    list->lines = {"Greys", "Pastels", "System"};
    list->selected = {false, false, true};
    // One line height and a few pixels below the top of the list falls inside its second row.
    const int16_t h = int16_t(list->rect.left + 4),
                  row2 = int16_t(list->rect.top + 1 + kDialogListLineHeight + 3);
    struct Case {
        InfoDialogEvent event;
        bool taken;
        int16_t item;
        std::vector<bool> selected;
    };
    InfoDialogEvent click{InfoDialogEvent::mouse, 0, false, h, row2, h, row2, false};
    InfoDialogEvent twice = click;
    twice.doubleclick = true;
    // Just above the bottom edge the point is still within the list but below its three rows.
    InfoDialogEvent below = click;
    below.v = below.upv = int16_t(list->rect.bottom - 2);
    InfoDialogEvent outside = click;
    outside.h = outside.uph = int16_t(list->rect.right + 5);
    InfoDialogEvent enter{}, letter{};
    enter.character = kInfoEnter;
    letter.character = 'g';
    // The cases share one dialog, so their order matters: the press outside must leave the row
    // chosen by the first click, and after the press below the rows the two keys must leave the
    // selection empty.
    const Case cases[] = {
        {click, false, 0, {false, true, false}},    // left to the dialog: the list's item is hit
        {outside, false, 0, {false, true, false}},  // nothing changes
        {twice, true, kInfoOK, {false, true, false}},
        {below, false, 0, {false, false, false}},  // under the last row: none selected
        {enter, true, kInfoOK, {false, false, false}},
        {letter, false, 0, {false, false, false}},
    };
    for (const Case& c : cases) {
        int16_t item = 0;
        EXPECT_EQ(filterclut(nullptr, &d, c.event, &item), c.taken);
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(infoitem(&d, kClutList)->selected, c.selected);
    }
    int16_t item = 0;
    EXPECT_TRUE(filterfont(nullptr, &d, enter, &item));
    EXPECT_EQ(item, kInfoOK);
    item = 0;
    // An event the filter does not take must leave the item number alone, so it stays 0 through
    // both calls.
    EXPECT_FALSE(filterfont(nullptr, &d, letter, &item));
    EXPECT_FALSE(filterfont(nullptr, &d, click, &item));
    EXPECT_EQ(item, 0);
}

// The runtime chooser shows the program chosen before in this run selected in its folder, and with
// none chosen yet, the program the Run command would start (here none: nothing selected).
TEST_F(PrefsDialog, TheRuntimeChooserShowsTheStartPointSelected) {
    // Stands in for the system's file chooser: it records what it was asked and answers at once
    // with a fixed path, 0 meaning that a file was chosen.
    struct Answer : fakes::BlankDialog {
        Chooser asked;
        int16_t choose(const Chooser& c, std::string* out) override {
            asked = c;
            *out = "/usr/bin/env";
            return 0;
        }
    } dialog;
    KeepState<DialogSeam*> keepdialog{::mainglobals.seams.dialog};
    ::mainglobals.seams.dialog = &dialog;
    std::string chosen = "/bin/sh";
    ASSERT_TRUE(chooseruntime(&chosen));
    // The path is both the selected file and, cut before its last slash, the folder to open:
    // /bin/sh opens in /bin.
    EXPECT_EQ(dialog.asked.startfile, "/bin/sh");
    EXPECT_EQ(dialog.asked.startfolder, "/bin");
    EXPECT_EQ(chosen, "/usr/bin/env");
    // An empty path means nothing was chosen yet, so the chooser must start from whatever
    // findruntime() answers.
    chosen.clear();
    ASSERT_TRUE(chooseruntime(&chosen));
    EXPECT_EQ(dialog.asked.startfile, findruntime());
}

TEST_F(PrefsDialog, TheApplicationMenusPreferencesOpenIt) {
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("shellhooks"), 1)), 0);
    DialogLines lines("2\n");
    // A command carries the menu in its high 16 bits and the item in its low 16. The line "2"
    // supplied above cancels the dialog again.
    docommand(int32_t(kApplicationMenu) << 16 | kPreferencesItem);
    EXPECT_NE(lines.written().find("dialog \"Preferences\""), std::string::npos);
}

}  // namespace
}  // namespace pellamy
