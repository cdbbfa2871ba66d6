// The mouse as the tools read it: the real mouse, or the simulated one of a scripted click or drag
// (`getmouse`, `stilldown`), the entry by which the click and drag commands run a tool with the
// simulated mouse (`simulateclick`), the hilite of buttons the program draws while they are pressed
// (`invertutil`) and the tracking action of a button's live control (`PtoolRTtrackbtn`).
//
// The simulated mouse is mainglobals.mousetools: `sender` 0 the real mouse, 1 a scripted click (a
// press and release at `startpt`), 2 a scripted drag (the start point with the button down, then
// points stepped towards `finishpt` at dragSpeed pixels a read, or the end point at once when
// dragSpeed is 0, the button going up with the read that reaches it). Points are in the current card
// window's card coordinates. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Controls.h"

#include <cstdint>

// The pointer to use now, in card coordinates of the current card window: the real mouse (sender 0),
// the start point (sender 1), or the next point of the drag (sender 2), which may release its button.
void getmouse(Point* where);
// Whether the button counts as still down: the real button until its release arrives (sender 0; the
// release point is then where the mouse is), never for a scripted click, the drag's button.
bool stilldown();
// The real mouse in card coordinates of the current card window.
Point realmouse();

// The click command (sender 1, finish the start) and the drag command (sender 2): the modifier keys,
// the point and the time go into the event record, a scripted click is marked as running around the
// tool dispatcher, and the mark it had before is put back. The dispatcher's result.
int16_t simulateclick(Point start, Point finish, int16_t sender, uint16_t modifiers);

// The press hilite of a button the program draws (autoHilite set; nothing for other spots): radio
// buttons and check boxes toggle their hilite on every call without the release flag (the card or
// background that holds them marked changed); every other button is hilited with `on` (and marked
// pressed) and unhilited without it. The button is redrawn.
void invertutil(Handle list, int16_t index, int16_t on, int16_t release);

// The action of a button's live control while the Control Manager tracks it: keeps the spot's value in
// step and sends the "mouseStillDown" message of the button's style to the spot of the click record.
// A message's error is kept as mousetoolsown().trackerror.
void PtoolRTtrackbtn(ControlRef control, int16_t part);
