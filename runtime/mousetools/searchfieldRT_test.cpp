// The user's doings in live controls' widgets, posted as the desktop posts them and taken by the main
// loop: the search field's and combo box's messages and the text they keep, and the value changes of
// the other controls with their click messages.
#include "runtime/mousetools/searchfieldRT.h"

#include "runtime/mousetools/ctlbuildRT.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace playerkit;

// Runs widget events through the main loop against a project of one window, one card and one
// button, and checks what the button's script was sent and what the spot kept. The script from
// logger() adds each message it receives to a global, which the fixture's log() reads and empties.
// Most tests build a control with make(), post events with user() and compare the log, the spot's
// record and the control's text. The last test draws instead, and looks at the window's pixels.
const char kManifest[] = "project\n"
                         "window \"Live\" rect 100,100,300,500\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\"\n"
                         "button 1 rect 20,20,44,220 script p.script\n";

// Writes one handler per message. Each adds its name, then a space and the first parameter, then a
// bar and the second, and a comma: "tabKey," without parameters, "itemSelect 2|Recent," with two.
// It goes by the paramCount, so an empty parameter that was passed still leaves its space or bar.
std::string logger() {
    std::string s;
    for (const char* m : {"preSearch", "startSearch", "stopSearch", "tabKey", "mouseDown", "mouseUp",
                          "mouseRelease", "itemSelect"})
        s += std::string("on ") + m + " a, b\n  global log\n  put \"" + m +
             "\" into t\n  if the paramCount > 0 then put \" \" & a after t\n"
             "  if the paramCount > 1 then put \"|\" & b after t\n  put t & \",\" after log\nend " +
             m + "\n";
    return s;
}

// The tests share one button, spot 0 of the card. A control in the control field belongs to the
// fixture and is disposed of in TearDown, so a test that disposes of it earlier, or does not own
// it, must set the field to 0.
struct Live : ::testing::Test {
    TempProject project{"searchfieldrt", kManifest, {{"p.script", logger()}}};
    PlayerRun run;
    ControlRef control = 0;
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startbuilt(project)); }
    void TearDown() override {
        if (control) DisposeControl(control);
    }
    Handle spots() { return mainglobals.appshell.currwind.cardspots; }
    // A copy: changes to it reach the card only through putspotat.
    SpotRecord spot() {
        SpotRecord s;
        getspotat(spots(), 0, &s);
        return s;
    }
    // Button P with the style and the lines typed, and its control built.
    void make(const char* style, std::initializer_list<std::string> lines = {}) {
        // The style and the extra lines are typed first, because the control is built from the
        // record as it stands then.
        typed(std::string("set the style of button 1 to \"") + style + "\"");
        for (const std::string& l : lines) typed(l);
        SpotRecord s = spot();
        control = buildnativecontrol(&s, 0);
        // A failure here leaves only make(), not the test that called it.
        ASSERT_TRUE(control);
        // The builder was given the copy, so the copy is put back for what it wrote there to reach
        // the card.
        putspotat(spots(), 0, &s);
    }
    // The user's event as the widget posts it, with the field's text first when given; the loop takes it.
    void user(int16_t kind, uint8_t character = 0, const char* text = nullptr, int32_t value = 0,
              int16_t part = kControlEditTextPart) {
        // The handlers read the text from the control and not from the event, so it must be in
        // place before the event is taken.
        if (text) SetControlDataText(control, kControlEditTextPart, kControlEditTextTextTag, text);
        ControlUserEvent e;
        e.control = control, e.kind = kind, e.part = part, e.value = value, e.character = character;
        // Posting only queues the event; the handlers run in the looppass below, so their messages
        // are in the log when user() returns.
        NoteControlUserEvent(e);
        mainglobals.appshell.loopstarted = 1;
        mainglobals.appshell.fgSleepTime = 0;
        looppass();
    }
    // Empties the log after reading it, so each call gives just the messages since the one before.
    // A call whose result is dropped clears it.
    std::string log() {
        const std::string l = typed("put log");
        typed("put empty into log");
        return l;
    }
    std::string searchtext() {
        const SpotRecord s = spot();
        const Handle h = spotdata(&s);
        // Tells a spot without a data handle, "(none)", from one whose text is empty.
        return validhandle(h)
                   ? std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)))
                   : std::string("(none)");
    }
    std::string name() { return typed("put the short name of button 1"); }
    // The control recorded in the spot, for tests where the runtime and not make() puts it up.
    ControlRef livecontrol() {
        const SpotRecord s = spot();
        return ControlRef(uint32_t(peek32(&s, spotcontroloff)));
    }
};

