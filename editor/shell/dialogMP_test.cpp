// The editor's alerts with their texts from the editor's string lists, shown and answered on the
// dialogs' terminal (no display), and the dialog key helpers.
#include "editor/shell/dialogMP.h"

#include "editor/shell/dialogMP_items.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/pellamy/startupMP.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace pellamy {
namespace {

class EditorAlerts : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* row : {"editorresources", "corehooks"})
            ASSERT_EQ(runinstalls(std::span(findstartupinstall(row), 1)), 0);
        editorglobals.core.nocancelkey = 0;
    }
    void TearDown() override {
        SetDialogTerminal(in_, out_);
        if (typed_) std::fclose(typed_);
        if (shown_) std::fclose(shown_);
    }
    // The user's answers for the alerts that follow, one line each.
    void answer(const std::string& lines) {
        typed_text_ = lines;
        if (typed_) std::fclose(typed_);
        if (!shown_) shown_ = std::tmpfile();
        typed_ = fmemopen(typed_text_.data(), typed_text_.size() ? typed_text_.size() : 1, "r");
        if (typed_text_.empty()) std::fgetc(typed_);  // nothing typed: the input is at its end
        FILE *in = nullptr, *out = nullptr;
        SetDialogTerminal(typed_, shown_, &in, &out);
        if (!in_) in_ = in, out_ = out;
    }
    // Everything the alerts wrote on the terminal.
    std::string shown() {
        std::string all;
        std::rewind(shown_);
        for (int c; (c = std::fgetc(shown_)) != EOF;) all += char(c);
        return all;
    }
    std::string typed_text_;
    FILE *typed_ = nullptr, *shown_ = nullptr, *in_ = nullptr, *out_ = nullptr;
    KeepState<EditorCoreState, EditorHooks> keep_{editorglobals.core, editorglobals.hooks};
};

TEST(EditorMessages, ASplitAtTheFirstReturnGivesTheExplanation) {
    const struct {
        const char* text;
        const char* message;
        const char* explanation;
        bool split;
    } cases[] = {
        {"Locked.\rUnlock it.\rNow.", "Locked.", "Unlock it.\rNow.", true},
        {"No return", "No return", "", false},
        {"Ends with one\r", "Ends with one", "", true},
        {"", "", "", false},
    };
    for (const auto& c : cases) {
        Str255 text, message, explanation;
        text[0] = uint8_t(std::strlen(c.text));
        std::memcpy(text + 1, c.text, text[0]);
        EXPECT_EQ(splitmessage(text, message, explanation), c.split) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(message + 1), message[0]), c.message);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(explanation + 1), explanation[0]), c.explanation);
    }
}

// The core's messages now show in the standard alert, from the editor's list 1002, not the
// application's list of the same number.
TEST_F(EditorAlerts, TheCoresMessagesShowTheEditorsTexts) {
    answer("\n");
    showmessage(2);
    EXPECT_EQ(shown(), "The file is locked.\nUnlock it in the file manager and try again. [*OK]\n");
}

TEST_F(EditorAlerts, WarningsAnswerOKAndTheCancelKeysFollowTheFlag) {
    answer("OK\n");
    EXPECT_TRUE(dowarning(1002, 5, kCautionAlert));
    EXPECT_NE(
        shown().find("There is not enough room on the disk.\nFree some space and try again. [Cancel/*OK]"),
        std::string::npos);
    answer("Cancel\n");
    EXPECT_FALSE(dowarning(1002, 5, kCautionAlert));
    // The end of input stands for the cancel keys: they press Cancel, but not while the flag is set.
    answer("");
    EXPECT_FALSE(dowarning(1002, 5, kCautionAlert));
    editorglobals.core.nocancelkey = 1;
    answer("");
    EXPECT_TRUE(dowarning(1002, 5, kCautionAlert));
}

