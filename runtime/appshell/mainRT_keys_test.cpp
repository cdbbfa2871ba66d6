// Tests of the type command against the same keys pressed: in a started headless player, keys posted
// to the headless event queue and taken by the main loop's pass type into one field, the type command
// types the same text into another, and both fields end with the same text.
#include "runtime/appshell/mainRT_keys.h"

#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT.h"
#include "runtime/player/mainRT_player_testkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace playerkit;

std::string manifest() {
    return onecardmanifest("Keys", "100,100,400,500") + "field \"Pressed\" rect 20,20,60,300 text \"start\"\n"
                                                        "field \"Typed\" rect 80,20,120,300 text \"start\"\n";
}

// A key pressed as a person presses it: through the headless event queue and the main loop.
void press(uint8_t ch, uint16_t modifiers) {
    const EventRecord e{keyDown, uint32_t(ch), TickCount(), Point{0, 0}, modifiers};
    PostHeadlessEvent(&e);
    while (HeadlessEventCount() > 0) looppass();
    mainglobals.appshell.theevent.modifiers = 0;
}

// Opens the field (its whole text selected, as tabKey leaves it).
void openfield(int16_t index) {
    const WindRecord& c = mainglobals.appshell.currwind;
    ASSERT_EQ(putupfield(c.window, c.cardspots, index), 0);
    const WEReference we = mainglobals.appshell.openfieldtext;
    textengine().WESetSelection(0, textengine().WEGetTextLength(we), we);
}

TEST(KeyCommands, TypeGivesTheTextThatTheSameKeysPressedGive) {
    struct Case {
        const char* keys;        // the bytes pressed
        const char* expression;  // the same keys as the type command's expression
        const char* modifiers;   // the type command's "with" words, "" none
        uint16_t held;           // the same modifiers held while pressing
        const char* text;        // both fields afterwards, returns shown as |
    };
    const Case cases[] = {
        {"abc", "\"abc\"", "", 0, "abc"},
        {"ab\x08z", "\"ab\" & numToChar(8) & \"z\"", "", 0, "az"},     // backspace
        {"one\rtwo", "\"one\" & return & \"two\"", "", 0, "one|two"},  // return as returnInField
        {"xy\x1C\x1C"
         "Q",
         "\"xy\" & numToChar(28) & numToChar(28) & \"Q\"", "", 0, "Qxy"},  // left arrows
        {"abc", "\"abc\"", " with shiftKey, optionKey", shiftKey | optionKey, "abc"},
        // Home, End, Page Up, Page Down, Help and a function key type nothing into a field.
        {"a\x01\x04\x0B\x0C\x05\x10"
         "b",
         "\"a\" & numToChar(1) & numToChar(4) & numToChar(11) & numToChar(12) & numToChar(5) & numToChar(16) "
         "& "
         "\"b\"",
         "", 0, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const TempProject project{"keys", manifest(), {{"card.script", ""}}};
        const PlayerRun run;
        ASSERT_TRUE(project.built && startplayer(project.file));
        ShowWindow(mainglobals.appshell.currwind.window);
        BringToFront(mainglobals.appshell.currwind.window);
        mainglobals.appshell.textArrows = 1;  // the arrows move the caret in both fields
        openfield(0);
        for (const char* k = c.keys; *k; k++) press(uint8_t(*k), c.held);
        ASSERT_EQ(putdownfield(), 0);
        openfield(1);
        EXPECT_EQ(typed(std::string("type ") + c.expression + c.modifiers), "");
        EXPECT_EQ(mainglobals.appshell.openfield, 1) << "typing keeps the field open";
        ASSERT_EQ(putdownfield(), 0);
        const std::string pressed = typed("put replace(card field \"Pressed\", return, \"|\")");
        EXPECT_EQ(pressed, c.text);
        EXPECT_EQ(typed("put replace(card field \"Typed\", return, \"|\")"), pressed);
    }
}

// In a field that shows a ruler, an arrow that takes the caret into a paragraph of another format
// draws the ruler again; one that stays in the paragraph only draws the text.
TEST(KeyCommands, AnArrowIntoAnotherParagraphFormatRedrawsTheRuler) {
    const TempProject project{"ruler", manifest(), {{"card.script", ""}}};
    const PlayerRun run;
    ASSERT_TRUE(project.built && startplayer(project.file));
    EXPECT_EQ(typed("put \"one\" & return & \"two\" into card field 1"), "");
    EXPECT_EQ(typed("set the showRuler of card field 1 to true"), "");
    ShowWindow(mainglobals.appshell.currwind.window);
    mainglobals.appshell.textArrows = 1;
    const WindRecord& c = mainglobals.appshell.currwind;
    ASSERT_EQ(putupfield(c.window, c.cardspots, 0), 0);
    const WEReference we = mainglobals.appshell.openfieldtext;
    textengine().WESetSelection(4, 7, we);
    WESetAlignment(1, we);  // the second paragraph centred
    textengine().WESetSelection(0, 0, we);
    int32_t before = drawcount();
    press(29, 0);  // right: still in the first paragraph
    EXPECT_EQ(drawcount(), before);
    press(31, 0);  // down: into the centred one
    EXPECT_GT(drawcount(), before);
    ASSERT_EQ(putdownfield(), 0);
}

// The message box's window is the display's: while it shows, keys typed into a card window with no
// field open go to its line (and the left and right arrows with them once its text is active); hidden,
// they are the card's keyStroke and arrowKey messages.
TEST(KeyCommands, KeysGoToTheMessageBoxWhileTheDisplayShowsIt) {
    struct Box : ToolboxBackend {
        bool shown = false;
        std::vector<std::string> keys;
        bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
        bool messagewindowvisible() override { return shown; }
        void messagewindowkey(const std::string& key) override { keys.push_back(key); }
    } box;
    const std::string script = "on keyStroke k\rglobal heard\rput k & comma after heard\rend keyStroke\r"
                               "on arrowKey a\rglobal heard\rput a & comma after heard\rend arrowKey\r"
                               "function heard\rglobal heard\rreturn heard\rend heard";
    const TempProject project{"box", onecardmanifest("Keys"), {{"card.script", script}}};
    const PlayerRun run;
    ASSERT_TRUE(project.built && startplayer(project.file));
    ToolboxBackend* before = settoolboxbackend(&box);
    const auto heard = [] { return typed("put heard()"); };
    const auto key = [](uint8_t ch) { EXPECT_EQ(charcase(int16_t(ch)), 0); };
    mainglobals.appshell.msgtextinactive = 1;
    key('a');
    key(28);
    EXPECT_EQ(heard(), "a,left,") << "a hidden box takes no keys";
    EXPECT_TRUE(box.keys.empty());
    box.shown = true;
    key(28);  // the box's text is not active yet: the card's arrow
    key('b');
    key(0x8E);  // e acute in the project's encoding
    key(8);
    key(29);
    EXPECT_EQ(heard(), "a,left,left,") << "the shown box takes the typing";
    EXPECT_EQ(box.keys, (std::vector<std::string>{"b", "\xC3\xA9", "\x08", "\x1D"}));
    EXPECT_EQ(mainglobals.appshell.msgtextinactive, 0);
    settoolboxbackend(before);
}

}  // namespace