TEST_F(Live, ASearchFieldSendsItsTextAfterEachKeyAndKeepsIt) {
    make("searchfield");
    log();
    user(kControlUserKey, 0, "a");
    user(kControlUserKey, 0, "ab");
    EXPECT_EQ(log(), "preSearch a,preSearch ab,");  // the whole text each time
    // The field goes from "ab" back to "a" and then to nothing: a preSearch, then a stopSearch as
    // no text is left.
    user(kControlUserKey, 0, "a");
    user(kControlUserKey, 0, "");
    EXPECT_EQ(searchtext(), "");
    // Character 13 is Return and sends startSearch with the text; character 9 is Tab and sends
    // tabKey without it.
    user(kControlUserKey, 13, "cats");
    user(kControlUserKey, 9, "cats");
    EXPECT_EQ(log(), "preSearch a,stopSearch,startSearch cats,tabKey,");
    EXPECT_EQ(searchtext(), "cats");
    log();
    // What the user typed reaches the handler as it is, quotes and all.
    user(kControlUserKey, 0, "say \"hi\" & quit");
    // Quotes and the & operator would break or change the message if the text were read as script.
    EXPECT_EQ(log(), "preSearch say \"hi\" & quit,");
}

TEST_F(Live, TheCancelButtonStopsTheSearchAndEmptiesTheText) {
    make("searchfield");
    user(kControlUserKey, 0, "dogs");
    log();
    // No text is given, so the field still holds "dogs" when the cancel event comes.
    user(kControlUserCancel, 0, nullptr, 0, kControlSearchCancelPart);
    EXPECT_EQ(log(), "stopSearch,");
    EXPECT_EQ(searchtext(), "");
    EXPECT_EQ(GetControlDataText(control, kControlEditTextPart, kControlEditTextTextTag), "");
    // Escape in an empty field stops nothing.
    user(kControlUserCancel, 27);
    // The same event kind as above, but from the edit part and with no text left, so neither
    // condition for stopSearch holds.
    EXPECT_EQ(log(), "");
}

TEST_F(Live, LeavingTheFieldTellsWhetherItsTextChanged) {
    for (const char* style : {"searchfield", "combobox"}) {
        SCOPED_TRACE(style);
        make(style);
        // The text is set before the focus event is taken, so "x" is what the handler remembers.
        user(kControlUserFocus, 0, "x");
        user(kControlUserBlur, 0, "x");
        EXPECT_EQ(log(), "mouseRelease,");
        user(kControlUserFocus, 0, "x");
        // The second round starts from a fresh "x", which shows that the blur before it left
        // nothing behind that upsets the comparison.
        user(kControlUserBlur, 0, "y");
        EXPECT_EQ(log(), "mouseUp,");
        DisposeControl(control);
        control = 0;
    }
    // Checked after the loop, when the combo box, the last style, has been through its blur with
    // "y".
    EXPECT_EQ(name(), "y");  // a combo box commits its text into its name
}

TEST_F(Live, ASearchMenuItemSendsItsNumberAndText) {
    make("searchfield", {"define popupData of button 1 as \"Cats\" & return & \"Recent\""});
    log();
    // The value 2 is the item's number, and its title "Recent" is looked up in the control.
    user(kControlUserItem, 0, nullptr, 2, kControlSearchMenuPart);
    EXPECT_EQ(log(), "itemSelect 2|Recent,");
}

TEST_F(Live, AComboBoxCommitsAndEscapeBringsTheCommittedTextBack) {
    make("combobox", {"set the name of button 1 to \"Pear\"",
                      "define popupData of button 1 as \"Apple\" & return & \"Plum\""});
    user(kControlUserKey, 13, "Quince");
    EXPECT_EQ(name(), "Quince");
    // An ordinary key commits nothing, so "Quince" is still the text that Escape restores.
    user(kControlUserKey, 0, "Qu");
    user(kControlUserCancel, 27);
    EXPECT_EQ(GetControlDataText(control, kControlEditTextPart, kControlEditTextTextTag), "Quince");
    EXPECT_EQ(name(), "Quince");
    // A list item chosen becomes the name; twice quickly, it is committed as Return would.
    user(kControlUserItem, 0, nullptr, 2, kControlComboBoxMenuPart);
    EXPECT_EQ(name(), "Plum");
    // Posted right after the first choice, so that the two fall within the double-click time.
    user(kControlUserItem, 0, nullptr, 2, kControlComboBoxMenuPart);
    char committed[16] = {};
    uint32_t size = 0;
    // The name was "Plum" after one choice already; only the property shows that the second one
    // committed.
    ASSERT_EQ(GetControlProperty(control, creatorDAVA, FourCC("Name"), sizeof committed, &size, committed),
              0);
    EXPECT_EQ(std::string(committed, size), "Plum");
    user(kControlUserKey, 9);
    // The log has not been read before in this test, so this also shows that Return, Escape and
    // the list choices sent no messages.
    EXPECT_EQ(log(), "tabKey,");
}

