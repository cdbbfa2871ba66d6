// The message box, dialogs and text-edit records as the value layer and the record store call them:
// sending a message to the current card (putMessage), the modal-dialog helpers, the dialog's and a
// hidden text-edit record's editing calls, the clipboard test and the alert sound.
//
// The dialogs-and-menus subsystem installs its implementation at start-up (it reaches the interpreter
// for the send); until then a send answers 0 and does nothing, and there are no dialogs or text-edit
// records. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <cstdint>

using DialogRef = uint32_t;
using TEHandle = uint32_t;

struct MenuLine;

class MessageBoxSeam {
  public:
    // ---- the current menu set: the menus of the menu bar ----
    virtual int16_t menulinecount() { return 0; }
    // Line i of the current set, from 0; nullptr outside it.
    virtual const MenuLine* menulineat(int16_t i) { return nullptr; }

    virtual ~MessageBoxSeam() = default;

    // Sends the message to the current card of the window; mode 2 sends even while sends are held.
    virtual int16_t cardsend(ConstStr255Param message, int16_t mode, WindowRef window) { return 0; }

    // ---- modal dialogs ----
    virtual WindowRef GetDialogWindow(DialogRef dialog) { return 0; }
    virtual void dlogcursor(DialogRef dialog) {}
    virtual void setdefault(DialogRef dialog) {}
    virtual void flashdefault(DialogRef dialog) {}
    virtual void BeginUpdate(WindowRef window) {}
    virtual void EndUpdate(WindowRef window) {}
    virtual void DrawDialog(DialogRef dialog) {}
    // The item that has the keyboard focus (a text item), 0 when none.
    virtual int16_t GetDialogKeyboardFocusItem(DialogRef dialog) { return 0; }
    // The text-edit record of the dialog's focused text item.
    virtual TEHandle GetDialogTextEdit(DialogRef dialog) { return 0; }

    // ---- text-edit records ----
    virtual TEHandle TENew() { return 0; }
    virtual void TEDispose(TEHandle te) {}
    virtual void TEGetSelection(TEHandle te, int32_t* start, int32_t* end) { *start = *end = 0; }
    virtual void TESetSelect(int32_t start, int32_t end, TEHandle te) {}
    virtual void TEKey(uint8_t c, TEHandle te) {}
    virtual void TEPaste(TEHandle te) {}
    virtual void TESetText(const void* text, int32_t length, TEHandle te) {}
    virtual int32_t TEGetTextLength(TEHandle te) { return 0; }
    // The record's own text handle.
    virtual Handle TEGetText(TEHandle te) { return nilhandle; }
    // Loads the clipboard's text into the text-edit scrap.
    virtual OSErr TEFromScrap() { return 0; }

    // ---- clipboard and sound ----
    virtual int32_t ScrapHasFlavor(OSType flavour) { return 0; }
    virtual void TVBeep(int16_t length) {}
};

MessageBoxSeam* setmessageboxseam(MessageBoxSeam* seam);
MessageBoxSeam& messageboxseam();
