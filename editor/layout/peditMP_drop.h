// Drops from other programs and the desktop into a layout window: text, styled text, pictures, text
// files, RTF files and packages, Word documents and image files each become a new object of the edited
// layer (text a field, a picture a picture graphic), the first centred on the drop point, the others
// cascaded 16 pixels right and down from it, all of them selected. Main thread only; the handlers are
// called inside the drag layer's tracking and drop.
#pragma once
#include "platform/toolbox/Drag.h"

#include <cstdint>

namespace pellamy::pedit {

// What a dragged item is, from its flavours and, for a file, its type or its name's extension.
enum DropKind : int16_t {
    kDropRefused = 0,
    kDropPicture,      // a 'PICT' flavour
    kDropText,         // a 'TEXT' flavour
    kDropTextFile,     // 'TEXT', 'ttxt', 'ttro', 'utxt', 'osas'
    kDropRichFile,     // 'RTF ', 'RTFD', Word documents, ".rtfd" packages
    kDropPictureFile,  // 'PICT'
    kDropImageFile,    // any other file an image reader takes
};
DropKind dropkind(DragRef drag, DragItemRef item, bool control);

// The tracking and receive handlers each layout window installs on itself while it is open.
OSErr droptracking(DragTrackingMessage message, WindowRef window, void* refcon, DragRef drag);
OSErr dropreceive(WindowRef window, void* refcon, DragRef drag);
void installdrops(WindowRef window);
void removedrops(WindowRef window);
// Resets the drop state (refloc survives from one drop to the next).
void clearDragVars();

}  // namespace pellamy::pedit
