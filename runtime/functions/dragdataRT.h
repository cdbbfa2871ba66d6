// The data of the drag a card window is tracking or receiving, as text for scripts.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/DragSeam.h"

#include <cstdint>

// The text of one flavour of one item (numbered from 1) of the drag, in a new handle the caller owns:
// a dragged spot's long reference (one a line for the selected spots of a window), a dropped file's path
// (with `type`, its type and creator as "TYPE,CREA"), any other flavour's bytes as they are. Empty for
// an item the drag does not have; "Error N" with the drag's code for a flavour it cannot give; without
// a drag, "DragReference is empty!". Nil only when no handle can be had.
Handle GetDragData(DragRef drag, int32_t item, OSType flavour, bool type);
// The flavours of every item of the drag, one line an item, each flavour's four characters with commas
// between them ("TEXT,styl,utxt"), in a new handle the caller owns; empty without a drag or items. Nil
// only when no handle can be had.
Handle ListDragFlavors(DragRef drag);
