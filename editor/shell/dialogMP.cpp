// The editor's alerts and dialog helpers (see dialogMP.h).
#include "editor/shell/dialogMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/screenMP.h"
#include "platform/ipc/AppleEvents.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Windows.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

constexpr uint8_t kReturn = 13;
// The suspend-resume message of an operating-system event: its high byte, and the resume bit.
constexpr uint32_t kSuspendResumeMessage = 1, kResumeFlag = 1;
// How long notify waits for the user to bring the editor forward: its default, in ticks.
constexpr int32_t kNotifyDefault = 0;

// What every alert does first: the editor is brought forward and the cursor is the arrow.
void beforealert() {
    notify(kNotifyDefault);
    mySetThemeCursor(kThemeArrowCursor);
}

int16_t run(const ButtonDialog& d) {
    return RunButtonDialog(d);
}

// The editor's alert with the icon, the message and its explanation (an explanation that reads empty is
// none); its buttons are the caller's.
ButtonDialog editoralert(int16_t icon, const uint8_t* message, const uint8_t* explanation) {
    ButtonDialog d;
    d.title = "Pellamy";
    d.icon = icon;
    d.prompt = romantext(message);
    d.explanation = romantext(explanation);
    return d;
}

// The alert of message (list, item), with one or two buttons.
ButtonDialog messagealert(int16_t list, int16_t item, int16_t kind) {
    Str255 text, message, explanation;
    messagetext(list, item, text);
    splitmessage(text, message, explanation);
    return editoralert(kind, message, explanation);
}

}  // namespace

bool splitmessage(ConstStr255Param text, StringPtr message, StringPtr explanation) {
    const void* at = text[0] ? std::memchr(text + 1, kReturn, text[0]) : nullptr;
    explanation[0] = 0;
    if (!at) {
        std::memmove(message, text, size_t(text[0]) + 1);
        return false;
    }
    const int k = int(static_cast<const uint8_t*>(at) - text);  // the return's place, from 1
    explanation[0] = uint8_t(text[0] - k);
    std::memmove(explanation + 1, text + k + 1, explanation[0]);
    std::memmove(message + 1, text + 1, size_t(k - 1));
    message[0] = uint8_t(k - 1);
    return true;
}

bool dowarning(int16_t list, int16_t item, int16_t kind) {
    ButtonDialog d = messagealert(list, item, kind);
    d.count = 2;
    d.buttons[0] = editortext(kAlertTitleList, kCancelTitleItem);
    d.buttons[1] = editortext(kAlertTitleList, kDefaultTitleItem);
    d.cancel = !editorglobals.core.nocancelkey;
    beforealert();
    return run(d) == kAlertDefault;
}

int16_t domessage(int16_t list, int16_t item, int16_t kind) {
    ButtonDialog d = messagealert(list, item, kind);
    d.buttons[0] = editortext(kAlertTitleList, kDefaultTitleItem);
    d.cancel = false;
    beforealert();
    return run(d) > 0 ? int16_t(0) : int16_t(-1);
}

bool importalert(ConstStr255Param explanation, bool twobuttons) {
    ButtonDialog d = messagealert(kAlertTitleList, kImportMessageItem, twobuttons ? kNoteAlert : kStopAlert);
    d.explanation = romantext(explanation);
    if (twobuttons) {
        d.count = 2;
        d.buttons[0] = editortext(kAlertTitleList, kCancelTitleItem);
        d.buttons[1] = editortext(kAlertTitleList, kImportDefaultItem);
        d.cancel = !editorglobals.core.nocancelkey;
    } else {
        d.buttons[0] = editortext(kAlertTitleList, kDefaultTitleItem);
        d.cancel = false;
    }
    beforealert();
    return run(d) == kAlertDefault;
}