TEST_F(EditorAlerts, DoAlertTakesItsTitlesFromTheList) {
    // Default title item 0 shows item 75; the cancel and other titles stand to its left.
    answer("\n");
    EXPECT_EQ(doalert(1002, 1, 4, 5, 0, 60, 62), kAlertDefault);
    EXPECT_EQ(shown(),
              "The file is in use by another program.\nThe disk is locked. [Open Read-Only/Cancel/*OK]\n");
    answer("Open Read-Only\n");
    EXPECT_EQ(doalert(1002, 1, 4, 1, 59, 60, 62), kAlertOther);
    // An other button without a cancel button still answers 3.
    answer("Open Read-Only\n");
    EXPECT_EQ(doalert(1002, 1, 4, 0, 0, 0, 62), kAlertOther);
    answer("");
    EXPECT_EQ(doalert(1002, 1, 4, 2, 0, 60, 0), kAlertCancel);
    editorglobals.core.nocancelkey = 1;
    answer("");
    EXPECT_EQ(doalert(1002, 1, 4, 2, 0, 60, 0), kAlertDefault);
}

TEST_F(EditorAlerts, DoAlertWithoutAnExplanationItemShowsNothing) {
    answer("\n");
    EXPECT_EQ(doalert(1002, 1, 0, 0, 0, 60, 0), 0);
    EXPECT_EQ(shown(), "");
}

TEST_F(EditorAlerts, ImportAlertsOfOneAndTwoButtons) {
    const uint8_t name[] = "\x08"
                           "Icon 128";
    answer("\n\n");
    EXPECT_TRUE(importalert(name, true));
    EXPECT_FALSE(domessage(1002, 31, kStopAlert));
    EXPECT_EQ(
        shown(),
        "This item cannot be imported.\nIcon 128 [Cancel/*Continue]\nThe file could not be found. [*OK]\n");
    answer("Cancel\n");
    EXPECT_FALSE(importalert(name, true));
    answer("");
    EXPECT_TRUE(importalert(name, false));  // OK alone: the end of input presses it
}

TEST(EditorDialogKeys, EnterEscapeAndPaste) {
    EXPECT_TRUE(keyenter(3));
    EXPECT_FALSE(keyenter(13));
    const struct {
        uint8_t key;
        int16_t textitem;
        bool ends;
        int16_t item;
    } cases[] = {
        {27, 0, true, 2}, {'.', 4, true, 2}, {'v', 4, true, 4}, {'V', 0, false, 0}, {'c', 4, false, 0},
    };
    for (const auto& c : cases) {
        int16_t item = 0;
        EXPECT_EQ(dialogedit(c.key, c.textitem, &item), c.ends) << c.key;
        EXPECT_EQ(item, c.item) << c.key;
    }
}

// The number items' keys: the refused ones beep, the accepted ones don't; the point only when allowed.
TEST(EditorDialogKeys, NumberKeysAndTheConfirmingKeys) {
    const struct {
        uint8_t key;
        bool point, taken;
    } cases[] = {
        {'0', false, true},  {'9', false, true}, {'+', false, true},  {'-', false, true},
        {8, false, true},    {9, false, true},   {13, false, true},   {'.', true, true},
        {'.', false, false}, {3, false, false},  {'a', true, false},  {'/', false, false},
        {':', false, false}, {27, false, false}, {127, false, false},
    };
    for (const auto& c : cases) {
        const uint32_t before = BeepCount();
        EXPECT_EQ(keynumber(c.key, c.point), c.taken) << int(c.key);
        EXPECT_EQ(BeepCount() - before, c.taken ? 0u : 1u) << int(c.key);
    }
    for (const uint8_t yes : {uint8_t(13), uint8_t(3)}) EXPECT_TRUE(keyabort(yes));
    for (const uint8_t no : {uint8_t(10), uint8_t(27), uint8_t(' ')}) EXPECT_FALSE(keyabort(no));
}

