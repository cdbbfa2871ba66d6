// Tests of field editing and the keys of card windows in a started headless player: fields opened
// (as the browse click opens them, through clickfield or putupfield), keys posted to the headless event
// queue and taken by the main loop's pass, the messages a card script logs, and the typed text in the
// records after leaving the card and after a save and a new start.
#include "runtime/appshell/mainRT_field.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_keys.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_save.h"
#include "runtime/commands/goRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace playerkit;

// Three fields on one card (the third is locked where a test needs it); the card script logs the field
// and key messages, and takes "keyDown" for the letter h only. While the global shut is "yes" the "openField"
// handler closes the field again (its "enterInField" passed on to the built-in command).
const char* kLogger =
    "on openField\n  global log, shut\n  put \"open,\" after log\n  if shut is \"yes\" then enterInField\n"
    "end openField\n"
    "on closeField\n  global log\n  put \"close,\" after log\nend closeField\n"
    "on leaveField\n  global log\n  put \"leave,\" after log\nend leaveField\n"
    "on returnKey\n  global log\n  put \"returnKey,\" after log\nend returnKey\n"
    "on enterKey\n  global log\n  put \"enterKey,\" after log\nend enterKey\n"
    "on returnInField\n  global log\n  put \"returnInField,\" after log\nend returnInField\n"
    "on enterInField\n  global log, shut\n  if shut is \"yes\" then pass enterInField\n"
    "  put \"enterInField,\" after log\nend enterInField\n"
    "on arrowKey d\n  global log\n  put \"arrowKey \" & d & \",\" after log\nend arrowKey\n"
    "on functionKey n\n  global log\n  put \"functionKey \" & n & \",\" after log\nend functionKey\n"
    "on controlKey n\n  global log\n  put \"controlKey \" & n & \",\" after log\nend controlKey\n"
    "on keyStroke k\n  global log\n  put \"keyStroke \" & k & \",\" after log\nend keyStroke\n"
    "on keyDown k\n  global log\n  if k is \"h\" then put \"keyDown h,\" after log\n  else pass keyDown\n"
    "end keyDown\n";

std::string manifest() {
    return onecardmanifest("Fields", "100,100,400,500") + "field \"A\" rect 20,20,60,200 text \"abc\"\n"
                                                          "field \"B\" rect 80,20,120,200 text \"hello\"\n"
                                                          "field \"L\" rect 140,20,180,200 text \"locked\"\n"
                                                          "card \"D\" background \"B\"\n";
}

struct FieldProject {
    TempProject project{"fields", manifest(), {{"card.script", kLogger}}};
};

WindowRef window() {
    return mainglobals.appshell.currwind.window;
}
Handle cardspots() {
    return mainglobals.appshell.currwind.cardspots;
}

// Presses a key through the headless event queue and the main loop, as a person would.
void press(uint8_t ch, uint8_t keycode = 0, uint16_t modifiers = 0) {
    const EventRecord e{keyDown, uint32_t(ch) | (uint32_t(keycode) << 8), TickCount(), Point{0, 0},
                        modifiers};
    PostHeadlessEvent(&e);
    while (HeadlessEventCount() > 0) looppass();
    mainglobals.appshell.theevent.modifiers = 0;
}
void presstext(const std::string& text) {
    for (char c : text) press(uint8_t(c));
}

std::string log() {
    return typed("put log");
}

// The shown card window in front, the log empty.
[[nodiscard]] bool begin(const FieldProject& p) {
    if (!p.project.built || !startplayer(p.project.file)) return false;
    ShowWindow(window());
    BringToFront(window());
    typed("put empty into log");
    return true;
}

void selectend() {
    const WEReference we = mainglobals.appshell.openfieldtext;
    const int32_t n = textengine().WEGetTextLength(we);
    textengine().WESetSelection(n, n, we);
}

// The card field at index opened for typing and the text typed at its end.
void typeatend(int16_t index, const std::string& text) {
    putupfield(window(), cardspots(), index);
    selectend();
    presstext(text);
}

