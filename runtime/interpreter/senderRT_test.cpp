// Message senders, send entry points, and front and back scripts, over card windows held in memory:
// each window's records carry scripts whose handlers log what they see.
#include "runtime/interpreter/senderRT.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/sendRT_testkit.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/usingRT.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "testing/handles/handles.h"
#include "runtime/valuecore/utilRT_store.h"
#include "testing/fakes/seamfakes.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A short string of the text, for the senders that take one.
struct P {
    // Pascal string layout: byte 0 is the length and the characters follow with no terminator.
    // Bytes past the length stay uninitialised.
    Str255 s;
    explicit P(const char* text) {
        s[0] = uint8_t(std::strlen(text));
        // The copy takes its count from the length byte, not from strlen, so it stays inside s
        // whatever the text's length. The count wraps at 256, though: a 300-character text would
        // arrive as its first 44 characters.
        std::memcpy(s + 1, text, s[0]);
    }
    // Hands out a pointer into this object. A temporary P in an argument list lives until the full
    // expression ends, so it outlasts the send it is passed to; don't store the pointer beyond
    // that.
    operator ConstStr255Param() const { return s; }
};

// A handle that is not live gives the same "" as an empty one, so tests that care about the
// difference check HandleIsLive themselves.
std::string textof(Handle h) {
    if (!HandleIsLive(h)) return "";
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}
// Reads a cell as text. The struct copy is there because fredtonewh takes a non-const pointer. The
// handle it makes is disposed here, while the cell still belongs to the caller, who disposes it.
std::string celltextof(const fred* cell) {
    fred copy = *cell;
    Handle h = nilhandle;
    fredtonewh(&copy, &h);
    std::string s = textof(h);
    if (HandleIsLive(h)) DebugDisposeHandle(h);
    return s;
}

// What the fake built-in commands saw; `hook` runs for the command "probe".
std::vector<std::string> gLog;
// Runs in the middle of a handler and receives the slot of the running handler. Tests store
// lambdas that capture their locals by reference, so TearDown must clear it before another test
// can reach it.
std::function<void(HierSlot*)> gProbe;
std::vector<std::string> gShown;  // values the message box showed

// The word is a pointer and a length into the script text, not a terminated string, so the length
// has to go to the string constructor.
std::string wordof(const Atom* atom, const uint8_t* text) {
    const uint8_t* p;
    int32_t n;
    atomchars(atom, text, &p, &n);
    return std::string(reinterpret_cast<const char*>(p), size_t(n));
}

// The built-in commands of these tests: "log EXPR" appends the value, "beep" logs BEEP, "probe" calls
// the test's probe, "put EXPR into NAME" makes or sets a variable. Message words (the command range)
// do nothing; any other word names no command (1), as the built-in dispatcher answers.
int16_t fakesyscom(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    const std::string word = wordof(atom, text);
    if (word == "beep") {
        gLog.push_back("BEEP");
        return 0;
    }
    if (word == "fail") return kErrExpectedEndOfLine;
    if (word == "probe") {
        // A test that sets no probe may still run the command, which then does nothing; calling an
        // empty std::function would throw.
        if (gProbe) gProbe(context);
        return 0;
    }
    // Words that reach this point are neither test commands nor errors by themselves. An answer of
    // 0 swallows them, while 1 says the word was not taken as a command.
    if (word != "log" && word != "put") return atom->id >= 2001 && atom->id <= 2246 ? 0 : 1;
    fred value{};
    int32_t used = 0;
    // The expression starts one atom past the command word, and `used` comes back as the number of
    // atoms it took. The put branch depends on that count to find its variable.
    if (int16_t err = expression(context, atom + 1, text, vars, &used, &value)) return err;
    if (word == "log") {
        gLog.push_back(celltextof(&value));
        disposfred(&value);
        return 0;
    }
    VarRecord rec{};
    // Skips the command word, the atoms of the expression and the word "into". In "put 5 into x"
    // used is 1, so atom + 3 is x.
    int16_t err = createvars(atom + 2 + used, text, vars, &rec);
    if (err == 0) {
        Handle h = nilhandle;
        fredtonewh(&value, &h);
        // A zero answer means the variable's cell has taken the handle over. On a nonzero answer
        // it still belongs to this function and must be disposed here.
        if (givehandtofred(h, handfred(rec.cell))) DebugDisposeHandle(h);
    }
    // Reached whether or not the variable could be made, so the evaluated value is released on
    // both paths.
    disposfred(&value);
    return err;
}

// Stands in for the message box drawing hook. The value is turned into text at once, so nothing of
// the caller's cell is kept after the call.
void showmessage(const fred* value, int16_t) {
    gShown.push_back(celltextof(value));
}

// The current menu set.
using MenuSet = reftest::MenuSetSeam;

// The window table and the current window record.
class Desk : public fakes::BlankWindow {
  public:
    // windowrecord hands out pointers into this vector. Opening another window may reallocate it,
    // so such a pointer must not be held across openwindow.
    std::vector<WindRecord> table;
    // A copy of a record, not a pointer into the table: changing a table entry afterwards does not
    // change the current window. The handles inside are shared by both copies.
    WindRecord current{};
    const WindRecord* currentwindowrecord() override { return &current; }
    // Saves the former record before overwriting it, so that the caller can put the earlier window
    // back with a second swap.
    void swapcurrentwindow(const WindRecord* record, WindRecord* saved) override {
        *saved = current;
        current = *record;
    }
    int16_t windowcount() override { return int16_t(table.size()); }
    const WindRecord* windowrecord(int16_t i) override {
        // An index outside the table, negative ones included, answers null.
        return i >= 0 && size_t(i) < table.size() ? &table[size_t(i)] : nullptr;
    }
    WindowRef currentcardwindow() override { return current.window; }
};

