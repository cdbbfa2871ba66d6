#include "editor/browsers/cardMP_window.h"
#include "editor/browsers/projMP_open.h"
#include "editor/core/layoutdataMP.h"

#include "editor/browsers/browsers_testkit.h"
#include "editor/browsers/cardMP_commands.h"
#include "editor/browsers/cardMP_find.h"
#include "editor/browsers/cardMP_clip.h"
#include "editor/browsers/cardMP_info.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/quickdraw/QDText.h"
#include "editor/store/cacheMP.h"
#include "editor/shell/zoomMP.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace pellamy {
namespace {

// A card browser opened on a window of the fixture's project, headless.
struct CardWindow : BrowserFixture {
    WindowRef window = 0;
    FILE *typed = nullptr, *in = nullptr, *out = nullptr;
    std::string typedtext;
    static inline int32_t opened = 0, failat = 0;

    void SetUp() override {
        BrowserFixture::SetUp();
        for (const char* row : {"editorresources", "windowhooks", "browserhooks"})
            ASSERT_EQ(runinstalls(std::span(findstartupinstall(row), 1)), 0);
        opened = 0, failat = 0;
    }
    void TearDown() override {
        DeskEntry e;
        while (windat(0, &e)) runmain(kMsgClose, 0, e.window);
        if (typed) {
            SetDialogTerminal(in, out);
            std::fclose(typed);
        }
        BrowserFixture::TearDown();
    }
    WindowRef open(int32_t wind, int32_t number) {
        const CardBrowserRequest request{wind, number, number, Rect{}};
        BrowserOpenRequest p{project.get(), &request};
        EXPECT_EQ(runcard(kMsgOpen, intptr_t(&p), 0), 0);
        DeskEntry e;
        for (int16_t i = 0; windat(i, &e); i++)
            if (e.kind == kCardBrowser) window = e.window;
        return window;
    }
    // The working copy of the open browser, for the model's calls.
    CardBrowserData& load() {
        EXPECT_TRUE(loadcardcopy(window));
        return editorglobals.browsers.card;
    }
    uint32_t pixel(int16_t v, int16_t h) {
        const Rect b = WindowBounds(window);
        return (*WindowSurface(window))[size_t(v) * size_t(b.right - b.left) + size_t(h)] & 0xFFFFFF;
    }
    void size(int16_t height) {
        const Rect b = WindowBounds(window);
        const Rect r{b.top, b.left, int16_t(b.top + height), b.right};
        SetWindowBounds(window, &r);
        runcard(kMsgResized, 0, window);
        runcard(kMsgUpdate, 0, window);
    }
    // The user's lines for the dialogs that follow.
    void answer(const std::string& lines) {
        typedtext = lines;
        FILE* f = fmemopen(typedtext.data(), typedtext.size(), "r");
        FILE *previn = nullptr, *prevout = nullptr;
        SetDialogTerminal(f, std::tmpfile(), &previn, &prevout);
        if (!typed)
            in = previn, out = prevout;
        else
            std::fclose(typed);
        typed = f;
    }
    static int16_t countopens(ProjectContext*, const LayoutEditorRequest*) {
        return ++opened == failat ? 1 : 0;
    }
    static inline std::vector<std::string> alerts;
    static int16_t keepalert(int16_t, const uint8_t* text, const uint8_t* explanation, int16_t,
                             const uint8_t*, const uint8_t*) {
        alerts.push_back(std::string(reinterpret_cast<const char*>(text + 1), text[0]) + "|" +
                         std::string(reinterpret_cast<const char*>(explanation + 1), explanation[0]));
        return 1;
    }
};

// A card open in a layout window that is deleted or cut in the card browser: its layout window closes
// first and lets go of the card, which then goes; the editor goes on, and the other cards stay.
TEST_F(CardWindow, DeletingOrCuttingAnOpenCardClosesItsLayoutWindowFirst) {
    KeepState<WindRecord> keepwind{::mainglobals.appshell.currwind};
    KeepState<decltype(::mainglobals.seams)> keepseams{::mainglobals.seams};
    KeepState<decltype(::mainglobals.hooks)> keephooks{::mainglobals.hooks};
    for (const char* row : {"textengineseam", "windowseam", "offscreenhooks", "spotpicturehooks",
                            "rendershellhooks", "fieldrulerhooks", "fieldexthooks", "editorfieldobjects",
                            "controlbuilders", "layouthooks", "renderingsettings", "textenginehooks"})
        ASSERT_EQ(runinstalls(std::span(findstartupinstall(row), 1)), 0) << row;
    editorglobals.hooks.store.availmem = plentyofroom;
    answer("\n\n\n\n");  // OK to each question
    for (const int16_t item : {kEditClear, kEditCut}) {
        SCOPED_TRACE(item == kEditCut ? "cut" : "clear");
        ASSERT_TRUE(open(kWindA, 1));
        load();
        ASSERT_EQ(opencard(1, 0), 0);  // card b, record 10
        ASSERT_NE(cardlayout(project.get(), 10), 0u);
        load();
        cardrangelist(1, 1);
        doedit(item);
        storecardcopy();
        EXPECT_EQ(cardlayout(project.get(), 10), 0u);
        Handle h{};
        EXPECT_EQ(getvir(project.get(), 10, &h), kVirMissing);
        load();
        EXPECT_EQ(cardentries(), 2);
        EXPECT_EQ(editorglobals.browsers.cardclip.count, item == kEditCut ? 1 : 0);
        runmain(kMsgClose, 0, window);
        window = 0;
        dumpvir(project.get());
        killcardclip();
    }
}

// A record damaged inside its data (an unknown kind word, or the kind of another record) is refused with
// a message that names the project when the card browser needs it: no fatal error, nothing done with it,
// and the project's other cards still work.
TEST_F(CardWindow, ADamagedRecordIsRefusedWithAMessage) {
    struct Case {
        const char* what;
        int32_t record;
        int16_t kind;
        bool window;  // the window's own records: its browser does not open
    };
    const Case cases[] = {
        {"a card of no kind", 10, 99, false},
        {"a card that says it is a window", 10, int16_t(RecordKind::wind), false},
        {"a background of no kind", 8, 99, false},
        {"a page that says it is a card", 7, int16_t(RecordKind::card), true},
        {"a window of no kind", kWindA, 99, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        damage(k.record, k.kind);
        editorglobals.hooks.core.alert = keepalert;
        editorglobals.hooks.browsers.openlayout = countopens;
        alerts.clear();
        opened = 0;
        const CardBrowserRequest request{kWindA, 1, 1, Rect{}};
        BrowserOpenRequest p{project.get(), &request};
        const intptr_t result = runcard(kMsgOpen, intptr_t(&p), 0);
        ASSERT_EQ(alerts.size(), k.window ? 1u : 0u);
        if (k.window) {
            EXPECT_NE(result, 0);
            EXPECT_EQ(haswind(kCardBrowser, project.get(), kWindA, 0, 0), 0u);
            EXPECT_EQ(alerts[0],
                      "A record of \"p.tv\" is damaged and cannot be read.|Nothing was done with "
                      "it. The project's other records and its changes are kept: Save As puts them "
                      "in a new file.");
            EXPECT_FALSE(project->changed);
            continue;
        }
        DeskEntry e;
        for (int16_t i = 0; windat(i, &e); i++)
            if (e.kind == kCardBrowser) window = e.window;
        ASSERT_TRUE(window);
        load();
        const int32_t row = k.record == 10 ? 1 : 0;  // card b, or card a on background 8
        cardrangelist(row, row);
        EXPECT_FALSE(cardcopy());
        EXPECT_EQ(editorglobals.browsers.cardclip.count, 0);
        EXPECT_EQ(opencard(row, 0), 1);
        EXPECT_EQ(locard(row), 1);
        EXPECT_EQ(codecard(row), 1);
        EXPECT_EQ(opened, 0);
        // A search of the scripts stops at it, a new card after it is not made, and its background is
        // not replaced.
        EXPECT_LT(findcards(kFindScript, kFindCards, reinterpret_cast<const uint8_t*>("\x01x")), 3);
        editorglobals.browsers.card.insertrow = row + 1;
        EXPECT_EQ(newcard(), 1);
        EXPECT_EQ(cardentries(), 3);
        cardrangelist(row, row);
        EXPECT_FALSE(replacebackground(11, false));
        EXPECT_EQ(alerts.size(), 7u);
        // The sound card is still copied and opened.
        cardrangelist(2, 2);
        EXPECT_TRUE(cardcopy());
        EXPECT_EQ(opencard(2, 0), 0);
        EXPECT_EQ(opened, 1);
        storecardcopy();
        runmain(kMsgClose, 0, window);
        window = 0;
        killcardclip();
        EXPECT_FALSE(project->changed);
    }
}

// The zoom box fits a card browser to its cards: their widest name and 186 more wide, 16 pixels a card
// (at least 3) and 79 more high.
TEST_F(CardWindow, TheZoomBoxFitsTheWindowToItsCards) {
    ASSERT_TRUE(open(kWindA, 1));
    EXPECT_FALSE(doZoomWindow(window, true, true));
    const Rect zoomed = WindowBounds(window);
    int16_t widest = 0;
    for (char name : {'a', 'b', 'c'})
        widest = std::max(widest, CharWidthIn(uint8_t(name), GetAppFont(), 9, 0));
    EXPECT_EQ(zoomed.right - zoomed.left, widest + 186);
    EXPECT_EQ(zoomed.bottom - zoomed.top, 16 * 3 + 79);
}

TEST_F(CardWindow, OpensListedWithTheCardsAndTheMarkerAfterTheLast) {
    ASSERT_TRUE(open(kWindA, 1));
    EXPECT_EQ(WindowTitle(window), "Cards of \"main\" ID = 1");
    EXPECT_NE(haswind(kCardBrowser, project.get(), kWindA, 0, 0), 0u);
    CardBrowserData& c = load();
    const Rect p = WindowBounds(window);
    EXPECT_EQ(c.visrows, ((p.bottom - p.top - kBottomStrip) - kHeaderHeight) >> 4);
    EXPECT_EQ(c.insertrow, 3);
    EXPECT_EQ(GetHandleSize(c.selflags), 3);
    EXPECT_EQ(pixel(20, 300), 0xCCCCCCu);                        // the header band
    EXPECT_EQ(pixel(int16_t(58 + 16 * 3 + 8), 300), 0xFFFFFFu);  // below the last card: white
    EXPECT_NE(pixel(int16_t(58 + 16 * 3), 1), 0xFFFFFFu);        // the marker's tip at the fourth row
    EXPECT_FALSE(IsControlActive(c.scrollbar));                  // three cards fit
}

TEST_F(CardWindow, TheBarTurnsActiveWithOneCardMoreThanTheRowsHold) {
    ASSERT_TRUE(open(kWindB, 2));  // no card: the marker at the first row, no bar
    CardBrowserData& c = load();
    EXPECT_EQ(c.insertrow, 0);
    EXPECT_NE(pixel(58, 1), 0xFFFFFFu);
    const int32_t rows = c.visrows;
    for (int32_t k = 0; k < rows; k++) ASSERT_EQ(newcard(), 0);
    cardfixbar();
    EXPECT_FALSE(IsControlActive(c.scrollbar));
    ASSERT_EQ(newcard(), 0);
    cardfixbar();
    EXPECT_TRUE(IsControlActive(c.scrollbar));
    EXPECT_EQ(GetControl32BitMaximum(c.scrollbar), 1);
    storecardcopy();
}

// The Delete key clears the selected cards as the Edit menu's Clear does, the bar taking the new count.
TEST_F(CardWindow, DeleteClearsAndTheBarTakesTheNewCount) {
    ASSERT_TRUE(open(kWindB, 2));
    CardBrowserData& c = load();
    for (int32_t k = 0; k <= c.visrows; k++) ASSERT_EQ(newcard(), 0);
    cardfixbar();
    ASSERT_TRUE(IsControlActive(c.scrollbar));
    cardrangelist(0, 0);
    storecardcopy();
    answer("\n");  // OK to the question
    runcard(kMsgKey, kKeyDelete, window);
    CardBrowserData& after = load();
    EXPECT_EQ(cardentries(), after.visrows);
    EXPECT_FALSE(IsControlActive(after.scrollbar));
    storecardcopy();
}

// The user properties of a row's card and background through the property editor: the request names the
// object, a change replaces its list and marks it changed, a cancel leaves both. An object without a list
// whose copy comes back with properties gets an empty list of its own, changed or not. The copy goes with
// its properties' names and values.
EditorObjectRequest proprequest;
Handle propname;
// Adds the property "colour" = "red" to the copy; answers `changed`.
template <int16_t changed> int16_t addcolour(const EditorObjectRequest& request, Handle list) {
    proprequest = request;
    propname = appendcolour(list);
    return changed;
}

TEST_F(CardWindow, TheRowsCardAndBackgroundTakeTheirUserProperties) {
    ASSERT_TRUE(open(kWindA, 1));
    load();
    // The list's size on the object (-1: none), and whether the cache holds it changed.
    const auto props = [&](int32_t record, size_t off) {
        Handle obj{};
        EXPECT_EQ(getvir(project.get(), record, &obj), 0);
        const Handle list = peekhandle(HandlePtr(obj), off);
        const Size n = ishandlevalid(list) ? GetHandleSize(list) : -1;
        EXPECT_EQ(putvir(project.get(), record), 0);
        return std::pair{n, virchanged(project.get(), record)};
    };
    editorglobals.hooks.browsers.editprops = [](const EditorObjectRequest&, Handle) { return int16_t(0); };
    upropcard(0);
    EXPECT_EQ(props(9, offsetof(CardObject, userprops)), std::pair(Size(-1), false));
    editorglobals.hooks.browsers.editprops = addcolour<1>;
    upropcard(0);
    EXPECT_EQ(proprequest.kind, kObjectCard);
    EXPECT_EQ(proprequest.id, 3);
    EXPECT_EQ(props(9, offsetof(CardObject, userprops)), std::pair(Size(sizeof(UserPropEntry)), true));
    // The background, its copy given a property but reported unchanged: an empty list, not changed.
    editorglobals.hooks.browsers.editprops = addcolour<0>;
    upropback(0);
    EXPECT_EQ(proprequest.kind, kObjectBackground);
    EXPECT_EQ(proprequest.id, 1);
    EXPECT_EQ(props(8, offsetof(BackObject, userprops)), std::pair(Size(0), false));
    EXPECT_FALSE(HandleIsLive(propname));
    storecardcopy();
}

TEST_F(CardWindow, ScrollingAndResizingKeepTheTopRowInRange) {
    ASSERT_TRUE(open(kWindB, 2));
    CardBrowserData& c = load();
    for (int k = 0; k < 40; k++) ASSERT_EQ(newcard(), 0);
    c.toprow = 0;
    scrollist(c.scrollbar, kControlPageDownPart);
    EXPECT_EQ(c.toprow, c.visrows - 1);
    scrollist(c.scrollbar, kControlUpButtonPart);
    EXPECT_EQ(c.toprow, c.visrows - 2);
    c.toprow = 40 - c.visrows;
    scrollist(c.scrollbar, kControlDownButtonPart);  // already at the end
    EXPECT_EQ(c.toprow, 40 - c.visrows);
    storecardcopy();
    size(800);  // more rows than remain below the top: the top moves up
    c = load();
    EXPECT_EQ(c.toprow, std::max<int32_t>(40 - c.visrows, 0));
    // The new size is the window's card browser rectangle, changed in the cache.
    RectBE r;
    std::memcpy(&r, HandlePtr(c.wind) + offsetof(WindObject, rect2), sizeof r);
    EXPECT_EQ(r.bottom - r.top, 800);
}

TEST_F(CardWindow, TheWheelMovesOnlyTheBrowserUnderTheMouse) {
    ASSERT_TRUE(open(kWindB, 2));
    const WindowRef first = window;
    load();
    for (int k = 0; k < 40; k++) ASSERT_EQ(newcard(), 0);
    editorglobals.browsers.card.toprow = 20;
    storecardcopy();
    ASSERT_TRUE(open(kWindA, 1));
    ASSERT_NE(first, window);
    BringToFront(first);
    const Rect b = WindowBounds(first);
    const Point over{int16_t(b.top + 100), int16_t(b.left + 100)};
    editorglobals.browsers.card = CardBrowserData{};  // another browser's copy is current meanwhile
    editorglobals.browsers.card.toprow = 7;
    ASSERT_TRUE(cardwheel(over, 1, kOptionKey | kCommandKey));
    EXPECT_EQ(editorglobals.browsers.card.toprow, 7);
    window = first;
    EXPECT_EQ(load().toprow, 12);
    ASSERT_TRUE(cardwheel(over, -1, 0));
    EXPECT_EQ(load().toprow, 13);
}

TEST_F(CardWindow, ClosingStoresTheRectangleFromBeforeTiling) {
    ASSERT_TRUE(open(kWindA, 1));
    const Rect untiled{100, 120, 400, 520};
    SetWindowProperty(window, kZoomCreator, kTileTag, sizeof untiled, &untiled);
    runcard(kMsgClose, 0, window);
    EXPECT_EQ(haswind(kCardBrowser, project.get(), kWindA, 0, 0), 0u);
    Handle w{};
    ASSERT_EQ(getvir(project.get(), kWindA, &w), 0);
    RectBE r;
    std::memcpy(&r, HandlePtr(w) + offsetof(WindObject, rect2), sizeof r);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 520);
    putvir(project.get(), kWindA);
}

TEST_F(CardWindow, ReturnOpensEachSelectedCardUntilOneFails) {
    editorglobals.hooks.browsers.openlayout = countopens;
    ASSERT_TRUE(open(kWindA, 1));
    load();
    cardrangelist(0, 2);
    storecardcopy();
    runcard(kMsgKey, 13, window);
    EXPECT_EQ(opened, 3);
    opened = 0, failat = 2;
    runcard(kMsgKey, 13, window);
    EXPECT_EQ(opened, 2);
    opened = 0;
    runcard(kMsgGoTo, 4, window);  // no fourth card
    EXPECT_EQ(opened, 0);
}

TEST_F(CardWindow, TheHeaderMenuSizesTheWindowAndTheEditItemsTakeTheirKeys) {
    static int16_t tile = -1;
    editorglobals.hooks.editors.windowinfosize = [](uint8_t* fixed, int16_t t) {
        tile = t;
        Rect r;
        std::memcpy(&r, fixed + offsetof(WindObject, rect), sizeof r);
        r.right = int16_t(r.right + 40);
        std::memcpy(fixed + offsetof(WindObject, rect), &r, sizeof r);
        return int16_t(0);
    };
    ASSERT_TRUE(open(kWindA, 1));
    Handle wind{};
    ASSERT_EQ(getvir(project.get(), kWindA, &wind), 0);
    Rect before;
    std::memcpy(&before, HandlePtr(wind) + offsetof(WindObject, rect), sizeof before);
    ASSERT_EQ(putvir(project.get(), kWindA), 0);
    // A contextual click in the header, its fourth item: the window size dialog on the record.
    editorglobals.shell.event = EventRecord{};
    editorglobals.shell.event.what = mouseDown;
    editorglobals.shell.event.modifiers = controlKey;
    SetPopUpChoice(4);
    runcard(kMsgClick, intptr_t(uint32_t(20) << 16 | 100), window);
    EXPECT_GE(tile, 0);
    ASSERT_EQ(getvir(project.get(), kWindA, &wind), 0);
    Rect after;
    std::memcpy(&after, HandlePtr(wind) + offsetof(WindObject, rect), sizeof after);
    EXPECT_EQ(after.right, before.right + 40);
    ASSERT_EQ(putvir(project.get(), kWindA), 0);
    // The Edit menu: the background items take Option, the two open items the down arrow.
    ASSERT_EQ(initmenus(), 0);
    load();
    cardrangelist(0, 0);
    storecardcopy();
    const MenuRef windows = GetMenuHandle(kWindowMenu);
    ASSERT_NE(windows, MenuRef(0));
    DisableMenuItem(windows, CountMenuItems(windows));
    runcard(kMsgMenuSetup, 0, window);
    // The Windows menu's last item is offered while the browser is in front.
    EXPECT_TRUE(IsMenuItemEnabled(windows, CountMenuItems(windows)));
    const MenuRef edit = GetMenuHandle(kEditMenu);
    for (int16_t item : {kEditOpenBacks, kEditBackScripts, kEditBackInfo})
        EXPECT_EQ(GetMenuItemModifiers(edit, item), kMenuOptionModifier) << item;
    EXPECT_EQ(GetMenuItemModifiers(edit, kEditOpenCards), 0);
    for (int16_t item : {kEditOpenCards, kEditOpenBacks})
        EXPECT_EQ(GetItemCmd(edit, item), kDownArrowCharacter);
    // The browser's Edit menu, right of the File menu, takes the keys the two share.
    ASSERT_NE(GetMenuHandle(kFileMenu), MenuRef(0));
    EXPECT_EQ(MenuKey('i', cmdKey | optionKey), int32_t(kEditMenu) << 16 | kEditBackInfo);
    EXPECT_EQ(MenuKey('n', cmdKey), int32_t(kEditMenu) << 16 | kEditNewCard);
}

TEST_F(CardWindow, RenamingABackgroundRetitlesTheLayoutWindowsOnIt) {
    ASSERT_TRUE(open(kWindA, 1));
    load();
    CardListEntry e{};
    ASSERT_EQ(getword(0, &e), 0);
    // Two layout windows of the card's background: one on its background layer, one on the card.
    DeskEntry layouts[2];
    for (int k = 0; k < 2; k++) {
        const Rect r{40, 40, 240, 340};
        LayoutEditorData d;
        d.layer = k == 0 ? kLayerBackground : kLayerCard;
        d.backid = e.backrecord;
        d.backnumber = e.backid;
        layouts[k].kind = kLayoutEditor;
        layouts[k].window = CreateNewWindow(kDocumentWindowClass, 0, -1, &r);
        layouts[k].project = project.get();
        layouts[k].privatedata = NewHandle(sizeof d);
        std::memcpy(HandlePtr(layouts[k].privatedata), static_cast<const void*>(&d), sizeof d);
        SetWindowTitle(layouts[k].window, "before");
        ASSERT_EQ(addwind(&layouts[k]), 0);
    }
    answer("type Renamed\nreturn\n");
    EXPECT_EQ(loback(0), 0);
    EXPECT_NE(WindowTitle(layouts[0].window).find("Renamed"), std::string::npos)
        << WindowTitle(layouts[0].window);
    EXPECT_EQ(WindowTitle(layouts[1].window), "before");
    for (DeskEntry& w : layouts) {
        dumpwind(w.window);
        DisposeWindow(w.window);
        DisposeHandle(w.privatedata);
    }
}

// A layout window's card is found in the browser of its window: the window's number and the card's
// row from 1; a card the list does not hold, or a window that is no layout window, answers 1.
TEST_F(CardWindow, TheEditedCardIsNumberedAsItsBrowserListsIt) {
    ASSERT_TRUE(open(kWindA, 2));
    load();
    CardListEntry e{};
    ASSERT_EQ(getword(2, &e), 0);
    const Rect r{40, 40, 240, 340};
    LayoutEditorData d;
    d.windrecord = kWindA;
    d.cardid = e.cardrecord;
    DeskEntry layout;
    layout.kind = kLayoutEditor;
    layout.window = CreateNewWindow(kDocumentWindowClass, 0, -1, &r);
    layout.project = project.get();
    layout.privatedata = NewHandle(sizeof d);
    std::memcpy(HandlePtr(layout.privatedata), static_cast<const void*>(&d), sizeof d);
    ASSERT_EQ(addwind(&layout), 0);
    int32_t wind = -1, cardnumber = -1;
    EXPECT_EQ(editedcard(layout.window, &wind, &cardnumber), 0);
    EXPECT_EQ(wind, 2);
    EXPECT_EQ(cardnumber, 3);
    d.cardid = e.cardrecord + 1000;
    std::memcpy(HandlePtr(layout.privatedata), static_cast<const void*>(&d), sizeof d);
    EXPECT_EQ(editedcard(layout.window, &wind, &cardnumber), 1);
    EXPECT_EQ(wind, 0);
    EXPECT_EQ(cardnumber, 0);
    EXPECT_EQ(editedcard(window, &wind, &cardnumber), 1);  // the card browser itself
    dumpwind(layout.window);
    DisposeWindow(layout.window);
    DisposeHandle(layout.privatedata);
}

TEST_F(CardWindow, TheCardDialogRenamesAndCancelKeepsButMarks) {
    ASSERT_TRUE(open(kWindA, 1));
    load();
    answer("type renamed\n7\nreturn\n");
    EXPECT_EQ(locard(1), 0);
    CardListEntry e{};
    ASSERT_EQ(getword(1, &e), 0);
    uint32_t key = 0;
    ::getkey(PName("renamed"), &key);
    EXPECT_EQ(uint32_t(e.cardkey), key);
    Str255 name;
    ASSERT_EQ(namevir(project.get(), e.cardrecord, name), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "renamed");
    Handle obj{};
    ASSERT_EQ(getvir(project.get(), e.cardrecord, &obj), 0);
    EXPECT_EQ(peek32(HandlePtr(obj), offsetof(CardObject, flags)), kFlagCantDelete);
    putvir(project.get(), e.cardrecord);
    answer("type other\nescape\n");
    EXPECT_EQ(locard(1), 1);
    ASSERT_EQ(namevir(project.get(), e.cardrecord, name), 0);
    EXPECT_EQ(name[0], 7);
}

// The card and background info dialogs' copy of the user properties, edited and then cancelled, goes with
// its properties' names and values.
TEST_F(CardWindow, TheInfoDialogsFreeTheirPropertyCopyWhole) {
    ASSERT_TRUE(open(kWindA, 1));
    load();
    editorglobals.hooks.browsers.editprops = addcolour<1>;
    for (const bool background : {false, true}) {
        propname = Handle{};
        answer("5\nescape\n");
        EXPECT_EQ(background ? loback(0) : locard(0), 1);
        EXPECT_EQ(proprequest.kind, background ? kObjectBackground : kObjectCard);
        EXPECT_FALSE(HandleIsLive(propname)) << background;
    }
}

TEST_F(CardWindow, BackgroundNumbersCountRunsAndSizesPickTheFirstPair) {
    ASSERT_TRUE(open(kWindA, 1));
    CardBrowserData& c = load();
    c.insertrow = 3;
    ASSERT_EQ(newcard(), 0);  // backgrounds 1, 1, 2, 2
    CardListEntry e{};
    ASSERT_EQ(getword(0, &e), 0);
    CardListEntry last{};
    ASSERT_EQ(getword(3, &last), 0);
    last.backrecord = e.backrecord, last.backid = e.backid;  // now 1, 1, 2, 1
    ASSERT_EQ(putword(3, &last), 0);
    int32_t number = 0, cards = 0;
    backgroundplace(3, &number, &cards);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(cards, 3);
    const std::vector<BackSize> sizes = backsizes();
    ASSERT_GE(sizes.size(), 4u);
    EXPECT_EQ(sizechoice(sizes, sizes[3].width, sizes[3].height), 4);
    EXPECT_EQ(sizechoice(sizes, 11, 13), 1);
    EXPECT_EQ(sizechoice(sizes, sizes[1].width, sizes[1].height), 2);
    // Confirming keeps only the dialog's three flag bits, with a typed height.
    Handle back{};
    ASSERT_EQ(getvir(project.get(), e.backrecord, &back), 0);
    poke32(HandlePtr(back), offsetof(BackObject, flags), 0x70);
    putvir(project.get(), e.backrecord);
    answer("32\n8\ntype 300\nreturn\n");
    EXPECT_EQ(loback(0), 0);
    ASSERT_EQ(getvir(project.get(), e.backrecord, &back), 0);
    BackObject fixed;
    std::memcpy(&fixed, HandlePtr(back), sizeof fixed);
    const auto flags = fixed.flags;
    const auto height = fixed.height;
    EXPECT_EQ(flags, kFlagAutoResize);
    EXPECT_EQ(height, 300);
    putvir(project.get(), e.backrecord);
}

TEST_F(CardWindow, ReplacingABackgroundDeletesOneLeftWithoutCards) {
    ASSERT_TRUE(open(kWindA, 1));
    CardBrowserData& c = load();
    cardrangelist(2, 2);  // the only card of background 11
    std::vector<BackgroundRow> rows = backgroundtable();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].cards, 1);
    EXPECT_EQ(rows[1].selected, 1);
    ASSERT_TRUE(replacebackground(rows[0].backrecord, false));
    EXPECT_EQ(cardids(), (std::vector<std::pair<int32_t, int32_t>>{{3, 1}, {4, 1}, {5, 1}}));
    // The browser, still in front, keeps its own menu in the bar.
    ASSERT_EQ(FrontWindow(), c.window);
    EXPECT_NE(GetMenuHandle(kFirstWindowMenu), MenuRef(0));
    EXPECT_EQ(peek32(HandlePtr(c.wind), offsetof(WindObject, backgrounds)), 1);
    EXPECT_EQ(backgroundtable().size(), 1u);
    // With nothing selected nothing moves and nothing goes.
    cardrangelist(0, -1);
    ASSERT_TRUE(replacebackground(rows[0].backrecord, false));
    EXPECT_EQ(peek32(HandlePtr(c.wind), offsetof(WindObject, backgrounds)), 1);
    storecardcopy();
}

TEST_F(CardWindow, TheFindDialogSelectsAndKeepsItsSettings) {
    ASSERT_TRUE(open(kWindA, 1));
    load();
    answer("5\ntype 4\nreturn\n");  // id equals 4
    cardfindobj();
    EXPECT_EQ(editorglobals.browsers.findradio, kFindId);
    EXPECT_EQ(HandlePtr(editorglobals.browsers.card.selflags)[1], 1);
    EXPECT_EQ(editorglobals.browsers.card.insertrow, 1);
    answer("3\nescape\n");  // cancelled: the last search's settings stay
    cardfindobj();
    EXPECT_EQ(editorglobals.browsers.findradio, kFindId);
}

}  // namespace
}  // namespace pellamy