// The radio runs: the position of the one on, last + 1 when none is, first for a run that ends before
// it starts.
TEST(EditorDialogKeys, RadioRunsAnswerThePositionOfTheOneOn) {
    InfoDialog d;
    d.model.items.resize(10);
    for (DialogItem& it : d.model.items) it.type = kItemRadio;
    doradio(&d, 5, 8, 7);
    EXPECT_EQ(getradio(&d, 5, 8), 2);
    EXPECT_EQ(chosenradio(&d, 5, 8), 2);
    setinfovalue(&d, 7, 0);
    EXPECT_EQ(getradio(&d, 5, 8), 9);
    EXPECT_EQ(chosenradio(&d, 5, 8), 0);
    EXPECT_EQ(getradio(&d, 8, 5), 8);
}

// A dialog of an OK button, a Cancel button and one text item with the focus.
InfoDialog textdialog(const std::string& text) {
    InfoDialog d;
    d.model.items.resize(3);
    d.model.items[0].type = d.model.items[1].type = kItemButton;
    d.model.items[2].type = kItemEditText;
    d.model.items[2].text = text;
    d.model.focus = 3;
    return d;
}

// The item the modal step answers to the moves typed on the dialogs' terminal, one a line.
int16_t stepfor(InfoDialog* d, std::string moves) {
    FILE* in = fmemopen(moves.data(), moves.size(), "r");
    FILE* out = std::tmpfile();
    FILE *keptin = nullptr, *keptout = nullptr;
    SetDialogTerminal(in, out, &keptin, &keptout);
    d->described = true;
    const int16_t item = modalinfodialog(d, nullptr, nullptr);
    SetDialogTerminal(keptin, keptout);
    std::fclose(in);
    std::fclose(out);
    return item;
}

std::string scrapped(ScrapFlavorType type) {
    ScrapRef scrap = 0;
    std::string bytes;
    GetCurrentScrap(&scrap);
    GetScrapFlavorBytes(scrap, type, &bytes);
    return bytes;
}

void putscrap(std::initializer_list<std::pair<ScrapFlavorType, std::string>> flavours) {
    ClearCurrentScrap();
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    for (const auto& [type, bytes] : flavours)
        PutScrapFlavor(scrap, type, kScrapFlavorMaskNone, Size(bytes.size()), bytes.data());
}

// Cut, copy and the paste that takes the newer text flavours when 'TEXT' is not there (or Shift is held).
TEST(EditorDialogKeys, CommandKeysCutCopyAndPasteTheTextItem) {
    ResetScrapForTesting();
    InfoDialog d = textdialog("hello world");
    d.model.items[2].selstart = 6, d.model.items[2].selend = 11;
    int16_t item = -1;
    EXPECT_FALSE(dialogedit(&d, 'c', false, &item));
    EXPECT_EQ(scrapped(kScrapFlavorTypeText), "world");
    EXPECT_FALSE(dialogedit(&d, 'X', false, &item));
    EXPECT_EQ(d.model.items[2].text, "hello ");
    EXPECT_TRUE(dialogedit(&d, 'v', false, &item));  // the paste answers the focused item
    EXPECT_EQ(item, 3);
    EXPECT_EQ(d.model.items[2].text, "hello world");
    EXPECT_TRUE(dialogedit(&d, '.', false, &item));  // Command-period: cancel, with or without a button
    EXPECT_EQ(item, kInfoCancel);

    // A 'TEXT' past the limit is refused with the alert sound; UTF-8 past it is cut to it.
    const std::string big(40000, 'a');
    putscrap({{kScrapFlavorTypeText, big}});
    const uint32_t beeps = BeepCount();
    d = textdialog("keep");
    item = 0;
    EXPECT_FALSE(dialogedit(&d, 'v', false, &item));
    EXPECT_EQ(BeepCount() - beeps, 1u);
    EXPECT_EQ(d.model.items[2].text, "keep");
    std::string text;
    EXPECT_FALSE(TEFromScrapExtended(true, &text));  // with Shift 'TEXT' is not read
    EXPECT_TRUE(text.empty());
    putscrap({{kScrapFlavorTypeUTF8, big}});
    ASSERT_TRUE(TEFromScrapExtended(false, &text));
    EXPECT_EQ(text.size(), kDialogPasteLimit);

    // UTF-8 before UTF-16 before RTF, each made MacRoman; Shift passes over 'TEXT'.
    const char16_t utf16[] = u"caf\u00e9";
    const std::string utxt(reinterpret_cast<const char*>(utf16), 8);
    const std::string rtf = "{\\rtf1\\ansi {\\b bold} plain}";
    struct Case {
        std::initializer_list<std::pair<ScrapFlavorType, std::string>> flavours;
        const char* want;
    } cases[] = {
        {{{kScrapFlavorTypeText, "plain"}, {kScrapFlavorTypeUTF8, "caf\xC3\xA9"}}, "caf\x8E"},
        {{{kScrapFlavorTypeUnicode, utxt}, {kScrapFlavorTypeRTF, rtf}}, "caf\x8E"},
        {{{kScrapFlavorTypeRTF, rtf}}, "bold plain"},
    };
    for (const Case& c : cases) {
        putscrap(c.flavours);
        text.clear();
        ASSERT_TRUE(TEFromScrapExtended(true, &text)) << c.want;
        EXPECT_EQ(text, c.want);
    }
    ResetScrapForTesting();
}

