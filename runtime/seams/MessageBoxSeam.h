// The message box, dialogs and text-edit records as the value layer and the record store call them:
// sending a message to the current card (putMessage), the modal-dialog helpers, the dialog's and a
// hidden text-edit record's editing calls, the clipboard test and the alert sound.
//
// Every call is the implementation's to give. The player installs its terminal message box, which
// sends through the interpreter; the dialogs, menus and text-edit records stay those of the
// not-available one (seams_pending.h) until the dialogs-and-menus subsystem gives its own: there are
// no dialogs, menus or records, and the calls that would need one answer kErrDialogsNotAvailable or do
// nothing. Main thread only.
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
    virtual int16_t menulinecount() = 0;
    // Line i of the current set, from 0; nullptr outside it.
    virtual const MenuLine* menulineat(int16_t i) = 0;

    virtual ~MessageBoxSeam() = default;

    // Sends the message to the current card of the window; mode 2 sends even while sends are held.
    virtual int16_t cardsend(ConstStr255Param message, int16_t mode, WindowRef window) = 0;

    // ---- modal dialogs ----
    virtual WindowRef GetDialogWindow(DialogRef dialog) = 0;
    virtual void dlogcursor(DialogRef dialog) = 0;
    virtual void setdefault(DialogRef dialog) = 0;
    virtual void flashdefault(DialogRef dialog) = 0;
    virtual void BeginUpdate(WindowRef window) = 0;
    virtual void EndUpdate(WindowRef window) = 0;
    virtual void DrawDialog(DialogRef dialog) = 0;
    // The item that has the keyboard focus (a text item), 0 when none.
    virtual int16_t GetDialogKeyboardFocusItem(DialogRef dialog) = 0;
    // The text-edit record of the dialog's focused text item.
    virtual TEHandle GetDialogTextEdit(DialogRef dialog) = 0;

    // ---- text-edit records ----
    virtual TEHandle TENew() = 0;
    virtual void TEDispose(TEHandle te) = 0;
    virtual void TEGetSelection(TEHandle te, int32_t* start, int32_t* end) = 0;
    virtual void TESetSelect(int32_t start, int32_t end, TEHandle te) = 0;
    virtual void TEKey(uint8_t c, TEHandle te) = 0;
    virtual void TEPaste(TEHandle te) = 0;
    virtual void TESetText(const void* text, int32_t length, TEHandle te) = 0;
    virtual int32_t TEGetTextLength(TEHandle te) = 0;
    // The record's own text handle.
    virtual Handle TEGetText(TEHandle te) = 0;
    // Loads the clipboard's text into the text-edit scrap.
    virtual OSErr TEFromScrap() = 0;

    // ---- clipboard and sound ----
    virtual int32_t ScrapHasFlavor(OSType flavour) = 0;
    virtual void TVBeep(int16_t length) = 0;
};

// The installed message box (mainglobals.seams.messagebox), else the not-available one.
MessageBoxSeam& messageboxseam();
