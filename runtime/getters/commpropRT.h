// The common properties of the selected spots of a card window (the function commonProps): one text of
// lines, a property name, a comma and the value, one line per property that applies to the selection,
// in a fixed order. A property on which the selected spots differ has an empty value; one that makes no
// sense for the selection has no line. The spots examined are the card's (the background's while it is
// edited, both under the universal tool). Nothing is changed. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// *the commonProps of window*, *commonProps of window* or *commonProps(window)*: 0 with the text; 5
// ("the" without "of"), 49 (neither "of" nor "("), 88 (no ")"), 2 (not a window), 37, or the resolver's
// error.
int16_t funcommon(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value);