// Return and Enter do nothing while item 1 is inactive; Escape needs a cancel button shown and active.
// A click on the text item (3) after a key shows that the key ended nothing.
TEST(EditorDialogKeys, ReturnAndEscapeFollowTheirButtons) {
    InfoDialog d = textdialog("");
    EXPECT_EQ(stepfor(&d, "return\n"), kInfoOK);
    EXPECT_EQ(stepfor(&d, "enter\n"), kInfoOK);
    d.model.items[0].hilite = 255;
    EXPECT_EQ(stepfor(&d, "return\n3\n"), 3);
    EXPECT_EQ(stepfor(&d, "escape\n"), kInfoCancel);
    d.model.items[1].hilite = 255;  // the cancel button inactive
    EXPECT_EQ(stepfor(&d, "escape\n3\n"), 3);
    EXPECT_EQ(stepfor(&d, "cmd-.\n"), kInfoCancel);
}

// The accessors by number: a text cut to the buffer, numbers read toward zero, the controls' steps.
TEST(EditorDialogKeys, ItemAccessorsReadAndStepTheItems) {
    InfoDialog d = textdialog(std::string(20, 'w'));
    uint8_t buffer[10];
    getext(&d, 3, buffer, 10);
    EXPECT_EQ(buffer[0], 9);
    for (const auto& [text, number] : {std::pair{"12.9", 12}, {"-3.7", -3}, {"", 0}, {"nine", 0}}) {
        setinfotext(&d, 3, text);
        EXPECT_EQ(getnum(&d, 3), number) << text;
    }
    setdouble(&d, 3, 2.5);
    EXPECT_EQ(getdouble(&d, 3), 2.5);
    setnum(&d, 3, -40);
    EXPECT_EQ(infotext(&d, 3), "-40");
    DialogItem& tri = d.model.items[0];
    tri.type = kItemControl, tri.minimum = -1, tri.maximum = 1;
    std::vector<int16_t> seen;
    for (int i = 0; i < 3; i++) {
        dotoggle(&d, 1);
        seen.push_back(getvalue(&d, 1));
    }
    EXPECT_EQ(seen, (std::vector<int16_t>{1, -1, 0}));
    notoggle(&d, 1);
    EXPECT_EQ(getvalue(&d, 1), -1);
    DialogItem& box = d.model.items[1];
    box.type = kItemCheckBox, box.maximum = 1;
    setvalue(&d, 2);
    docheck(&d, 2);
    EXPECT_EQ(getvalue(&d, 2), 0);
    docheck(&d, 2);
    EXPECT_EQ(getvalue(&d, 2), 1);
    clearvalue(&d, 2);
    EXPECT_EQ(getvalue(&d, 2), 0);
}

