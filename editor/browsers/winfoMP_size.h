// The window size dialog (dialog 310): where a project window opens and how large it is, against a
// simulated monitor. Two fields give the monitor's width and height, with a pop-up of monitor sizes;
// four give the window's left, top, width and height, with a pop-up of window sizes; the right and
// bottom edges are shown; in the preview the window sits on the monitor and is dragged, resized by a
// corner, or centred by a click when it lies outside the monitor. Only the rectangle of the window
// record's fixed part that the caller passes is changed, on OK; the monitor's size is remembered from
// one use to the next. Main thread only.
#pragma once
#include "editor/shell/dialogMP_items.h"
#include "platform/memory/MacTypes.h"

#include <cstdint>

namespace pellamy {

struct ProjectContext;

inline constexpr int16_t kWindowSizeDialog = 310;
// Its items: the monitor's width and height, the window's width, height, left and top, its right and
// bottom edges, the preview's place, the monitor and window size pop-ups.
inline constexpr int16_t kSizeMonWidth = 3, kSizeMonHeight = 4, kSizeWidth = 5, kSizeHeight = 6,
                         kSizeLeft = 7, kSizeTop = 8, kSizeRight = 9, kSizeBottom = 10, kSizePreview = 13,
                         kSizeMonPopup = 15, kSizeWindowPopup = 16;
// The size presets ('STSZ'): monitors and windows, (width, height) pairs; entry 0 is the custom item,
// entry 1 the main screen's size.
inline constexpr int16_t kMonitorSizes = 1010, kWindowSizes = 1011;
// The texts of the pop-ups' first two items (a string list of the editor's): custom, the main screen.
inline constexpr int16_t kSizeNames = 3100, kSizeNameItems = 2;
// The preview: the monitor's inset in the box, the title bar's and the menu bar's height (at the
// monitor's scale), a corner handle's reach.
inline constexpr int16_t kPreviewInset = 6, kTitleBarHeight = 20, kPreviewMenuBar = 20, kHandleReach = 2;

// The dialog's state while it is up: the window and the monitor (top, left, width, height), the
// preview's monitor rectangle and scale, each pop-up's chosen entry and the presets.
struct WindowSizeState {
    int16_t win[4] = {0, 0, 0, 0};
    int16_t mon[4] = {0, 0, 0, 0};
    Rect box{}, grayrect{};
    double scale = 1;
    bool hastitle = true;
    int16_t chosen[2] = {1, 1};
};

// Runs the dialog on a copy of the window record's fixed part with the window's style tile (tiles 0,
// 1, 6 and 7 have a title bar): 0. OK writes the rectangle; Cancel leaves it.
int16_t windowinfosize(uint8_t* windfixed, int16_t tile);
// The same on the project's window record: held, its fixed part copied through the dialog and back,
// marked changed and released (a failure of the record cache is fatal in the caller's step): 0.
int16_t windowsizerecord(ProjectContext* project, int32_t record, const char* step);
// The same from the project browser on the window at a row: 0.
int16_t windowsizerow(int32_t row);

// Fits the monitor into the preview box (setgraphic).
void setgraphic(WindowSizeState* s);
// The window's rectangle mapped into the preview.
Rect mappedwindow(const WindowSizeState& s);
// Draws the preview into the current port (the dialog's coordinates): the monitor with its frame, its
// grey desk and its menu bar, the window with its title bar when it has one, its corner handles.
void updategraphic(const WindowSizeState& s);
// A press in the preview at `down` released at `up` (window coordinates of the dialog): true when it
// was in the monitor and moved, resized or centred the window.
bool previewclick(WindowSizeState* s, Point down, Point up);

// The dialog's filter (callback table slot kSizeFilterSlot): Return and Enter confirm, only digits,
// signs and the editing keys reach the fields, and the preview takes the clicks. `context` is the
// running dialog's own record.
bool sizefiltertile(void* context, InfoDialog* dialog, const InfoDialogEvent& event, int16_t* item);

}  // namespace pellamy