TEST(FieldEditing, TypingChangesTheTextAndClosingSaysWhetherItChanged) {
    struct Case {
        const char* keys;  // typed after the caret is put at the end; \x1C, \x1D are left and right
        const char* text;  // field A's text afterwards
        const char* log;
    };
    const Case cases[] = {
        {"xy", "abcxy", "open,close,"},
        {"\x1C\x1C", "abc", "open,leave,"},  // arrows only move the caret
        {"\x1C"
         "Z",
         "abZc", "open,close,"},
        {"\x08", "ab", "open,close,"},  // backspace
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const FieldProject p;  // each case on the stored text
        const PlayerRun run;
        ASSERT_TRUE(begin(p));
        mainglobals.appshell.textArrows = 1;  // the arrows move the caret instead of sending arrowKey
        EXPECT_EQ(putupfield(window(), cardspots(), 0), 0);
        EXPECT_EQ(mainglobals.appshell.openfield, 0);
        selectend();
        presstext(c.keys);
        EXPECT_EQ(typed("put card field \"A\""), c.text);  // the open field's live text
        EXPECT_EQ(putdownfield(), 0);
        EXPECT_EQ(mainglobals.appshell.openfield, -1);
        EXPECT_EQ(mainglobals.appshell.openfieldchanged, 0);
        EXPECT_EQ(log(), c.log);
        EXPECT_EQ(typed("put card field \"A\""), c.text);
    }
}

TEST(FieldEditing, AClickOpensTheFieldAndPutsTheCaretWhereItFell) {
    const FieldProject p;
    const PlayerRun run;
    ASSERT_TRUE(begin(p));
    Rect b;
    calcspot(cardspots(), 1, &b);
    // At the far left of the first line: the caret before the first character.
    const Point where{int16_t(b.top + 8), int16_t(b.left + 2)};
    EXPECT_EQ(clickfield(window(), cardspots(), 1, where, 0), 0);
    EXPECT_EQ(mainglobals.appshell.openfield, 1);
    presstext("X");
    // A second click into the open field, right of its text, sends no second "openField".
    EXPECT_EQ(clickfield(window(), cardspots(), 1, Point{where.v, int16_t(b.right - 4)}, 0), 0);
    presstext("Y");
    putdownfield();
    EXPECT_EQ(typed("put card field \"B\""), "XhelloY");
    EXPECT_EQ(log(), "open,close,");
}

TEST(FieldEditing, TabGoesFromFieldToFieldSelectingTheWholeText) {
    const FieldProject p;
    const PlayerRun run;
    ASSERT_TRUE(begin(p));
    typed("set the lockText of card field \"L\" to true");
    press(9);  // no field open: the first tab stop opens
    EXPECT_EQ(mainglobals.appshell.openfield, 0);
    press(9);
    EXPECT_EQ(mainglobals.appshell.openfield, 1);
    presstext("new");  // replaces the selected whole text
    press(9);          // the locked field is no tab stop: round to the first again
    EXPECT_EQ(mainglobals.appshell.openfield, 0);
    press(9, 0, shiftKey);  // shift-tab goes back
    EXPECT_EQ(mainglobals.appshell.openfield, 1);
    putdownfield();
    EXPECT_EQ(typed("put card field \"B\""), "new");
    EXPECT_EQ(log(), "open,leave,open,close,open,leave,open,leave,");
}

TEST(FieldEditing, KeysSendTheirMessagesToTheCardOrTheOpenField) {
    const FieldProject p;
    struct Case {
        bool open;
        uint8_t ch, keycode;
        uint16_t modifiers;
        const char* log;
    };
    const Case cases[] = {
        {false, 13, 0, 0, "returnKey,"},
        {true, 13, 0, 0, "returnInField,"},
        {false, 3, 0, 0, "enterKey,"},
        {true, 3, 0, 0, "enterInField,"},
        {false, 30, 0, 0, "arrowKey up,"},
        {true, 31, 0, 0, "arrowKey down,"},  // up and down go to the card even from a field
        {false, 28, 0, 0, "arrowKey left,"},
        {false, 16, 0x60, 0, "functionKey 5,"},
        {false, 1, 0, controlKey, "controlKey 1,"},
        {true, 'a', 0, controlKey, "controlKey 97,"},  // types nothing into the field
        {false, '"', 0, 0, "keyStroke \","},
        {false, 'k', 0, 0, "keyStroke k,"},  // "keyDown" passed on
        {false, 'h', 0, 0, "keyDown h,"},    // "keyDown" taken: no "keyStroke"
        {false, 16, 0x33, 0,
         "keyStroke "
         "\x10"
         ","},  // a key code that is no function key: typing
    };
    const PlayerRun run;
    ASSERT_TRUE(begin(p));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.ch) << " open " << c.open);
        putdownfield();
        if (c.open) putupfield(window(), cardspots(), 0);
        typed("put empty into log");
        press(c.ch, c.keycode, c.modifiers);
        EXPECT_EQ(log(), c.log);
    }
    putdownfield();
    EXPECT_EQ(typed("put card field \"A\""), "abc");
}