// The scripts of one window's objects: each handler of mouseUp logs its name and passes.
std::string logger(const std::string& name, const std::string& message = "mouseUp") {
    // For "card" this builds: on mouseUp, log "card", pass mouseUp, end mouseUp. Because of the
    // pass, the message goes on to the next object, so the log lists the whole path in order. The
    // name is placed between quotes and so must not contain one itself.
    return "on " + message + "\r  log \"" + name + "\"\r  pass " + message + "\rend " + message + "\r";
}

// Fixture for the sends: the window and message box seams point at in-memory doubles, and handlers
// report through the file's global logs. Handles made for a test are collected in `owned`, so
// tests can build records freely and leave the disposal to TearDown.
class SenderTest : public ::testing::Test {
  protected:
    ScriptKit kit;
    Desk desk;
    MenuSet menus;
    // Takes the two seam pointers while the fixture is constructed, which is before SetUp replaces
    // them. It is declared after desk and menus, so it is destroyed before them.
    KeepState<WindowSeam*, MessageBoxSeam*> keepseams{mainglobals.seams.window, mainglobals.seams.messagebox};
    StartupHooks hooks;
    ProjectContext project{}, shared{};
    // Handles the fixture disposes at the end. A handle that a test disposes itself does not
    // belong here unless it is no longer live by then.
    std::vector<Handle> owned;

    void SetUp() override {
        mainglobals.seams.window = &desk;
        mainglobals.seams.messagebox = &menus;
        // The senders', the front and back scripts' and the evaluator's hooks as the player installs
        // them (the kit puts the evaluator's back), with the test's built-in commands and message box.
        ASSERT_EQ(startupkit::install({"evalhooks"}), 0);
        // These two assignments must come after the install above, which sets up the player's
        // hooks; in the other order the test's commands and message box would be replaced.
        mainglobals.hooks.interp.syscom = fakesyscom;
        mainglobals.hooks.sender.drawmessage = showmessage;
        // The evaluator reads the parts of object references.
        ASSERT_EQ(startupkit::install({"refevaluators"}), 0);
        // The logs are globals of the file and outlive a fixture, so entries from an earlier test
        // have to go before the next one compares them.
        gLog.clear();
        gShown.clear();
        // This path is what the object references in the expected logs end with: project
        // "Disk:Demo".
        project.pathtext = keep(ScriptKit::maketext("Disk:Demo"));
        project.name = keep(ScriptKit::maketext("Demo"));
        shared.pathtext = keep(ScriptKit::maketext("Disk:Home"));
        shared.name = keep(ScriptKit::maketext("Home"));
    }
    void TearDown() override {
        // Empties the groups of inserted scripts while the records and scripts they came from are
        // still live; the handles are disposed further down.
        for (int16_t k = 0; k < 4; k++) killusings(k, nullptr);
        // The shared project is a member of the fixture, so the global pointer to it must not
        // outlast the test.
        mainglobals.recordstore.sharedproject = nullptr;
        mainglobals.recordstore.sharedhead = nilhandle;
        mainglobals.interpreter.lockmessages = 0;
        mainglobals.interpreter.refreshinsertedscripts = 0;
        gProbe = nullptr;
        for (Handle h : owned)
            if (HandleIsLive(h)) DebugDisposeHandle(h);
    }
    // Returns the handle it registers, so that creating and registering fit in one expression.
    Handle keep(Handle h) {
        owned.push_back(h);
        return h;
    }
    // A record of `size` bytes whose script field holds the script.
    Handle record(size_t size, size_t scriptat, const std::string& script) {
        // The record starts out zeroed, so fields a test does not set read as zero or null. Record
        // and script are registered separately, as disposing a handle does not dispose handles
        // stored inside its data.
        Handle h = keep(DebugNewHandleClear(Size(size)));
        pokehandle(HandlePtr(h), scriptat, keep(ScriptKit::makescript(script)));
        return h;
    }
    // A spot list of buttons with ids from `firstid`, each with its script.
    Handle spots(int32_t firstid, const std::vector<std::string>& scripts) {
        // With no scripts this is a live handle of size zero, not a null one, so an object without
        // spots still has a list.
        Handle h = keep(DebugNewHandleClear(Size(scripts.size() * sizeof(SpotRecord))));
        for (size_t i = 0; i < scripts.size(); i++) {
            uint8_t* s = HandlePtr(h) + i * sizeof(SpotRecord);
            poke16(s, offsetof(SpotRecord, kind), spotbutton);
            // IDs run on from firstid: a list that starts at 10 holds 10, 11, 12 and so on. The
            // expected target texts rely on this.
            poke32(s, offsetof(SpotRecord, id), firstid + int32_t(i));
            pokehandle(s, offsetof(SpotRecord, script), keep(ScriptKit::makescript(scripts[i])));
        }
        return h;
    }
    // Opens window `n` (window ID n, card ID 100n, bkgnd ID 200n) with scripts on its objects; the
    // first window opened becomes current.
    WindRecord openwindow(int32_t n, const std::string& card, const std::string& back,
                          const std::string& wind, const std::string& head,
                          const std::vector<std::string>& cardspots = {},
                          const std::vector<std::string>& backspots = {}) {
        WindRecord r{};
        r.path = &project;
        r.headata = record(sizeof(HeadObject), offsetof(HeadObject, script), head);
        r.windata = record(sizeof(WindObject), offsetof(WindObject, script), wind);
        r.cardata = record(sizeof(CardObject), offsetof(CardObject, script), card);
        r.backdata = record(sizeof(BackObject), offsetof(BackObject, script), back);
        // The window number drives the other IDs. Window 1 has card 100 and background 200, which
        // is what "card ID 100 of window ID 1" in the expected logs refers to.
        r.winduser = n;
        r.carduser = 100 * n;
        r.backuser = 200 * n;
        r.cardid = 100 * n;
        r.backid = 200 * n;
        // Window 1 numbers its card spots from 10 and its background spots from 15. With more than
        // five card spots the two ranges overlap, so a test that needs both should keep the card
        // list short.
        r.cardspots = spots(10 * n, cardspots);
        r.backspots = spots(10 * n + 5, backspots);
        // A made-up reference that serves to find the record: window 1 gets 0x9001. The refusal
        // test uses 0x1234, which no window opened here with a small n can have.
        r.window = WindowRef(0x9000 + n);
        // Tests read this field from desk.current to tell which window is current.
        r.windflip = n;
        desk.table.push_back(r);
        if (desk.table.size() == 1) desk.current = r;
        return r;
    }
    void openshared(const std::string& script) {
        // Both globals are needed: the project identifies the shared project, and the head record
        // carries its script.
        mainglobals.recordstore.sharedproject = &shared;
        mainglobals.recordstore.sharedhead = record(sizeof(HeadObject), offsetof(HeadObject, script), script);
    }
    // Describes a card spot by its list and zero-based index. It always takes the card's list and
    // the card's ID as owner, so it cannot describe a background spot.
    ObjectDescriptor spotdesc(const WindRecord& w, int16_t index) {
        ObjectDescriptor d{};
        d.kind = kObjectSpot;
        d.wind = w;
        d.spotlist = w.cardspots;
        d.spotindex = index;
        d.spotowner = w.cardid;
        return d;
    }
    std::vector<std::string> log() const { return gLog; }
};

