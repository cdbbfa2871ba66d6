// The program's own list click: `myLClick` follows the mouse from a press in a list, changes the rows'
// selected flags in the list record as it moves (by the list's selection flags and the modifier keys),
// scrolls one row at a time while the mouse is above or below the list, hands a press on the vertical
// scroll bar to the control's tracking with a live scrolling action, and tells a double click. Its
// helpers: the wait between tracking steps (`scrolldelay`), the live scroll bar's action
// (`PlistRTliveVtrackingproc`) and the double-click test (`dblclick`).
//
// `activatethelist` runs a press in a list field: it puts the list up in the card window, shows its
// scroll bars, tracks the press with the click loop of list fields and puts everything back, answering
// whether the press was a double click on a cell that takes one and whether it scrolled the list.
//
// The mouse is read through the tools' mouse (mousestateRT.h), so scripted clicks and drags track like
// real ones. The click state lives in mainglobals.mousetools (one set of click times for every list),
// the list geometry in mainglobals.rendering.listgeometry. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Lists.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// The modifier bits the click looks at (caps lock and bits 2 and 3 are ignored).
inline constexpr uint16_t kListClickModifierMask = 0xFBF3;
// The first auto-scroll delay of a click, its step down and its floor, in milliseconds; the wait when
// nothing changed.
inline constexpr uint32_t kListScrollStart = 500, kListScrollStep = 50, kListScrollFloor = 5,
                          kListIdleWait = 17;
// The wait's step in microseconds, and the longest wait (milliseconds) that polls nothing but the mouse.
inline constexpr uint64_t kListWaitStep = 1000;
inline constexpr uint32_t kListPollAbove = 16;

// Tracks a press at `where` (the list port's local coordinates) with the modifier word; true for a
// double click.
bool myLClick(Point where, uint16_t modifiers, ListHandle list);
// Waits ms milliseconds in steps of one, ending at once (the auto-scroll delay set to its floor) when
// the mouse leaves the list's tracking area. A wait longer than 16 ms also keeps the windows' flush,
// sound, movies and the abort check going (the value hooks of the waits); 0, or the abort check's
// non-zero answer, which ends the wait at once.
int16_t scrolldelay(uint32_t ms);
// The live vertical scroll bar of a list: arrows move one row, pages a view, the thumb follows.
void PlistRTliveVtrackingproc(ControlRef control, int16_t part);
// The horizontal scroll bar of a scrolling multicolumn list, tracked by the list's own click: arrows
// move one column, pages the whole columns of the view, the thumb sets the first visible column.
void PlistRTliveHtrackingproc(ControlRef control, int16_t part);
// Whether a release at `where` ends a double click (the list's last click is recorded from it).
bool dblclick(Point where);

// The click loops of list fields: true while tracking goes on.
bool myNewlClikLoop();
bool myOldlClikLoop();

// Tracks a press in the list field (the click point local to the card window); *scrolled becomes 1 when
// the press scrolled the list. Non-zero for a double click on a cell that may take one. The spot's row
// and column scrolls take the list's. Mode 1 ends tracking at once.
int16_t activatethelist(SpotRecord* spot, Point where, int16_t* scrolled, int16_t mode);
// What the list's own click (LClick) follows: the tools' mouse (a scripted click or drag in scripts),
// the tools' wait between tracking steps, and the double-click time of the window seam.
const ListClickMouse* listclickmouse();
// The list field's list takes the tick count as its last click time.
void updateclicktime(const SpotRecord* spot);
