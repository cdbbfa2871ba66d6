// The player's stand-ins for the picture-filter editor: the authoring program's editor of an image
// spot's filter list has two entry points that open it (on the whole list, or with one filter chosen)
// and an event filter of its dialog that externals reach through the callback table (its slot 352).
// The player has no such editor: each answers a fixed result, reads none of its arguments, touches no
// state and allocates nothing. The runtime opens the editor through mainglobals.hooks.filtereditor,
// whose player row is these two entry points.
#pragma once
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The callback table's slot of the editor dialog's event filter: fixed, since externals receive the
// table.
inline constexpr int16_t kSlotFilterFilter = 352;

// Opening the editor on a graphic's filters (with filter `index` chosen, from 0): nothing opens; 0.
int16_t editfilters(const ObjectDescriptor* desc);
int16_t editfilterbyidx(const ObjectDescriptor* desc, int16_t index);
// The editor dialog's modal event filter (dialog, event, item hit out): false, the event is not
// handled here and the item hit is left as it is.
bool PdialogRTfilterfilter(uint32_t dialog, EventRecord* event, int16_t* itemhit);
