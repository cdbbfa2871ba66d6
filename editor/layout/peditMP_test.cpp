/*
 * Sends messages to layout windows and checks the state, the titles and the outgoing messages they
 * leave behind; a last test reads guide-line settings from a file. In the window tests openlayout
 * makes a window, runedit sends it one message, and data gives back that window's own state. The
 * window being worked on has its state in a shared mirror, so a test that changes the selection
 * directly loads the window, edits the mirror and stores it again before sending the next message.
 * Messages meant for other windows are collected in notedmessages, which has to be cleared before
 * the step whose messages are counted.
 */
#include "editor/layout/peditMP.h"

#include "editor/layout/layout_testkit.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_events.h"
#include "editor/layout/peditMP_menu.h"
#include "editor/layout/peditMP_palette.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/menusMP.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Windows.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace pellamy {
namespace {

using namespace pedit;

using LayoutWindow = LayoutFixture;

TEST_F(LayoutWindow, OpensTheCardOrItsBackgroundAsTheEditedLayer) {
    editorglobals.shell.prefs.cardtool = 2;
    editorglobals.shell.prefs.cardview = 1;
    const WindowRef card = openlayout(0);
    ASSERT_NE(card, 0u);
    LayoutEditorData d = data(card);
    EXPECT_EQ(d.layer, kLayerCard);
    EXPECT_EQ(d.otherview, kOtherShown);
    EXPECT_EQ(d.mode, kModeFields);
    EXPECT_EQ(d.tool, kToolArrow);
    EXPECT_EQ(d.showhidden, kFlagOff);
    EXPECT_EQ(d.crosshair, kFlagOff);
    EXPECT_EQ(d.layerid, d.cardid);
    // The edited layer's list is the same handle as the card's list, not a copy, so a change made
    // through one is seen through the other.
    EXPECT_EQ(d.layerspots, d.cardspots);
    EXPECT_EQ(d.cardwidth, 400);
    EXPECT_EQ(d.cardheight, 260);
    EXPECT_EQ(GetHandleSize(d.cardspots), 4 * int32_t(sizeof(SpotRecord)));
    EXPECT_EQ(d.savedpen.penpattern, 11);
    EXPECT_EQ(d.savedpen.fillpattern, 21);
    EXPECT_EQ(d.savedpen.pensize, 1);
    EXPECT_EQ(d.savedtext.align, -2);
    // A position of 0 means that the title begins with the word, not merely that it contains it.
    EXPECT_EQ(WindowTitle(card).find("Card"), 0u);

    const WindowRef back = openlayout(1, true);
    ASSERT_NE(back, 0u);
    d = data(back);
    EXPECT_EQ(d.layer, kLayerBackground);
    EXPECT_EQ(d.otherview, kOtherDimmed);
    EXPECT_EQ(d.mode, kModeFields);
    // For a window opened on the background the layer's list is the background's handle instead.
    EXPECT_EQ(d.layerspots, d.backspots);
    EXPECT_EQ(WindowTitle(back).find("Background"), 0u);
    // Both windows are listed with their window record id where haswind looks.
    EXPECT_EQ(haswind(kLayoutEditor, project.get(), built.windows[0], 0, 0), card);
}

TEST_F(LayoutWindow, AFailedOpenMakesNothingAndKeepsTheLoadedWindow) {
    const WindowRef first = openlayout(0);
    ASSERT_NE(first, 0u);
    // Taken while the window is intact, to be compared byte by byte after the failed open.
    const LayoutEditorData before = data(first);
    LayoutOpenRequest r = request(1);
    // The requested size, 1073741823, is what makes this open fail; the rest of the request is an
    // ordinary one. Failure is answered with 1.
    r.size = INT32_MAX / 2;
    EXPECT_EQ(openlayoutwindow(&r), 1);
    EXPECT_EQ(editorglobals.shell.windcount, 1);
    const LayoutEditorData after = data(first);
    // Compares the whole structure, so a change to any field of the window that was already open
    // would show.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(LayoutWindow, ForwardsRevealsAndCardChangesWhenTheMessageEnds) {
    const WindowRef w = openlayout(0);
    ASSERT_NE(w, 0u);
    notedmessages().clear();
    // A null reveal, and a card change without a pending cycle, forward nothing.
    runedit(kMsgReveal, 0, w);
    runedit(kMsgCycleCards, 0, w);
    EXPECT_TRUE(notedmessages().empty());
    RevealRecord cards{kRevealCardBrowser, 77, 5};
    // The record travels as a pointer in the message's integer parameter, so it has to stay alive
    // until runedit returns.
    runedit(kMsgReveal, reinterpret_cast<intptr_t>(&cards), w);
    RevealRecord menus{kRevealMenuEditor, 9, 3};
    runedit(kMsgReveal, reinterpret_cast<intptr_t>(&menus), w);
    // The menu item names no card itself: the forwarded message carries the kind of cycle, the
    // card now shown and the window that asked.
    runedit(kMsgMenu5, kItemLastCard, w);
    ASSERT_EQ(notedmessages().size(), 3u);
    EXPECT_EQ(notedmessages()[0].window, 0x4242u);  // the opener
    EXPECT_EQ(notedmessages()[0].reveal.firstid, 77);
    EXPECT_EQ(notedmessages()[1].window, w);  // the menu editor gets the layout window
    EXPECT_EQ(notedmessages()[1].reveal.target, kRevealMenuEditor);
    EXPECT_EQ(notedmessages()[2].message, kMsgCycleCards);
    EXPECT_EQ(notedmessages()[2].cycle.cycle, kCycleLast);
    EXPECT_EQ(notedmessages()[2].cycle.cardid, built.cards[0]);
    EXPECT_EQ(notedmessages()[2].cycle.window, w);
    // The pending cycle is gone once it has been forwarded. A later card-change message would then
    // forward nothing, as the one sent at the start of this test did.
    EXPECT_EQ(layoutstate().cycle, 0);
}

TEST_F(LayoutWindow, KeepsEachWindowsStateApart) {
    const WindowRef a = openlayout(0);
    const WindowRef b = openlayout(1);
    // Window b was opened last, so a message to a makes the editor bring back a's state first.
    // Sending to a and b in turn would expose settings leaking from one to the other.
    runedit(kMsgMenu5, kItemShowHidden, a);
    runedit(kMsgMenu5, kItemFirstMode + 3, b);  // buttons
    EXPECT_EQ(data(a).showhidden, kShowHidden);
    // Window a was sent no mode item; graphics is the mode it opened in, and b's change to buttons
    // must not reach it.
    EXPECT_EQ(data(a).mode, kModeGraphics);
    EXPECT_EQ(data(b).showhidden, kFlagOff);
    EXPECT_EQ(data(b).mode, kModeButtons);
    // Switching the layer of a also renames its window, while b stays on its card.
    runedit(kMsgMenu5, kItemSwitchLayer, a);
    EXPECT_EQ(data(a).layer, kLayerBackground);
    EXPECT_EQ(data(b).layer, kLayerCard);
    EXPECT_EQ(WindowTitle(a).find("Background"), 0u);
}

TEST_F(LayoutWindow, CloseStoresNothingIntoTheDisposedDataAndClosesObjectScripts) {
    const WindowRef w = openlayout(0);
    // Copied before the close, because the card's id is still needed once the window's data is
    // gone.
    const LayoutEditorData d = data(w);
    // Script editors of an object of this card, of the card itself and of another card's object.
    auto script = [&](int16_t kind, int32_t owner) {
        DeskEntry e;
        e.kind = kScriptEditor;
        const Rect bounds{40, 40, 140, 240};
        e.window = CreateNewWindow(kDocumentWindowClass, 0, -1, &bounds);
        e.project = project.get();
        e.privatedata = NewHandleClear(16);
        std::memcpy(HandlePtr(e.privatedata) + kScriptKindOffset, &kind, 2);
        std::memcpy(HandlePtr(e.privatedata) + kScriptIdOffset, &owner, 4);
        addwind(&e);
        return e.window;
    };
    // Only this one has both the object kind and this card's id. The next has the right id with
    // another kind, and the third the right kind with another owner; neither may be sent a close.
    const WindowRef object = script(kObjectSpot, d.cardid);
    const WindowRef own = script(11, d.cardid);
    const WindowRef other = script(kObjectSpot, 999);
    notedmessages().clear();
    RevealRecord r{kRevealCardBrowser, 5, 0};
    runedit(kMsgReveal, reinterpret_cast<intptr_t>(&r), w);
    // Cleared again after the reveal, so the first note left must come from the close itself.
    notedmessages().clear();
    runedit(kMsgClose, 0, w);
    ASSERT_GE(notedmessages().size(), 1u);
    EXPECT_EQ(notedmessages()[0].message, kMsgClose);
    EXPECT_EQ(notedmessages()[0].window, object);
    for (const NotedMessage& m : notedmessages()) {
        EXPECT_NE(m.window, own);
        EXPECT_NE(m.window, other);
    }
    DeskEntry e;
    // The window must have left the editor's list and also be no longer valid as a window.
    EXPECT_FALSE(getwind(w, &e));
    EXPECT_FALSE(IsValidWindowRef(w));
    dumpwind(object);
}

TEST_F(LayoutWindow, ClosingKeepsTheCardsTextsWhenTheBackgroundShowsAnotherCard) {
    // Tells whether a card's stored background texts contain the first card's words. The bytes are
    // copied into a string while the record is held, between getvir and putvir.
    auto notes = [&](int32_t card) {
        Handle record{};
        EXPECT_EQ(getvir(project.get(), card, &record), 0);
        const Handle texts = peekhandle(HandlePtr(record), offsetof(CardObject, backtexts));
        const std::string bytes(reinterpret_cast<const char*>(HandlePtr(texts)),
                                size_t(GetHandleSize(texts)));
        EXPECT_EQ(putvir(project.get(), card), 0);
        return bytes.find("first card's notes") != std::string::npos;
    };
    const WindowRef first = openlayout(0);
    const WindowRef second = openlayout(1);  // the background now holds the second card's (empty) texts
    ASSERT_TRUE(first && second);
    runedit(kMsgKey, 'a', first);  // a key marks the first card changed, so what close stores stays
    runedit(kMsgClose, 0, first);
    EXPECT_TRUE(notes(built.cards[0]));
    // The window whose card the background holds stores them back: the second card keeps its own.
    runedit(kMsgClose, 0, second);
    // The second card had no such text, so finding the words here would mean that the first card's
    // text had been stored into the wrong card.
    EXPECT_FALSE(notes(built.cards[1]));
    EXPECT_TRUE(notes(built.cards[0]));
}

TEST_F(LayoutWindow, KeyCodeSixteenBeepsAndChangesNothing) {
    const WindowRef w = openlayout(0);
    const LayoutEditorData before = data(w);
    runedit(kMsgKey, 16, w);
    const LayoutEditorData after = data(w);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// Opening and closing a layout window end a run of arrow nudges, so that the next nudge saves its own
// undo copy, and opening forgets Duplicate's step.
TEST_F(LayoutWindow, OpeningOrClosingAWindowEndsARunOfNudges) {
    const WindowRef a = openlayout(0);
    ASSERT_NE(a, 0u);
    EditorLayoutState& st = layoutstate();
    // The first pass checks that opening a second window ends the run, the next that closing one
    // does.
    for (const bool closing : {false, true}) {
        loadlayoutwindow(a);
        // The arrow key moves selected objects, so one is selected in the mirror and stored into
        // the window before the key is sent.
        selone(mirror().layerspots, 0);
        storelayoutwindow();
        runedit(kMsgKey, 29, a);  // the right arrow nudges the selection
        ASSERT_EQ(st.undostate, kUndoNudging);
        // Set by hand, so that the 0 expected after opening can only come from the open.
        st.dupvalid = 1;
        const WindowRef b = openlayout(1);
        ASSERT_NE(b, 0u);
        if (closing) {
            // Opening b has already ended the first run, so the closing pass needs a fresh nudge
            // before there is a run for the close to end.
            runedit(kMsgKey, 29, a);
            ASSERT_EQ(st.undostate, kUndoNudging);
            runedit(kMsgClose, 0, b);
        } else {
            EXPECT_EQ(st.dupvalid, 0);
        }
        EXPECT_EQ(st.undostate, kUndoSaved) << closing;
        // In the opening pass b is closed only after the checks, so that the next pass starts with
        // window a alone.
        if (!closing) runedit(kMsgClose, 0, b);
    }
}

// The File menu takes its items, its option and shift modifiers and, for a locked project, no Save or
// Revert; switching the edited layer ends a run of nudges.
TEST_F(LayoutWindow, TheMenusTakeTheFileModifiersAndTheLayerSwitchEndsANudgeRun) {
    const WindowRef w = openlayout(0);
    ASSERT_NE(w, 0u);
    installmenu(kFileMenuResource, kFileMenu);
    const MenuRef file = GetMenuHandle(kFileMenu);
    ASSERT_NE(file, 0u);
    // Clears the modifiers, so those found later were put there by the menu set-up and not by the
    // menu resource.
    for (int16_t item = 1; item <= CountMenuItems(file); item++) SetMenuItemModifiers(file, item, 0);
    for (const int16_t locked : {0, 1}) {
        project->store.cantmodify = locked;
        // Every item is enabled again before each pass; otherwise Save and Revert could carry
        // their state over from the pass before.
        for (int16_t item = 1; item <= CountMenuItems(file); item++) EnableMenuItem(file, item);
        runedit(kMsgMenuSetup, 0, w);
        EXPECT_EQ(IsMenuItemEnabled(file, kFileSave), !locked);
        EXPECT_EQ(IsMenuItemEnabled(file, kFileRevert), !locked);
        // This item is off whether or not the project is locked.
        EXPECT_FALSE(IsMenuItemEnabled(file, 11));
    }
    // Unlocked again before the nudge and the layer switch below.
    project->store.cantmodify = 0;
    for (int16_t item : {5, 8, 12, 18})
        EXPECT_EQ(GetMenuItemModifiers(file, item), kMenuOptionModifier) << item;
    for (int16_t item : {6, 14, 15, 16})
        EXPECT_EQ(GetMenuItemModifiers(file, item), kMenuShiftModifier) << item;
    loadlayoutwindow(w);
    selone(mirror().layerspots, 0);
    storelayoutwindow();
    runedit(kMsgKey, 29, w);
    ASSERT_EQ(layoutstate().undostate, kUndoNudging);
    runedit(kMsgMenu5, kItemSwitchLayer, w);
    EXPECT_EQ(layoutstate().undostate, kUndoSaved);
}

TEST(LayoutGuides, ReadsTheSettingsFileOrKeepsTheDefaults) {
    char folder[] = "/tmp/tvguidesXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/" + kGuideLinesFile;
    // Replaces the whole file on each call. The stream is a temporary and closes at the end of the
    // statement, so the text is complete before the file is read.
    auto write = [&](const std::string& lines) {
        std::ofstream(path) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Lines</key><array>"
                            << lines << "</array></dict></plist>";
    };
    // The name is in capitals on purpose: the values below reach the centre line's settings, so
    // the case of a name does not matter.
    const std::string center =
        "<dict><key>name</key><string>CENTER</string><key>active</key><dict><key>red</key><real>0.25</real>"
        "<key>alpha</key><real>1</real></dict><key>inactive</key><dict><key>phase</key><integer>3</integer>"
        "<key>pattern</key><array><real>4</real><real>2</real></array></dict></dict>";
    const std::string edge = "<dict><key>name</key><string>edge</string></dict>";
    const std::string other = "<dict><key>name</key><string>rulers</string></dict>";
    write(center + edge + other);
    GuideSettings g;
    EXPECT_TRUE(readguidesettings(path, &g));
    EXPECT_FLOAT_EQ(g.centeractive.red, 0.25f);
    EXPECT_FLOAT_EQ(g.centeractive.alpha, 1.0f);
    // The entry gives no width, and a missing width is not 0 like other missing fields: an active
    // line gets 2, an inactive one 1.
    EXPECT_FLOAT_EQ(g.centeractive.width, 2.0f);
    EXPECT_FLOAT_EQ(g.centerinactive.width, 1.0f);
    EXPECT_EQ(g.centerdash.phase, 3);
    EXPECT_FLOAT_EQ(g.centerdash.first, 4.0f);
    EXPECT_FLOAT_EQ(g.centerdash.second, 2.0f);
    EXPECT_FLOAT_EQ(g.edgeactive.blue, 0.0f);  // a field the file does not give is 0
    EXPECT_FLOAT_EQ(g.textactive.width, 2.0f);
    // Two entries (or a missing file) leave the defaults.
    write(center + edge);
    // The same structure still held 0.25 and 0 from the first read, so this also shows that a
    // failed read puts the defaults back.
    EXPECT_FALSE(readguidesettings(path, &g));
    EXPECT_FLOAT_EQ(g.edgeactive.blue, 0.75f);
    EXPECT_FLOAT_EQ(g.centeractive.red, 0.5f);
    EXPECT_FALSE(readguidesettings(std::string(folder) + "/none.plist", &g));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pellamy