// New "popupData" lines go into the live combo box or search field in place: text being typed into the
// focused control stays, with its focus and its handler; the new items show.
TEST_F(Live, NewItemsGoIntoTheFocusedControlAndTheTypedTextStays) {
    // Each kind gets new items once and has them all removed once. The empty line in the first row
    // must stay as an item of its own. A combo box's maximum is its number of items, 3 and 0 here;
    // a search field's stays 1.
    struct Row {
        const char* style;
        const char* lines;
        std::vector<std::string> items;
        int16_t maximum;  // the spot's maximumValue afterwards
        bool icon;        // a search field's search icon
    } rows[] = {
        {"combobox", "\"x\" & return & return & \"z\"", {"x", "", "z"}, 3, false},
        {"combobox", "empty", {}, 0, false},
        {"searchfield", "\"Recent\" & return & \"Saved\"", {"Recent", "Saved"}, 1, true},
        {"searchfield", "empty", {}, 1, false},
    };
    const WindowRef window = mainglobals.appshell.currwind.window;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.style) + " " + row.lines);
        typed(std::string("set the style of button 1 to \"") + row.style + "\"");
        typed("set the name of button 1 to \"Pear\"");
        typed("define popupData of button 1 as \"Apple\" & return & \"Plum\"");
        // The point is 30 down and 60 across, inside the button's rect of 20,20,44,220.
        mousekit::press(Point{30, 60});  // a click puts it up and gives it the keyboard focus
        control = livecontrol();
        ASSERT_TRUE(IsValidControlHandle(control));
        ControlRef focus = 0;
        GetKeyboardFocus(window, &focus);
        ASSERT_EQ(focus, control);
        // The two items from before, so that the comparison below can only pass if they were
        // replaced.
        ASSERT_EQ(CountControlItems(control), 2);
        user(kControlUserKey, 0, "Quin");
        typed(std::string("set the popupData of button 1 to ") + row.lines);
        // The same reference means the control was changed in place; one built anew would have
        // lost the typed text and the focus.
        EXPECT_EQ(livecontrol(), control);
        EXPECT_EQ(GetControlDataText(control, kControlEditTextPart, kControlEditTextTextTag), "Quin");
        GetKeyboardFocus(window, &focus);
        EXPECT_EQ(focus, control);
        std::vector<std::string> items;
        for (int16_t k = 1; k <= CountControlItems(control); k++)
            items.push_back(GetControlDataText(control, k, kControlItemTitleTag));
        EXPECT_EQ(items, row.items);
        EXPECT_EQ(typed("put the maximumValue of button 1"), std::to_string(row.maximum));
        if (std::string(row.style) == "searchfield") {
            uint32_t attributes = 0;
            int32_t size = 0;
            GetControlData(control, 0, FourCC("satt"), sizeof attributes, &attributes, &size);
            // This bit goes with the search icon, expected only while the field has a menu to
            // show.
            EXPECT_EQ((attributes & 2) != 0, row.icon);
        }
        // A card redraw refreshes the control rather than building it anew, and Return still commits.
        typed("go this card");
        EXPECT_EQ(livecontrol(), control);
        user(kControlUserKey, 13, "Quince");
        // The two kinds keep the text in different places, a combo box in the spot's name and a
        // search field in its data handle.
        EXPECT_EQ(std::string(row.style) == "combobox" ? name() : searchtext(), "Quince");
        typed("click at 150,150");  // elsewhere: the focus goes
        // This control came from the click and not from make(), so the fixture gives it up without
        // disposing of it.
        control = 0;
    }
}

