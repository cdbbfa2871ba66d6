// The window table: one `WindRecord` per open card window, in `mainglobals.appshell.windtable` in the order
// the windows were added, and `mainglobals.appshell.currwind`, the copy of the current card window's record
// that nearly all card-window code works on and writes back with `putwind`.
//
// Records are copied whole in and out of the table; no pointer into it is kept across a call that may
// add or remove records. Lookups take the first match in table order. `flipcount` stamps each opening
// of a window (`windflip`) and each arrival at a card (`cardflip`); stamps are never reused.
//
// The table stands behind the window seam (`shellwindows`, which the player installs): the lower layers
// read the records, the current window and the platform windows of the headless backend through it.
// Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Appends a copy of the record (no duplicate check).
void addwind(const WindRecord* record);
// 1 with the first record of that platform window copied out; 0 (output untouched) for a null window,
// an empty table or no match.
int16_t getwind(WindowRef window, WindRecord* record);
// Overwrites the first record of that platform window: 1, or 0 when none matches (nothing is added).
int16_t putwind(WindowRef window, const WindRecord* record);
// As getwind, matching the record's windflip stamp.
int16_t getflip(int32_t stamp, WindRecord* record);
// Points the first record of the old platform window at the new one: 1, or 0 when none.
int16_t putwindowref(WindowRef oldwindow, WindowRef newwindow);
// Removes the first record of the platform window, keeping the order of the others: 1, or 0 when none.
// It releases none of the held records and does not dispose the platform window.
int16_t dumpwind(WindowRef window);
// The table's records, 0-based (a copy); false past the end.
bool windat(int16_t index, WindRecord* record);
// A new stamp from flipcount.
int32_t newflip();

// Before a window leaves its card: stores the card's packed size, search signature and background
// field texts into its card-list entry and card record when the card or background changed. On a
// project that cannot be written (or a full disk) the project's pending changes are given up and the
// result text says so. Record-store failures are fatal.
void updateword(WindRecord* record);

// The window seam over the window table and the headless platform windows.
class WindowSeam;
WindowSeam& shellwindows();
