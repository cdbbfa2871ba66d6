// Drops on card windows: the receive handler every card window has while allowDragAndDrop is true.
// What a drop becomes depends on the window's tool: under the browse and text tools it goes into the
// card's objects (text into fields at the drop caret, a button's icon onto another button) or becomes
// a "mouseDrop" message; under the pointer and universal tools it makes new objects on the card (a
// scrolling field for text, a picture graphic for a picture) or copies dragged spots, after the card
// had the chance to handle "mouseDrop". Every other tool refuses drops. The handler reads what drag
// tracking left in the drag state and always empties it at the end. Main thread only; called inside
// the drag layer's drop.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Drag.h"

#include <cstdint>

// The receive handler: noErr when the drop was received, dragNotAcceptedErr when it was refused.
OSErr MyDefaultReceiveHandler(WindowRef window, void* refCon, DragRef drag);
// A browse-tool or text-tool window's drop: true when it was received.
bool ReceiveDropInBrowseWd(WindowRef window, DragRef drag);
// A picture dropped in a browse-tool window onto a graphic that shows pictures, or into a field that
// allows objects (embedded at the drop caret): true when received.
bool ReceivePictDropInBrowseWd(WindowRef window, DragRef drag);
// The pointer tool's receivers of one item (numbered from 1) dropped at the card point: a new field of
// the text, of the styled text, or a new picture graphic. True when the item became an object.
bool ReceiveTextDropInPointerWd(WindowRef window, DragRef drag, uint16_t index, DragItemRef item, Point drop);
bool ReceiveRTFDropInPointerWd(WindowRef window, DragRef drag, uint16_t index, DragItemRef item, Point drop);
bool ReceivePictDropInPointerWd(WindowRef window, DragRef drag, uint16_t index, DragItemRef item, Point drop);