TEST(FieldEditing, IgnoredKeysLockedFieldsAndReopenedFields) {
    const FieldProject p;
    const PlayerRun run;
    ASSERT_TRUE(begin(p));
    // A listed key typed into an open field does nothing at all.
    mainglobals.appshell.ignoredkeys = NewHandle(1);
    HandlePtr(mainglobals.appshell.ignoredkeys)[0] = 'q';
    putupfield(window(), cardspots(), 0);
    press('q');
    putdownfield();
    DisposeHandle(mainglobals.appshell.ignoredkeys);
    mainglobals.appshell.ignoredkeys = nilhandle;
    EXPECT_EQ(log() + typed("put card field \"A\""), "open,leave,abc");
    // A key typed into a field open for selection only closes it and goes to the card as typing.
    typed("put empty into log");
    typed("set the lockText of card field \"L\" to true");
    putupfield(window(), cardspots(), 2);
    press('z');
    EXPECT_EQ(mainglobals.appshell.openfield, -1);
    EXPECT_EQ(log() + typed("put card field \"L\""), "open,leave,keyStroke z,locked");
    // An "openField" handler that closes the field leaves it open all the same; a second putupfield
    // while it is open does nothing.
    typed("put empty into log");
    typed("put \"yes\" into shut");
    putupfield(window(), cardspots(), 1);
    EXPECT_EQ(mainglobals.appshell.openfield, 1);
    typed("put empty into shut");
    EXPECT_EQ(putupfield(window(), cardspots(), 0), 0);
    EXPECT_EQ(mainglobals.appshell.openfield, 1);
    putdownfield();
    EXPECT_EQ(log(), "open,leave,leave,");
}

TEST(FieldEditing, TypedTextIsInTheRecordAfterLeavingTheCardAndAfterASaveAndANewStart) {
    const FieldProject p;
    {
        const PlayerRun run;
        ASSERT_TRUE(begin(p));
        typeatend(0, "def");
        typed("go next");
        EXPECT_EQ(mainglobals.appshell.openfield, -1);
        typed("go prev");
        EXPECT_EQ(typed("put card field \"A\""), "abcdef");
        // Typed again, saved while the field is still open.
        typeatend(0, "!");
        EXPECT_EQ(savewindows(savecard), 0);
        EXPECT_EQ(mainglobals.appshell.openfield, -1);
        SpotRecord s;
        ASSERT_TRUE(getspotat(cardspots(), 0, &s));
        EXPECT_EQ(GetWERecDirtyFlag(spottextinstance(&s)), 0);  // packed and clean again
    }
    const PlayerRun run;
    ASSERT_TRUE(begin(p));
    EXPECT_EQ(typed("put card field \"A\""), "abcdef!");
}

// A list field's live list goes with its card: leaving the card disposes it, and the card shown again
// makes the field a fresh list at its first row with nothing selected.
TEST(FieldEditing, LeavingACardDisposesTheListsOfItsListFields) {
    const TempProject p{"listcards",
                        onecardmanifest("Lists", "100,100,400,500") +
                            "field \"L\" rect 20,20,62,200 text \"a|b|c|d|e|f|g|h|i|j|k|l\"\n"
                            "card \"D\" background \"B\"\n",
                        {{"card.script", ""}}};
    const PlayerRun run;
    ASSERT_TRUE(p.built && startplayer(p.file));
    typed("set the style of card field \"L\" to \"scrollingList\"");
    typed("set the hilitedLines of card field \"L\" to \"8\"");
    typed("set the scroll of card field \"L\" to 6");
    SpotRecord s;
    ASSERT_TRUE(getspotat(cardspots(), 0, &s));
    const ListHandle list = spotlist(spotbytes(&s));
    ASSERT_NE(list, 0u);
    typed("go next");
    EXPECT_FALSE(IsValidList(list));
    typed("go prev");
    EXPECT_EQ(typed("put the scroll of card field \"L\""), "0");
    EXPECT_EQ(typed("put \"[\" & the hilitedLines of card field \"L\" & \"]\""), "[]");
}