using Log = std::vector<std::string>;

TEST_F(SenderTest, AButtonMessageTravelsThePathInOrderAndPutsEverythingBack) {
    WindRecord w = openwindow(1, logger("card"), logger("bkgnd"), logger("window"), logger("project"),
                              {logger("button"), logger("front")});
    openwindow(2, "", "", logger("back window"), "");
    openshared(logger("shared"));
    // The front script is spot 1, while the message is sent to spot 0. Its place at the head of
    // the log therefore comes from the insertion and not from the spot's own place on the path.
    ObjectDescriptor front = spotdesc(w, 1);
    usingscript(kUsingFront, nullptr, &front, 1);
    ObjectDescriptor back{};
    back.kind = kObjectWindow;
    back.wind = desk.table[1];
    usingscript(kUsingBack, nullptr, &back, 1);

    // Taken before the send, so that the checks at the end show the target, the path and the depth
    // are back as they were.
    Handle kepttarget = interpreterown().targettext;
    HierSlot* keptpath = mainglobals.interpreter.hierpath;
    EXPECT_EQ(spotsend(kSendPlain, w.cardspots, 0, P("mouseUp"), w.window), 0);
    // The path runs from front scripts through the button, card, background, window and project to
    // the back scripts, with the shared project last.
    EXPECT_EQ(log(), (Log{"front", "button", "card", "bkgnd", "window", "project", "back window", "shared"}));
    EXPECT_EQ(interpreterown().targettext.id, kepttarget.id);
    EXPECT_EQ(mainglobals.interpreter.hierpath, keptpath);
    EXPECT_EQ(mainglobals.interpreter.senddepth, 0);
}

TEST_F(SenderTest, TheTargetIsTheObjectAndANestedSendsUntilItReturns) {
    WindRecord w = openwindow(1, "on inner\r  log target\rend inner\r", "", "", "",
                              {"on mouseUp\r  log target\r  probe\r  log target\rend mouseUp\r"});
    // Sends to the card from inside the button's handler. The target is expected to become the
    // card for that send and to be the button again when the handler goes on.
    gProbe = [&](HierSlot*) { cardsend(P("inner"), kSendPlain, w.window); };
    EXPECT_EQ(spotsend(kSendPlain, w.cardspots, 0, P("mouseUp"), w.window), 0);
    const std::string button = "card button ID 10 of card ID 100 of window ID 1 of project \"Disk:Demo\"";
    EXPECT_EQ(log(), (Log{button, "card ID 100 of window ID 1 of project \"Disk:Demo\"", button}));
    // Once the outermost send has returned there is no target left, which shows as a handle that
    // is not live.
    EXPECT_FALSE(HandleIsLive(interpreterown().targettext));
}

TEST_F(SenderTest, AMessageToAnotherWindowRunsThereAndTheFormerWindowComesBack) {
    openwindow(1, "", "", "", "");
    WindRecord two = openwindow(2, "on openCard\r  probe\rend openCard\r", "", "", "");
    int32_t inside = 0;
    // Notes the current window while the handler runs. Window 1 was opened first and is current,
    // so 2 here and 1 afterwards shows both the switch and the return.
    gProbe = [&](HierSlot*) { inside = desk.current.windflip; };
    EXPECT_EQ(cardsend(P("openCard"), kSendPlain, two.window), 0);
    EXPECT_EQ(inside, 2);
    EXPECT_EQ(desk.current.windflip, 1);
}