TEST_F(Live, AWidgetsValueReachesTheSpotWithTheClickMessages) {
    struct Row {
        const char* style;
        std::vector<std::string> lines;
        int16_t kind;
        int32_t value;
        const char* log;
        const char* hilite;
    } rows[] = {
        {"checkBox", {}, kControlUserValue, 1, "mouseDown,mouseUp,", "true"},
        {"tabs",
         {"define tabData of button 1 as \"One\" & return & \"Two\" & return & \"Three\""},
         kControlUserValue,
         3,
         "mouseDown,mouseUp 3|1,",
         "false"},
        {"popupMenu",
         {"define popupData of button 1 as \"Red\" & return & \"Green\""},
         kControlUserItem,
         2,
         "mouseDown,mouseUp 2,",
         "false"},
        {"slider", {}, kControlUserValue, 80, "mouseDown,mouseUp,", "false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        // The rows share one button, and the check box row leaves its hilite on.
        typed("set the hilite of button 1 to false");
        make(row.style);
        for (const std::string& l : row.lines) typed(l);
        // make() built the control before these lines were typed, so it is replaced by one that
        // has the tabs or menu items.
        if (!row.lines.empty()) {  // built again with its items
            DisposeControl(control);
            SpotRecord s = spot();
            control = buildnativecontrol(&s, 0);
            putspotat(spots(), 0, &s);
        }
        // Makes room for the value of 80 in the slider's range.
        if (std::string(row.style) == "slider") SetControl32BitMaximum(control, 100);
        log();
        user(row.kind, 0, nullptr, row.value, kControlButtonPart);
        EXPECT_EQ(log(), row.log);
        const SpotRecord after = spot();
        // The record is read directly, to show that the value was stored in the spot and not just
        // in the control.
        EXPECT_EQ(peek16(&after, spotcontrolvalueoff), row.value);
        EXPECT_EQ(typed("put the hilite of button 1"), row.hilite);
        DisposeControl(control);
        control = 0;
    }
}

TEST_F(Live, AnOffscreenFieldShowsItsTextInsideItsFrame) {
    make("searchfield");
    const WindowRef w = mainglobals.appshell.currwind.window;
    // Top 100, left 40, bottom 122, right 160: less the magnifier's 20 and the margin of 4, the
    // text has the columns from 60 to 156.
    const Rect frame{100, 40, 122, 160};
    SetControlBounds(control, &frame);
    // The function draws into the current port, so the window's has to be set first; erasing it
    // then leaves the text as the only dark pixels.
    SetPort(GetWindowPort(w));
    const Rect all{0, 0, 200, 400};
    EraseRect(&all);
    const Rect b = WindowBounds(w);
    // The surface is one flat array of rows, so the window's width is the step from one row to the
    // next.
    const int32_t width = b.right - b.left;
    // The dark pixels' box (left, top, right, bottom), or all -1 for none.
    const auto inked = [&] {
        const std::vector<uint32_t>& s = *WindowSurface(w);
        std::vector<int32_t> box{-1, -1, -1, -1};
        for (int32_t y = 0; y < 200; y++)
            for (int32_t x = 0; x < 400; x++)
                if ((s[size_t(y * width + x)] & 0xFF) < 0x80) {
                    box[0] = box[0] < 0 ? x : std::min(box[0], x);
                    box[1] = box[1] < 0 ? y : std::min(box[1], y);
                    // Right and bottom lie one past the last dark pixel, as in a Rect: a pixel in
                    // column 155 gives 156.
                    box[2] = std::max(box[2], x + 1);
                    box[3] = std::max(box[3], y + 1);
                }
        return box;
    };
    fakeEditTextForOffscreenBuffer(control);  // no text: nothing
    EXPECT_EQ(inked(), std::vector<int32_t>({-1, -1, -1, -1}));
    SetControlDataText(control, kControlEditTextPart, kControlEditTextTextTag,
                       "a text much too long for the field it is typed into");
    fakeEditTextForOffscreenBuffer(control);
    const std::vector<int32_t> box = inked();
    // Makes sure something was drawn, since a box of -1 would pass the checks of the right and
    // bottom edges.
    ASSERT_GE(box[0], 0);
    EXPECT_GE(box[0], frame.left + 20);  // right of the magnifier
    EXPECT_LE(box[2], frame.right - 4);  // cut at the frame
    EXPECT_GE(box[1], frame.top);
    EXPECT_LE(box[3], frame.bottom);
}

}  // namespace