int16_t doalert(int16_t list, int16_t messageitem, int16_t explanationitem, int16_t layout,
                int16_t defaultitem, int16_t cancelitem, int16_t otheritem) {
    if (explanationitem == 0) return 0;
    Str255 message, explanation;
    messagetext(list, messageitem, message);
    messagetext(list, explanationitem, explanation);
    ButtonDialog d = editoralert(kDialogIconPlain, message, explanation);
    const std::string deftitle = editortext(kAlertTitleList, defaultitem ? defaultitem : kDefaultTitleItem);
    // The buttons stand from left to right: the other, the cancel, the default.
    std::string titles[3];
    int16_t count = 0;
    if (otheritem) titles[count++] = editortext(kAlertTitleList, otheritem);
    if (cancelitem) titles[count++] = editortext(kAlertTitleList, cancelitem);
    titles[count++] = deftitle;
    for (int16_t i = 0; i < count; i++) d.buttons[i] = titles[i];
    d.count = count;
    d.cancel = cancelitem != 0 && !editorglobals.core.nocancelkey;
    // The added dialog items of a layout are the editor's own resources; the platform's alert lays out
    // its texts and buttons itself, so the layout chooses nothing more here.
    (void)layout;
    beforealert();
    const int16_t hit = run(d);
    // Without a cancel button the button before the default is the other one.
    if (hit == kAlertCancel && !cancelitem) return kAlertOther;
    return hit < 0 ? int16_t(0) : hit;
}

int16_t standardalert(int16_t icon, const uint8_t* text, const uint8_t* explanation, int16_t buttons,
                      const uint8_t* button1, const uint8_t* button2) {
    ButtonDialog d = editoralert(icon, text, explanation);
    const std::string first =
        button1 && button1[0] ? romantext(button1) : editortext(kAlertTitleList, kDefaultTitleItem);
    if (buttons >= 2) {
        d.count = 2;
        d.buttons[0] =
            button2 && button2[0] ? romantext(button2) : editortext(kAlertTitleList, kCancelTitleItem);
        d.buttons[1] = first;
        d.cancel = !editorglobals.core.nocancelkey;
    } else {
        d.buttons[0] = first;
        d.cancel = false;
    }
    beforealert();
    const int16_t item = run(d);
    return item == kAlertCancel ? int16_t(2) : int16_t(1);
}

int16_t storecautionalert(const ButtonDialog& alert) {
    beforealert();
    const int16_t item = run(alert);
    return item > 0 ? item : int16_t(0);
}

bool keyenter(uint8_t character) {
    return character == kEnterChar;
}

bool dialogedit(uint8_t character, int16_t textitem, int16_t* item) {
    switch (character) {
    case kEscapeChar:
    case '.':
        *item = kAlertCancel;
        return true;
    case 'v':
    case 'V':
        // The dialog's text item pastes from the clipboard itself; the paste ends the dialog with it.
        if (textitem) {
            *item = textitem;
            return true;
        }
        return false;
    default:
        return false;
    }
}

void contextswitch(bool resume, WindowRef dialog, DialogFilter filter, EventRecord* event) {
    const WindowRef front = FrontWindow();
    if (!front) return;
    lockscreen();
    if (resume) BringToFront(front);
    EventRecord update = *event;
    update.what = updateEvt;
    update.message = uint32_t(front);
    int16_t item = 0;
    if (filter) filter(dialog, &update, &item);
    unlockscreen();
}

bool HandleOSEvent(WindowRef dialog, DialogFilter filter, EventRecord* event) {
    if ((event->message >> 24) != kSuspendResumeMessage) return false;
    contextswitch((event->message & kResumeFlag) != 0, dialog, filter, event);
    return true;
}

uint32_t showdialog(WindowRef dialog) {
    if (dialog) {
        flashdialog(dialog);
    }
    return DisableMenuBar();
}

void flashdialog(WindowRef dialog) {
    if (!dialog) return;
    ShowWindow(dialog);
    BringToFront(dialog);
    mySetThemeCursor(kThemeArrowCursor);
}

void mySetThemeCursor(int16_t cursor) {
    if (editorglobals.shell.dragtracking) return;
    SetThemeCursor(cursor);
}

void HandleHighLevelEvent() {
    if (editorglobals.shell.scriptcompiling || editorglobals.shell.scriptrunning) return;
    AEProcessAppleEvent();
}

}  // namespace pellamy