TEST_F(SenderTest, RefusalsChangeNothing) {
    openwindow(1, "", "", "", "");
    mainglobals.interpreter.senddepth = 0;
    // An unknown window and a missing shared project answer different errors, but the state is
    // checked the same way for both: depth, target and current window must be as before.
    EXPECT_EQ(cardsend(P("mouseUp"), kSendPlain, WindowRef(0x1234)), kErrUnknownError);  // not in the table
    EXPECT_EQ(windsend(P("mouseUp"), WindowRef(0x1234)), kErrUnknownError);
    EXPECT_EQ(sharesend(P("mouseUp")), kErrWindowNotOpen);  // no shared project
    EXPECT_EQ(mainglobals.interpreter.senddepth, 0);
    EXPECT_FALSE(HandleIsLive(interpreterown().targettext));
    EXPECT_EQ(desk.current.windflip, 1);
}

TEST_F(SenderTest, EachBuilderStartsItsPathAtItsObject) {
    const std::string m = "mouseUp";
    WindRecord w = openwindow(1, logger("card"), logger("bkgnd"), logger("window"), logger("project"), {},
                              {logger("bkgnd button")});
    openshared(logger("shared"));
    EXPECT_EQ(backsend(P("mouseUp"), w.window), 0);
    EXPECT_EQ(log(), (Log{"bkgnd", "window", "project", "shared"}));
    gLog.clear();
    EXPECT_EQ(windsend(P("mouseUp"), w.window), 0);
    EXPECT_EQ(log(), (Log{"window", "project", "shared"}));
    gLog.clear();
    EXPECT_EQ(filesend(P("mouseUp"), w.window), 0);
    EXPECT_EQ(log(), (Log{"project", "shared"}));
    gLog.clear();
    EXPECT_EQ(sharesend(P("mouseUp")), 0);
    EXPECT_EQ(log(), (Log{"shared"}));
    gLog.clear();
    // A background button: its owners are the current card's.
    EXPECT_EQ(spotsend(kSendPlain, w.backspots, 0, P("mouseUp"), w.window), 0);
    // Although the button lies on the background, the card still comes before the background on
    // its path.
    EXPECT_EQ(log(), (Log{"bkgnd button", "card", "bkgnd", "window", "project", "shared"}));
}

TEST_F(SenderTest, TheTransitionLocationComesFromACardSpotOrElseTheWindow) {
    WindRecord w = openwindow(1, "", "", "", "", {""}, {""});
    // Top 100, left 200, bottom 300, right 600. The location expected for the window is the
    // middle: v is (100 + 300) / 2 = 200 and h is (200 + 600) / 2 = 400.
    const RectBE frame{100, 200, 300, 600};
    std::memcpy(HandlePtr(w.windata) + offsetof(WindObject, rect), &frame, sizeof frame);
    // Card spot and background spot get the same bounds, so the different results below come from
    // the kind of spot and not from missing geometry.
    for (Handle list : {w.cardspots, w.backspots}) {
        const RectBE bounds{110, 220, 130, 260};
        std::memcpy(HandlePtr(list) + offsetof(SpotRecord, bounds), &bounds, sizeof bounds);
    }
    EXPECT_EQ(cardsend(P("mouseUp"), kSendPlain, w.window), 0);
    const Point window = mainglobals.interpreter.transitionloc;
    EXPECT_EQ(window.v, 200);
    EXPECT_EQ(window.h, 400);
    EXPECT_EQ(spotsend(kSendPlain, w.backspots, 0, P("mouseUp"), w.window), 0);
    EXPECT_EQ(mainglobals.interpreter.transitionloc.v, window.v);
    EXPECT_EQ(mainglobals.interpreter.transitionloc.h, window.h);
    EXPECT_EQ(spotsend(kSendPlain, w.cardspots, 0, P("mouseUp"), w.window), 0);
    // Checks that the card spot moved the location away from the window's, without pinning the
    // exact value.
    EXPECT_NE(mainglobals.interpreter.transitionloc.h, window.h);
}

TEST_F(SenderTest, TheSharedProjectIsSkippedWhenItIsTheTargetsOwnProject) {
    WindRecord w = openwindow(1, logger("card"), "", "", logger("project"));
    openshared(logger("shared"));
    // Now the shared project is the same ProjectContext the window's records point to. The shared
    // head still has its logging script, so "shared" would appear in the log if the project were
    // not skipped.
    mainglobals.recordstore.sharedproject = &project;
    EXPECT_EQ(cardsend(P("mouseUp"), kSendPlain, w.window), 0);
    EXPECT_EQ(log(), (Log{"card", "project"}));
}

TEST_F(SenderTest, AMenuOutsideTheMenuSetIsStillSentWithNoTarget) {
    WindRecord w = openwindow(1, logger("card"), "", "", "");
    // This menu is not added to menus.lines. Its handler joins "menu:" with the target, so a bare
    // "menu:" in the log means that the target was empty.
    Handle menu = record(sizeof(MenuObject), offsetof(MenuObject, script),
                         "on mouseUp\r  log \"menu:\" & target\r  pass mouseUp\rend mouseUp\r");
    EXPECT_EQ(menusend(menu, P("mouseUp"), w.window), 0);
    EXPECT_EQ(log(), (Log{"menu:", "card"}));
}

TEST_F(SenderTest, AnItemOfTheMenuSetGoesThroughItsMenuToTheCard) {
    WindRecord w = openwindow(1, logger("card"), "", "", "");
    MenuLine line{};
    line.path = &project;
    line.menunum = 1;
    line.menuid = 300;
    line.menudata = record(sizeof(MenuObject), offsetof(MenuObject, script), logger("menu"));
    line.items = keep(DebugNewHandleClear(Size(2 * sizeof(MenuItemEntry))));
    // Fills the second of two entries, the one that index 1 in the send refers to: item indexes
    // count from zero. The first entry stays zeroed.
    uint8_t* item = HandlePtr(line.items) + sizeof(MenuItemEntry);
    poke32(item, offsetof(MenuItemEntry, itemid), 7);
    pokehandle(item, offsetof(MenuItemEntry, script),
               keep(ScriptKit::makescript("on mouseUp\r  log target\r  pass mouseUp\rend mouseUp\r")));
    menus.lines.push_back(line);
    EXPECT_EQ(itemsend(line.menudata, 1, P("mouseUp"), w.window), 0);
    EXPECT_EQ(log(), (Log{"item ID 7 of menu ID 300 of project \"Disk:Demo\"", "menu", "card"}));
}

