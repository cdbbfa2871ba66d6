// Helpers of the layout window over a whole spot list, one of its records or one live text record: a
// record's area invalidated, a field's text-engine record brought in line with its object, the script
// windows of the selected objects closed, and the objects' colour indices remapped from another colour
// table to the one the edited card is drawn with. Spots are 98-byte records in host order. Works on the
// loaded layout window; main thread only.
#pragma once
#include "editor/canvas/drawMP.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>

namespace pellamy::pedit {

// The number of records in a spot list, 0 when its handle is nil or dead; the bytes of record i.
inline int32_t listcount(Handle list) {
    return HandleIsLive(list) ? GetHandleSize(list) / int32_t(sizeof(SpotRecord)) : 0;
}
inline uint8_t* spotat(Handle list, int32_t i) {
    return HandlePtr(list) + i * int32_t(sizeof(SpotRecord));
}

// Invalidates the area of record i in the layout window; nothing when the window is not open.
void invalone(Handle list, int32_t i);

// Fits the record to its object (a field, or a text graphic, whose bounds are both its rectangles): the
// current port, the view and destination rectangles (a field's destination moved right by its left
// margin), the lines broken again when the view's size changed, and a list field's table set-up
// following its several-columns flag; every other object has no table hooks. Answers the record.
WERecHandle resyncwe(const SpotRecord* object, WERecHandle record);
// Closes the script window of every selected object of the list, in list order (decodespot).
void descriptspot(Handle spots);
// Remaps the colour indices of objects first to end - 1 from the table `source` to the nearest
// colours of the table the edited card is drawn with (the background's when its colour-table setting
// is below the card's, else the card's): the four colour bytes, every pixel of a colour bitmap, and
// every member of a group. Without either table nothing changes.
void changecolor(Handle spots, int16_t first, int16_t end, CTabHandle source);

}  // namespace pellamy::pedit
