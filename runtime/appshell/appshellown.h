// The shell's own state between calls: what only this library's code reads and writes, reached
// through appshellown() (the global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Processes.h"
#include "runtime/core/mainglobals.h"

#include <cstdint>

struct ProjectContext;

struct AppShellOwn {
    uint8_t stop = 0;                       // the main loop ends after its pass
    uint8_t lastcame = 0;                   // the last pass fetched an event: the next one does not sleep
    Point lastclick{0, 0};                  // where the last click was, for the double-click test
    int32_t lastflip = 0;                   // the front card window's flip count at the last idle
    ProjectContext* lastproject = nullptr;  //   and its project
    int32_t drawcount = 0;                  // card drawings (drawcount, lastdrawnarea)
    Rect lastdrawn{};
    RgnHandle marginclip{};       // drawcase's saved clip, made on first use
    uint32_t lastflushticks = 0;  // the tick of the last timed flush
    uint8_t updatingwindow = 0;   // an updateWindow message is being handled (updatewindow)
    // What is left due in the window of mainglobals.appshell.drawdue, in window coordinates (leavedue).
    Rect duearea{};
    // This process's serial number as each front test took it.
    ProcessSerialNumber fronttestpsn{};
    ProcessSerialNumber frontapppsn{};
    ProcessSerialNumber frontprocesspsn{};
    GrafPtr seamport = 0;  // the window seam's current port
    // The mouse over the spots: changestamp when the mouse entered the remembered spot, and the earliest
    // tick of the next "mouseWithin".
    int16_t mousbail = 0;
    uint32_t deltime = 0;
    // The tooltip: its window (0 none), the text it shows and the tick it is due to show at.
    uint32_t toolwind = 0;
    Str255 tooltext{};
    uint32_t tooltick = 0;
    // A drag of a window by the window manager, reported as a run of moves: the window, its bounds when
    // the run began and the tick of the last move (no window: none under way).
    struct WindowManagerDrag {
        WindowRef window = 0;
        Rect start{};
        uint32_t lastmove = 0;
    } wmdrag;
    // While a window is rebuilt (mainglobals.recordstore.windowrebuild): the window its new one opens
    // behind, 0 for the front.
    WindowRef rebuildbehind = 0;
};

// The record, made on first use.
inline AppShellOwn& appshellown() {
    return mainglobals.own.appshell.made();
}