TEST_F(SenderTest, TheDockMenusItemsTakeTheDockMenusLine) {
    WindRecord w = openwindow(1, logger("card"), "", "", "");
    // The hook below is a lambda without captures, so the line it hands out must have static
    // storage. Being static it also survives a repeated run of the test, hence the reset that
    // follows.
    static MenuLine dock{};
    dock = MenuLine{};
    dock.path = &project;
    dock.menuid = 301;
    dock.menudata = record(sizeof(MenuObject), offsetof(MenuObject, script), logger("dock"));
    dock.items = keep(DebugNewHandleClear(Size(sizeof(MenuItemEntry))));
    poke32(HandlePtr(dock.items), offsetof(MenuItemEntry, itemid), 3);
    pokehandle(HandlePtr(dock.items), offsetof(MenuItemEntry, script),
               keep(ScriptKit::makescript("on mouseUp\r  log target\r  pass mouseUp\rend mouseUp\r")));
    // menus.lines stays empty in this test, so the item's and menu's IDs in the expected target
    // can come only from this line.
    mainglobals.hooks.sender.dockmenuline = [](MenuLine* line) {
        *line = dock;
        return true;
    };
    EXPECT_EQ(dockmenuitemsend(dock.menudata, 0, P("mouseUp"), w.window), 0);
    EXPECT_EQ(log(), (Log{"item ID 3 of menu ID 301 of project \"Disk:Demo\"", "dock", "card"}));
    // The Dock menu itself, from a short string.
    gLog.clear();
    EXPECT_EQ(dockmenusend(dock.menudata, P("mouseUp"), w.window), 0);
    EXPECT_EQ(log(), (Log{"dock", "card"}));
}

TEST_F(SenderTest, TheOutermostSendReportsAHandlersErrorAsScriptError) {
    WindRecord w = openwindow(1,
                              "on scriptError n\r  log \"error \" & n\rend scriptError\r"
                              "on openCard\r  fail\rend openCard\r"
                              "on mouseUp\r  probe\r  fail\rend mouseUp\r",
                              "", "", "");
    // The inner send only answers its error; the outer one reports its own, once.
    gProbe = [&](HierSlot*) {
        // The nested send answers the error to its caller and nothing more. The probe then returns
        // normally, and mouseUp continues to its own fail.
        EXPECT_EQ(cardsend(P("openCard"), kSendPlain, w.window), kErrExpectedEndOfLine);
    };
    EXPECT_EQ(cardsend(P("mouseUp"), kSendPlain, w.window), kErrExpectedEndOfLine);
    // Both sends fail with the same error, so the number of entries is what matters: a second
    // "error 19" would mean that the nested send had reported as well.
    EXPECT_EQ(log(), (Log{"error 19"}));
}

TEST_F(SenderTest, LockMessagesHoldsTheCardAndSpotSendsButNotModeTwoOrOtherObjects) {
    WindRecord w = openwindow(1, logger("card"), logger("bkgnd"), "", "", {logger("button")});
    mainglobals.interpreter.lockmessages = 1;
    // A held send answers 0, just like one that ran, so only the empty log shows that no handler
    // was called.
    EXPECT_EQ(spotsend(kSendPlain, w.cardspots, 0, P("mouseUp"), w.window), 0);
    EXPECT_EQ(cardsend(P("mouseUp"), kSendPlain, w.window), 0);
    EXPECT_EQ(log(), Log{});
    EXPECT_EQ(spotsend(kSendUnlocked, w.cardspots, 0, P("mouseUp"), w.window), 0);
    EXPECT_EQ(log(), (Log{"button", "card", "bkgnd"}));
    // The long form from a handle, held the same way.
    gLog.clear();
    Handle message = keep(tvhandles::hand("mouseUp"));
    EXPECT_EQ(spotsendlong(kSendPlain, w.cardspots, 0, message, w.window), 0);
    EXPECT_EQ(log(), Log{});
    EXPECT_EQ(spotsendlong(kSendUnlocked, w.cardspots, 0, message, w.window), 0);
    EXPECT_EQ(log(), (Log{"button", "card", "bkgnd"}));
    gLog.clear();
    // Messages are still locked here, yet the background's handler runs: the lock does not hold
    // backsend.
    EXPECT_EQ(backsend(P("mouseUp"), w.window), 0);
    EXPECT_EQ(log(), (Log{"bkgnd"}));
}

