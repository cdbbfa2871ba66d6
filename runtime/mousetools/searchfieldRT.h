// What the user does in the widget of a live native control, turned into the spot's messages: the
// search field's and combo box's handlers (the keys typed, the focus taken and given up, the search
// field's cancel, the combo box's list), which keep the typed text in the spot record, and the other
// controls' changes (a toggle, a slider moved, an item, tab or segment chosen, a button clicked), which
// write the control's value back into the spot and send the click's messages.
//
// Messages: a search field sends "preSearch" with its text in double quotes after each key that
// leaves it non-empty, "stopSearch" when a key empties it or it is cancelled, "startSearch" with the
// text on Return or Enter; both kinds send "tabKey" on Tab, "mouseUp" when they lose the focus with
// another text than they had on gaining it and "mouseRelease" when the text is the same; a search menu
// item sends 'itemSelect "N", "TEXT"'. A search field keeps its text in the spot's data handle, a combo
// box commits its text into the spot's name (Return, Enter, a list item chosen twice quickly, the loss
// of the focus) and Escape brings the committed text back. Neither keeps the focus in a window of the
// scrolling style. Main thread only; the handlers' state is mainglobals.mousetools' (searchstate).
#pragma once
#include "platform/toolbox/Controls.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// The spot of a control of the current card window: from its 'DAVA' properties, else the card's or
// background's spot whose id is its reference (negated for a background spot). False when none is.
bool livecontrolspot(ControlRef control, Handle* spots, int16_t* index);

// One user event of a control's widget (Controls.h), as the loop takes them: 0, or the error of a
// message it sent (which the caller shows).
int16_t controluserevent(const ControlUserEvent* event);

// The two handlers, for an event of a search field or a combo box (the dispatcher above picks them):
// the error of a message, else 0.
int16_t searchfieldevent(const ControlUserEvent* event, Handle spots, int16_t index);
int16_t comboboxevent(const ControlUserEvent* event, Handle spots, int16_t index);

// Draws the text of a search field's or combo box's edit part into the current port (the card drawn
// offscreen, where the widget cannot draw itself): in the control's frame less the field's margins
// (and a search field's magnifier), one line cut at the frame, in the system theme font of the
// control's size; nothing for an empty text. The port's text settings are put back.
void fakeEditTextForOffscreenBuffer(ControlRef control);
