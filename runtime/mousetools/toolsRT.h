// The tool dispatcher (`handletools`): one mouse-down in a card window becomes the action of the
// window's current tool (`thetool` of the current window record). Before any tool a context click
// offers "contextClick" to the spot under the point or the card. The browse tool takes the keyboard
// focus from a native control the click is not on, lets the open field take a click inside it, hands
// a click on a spot to the browse-click handler (`contutil`, browseRT.h; the card's spots first unless
// the background is edited, then the background's, frontmost first, a bitmap graphic without a script
// letting the click through) and sends "mouseDown", "mouseStillDown" and "mouseUp" to the card for a
// click on it. The text tool hands clicks to the field clicks; the object tools (creation, paint,
// selection) act through the tool table, whose rows without their operation yet do nothing.
//
// The simulated mouse (mousestateRT.h) is set on entry; the click record is saved and put back around
// each hand-off, since a script may start a nested click. Results: 0 done, a positive script error
// (the run routine reports it), -991 when a context-click handler changed the card, window or spot
// lists, else the result of the message that ended the click. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

// A click from `start` to `finish` (card coordinates of the current card window); `sender` 0 the real
// mouse, 1 a scripted click, 2 a scripted drag.
int16_t handletools(Point start, Point finish, int16_t sender);

// The spot of the list under the point by the dispatcher's hit rule, frontmost first: -1 for none.
int16_t hittool(Handle list, Point where);

// An object tool's operation on the working list (the background's while it is edited, else the
// card's) at the start point, with the row's creation code; it answers 0, an error, or one of the
// codes of toolmsgRT.h.
using ToolOperation = int16_t (*)(Handle list, Point start, int16_t code);
// How the dispatcher treats a row's result: a creation (deselect first, then the new message), a
// polygon creation (once an event), a paint operation (the paint message), a selection (answered).
enum ToolAction : int16_t { kActCreate, kActPolygon, kActPaint, kActSelect, kActCommandCreate };
struct ToolRow {
    int16_t first, last;  // the tool numbers of the row
    ToolAction action;
    int16_t code;             // the creation code; -400 or -401: the tool number plus it
    ToolOperation operation;  // null while the tool's operation is not built: the click does nothing
    ToolOperation commandop;  // kActCommandCreate: the creation with the command key down
};
// The row of the tool number, or null (the number does nothing).
const ToolRow* toolrow(int16_t tool);