// A value holding quotes, a return and a concatenation arrives as it is: it is never read as script.
// (The parameters' names are no keywords: "address" is a function's name, a reserved word.)
TEST_F(SenderTest, ValuesSentToASpotReachItsHandlerAsTheyAre) {
    WindRecord w = openwindow(1, logger("card", "clickFieldObject"), "", "", "",
                              {"on clickFieldObject n, link, shown\r  log n\r  log link\r"
                               "  log shown\r  pass clickFieldObject\rend clickFieldObject\r"});
    // Holds quotes, a comma, a return and an ampersand. Pasted into a message line, these would
    // split the parameters or end the line; the handler must log the text unchanged.
    const std::string address = "http://a/?q=\"x\", 9\r& \"x\"";
    Handle values[3] = {ScriptKit::maketext("2"), ScriptKit::maketext(address), ScriptKit::maketext("")};
    // The handles remain the test's own, so the same array can be passed to more than one send.
    for (Handle h : values) keep(h);
    EXPECT_EQ(spotsendvalues(kSendPlain, w.cardspots, 0, P("clickFieldObject"), values, 3, w.window), 0);
    EXPECT_EQ(log(), (Log{"2", address, "", "card"}));
    // Held while messages are locked, like the other spot sends; no values makes a bare message.
    gLog.clear();
    mainglobals.interpreter.lockmessages = 1;
    EXPECT_EQ(spotsendvalues(kSendPlain, w.cardspots, 0, P("clickFieldObject"), values, 3, w.window), 0);
    EXPECT_EQ(log(), Log{});
    EXPECT_EQ(spotsendvalues(kSendUnlocked, w.cardspots, 0, P("clickFieldObject"), nullptr, 0, w.window), 0);
    // The handler still names three parameters. With no values sent each one reads as empty, which
    // gives three empty entries before the card's.
    EXPECT_EQ(log(), (Log{"", "", "", "card"}));
}

TEST_F(SenderTest, MessageBoxLines) {
    WindRecord w = openwindow(1, "", "", "", "");
    struct Row {
        const char* line;
        int16_t error;
        Log shown;
        Log sent;
    } rows[] = {
        {"3 + 4", 0, {"7"}, {}},
        {"beep", 0, {}, {"BEEP"}},
        {"foo", kErrBadParameter, {}, {}},
        {"3 + 4 foo", kErrExpectedEndOfLine, {}, {}},
        {"", 0, {}, {}},
    };
    // The rows cover the outcomes of a line: a value is shown, a command runs, a word that is
    // neither is an error, and an empty line does nothing. In "3 + 4 foo" the leftover word makes
    // the whole line fail, so the 7 is not shown.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        gLog.clear();
        gShown.clear();
        Handle line = keep(ScriptKit::maketext(r.line));
        EXPECT_EQ(msgboxline(line, w.window), r.error);
        EXPECT_EQ(gShown, r.shown);
        EXPECT_EQ(log(), r.sent);
    }
}