// The spot lists' instances go with their card: leaving it disposes the open field's instance too and
// leaves no open field behind.
TEST(FieldEditing, PuttingDownTheInstancesOfAListForgetsTheOpenField) {
    const FieldProject p;
    const PlayerRun run;
    ASSERT_TRUE(begin(p));
    typeatend(1, "!");
    EXPECT_EQ(putdownwerecs(cardspots(), 1), 0);
    EXPECT_EQ(mainglobals.appshell.openfield, -1);
    EXPECT_EQ(mainglobals.appshell.openfieldtext, 0u);
    SpotRecord s;
    ASSERT_TRUE(getspotat(cardspots(), 1, &s));
    EXPECT_EQ(spottextinstance(&s), 0u);
    EXPECT_EQ(typed("put card field \"B\""), "hello!");
}

}  // namespace

namespace {

// The predicates on object references name the open field by its index, list and window; packing one
// spot's instance back closes the open field first, with its message.
TEST(FieldEditing, ReferencesNameTheOpenFieldAndOneSpotPacksItsText) {
    const FieldProject p;
    const PlayerRun run;
    ASSERT_TRUE(begin(p));
    typeatend(1, "!");
    ObjectDescriptor d{};
    d.kind = kObjectSpot;
    d.wind = mainglobals.appshell.currwind;
    d.spotlist = cardspots();
    d.spotindex = 1;
    ObjectDescriptor other = d;
    other.spotindex = 0;
    ObjectDescriptor elsewhere = d;
    elsewhere.wind.cardnum = d.wind.cardnum + 1;  // a descriptor of a card the window does not show
    EXPECT_EQ(readisfield(&d), 1);
    EXPECT_EQ(readisfield(&other), 0);
    EXPECT_EQ(getreadwerec(&d), mainglobals.appshell.openfieldtext);
    EXPECT_EQ(getreadwerec(&other), 0u);  // field A has no instance until it is opened
    EXPECT_EQ(readhaswerec(&d), 1);
    EXPECT_EQ(readhaswerec(&elsewhere), 0);
    EXPECT_EQ(readisgraph(&d) + readisbmap(&d), 0);
    // The open field's record: closed with "closeField", its text packed, its instance kept and clean.
    SpotRecord s;
    ASSERT_TRUE(getspotat(cardspots(), 1, &s));
    EXPECT_EQ(putdownspotwerec(spotbytes(&s), 0), 0);
    EXPECT_EQ(mainglobals.appshell.openfield, -1);
    EXPECT_NE(spottextinstance(&s), 0u);
    EXPECT_EQ(GetWERecDirtyFlag(spottextinstance(&s)), 0);
    EXPECT_EQ(putdownspotwerec(spotbytes(&s), 1), 0);  // with dispose the record forgets its instance
    EXPECT_EQ(spottextinstance(&s), 0u);
    putspotat(cardspots(), 1, &s);
    EXPECT_EQ(log() + typed("put card field \"B\""), "open,close,hello!");
}

// Opening or closing a field redraws the field alone and takes only that out of the window's update:
// a window that is still to be drawn whole (just opened, or uncovered) gets its whole card from the
// update that follows, its button and the other field too. Before, the field took the whole window
// out of the update and the rest of the card was never drawn.
TEST(FieldEditing, OpeningOrClosingAFieldLeavesTheRestOfTheWindowsUpdate) {
    const TempProject project{"pending",
                              onecardmanifest("Pending", "100,100,300,400") +
                                  "field \"A\" rect 20,20,60,200 text \"abc\"\n"
                                  "button \"Go\" rect 100,20,130,120\n"
                                  "field \"B\" rect 150,20,190,200 text \"hello\"\n",
                              {{"card.script", "on openField\nend openField\n"}}};
    const PlayerRun run;
    ASSERT_TRUE(project.built && startplayer(project.file));
    ShowWindow(window());
    BringToFront(window());
    const auto drawpending = [] {
        for (int i = 0; i < 20 && NextUpdateWindow(); i++) looppass();
    };
    drawpending();
    const Rect b = WindowBounds(window());
    const Rect whole{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
    const uint32_t kUndrawn = 0xFF00FF00u;  // a green that nothing of the card draws
    for (const bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "opening" : "closing");
        // Closing closes the field the first round opened.
        ASSERT_EQ(mainglobals.appshell.openfield, opening ? -1 : 0);
        // The window as it is before its update: nothing drawn, the whole of it to update.
        std::vector<uint32_t>* surface = WindowSurface(window());
        ASSERT_NE(surface, nullptr);
        std::fill(surface->begin(), surface->end(), kUndrawn);
        InvalWindowRect(window(), &whole);
        if (opening)
            putupfieldutil(window(), cardspots(), 0);
        else
            putdownfieldutil();
        Rect pending{};
        ASSERT_TRUE(GetWindowUpdateRect(window(), &pending));
        EXPECT_EQ(pending.bottom, whole.bottom);  // the button and field B still to draw
        drawpending();
        EXPECT_EQ(NextUpdateWindow(), WindowRef(0));
        EXPECT_EQ(std::count(surface->begin(), surface->end(), kUndrawn), 0);
    }
}

// A backend with input-method updates waiting, for the length of one check.
struct Composing : ToolboxBackend {
    std::vector<PreeditUpdate> waiting;
    bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
    bool takepreedit(PreeditUpdate* u) override {
        if (waiting.empty()) return false;
        *u = waiting.front();
        waiting.erase(waiting.begin());
        return true;
    }
};

// A backend that hears where the input methods are to show what they compose.
struct InputWindowWatch : ToolboxBackend {
    std::vector<bool> told;  // true: in their own window
    bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
    void useinputwindow(bool use) override { told.push_back(use); }
};

WEReference instanceat(int16_t index) {
    SpotRecord s;
    return getspotat(cardspots(), index, &s) ? spottextinstance(&s) : 0;
}

// Switching text services closes the open field with its message and disposes of every field's text
// instance, its typed text kept in the record; the next opening makes a new one. Inline input switched
// closes the open field. The input methods compose in their own window only while text services are on
// and inline input off.
TEST(FieldEditing, SwitchingTextServicesPutsDownEveryFieldsInstance) {
    const FieldProject p;
    const PlayerRun run;
    ASSERT_TRUE(begin(p));
    ASSERT_EQ(putupfield(window(), cardspots(), 1), 0);  // B keeps its instance once closed
    ASSERT_EQ(putdownfield(), 0);
    ASSERT_EQ(putupfield(window(), cardspots(), 0), 0);
    selectend();
    presstext("!");
    ASSERT_NE(instanceat(0), 0u);
    ASSERT_NE(instanceat(1), 0u);
    InputWindowWatch watch;
    ToolboxBackend* saved = settoolboxbackend(&watch);
    typed("set the allowInlineInput to false");  // as it is: the field stays open
    EXPECT_EQ(mainglobals.appshell.openfield, 0);
    typed("set the allowTextServices to true");
    EXPECT_EQ(mainglobals.appshell.openfield, -1);
    EXPECT_EQ(mainglobals.appshell.openfieldtext, 0u);
    EXPECT_EQ(instanceat(0), 0u);
    EXPECT_EQ(instanceat(1), 0u);
    typed("set the allowTextServices to true");  // as it is: nothing
    const std::vector<bool> told{false, true};
    EXPECT_EQ(watch.told, told);
    settoolboxbackend(saved);
    EXPECT_EQ(log(), "open,leave,open,close,");
    EXPECT_EQ(typed("put card field \"A\""), "abc!");
    EXPECT_EQ(typed("put the allowTextServices"), "true");
    ASSERT_EQ(putupfield(window(), cardspots(), 0), 0);
    EXPECT_NE(mainglobals.appshell.openfieldtext, 0u);
    EXPECT_EQ(instanceat(0), mainglobals.appshell.openfieldtext);
    settoolboxbackend(&watch);
    typed("set the allowInlineInput to true");
    settoolboxbackend(saved);
    EXPECT_EQ(mainglobals.appshell.openfield, -1);
    EXPECT_EQ(watch.told.back(), false);
    EXPECT_EQ(log(), "open,leave,open,close,open,leave,");
}

TEST(FieldEditing, TheInputMethodComposesInTheOpenField) {
    const FieldProject p;
    const PlayerRun run;
    ASSERT_TRUE(begin(p));
    ASSERT_EQ(putupfield(window(), cardspots(), 0), 0);
    selectend();
    Composing ime;
    PreeditUpdate composing{window(), "x", 0, 1, {{0, 1, kPreeditRaw}}};
    PreeditUpdate done{window(), "xy", -1, 2, {}};
    PreeditUpdate elsewhere{WindowRef(12345), "zz", -1, 2, {}};
    ime.waiting = {composing, done, elsewhere};
    ToolboxBackend* saved = settoolboxbackend(&ime);
    checkpreedit();
    settoolboxbackend(saved);
    EXPECT_TRUE(ime.waiting.empty());
    EXPECT_EQ(typed("put card field \"A\""), "abcxy");
    EXPECT_EQ(putdownfield(), 0);
    EXPECT_EQ(log(), "open,close,");
}

}  // namespace
