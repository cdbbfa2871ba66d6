// The ground of drag and drop in card windows: the drag handlers installed while allowDragAndDrop is
// true, the drag state that dragging out, tracking and receiving share (mousetoolsown().drag,
// mousetoolsown.h), the one routine that empties it, and the placing of a spot a drop has just copied into a
// card. Main thread only; the handlers run inside the drag layer's calls.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Drag.h"

#include <cstdint>

// Whether the drag layer is present (stored at start-up as hasDragManager).
bool hasDragMgr();
// Installs the tracking and receive handlers for every window (allowDragAndDrop went on): the drag
// layer's result. Without the drag layer the result text says so and the answer is 0.
int16_t MyInitDragManager();
// Removes them (allowDragAndDrop went off); the drag layer's result.
int16_t MyKillDragManager();
// The setter's entry: on or off.
int16_t dragmanagerswitch(int16_t on);
// Empties the drag state: every field back to none, the drop hilite taken off the screen.
void clearDragVars();
// The last spot of the target list, just copied there by a drop: a new id, selected (3 for a line),
// no longer pressed, moved by the drop offset minus the current event's mouse, its owner record marked
// changed and its area redrawn.
void AlignNewObject(Point offset);
// The busy counter around a drag out of a card window.
void raisedragbusy();
void lowerdragbusy();