// With the message box window shown, a line sent as a message clears its result line; a line that is
// an expression shows its value there instead.
TEST_F(SenderTest, ALineSentClearsTheResultLineOfTheMessageBoxShown) {
    // Records the texts written to the result line, so that the test can count how often it was
    // cleared.
    struct ShownBox : ToolboxBackend {
        std::vector<std::string> status;
        bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
        bool messagewindowvisible() override { return true; }
        void setmessagewindowstatus(const std::string& text) override { status.push_back(text); }
    } box;
    // The backend is put back at the end, before box goes out of scope. Keep the checks in between
    // as EXPECT: a failing ASSERT would return early and leave the global pointing at a dead
    // local.
    ToolboxBackend* before = settoolboxbackend(&box);
    WindRecord w = openwindow(1, "", "", "", "");
    struct Row {
        const char* line;
        size_t cleared;
    } rows[] = {{"3 + 4", 0}, {"beep", 1}, {"foo", 1}, {"", 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        box.status.clear();
        msgboxline(keep(ScriptKit::maketext(r.line)), w.window);
        // Builds as many empty strings as clears are expected. "foo" clears the line even though
        // it fails, while an expression and an empty line leave it alone.
        EXPECT_EQ(box.status, std::vector<std::string>(r.cleared, ""));
    }
    settoolboxbackend(before);
}

TEST_F(SenderTest, AVariableAMessageBoxLineMakesIsAGlobal) {
    // The handler reaches x through its global declaration, so it logs 5 only if the line created
    // the variable as a global and not as a local of the line.
    WindRecord w = openwindow(1, "on show\r  global x\r  log x\rend show\r", "", "", "");
    Handle line = keep(ScriptKit::maketext("put 5 into x"));
    EXPECT_EQ(msgboxline(line, w.window), 0);
    EXPECT_EQ(vartext(mainglobals.valuecore.globalvars, "x"), "5");
    EXPECT_EQ(cardsend(P("show"), kSendPlain, w.window), 0);
    EXPECT_EQ(log(), (Log{"5"}));
}

TEST_F(SenderTest, EvalsendAnswers) {
    openwindow(1, "", "", "", "");
    struct Row {
        const char* text;
        int16_t error;
        const char* value;  // null: the cell is left as it was
    } rows[] = {
        {"1 + 1", 0, "2"},
        {"", 0, nullptr},
        {"foo", kErrBadParameter, nullptr},
        {"1 + 1 2", kErrExpectedEndOfLine, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Starts out blank, so a cell that is still blank after the call shows that no result was
        // stored. That also goes for "1 + 1 2", where a valid expression precedes the error.
        fred cell{};
        Handle text = keep(ScriptKit::maketext(r.text));
        EXPECT_EQ(evalsendlong(text, &cell), r.error);
        EXPECT_FALSE(HandleIsLive(interpreterown().targettext));
        if (r.value)
            EXPECT_EQ(celltextof(&cell), r.value);
        else
            EXPECT_EQ(cell.kind, kFredBlank);
        disposfred(&cell);
        EXPECT_EQ(mainglobals.interpreter.senddepth, 0);
    }
}

TEST_F(SenderTest, HandlesendRunsTheTextOrItsOwnHandler) {
    openwindow(1, "", "", "", "");
    // Bare statements without a handler around them: they run in order as they stand.
    Handle body = keep(ScriptKit::maketext("beep\rlog \"done\"\r"));
    EXPECT_EQ(handlesend(body), 0);
    EXPECT_EQ(log(), (Log{"BEEP", "done"}));
    gLog.clear();
    // Here the text is a complete handler, and the expected log shows that it is called and not
    // merely defined.
    Handle own = keep(ScriptKit::maketext("on foo\r  log \"foo ran\"\rend foo\r"));
    EXPECT_EQ(handlesendlong(own), 0);
    EXPECT_EQ(log(), (Log{"foo ran"}));
}

TEST_F(SenderTest, XcomsendAndMeesendKeepTheCallersTarget) {
    WindRecord w = openwindow(1, "on ext\r  log target\rend ext\r", "", "", "",
                              {"on mouseUp\r  probe\r  log target\rend mouseUp\r"
                               "on local\r  log \"local\"\rend local\r",
                               "on local\r  log \"front\"\rend local\r"});
    // A front script's handler lies before the running handler's slot: the do command's send misses it.
    ObjectDescriptor front = spotdesc(w, 1);
    usingscript(kUsingFront, nullptr, &front, 1);
    gProbe = [&](HierSlot* context) {
        // The handler for ext sits on the card but logs the button as target. A cardsend at this
        // point would have made the card the target instead.
        EXPECT_EQ(xcomsend(P("ext"), kit.callervars(), kLevelExternal), 0);
        // The search starts at the slot of the running handler, which is why the probe passes its
        // context on. It finds the button's "local" and not the one in the front script.
        EXPECT_EQ(meesend(P("local"), kit.callervars(), context), 0);
    };
    EXPECT_EQ(spotsend(kSendPlain, w.cardspots, 0, P("mouseUp"), w.window), 0);
    const std::string button = "card button ID 10 of card ID 100 of window ID 1 of project \"Disk:Demo\"";
    EXPECT_EQ(log(), (Log{button, "local", button}));
}

TEST_F(SenderTest, FrontScriptsListNewestFirstAndIgnoreRepeatsAndOverflow) {
    std::vector<std::string> scripts;
    // Seven scripts named A to G, one more than the group can hold.
    for (int i = 0; i < 7; i++) scripts.push_back(logger(std::string(1, char('A' + i))));
    WindRecord w = openwindow(1, logger("card"), "", "", "", scripts);
    auto idtext = [](int i) {
        return "card button ID " + std::to_string(10 + i) +
               " of card ID 100 of window ID 1 of project \"Disk:Demo\"\r";
    };
    // Asks for the front scripts, one reference per line with a return after each; 0 in place of 1
    // lists the back scripts.
    auto listed = [] {
        fred cell{};
        hiertofred(1, &cell);
        std::string s = celltextof(&cell);
        disposfred(&cell);
        return s;
    };
    for (int16_t i = 0; i < 3; i++) {
        ObjectDescriptor d = spotdesc(w, i);
        usingscript(kUsingFront, nullptr, &d, 1);
    }
    EXPECT_EQ(listed(), idtext(2) + idtext(1) + idtext(0));
    EXPECT_EQ(cardsend(P("mouseUp"), kSendPlain, w.window), 0);
    EXPECT_EQ(log(), (Log{"C", "B", "A", "card"}));

    ObjectDescriptor a = spotdesc(w, 0), b = spotdesc(w, 1);
    usingscript(kUsingFront, nullptr, &a, 1);  // already there: nothing moves
    EXPECT_EQ(listed(), idtext(2) + idtext(1) + idtext(0));
    // A last argument of 0 removes the script. The remaining entries close up and keep their
    // order.
    usingscript(kUsingFront, nullptr, &b, 0);
    EXPECT_EQ(listed(), idtext(2) + idtext(0));
    // Two entries are left, and these four bring the group to six, which is full. The next
    // insertion must change nothing.
    for (int16_t i = 3; i < 7; i++) {
        ObjectDescriptor d = spotdesc(w, i);
        usingscript(kUsingFront, nullptr, &d, 1);
    }
    usingscript(kUsingFront, nullptr, &b, 1);  // the seventh: the group is full
    EXPECT_EQ(listed(), idtext(6) + idtext(5) + idtext(4) + idtext(3) + idtext(2) + idtext(0));

    EXPECT_EQ(killusings(kUsingFront, nullptr), 6);
    EXPECT_EQ(killusings(7, nullptr), 7);
    EXPECT_EQ(listed(), "");
}

TEST_F(SenderTest, EditorGroupsComeFirstAndBackScriptsListWithoutThem) {
    WindRecord w = openwindow(1, logger("card"), "", "", "", {logger("A"), logger("B"), logger("C")});
    ObjectDescriptor a = spotdesc(w, 0), b = spotdesc(w, 1), c = spotdesc(w, 2);
    usingscript(kUsingFront, nullptr, &a, 1);
    usingscript(kUsingEditFront, nullptr, &b, 1);
    usingscript(kUsingEditBack, nullptr, &c, 1);
    EXPECT_EQ(cardsend(P("mouseUp"), kSendPlain, w.window), 0);
    // The editor's front script runs ahead of the ordinary one although it was inserted later, so
    // the group decides before the order of insertion does.
    EXPECT_EQ(log(), (Log{"B", "A", "card", "C"}));
    fred cell{};
    // The editor's back script was called above, yet the list of back scripts is empty.
    hiertofred(0, &cell);
    EXPECT_EQ(celltextof(&cell), "");
    disposfred(&cell);
}

TEST_F(SenderTest, ABackgroundInBackIsRemovedByItsOwnKey) {
    WindRecord w = openwindow(1, "", logger("bkgnd"), "", "");
    ObjectDescriptor d{};
    d.kind = kObjectBackground;
    d.wind = w;
    usingscript(kUsingBack, nullptr, &d, 1);
    fred cell{};
    hiertofred(0, &cell);
    EXPECT_EQ(celltextof(&cell), "bkgnd ID 200 of window ID 1 of project \"Disk:Demo\"\r");
    disposfred(&cell);
    usingscript(kUsingBack, nullptr, &d, 0);
    // The first entry of a group sits in slot 5 and later ones go below it. A level of 0 marks the
    // slot as free, so the removal found its entry.
    EXPECT_EQ(mainglobals.interpreter.posthiers[5].level, 0);
}

TEST_F(SenderTest, AFrontScriptThatRemovesItselfWhileRunningFinishesAndPasses) {
    WindRecord w =
        openwindow(1, logger("card"), "", "", "",
                   {"on mouseUp\r  log \"before\"\r  probe\r  log \"after\"\r  pass mouseUp\rend mouseUp\r",
                    logger("other")});
    ObjectDescriptor self = spotdesc(w, 0), other = spotdesc(w, 1);
    usingscript(kUsingFront, nullptr, &other, 1);
    // Inserted last and therefore called first, so the other front script is still ahead on the
    // path when this one removes itself.
    usingscript(kUsingFront, nullptr, &self, 1);
    // The entry disappears while its own handler runs. The handler must still reach "after", and
    // its pass must still find the next script; the second send shows that the removal held.
    gProbe = [&](HierSlot* context) { usingscript(kUsingFront, context, &self, 0); };
    EXPECT_EQ(cardsend(P("mouseUp"), kSendPlain, w.window), 0);
    EXPECT_EQ(log(), (Log{"before", "after", "other", "card"}));
    gLog.clear();
    EXPECT_EQ(cardsend(P("mouseUp"), kSendPlain, w.window), 0);
    EXPECT_EQ(log(), (Log{"other", "card"}));
}

TEST_F(SenderTest, AStaleEntryWhoseObjectIsGoneIsDroppedAndTheOthersKeepTheirOrder) {
    WindRecord w = openwindow(1, "", "", "", "", {logger("A"), logger("B")});
    ObjectDescriptor a = spotdesc(w, 0), b = spotdesc(w, 1);
    usingscript(kUsingFront, nullptr, &a, 1);
    // A went into slot 5, so B now sits in slot 4. The checks on both slots below depend on this
    // order.
    usingscript(kUsingFront, nullptr, &b, 1);
    // Without this flag the change is not noted, and the entry would keep the text it was inserted
    // with.
    mainglobals.interpreter.refreshinsertedscripts = 1;
    markhier(2, mainglobals.interpreter.prehiers[5].owner);  // A's script changed
    EXPECT_EQ(interpreterown().prehierstale[5], 1);
    checkusings();  // A's project is not on disk: its reference resolves to nothing
    EXPECT_EQ(interpreterown().prehierstale[5], 0);
    // With A dropped, B has moved up from slot 4 to slot 5, leaving slot 4 free.
    EXPECT_EQ(mainglobals.interpreter.prehiers[4].level, 0);
    fred cell{};
    hiertofred(1, &cell);
    EXPECT_EQ(celltextof(&cell),
              "card button ID 11 of card ID 100 of window ID 1 of project \"Disk:Demo\"\r");
    disposfred(&cell);
}

TEST_F(SenderTest, WithoutRefreshAnInsertedScriptKeepsTheTextItHadWhenInserted) {
    WindRecord w = openwindow(1, logger("old"), "", "", "");
    ObjectDescriptor card{};
    card.kind = kObjectCard;
    card.wind = w;
    usingscript(kUsingBack, nullptr, &card, 1);
    // The card's script changes: its record gets the new text and the cache hears of it.
    Handle script = peekhandle(HandlePtr(w.cardata), offsetof(CardObject, script));
    Handle fresh = ScriptKit::makescript(logger("new"));
    DebugSetHandleSize(script, GetHandleSize(fresh));
    std::memcpy(HandlePtr(script), HandlePtr(fresh), size_t(GetHandleSize(fresh)));
    DebugDisposeHandle(fresh);
    markhier(3, mainglobals.interpreter.posthiers[5].owner);
    EXPECT_EQ(interpreterown().posthierstale[5], 0);
    checkusings();
    // The send starts at the window, so the card is not on the path in its own right. What gets
    // logged can come only from the inserted copy.
    EXPECT_EQ(windsend(P("mouseUp"), w.window), 0);
    EXPECT_EQ(log(), (Log{"old"}));  // the window's path: no card slot, the back script's old text
}

TEST(StripWords, CutsWordsOffTheFront) {
    ScriptKit kit;
    struct Row {
        const char* text;
        int16_t words;
        const char* left;
    } rows[] = {
        {"card ID 1 of window ID 3 of project x", 4, "window ID 3 of project x"},
        {"card button ID 5 of card ID 1 of w", 5, "card ID 1 of w"},
        {" a b c d", 4, "d"},   // a leading blank is the first
        {"a b c", 4, "a b c"},  // too few blanks
        {"x", 1, "x"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // DebugPtrAndHand appends, so the handle is emptied first; otherwise the text of the
        // former row would still stand in front.
        DebugSetHandleSize(mainglobals.interpreter.targhand, 0);
        DebugPtrAndHand(r.text, mainglobals.interpreter.targhand, Size(std::strlen(r.text)));
        // The count is of blanks, and the text is cut just after the last one counted. With 4,
        // "card ID 1 of window ..." loses "card ID 1 of ". When there are fewer blanks than asked
        // for, the text stays whole.
        stripwords(r.words);
        EXPECT_EQ(textof(mainglobals.interpreter.targhand), r.left);
    }
}

}  // namespace
