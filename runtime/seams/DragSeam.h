// Drags of text as the text engine starts and receives them: the items and flavours of a drag that is
// dropped or tracked over an instance, the modifiers and mouse of the drag, and the tracking of a drag
// the engine starts, whose flavours' data the engine gives only when a receiver asks for it; and the
// pick command's drag of card spots.
//
// Every call is the implementation's to give. Until the drag subsystem gives its own, the player uses
// the not-available one (seams_pending.h): a drag has no items, the mouse never moves far enough to
// start one, no spots are picked up, and every other call answers kErrDragNotAvailable. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Drag.h"

#include <cstdint>

struct ObjectDescriptor;

// The routine that gives a promised flavour's data of an item into the handle, when a receiver asks.
using DragSendProc = int16_t (*)(OSType flavour, DragItemRef item, DragRef drag, Handle out);

class DragSeam {
  public:
    virtual ~DragSeam() = default;

    // The items of a drag (numbered from 1) and each one's reference.
    virtual int16_t CountDragItems(DragRef drag, uint16_t* count) = 0;
    virtual int16_t GetDragItemReferenceNumber(DragRef drag, uint16_t index, DragItemRef* item) = 0;
    // The data of an item's flavour, the handle sized to it; with a nil handle only whether it is there.
    // kErrBadFlavour when the item has no such flavour.
    virtual int16_t GetFlavorData(DragRef drag, DragItemRef item, OSType flavour, Handle data) = 0;
    // The keyboard modifiers now, at the mouse-down and at the mouse-up of the drag.
    virtual int16_t GetDragModifiers(DragRef drag, uint16_t* modifiers, uint16_t* mouseDown,
                                     uint16_t* mouseUp) = 0;
    // The mouse, in global coordinates, and the drag's attributes.
    virtual int16_t GetDragMouse(DragRef drag, Point* mouse) = 0;
    virtual int16_t GetDragAttributes(DragRef drag, uint32_t* attributes) = 0;
    // The drop went to the trash.
    virtual bool DraggedToTrash(DragRef drag) = 0;
    // After a mouse-down at the global point: whether the mouse moved far enough to start a drag
    // before the button went up.
    virtual bool WaitMouseMoved(Point start) = 0;
    // Makes a drag of one item with the promised flavours (their data from `send`) and the outline
    // region (global coordinates), tracks it until the drop, and answers it in *drag; the caller
    // disposes of it. With an image, its pixels ride under the mouse, translucent, over `imagergn`
    // (global coordinates); the implementation keeps a copy, so the caller disposes of both after.
    virtual int16_t TrackDrag(DragItemRef item, const OSType* flavours, int32_t count, DragSendProc send,
                              RgnHandle outline, GWorldPtr image, RgnHandle imagergn, Point start,
                              uint16_t modifiers, DragRef* drag) = 0;
    virtual void DisposeDrag(DragRef drag) = 0;
    // The drop feedback of a drag: a ring along the region of the current port (inside it or outside
    // it), and its removal, which puts the pixels under it back.
    virtual int16_t ShowDragHilite(DragRef drag, RgnHandle region, bool inside) = 0;
    virtual int16_t HideDragHilite(DragRef drag) = 0;

    // ---- the pick command ----
    // Drags the spot the descriptor names (resolved, `selected` 0) or the selected spots of its list under
    // the mouse (`selected` 1), from the current mouse event with its location made global: true when a
    // drag ran and succeeded.
    virtual bool pick(ObjectDescriptor* desc, int16_t selected) = 0;
};

// The installed drags (mainglobals.seams.drag), else the not-available ones.
DragSeam& dragseam();
