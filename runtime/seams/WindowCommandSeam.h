// The shell's window table as the commands work on it: the card change of go, a window opened, the
// save and the revert, closing a window or every window of a project, the quit sequence of "close all
// windows", the zoom, a window that a command moved or sized, and the layout of a window's spots by their
// anchors.
//
// Every call is the implementation's to give. The player installs the shell's; until then the
// not-available one (seams_pending.h) has no window: going, opening, saving, reverting, zooming and the
// quit sequence answer kErrWindowsNotAvailable, there is nothing to close (0), and a placed or laid-out
// window changes nothing. Main thread only.
#pragma once
#include "platform/toolbox/Windows.h"

#include <cstdint>

struct CardForm;
struct ProjectContext;
struct WindRecord;

class WindowCommandSeam {
  public:
    virtual ~WindowCommandSeam() = default;

    // Goes to the window and card the form names.
    virtual int16_t gotowindow(CardForm* form) = 0;
    // Opens the window the form names at its card (hidden: opened hidden).
    virtual int16_t openwindow(CardForm* form, int16_t shared, int16_t hidden) = 0;
    // Saves what the form names (the card, its window, every window), and takes the card back to its
    // saved state.
    virtual int16_t save(int16_t form) = 0;
    virtual int16_t revert() = 0;
    // The quit sequence of "close all windows": the editor is handed the current window and card with
    // `withplace`, else none.
    virtual int16_t shutdown(int16_t withplace) = 0;
    // Closes the open card window with its close messages; the window that was current stays current
    // while it is open, else the front one becomes current. 0 (also for -991), or a handler's error.
    virtual int16_t closewindowof(WindowRef window) = 0;
    // Closes every window of the project, the last opened first, as closewindowof does, its menus first
    // taken out of every menu set.
    virtual int16_t closeproject(ProjectContext* project) = 0;
    // Zooms the open card window in or out ("zoomWindow" first; -998 when a handler refused it).
    virtual int16_t zoom(WindowRef window) = 0;
    // A command moved or sized the open card window: its record takes the new rectangle and its spots
    // their new places (the resize step).
    virtual void placed(WindowRef window) = 0;
    // The autoSize command: lays out the spots of the record's open window by their anchors now, those
    // of the background, of the card or of both for kObjectBackground, kObjectCard or kObjectWindow.
    virtual void autosize(const WindRecord* record, int16_t kind) = 0;
};

// The installed window commands (mainglobals.seams.windowcommand), else the not-available ones.
WindowCommandSeam& windowcommandseam();
