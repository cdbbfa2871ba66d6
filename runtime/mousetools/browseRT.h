// The browse tool's click on a spot (`contutil`): the spot that the dispatcher's hit rule found under
// the point (or the open field, when its text is locked) gets "mouseDown", "mouseStillDown" while the
// button is held and "mouseUp", or "mouseRelease" when it is released outside; a button the program
// draws is hilited while the pointer is inside when its autoHilite is set (radio buttons and check
// boxes toggle their hilite instead); a classic pop-up button puts up its menu, takes the chosen item
// as its name and sends "mouseUp" with the item's number; a double click sends "mouseDoubleClick"
// alone. Version-4 buttons take the live-control path (controlclickRT.h). Every message may run
// scripts that change the card, close the window or delete the spot: after each one the spot-change
// counter and the card are checked, and a change ends the click quietly (-991). The clean-up
// (`endclick`) takes away a press hilite still marked and clears the click record. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

// The browse click on entry `index` of the list (cardspots or backspots of the current card window) at
// `where` (card coordinates), `sender` the simulated mouse's: 0, a message's result, or -991.
int16_t contutil(Handle list, int16_t index, Point where, int16_t sender);

// What contutil notes at the entry of a click, for its clean-up.
struct ClickEntry {
    Handle list;
    int16_t index;
    int16_t stamp;  // the spot-change counter
    int32_t size;   // the list's size in bytes
    int32_t id;     // the spot's id and style
    int16_t style;
    int16_t version4;
    int32_t cardflip;  // the card and window the click began on
    int32_t windflip;
};
// The clean-up that ends a drawn, pop-up or live click: a press hilite still marked on the unchanged
// spot is taken away, the click record cleared; the result is answered.
int16_t endclick(const ClickEntry* entry, int16_t result);
// Whether a message changed the spot lists, the card or the window since the entry.
bool clickchanged(const ClickEntry* entry);
// A message text (at most 255 bytes) to the clicked spot in the current card window.
int16_t sendclick(const ClickEntry* entry, const char* text);
