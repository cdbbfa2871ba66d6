// Dragged text into text instances: one item of a drag (its text flavours, or a dropped text, RTF or
// document file) appended to the end of a text-engine instance, as plain or as styled text.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/DragSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/hfsflavorRT.h"

#include <cstdint>

// The style flavour of dragged text, besides the clipboard's flavours (platform/toolbox/Scrap.h) and
// the file flavour (platform/toolbox/Drag.h).
inline constexpr OSType kDragFlavourStyles = FourCC("styl");

// The item's file flavour read and checked (hfsflavorRT.h).
int16_t draggedfile(DragRef drag, DragItemRef item, DraggedFileInfo* info);

// Appends the item (numbered from 1) to the end of the instance as plain text: its text flavours, or a
// dropped text file (UTF-8 or UTF-16 text, a text clipping, a property list) read in the encoding its
// bytes look like, its line ends made returns; with the control key the bytes as they are. 0 also for
// a file that is no text, which adds nothing; else the error of the failing step.
int16_t CollectOneDraggedTextItem(DragRef drag, uint16_t index, WEReference we);
// Appends the item as styled text: its 'RTF ' flavour, or a dropped RTF file, RTFD package, Word XML
// document, HTML or PDF file (the last three as their text); with the control key RTF comes as its
// source and HTML as its markup. 0 also for a file that is none of these.
int16_t CollectOneRTFItemIntoWERec(DragRef drag, uint16_t index, WEReference we);
// Before text dragged within the open field is dropped at *insertAt: removes the selection (widened as
// for a smart cut, and by the one space after a whole word between spaces) from its old place, as one
// undoable step when the instance keeps undo, and moves *insertAt back when the text removed lay before
// it. The field is marked changed.
void weAdjustInsertPtForMove(int32_t* insertAt);
