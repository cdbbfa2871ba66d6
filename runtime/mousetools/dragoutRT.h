// Drags out of card windows: the selected text of the open field (DragText, started by a click on the
// selection while allowDragAndDrop is true and the field has allowDrag), one spot or the selected spots
// of a window (the pick command), the send procedures that make their promised flavours when a
// receiver asks, and the drop caret drawn in a field while a drag passes over it. Every drag out runs
// between two clearings of the drag state, with dragObject naming what is dragged while it runs.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Drag.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The spot drag flavour: which spot of which window, valid only in this process.
inline constexpr FlavorType kSpotDragFlavor = FourCC("ZIRI");

// The same from a press at the point (card coordinates), telling whether a drag ran at all (false:
// the click is an ordinary one).
bool dragtext(Point where, bool* ran);
// The send procedure of text drags: the selection of the field engine (the reference constant) in the
// flavour asked for. 0 always; a flavour that cannot be made is left without data.
OSErr MySendTextDataProc(FlavorType type, void* refCon, DragItemRef item, DragRef drag);
// Drags the descriptor's spot (PickSpot) or the selected spots of its list (PickSelectedSpots) from
// the event (global location): true when a drag ran and a receiver took it.
bool PickSpot(const EventRecord* event, ObjectDescriptor* desc);
bool PickSelectedSpots(const EventRecord* event, ObjectDescriptor* desc);
// The picture of a spot that rides under the mouse: *region its bounds (global), always made; *world
// the spot drawn alone over those bounds when their area is at most translucentDragLimit (else nil).
// 0 always; the caller disposes of both.
OSErr MakeSpotDragImage(GWorldPtr* world, RgnHandle* region, Handle list, int16_t index);
// The send procedure of spot drags (reference constant: the drag state's descriptor).
OSErr MySendSpotDataProc(FlavorType type, void* refCon, DragItemRef item, DragRef drag);
// The pick command's entry (the command hook): `selected` 1 for the selected spots.
bool pickspots(ObjectDescriptor* desc, int16_t selected);
// The drop caret at the point (card coordinates) over the field's engine: the insertion offset found,
// stored, blinked and drawn.
void DoInsertCaret(Point pt, Handle list, int16_t index, uint32_t we);
// Draws (or, drawn again, erases) the caret at the text offset; nothing for a missing instance.
void weDrawCaret(int32_t offset, uint32_t we);
