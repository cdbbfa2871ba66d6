// Drags tracked over card windows: the tracking handler of every window classifies a drag as it enters
// a window (can the window take it, and as which class of data), finds the drop target as the mouse
// moves inside (the open field, another field, a graphic that takes a picture, or the whole window of
// a pointer-tool window), and draws the feedback: a ring around the target over saved screen pixels,
// the drop caret in a target field, the arrow or copy-arrow cursor. Leaving takes the feedback away.
// The state it leaves (mousetoolsown().drag, mousetoolsown.h) is what the receiving side acts on. Main thread
// only; called synchronously by the drag layer.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Drag.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <string>

// An image reader is found for the dragged file: its name's extension or its Finder type names an image
// kind, or its first bytes are one the picture readers know. Tracking takes only such a file (or a
// picture file) for a picture, and a drop reads only such a file as one; a reader that then fails on
// the file's bytes is the drop's error.
bool hasimagereader(const std::string& path, OSType finderType);
// The tracking handler for every window: 0 for every message.
OSErr MyDefaultTrackingHandler(DragTrackingMessage message, WindowRef window, void* refCon, DragRef drag);
// One tracking step in a browse-tool or text-tool card window.
void TrackDragInBrowseWd(WindowRef window, DragRef drag, DragAttributes attributes, OSType flavour);
// The target finders: the open field, another field, or a graphic that takes a picture under the
// global point (its list, index and, for fields, text engine).
bool DragIsInOpenField(Point global, Handle* list, int16_t* index, uint32_t* we);
bool DragIsInOtherField(Point global, Handle* list, int16_t* index, uint32_t* we);
bool DragIsInPictureDataContainer(Point global, Handle* list, int16_t* index);
// Hit tests of a spot at a local point: by the spot's shape, and as a container of a dropped picture.
bool lowinsidespot(const SpotRecord* spot, Point pt);
bool lowinpicturespot(const SpotRecord* spot, Point pt);
// The drop hilite: a ring along the region (inside it or outside it), of 3 pixels (6 in the message
// box window), drawn over saved pixels, redrawn only when it changes; and its removal.
void myShowDragHilite(DragRef drag, RgnHandle region, int16_t inside);
// Kept for the card layout editor's drags, which call it.
void myHideDragHilite(DragRef drag);
// Takes the drop hilite off the screen: its pixels put back (and shown at once in a card window) and
// its region emptied.
void hiliteremoval();
void HiliteDragField(DragRef drag, Handle list, int16_t index);
void HiliteDragWindow(DragRef drag, WindowRef window);
