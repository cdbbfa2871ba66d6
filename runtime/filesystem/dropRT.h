// Files dropped into script text: the text that one dropped file inserts into a script or property text
// view. A plain drop inserts the item's path, one path a line for a drop of several items; with the
// command or control key a single file inserts its contents, raw (control) or as plain text (command,
// and with shift as well the text a document shows).
//
// The drop itself (the drag's items and keys) belongs to drag and drop; this is the translation the text
// engine asks of it for each item. A symbolic link stands for an alias file: it inserts its own path,
// never its target's contents.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/types/errors.h"

#include <cstdint>
#include <string>

// The answer for an HTML or PDF document whose plain text cannot be read.
inline constexpr OSErr kErrNoDocumentReader = -4;

// The drag item and the drop's keys, as the drag tells them.
struct DroppedFile {
    std::string posix;  // the item's absolute POSIX path (UTF-8)
    OSType type = 0;    // the type the drag gives; 0 to take the file's own
    int32_t index = 0;  // the item's place in the drag, from 0
    int32_t count = 1;  // the items in the drag
    uint16_t keys = 0;  // cmdKey, shiftKey, optionKey, controlKey (ToolboxEvents.h)
};

// Fills `fill` with the text the item inserts (system text encoding). 0; kErrBadFlavour when the
// requested flavour is not 'TEXT' or no path can be made; a conversion's error (the text engine then
// inserts nothing for the item); 0 with nothing done without a handle.
OSErr translatehfsproc(const DroppedFile& item, OSType requested, Handle fill);
