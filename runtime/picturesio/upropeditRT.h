// The player's stand-ins for the user-property editor: the authoring application's editor window has
// entry points that open it and bring it up to date, and three routines externals reach through the
// callback table (its slots 171, 172 and 173). The player has no such window: each entry point answers
// a fixed result, reads none of its arguments, touches no state and allocates nothing.
#pragma once
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The callback table's slots of the three routines: fixed, since externals receive the table.
inline constexpr int16_t kSlotUpropFilter = 171, kSlotUpropScroll = 172, kSlotUpropAutoText = 173;

// Opening the editor for an object's user property (by name or by index): nothing opens; 0.
int16_t edituprop(ObjectDescriptor* desc, const uint8_t* name);
int16_t editupropbyidx(ObjectDescriptor* desc, int32_t index);
// Bringing the editor up to date after the object's properties changed: nothing to do.
void updateupropeditor();
// The editor's modal event filter (dialog, event, item hit out): false, the event is not handled here
// and the item hit is left as it is.
bool PdialogRTfilterprop(uint32_t dialog, EventRecord* event, int16_t* itemhit);
// The editor's scroll bar action (control, part): no scrolling happens.
// Kept for the callback procedure table, which calls it.
void PdialogRTupropscroll(ControlRef control, int16_t part);
// The click-loop routine of the editor's text (the text instance): true, tracking goes on.
bool PdialogRTautotext(uint32_t we);
