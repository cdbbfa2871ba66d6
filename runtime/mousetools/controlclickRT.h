// Browse clicks on live native controls: a version-4 button is drawn by the program and becomes a
// live control of the Control Manager only while it is clicked (`docontrolup`, `docontroldown`). The
// click puts the control up, sends "mouseDown", lets the Control Manager track the press (or runs its
// own still-down loop), reads the control's value, range and chosen item back into the spot, sends the
// "mouseUp" message of the button's style, takes the control down again and redraws the spot
// (`controlclick`, the live-control path of the browse-click handler `contutil`). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/mousetools/browseRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// The live-control path of a browse click on the version-4 button that contutil noted in `entry` (card
// coordinates `where`; `sender` of the simulated mouse). The click's result (0, a message's, or -991
// for changed spot lists), after the clean-up.
int16_t controlclick(const ClickEntry* entry, Point where, int16_t sender);
