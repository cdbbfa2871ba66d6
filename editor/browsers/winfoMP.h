// The window info dialog (dialog 300): one window of a project, its name, its style (chosen among the
// window-style tiles, tilesMP.h), its window attributes, its user properties and, through the window
// size dialog, where it opens and how large it is. The dialog works on a copy of the window record's
// fixed part and writes it back when confirmed; its caller marks the record changed and releases it.
// It runs with the project browser of the window's project as the browser module's current window
// (editorglobals.browsers.four). Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

struct ProjectContext;

inline constexpr int16_t kWindowInfoDialog = 300;
// Its items: confirm, cancel, confirm and open the script, confirm and open the window; the user
// properties and the window size; the style picker's place; the name; the window id.
inline constexpr int16_t kWinfoScript = 3, kWinfoOpen = 4, kWinfoProps = 5, kWinfoSize = 6, kWinfoTiles = 14,
                         kWinfoName = 25, kWinfoId = 26;

// One attribute check box and the flag bit it shows; `inverted` boxes are checked while the bit is
// clear.
struct WindowAttributeItem {
    int16_t item;
    uint32_t bit;
    bool inverted;
};
inline constexpr WindowAttributeItem kWindowAttributes[15] = {
    {7, 0x1, false},        {8, 0x2, false},     {9, 0x200, true},     {10, 0x4, false},
    {11, 0x8, false},       {12, 0x40, false},   {13, 0x100, true},    {28, 0x40000, false},
    {29, 0x4000, false},    {30, 0x10000, true}, {31, 0x20000, false}, {32, 0x8000, false},
    {33, 0x8000000, false}, {34, 0x2000, false}, {35, 0x80000, false},
};

// Runs the dialog on the held window record: the item that ended it, 1 confirmed, 2 cancelled, 3
// confirmed and the script to open, 4 confirmed and the window to open (the caller does both).
int16_t dlogwind(Handle wind, int32_t windid, int32_t windrecord, int32_t number);
// The same from another window of the project (its card browser): 1 when the project has no open
// browser; otherwise that browser is the current one for the call (defined with the other entry points
// through the project's browser, projMP_info.cpp).
int16_t dlogwindcrutch(ProjectContext* project, Handle wind, int32_t windid, int32_t windrecord,
                       int32_t number);

}  // namespace pellamy
