// The edit commands' text targets without an open field: the keyboard-focus control of the card window
// (copy of its selection or, with a caret, its whole text; paste leaving a caret after the pasted text
// or the pasted text selected; clear; no cut), and the message box once its text is selected (cut and
// clear take the selection away; nothing without a selection).
#include "runtime/appshell/mainRT_textclip.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "runtime/commands/clipRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace playerkit;

constexpr OSType kText = FourCC("TEXT"), kSelection = FourCC("sele");

std::string cliptext() {
    Handle h = nilhandle;
    if (clipboardseam().GetScrapFlavor(kText, &h) != 0 || !validhandle(h)) return "<none>";
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return s;
}
void putclip(const std::string& s) {
    clipboardseam().ClearCurrentScrap();
    clipboardseam().PutScrapFlavor(kText, s.data(), int32_t(s.size()));
}

class TextTargets : public testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startbuilt(project)); }
    // A search field with the keyboard focus, its text and selection.
    ControlRef focused(const std::string& text, int16_t start, int16_t end) {
        const WindowRef w = mainglobals.appshell.currwind.window;
        const Rect r{10, 10, 30, 200};
        ControlRef c = NewControl(w, &r, "", true, 0, 0, 0, kControlSearchFieldProc, 0);
        SetControlDataText(c, kControlEditTextPart, kControlEditTextTextTag, text);
        const int16_t sel[2] = {start, end};
        SetControlData(c, kControlEditTextPart, kSelection, sizeof sel, sel);
        SetKeyboardFocus(w, c, kControlEditTextPart);
        return c;
    }
    static std::string state(ControlRef c) {
        int16_t sel[2] = {0, 0};
        int32_t n = 0;
        GetControlData(c, kControlEditTextPart, kSelection, sizeof sel, sel, &n);
        return GetControlDataText(c, kControlEditTextPart, kControlEditTextTextTag) + " " +
               std::to_string(sel[0]) + "-" + std::to_string(sel[1]);
    }
    TempProject project{"textclip", onecardmanifest("T"), {{"card.script", ""}}};
    PlayerRun run;
};

TEST_F(TextTargets, TheFocusControlCopiesPastesAndClears) {
    struct Case {
        const char* text;
        int16_t start, end;
        int16_t op;
        const char* clip;  // on the clipboard before
        int16_t took;
        const char* after;
        const char* clipafter;
    };
    const Case cases[] = {
        {"search me", 0, 6, kTextCopy, "x", 1, "search me 0-6", "search"},
        {"search me", 3, 3, kTextCopy, "x", 1, "search me 3-3", "search me"},  // a caret copies all
        {"", 0, 0, kTextCopy, "x", 0, " 0-0", "x"},
        {"abcdef", 2, 2, kTextPaste, "XY", 1, "abXYcdef 4-4", "XY"},  // the caret after the paste
        {"abcdef", 1, 4, kTextPaste, "XY", 1, "aXYef 1-3", "XY"},     // the pasted text selected
        {"abcdef", 1, 4, kTextClear, "x", 1, "aef 1-1", "x"},
        {"abcdef", 2, 2, kTextClear, "x", 0, "abcdef 2-2", "x"},
        {"abcdef", 1, 4, kTextCut, "x", 0, "abcdef 1-4", "x"},  // cut has no control target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " op " + std::to_string(c.op));
        putclip(c.clip);
        const ControlRef control = focused(c.text, c.start, c.end);
        EXPECT_EQ(textedit(c.op, 1), c.took);
        EXPECT_EQ(state(control), c.after);
        EXPECT_EQ(cliptext(), c.clipafter);
        DisposeControl(control);
    }
}

TEST_F(TextTargets, TheMessageBoxIsATargetOnceItsTextIsSelected) {
    AppShellState& a = mainglobals.appshell;
    SetHandleSize(a.msgboxtext, 0);
    PtrAndHand("hello world", a.msgboxtext, 11);
    putclip("x");
    EXPECT_EQ(textedit(kTextCopy, 1), 0);  // not selected yet
    a.msgboxactive = 1;
    a.msgboxselstart = 6;
    a.msgboxselend = -1;
    EXPECT_EQ(textedit(kTextCut, 1), 1);
    EXPECT_EQ(cliptext(), "world");
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(HandlePtr(a.msgboxtext)), GetHandleSize(a.msgboxtext)),
        "hello ");
    EXPECT_EQ(textedit(kTextClear, 1), 0);  // a caret is left: nothing to clear
    a.msgboxselstart = 0;
    a.msgboxselend = 2;
    EXPECT_EQ(textedit(kTextClear, 1), 1);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(HandlePtr(a.msgboxtext)), GetHandleSize(a.msgboxtext)),
        "llo ");
    EXPECT_EQ(cliptext(), "world");
    EXPECT_EQ(textedit(kTextUndo, 1), 0);
}

// A paste into the shown message box while its line does not have the keyboard replaces all its text.
TEST_F(TextTargets, APasteIntoTheShownMessageBoxReplacesAllItsText) {
    AppShellState& a = mainglobals.appshell;
    SetHandleSize(a.msgboxtext, 0);
    PtrAndHand("old words", a.msgboxtext, 9);
    a.msgboxactive = 0;
    a.msgtextinactive = 1;
    putclip("new");
    EXPECT_EQ(textedit(kTextPaste, 1), 0);  // no box shown: no target
    struct ShownBox : ToolboxBackend {
        bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
        bool messagewindowvisible() override { return true; }
    } shown;
    ToolboxBackend* before = settoolboxbackend(&shown);
    EXPECT_EQ(textedit(kTextPaste, 1), 1);
    settoolboxbackend(before);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(HandlePtr(a.msgboxtext)), GetHandleSize(a.msgboxtext)),
        "new");
    EXPECT_EQ(a.msgboxactive, 1);
    EXPECT_EQ(a.msgtextinactive, 0);
}

}  // namespace