// A filter that counts the updates it is given.
int filtered = 0;
bool countingfilter(WindowRef, EventRecord* event, int16_t*) {
    if (event->what == updateEvt) filtered++;
    return false;
}

TEST(EditorDialogKeys, OnlySuspendAndResumeAreOperatingSystemEvents) {
    KeepState keep(editorglobals.shell);
    EventRecord e{osEvt, 0x01000001u, 0, {}, 0};
    EXPECT_TRUE(HandleOSEvent(0, countingfilter, &e));
    e.message = 0x01000000u;
    EXPECT_TRUE(HandleOSEvent(0, countingfilter, &e));
    e.message = 0xFA000001u;
    EXPECT_FALSE(HandleOSEvent(0, countingfilter, &e));
    EXPECT_EQ(filtered, 0);  // no window in front: nothing to redraw
}

// The card info dialog's items 3 to 6 are buttons, "User Properties…" (5) and "Background…" (6) with
// ellipses.
TEST_F(EditorAlerts, ItemRunsTurnOnAndOffAndButtonEllipsesFollowTheMenuBar) {
    InfoDialog d;
    ASSERT_TRUE(loadinfodialog(700, &d));
    dullitems(&d, 3, 6);
    for (int16_t n = 1; n <= 7; n++) EXPECT_EQ(infoenabled(&d, n), n < 3 || n > 6) << n;
    liteitems(&d, 4, 5);
    EXPECT_TRUE(infoenabled(&d, 4) && infoenabled(&d, 5));
    EXPECT_FALSE(infoenabled(&d, 3) || infoenabled(&d, 6));
    liteitems(&d, 6, 3);  // last below first: none
    EXPECT_FALSE(infoenabled(&d, 6));

    asianizebtn(&d, 5);  // an English bar: unchanged
    EXPECT_EQ(uint8_t(infoitem(&d, 5)->text.back()), 0xC9);
    const uint8_t japanese[] = {6, 0x83, 0x77, 0x83, 0x8B, 0x83, 0x76};
    const MenuRef help = NewMenu(kHMHelpMenuID, japanese);
    InsertMenu(help, 0);
    asianizebtn(&d, 5);
    asianizebtn(&d, 3);  // "Script" has no ellipsis
    asianizebtn(&d, 99);
    DeleteMenu(kHMHelpMenuID);
    DisposeMenu(help);
    EXPECT_NE(uint8_t(infoitem(&d, 5)->text.back()), 0xC9);
    EXPECT_EQ(infoitem(&d, 5)->text.size(), std::string("User Properties\xC9").size());
    EXPECT_EQ(infoitem(&d, 3)->text, "Script");
}

TEST_F(EditorAlerts, APressedPopupStepsPastSeparatorsAndRoundToTheFirst) {
    InfoDialog d;
    ASSERT_TRUE(loadinfodialog(141, &d));  // the text defaults: item 3 is a pop-up
    DialogItem* popup = infoitem(&d, 3);
    popup->lines = {"rectangle", "-", "round", "checkBox"};
    popup->minimum = 1, popup->maximum = 4, popup->value = 1;
    const DialogRect r = popup->rect;
    const std::string press = "click " + std::to_string((r.left + r.right) / 2) + "," +
                              std::to_string((r.top + r.bottom) / 2) + "\n";
    answer(press + press + press);
    for (const int16_t next : {3, 4, 1}) {
        EXPECT_EQ(modalinfodialog(&d, nullptr, nullptr), 3);
        EXPECT_EQ(infovalue(&d, 3), next);
    }
}

}  // namespace
}  // namespace pellamy
