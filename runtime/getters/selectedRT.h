// The getSelected and hasSelected functions: the spots of a card or background that the object tools
// have selected, listed as references or as style or kind names, and whether there are any. Installed
// as function hooks. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// getSelected(O [, form [, first|last]]): the form short (also abbr, the default) or long references,
// style or kind names. 49 without "(", 88 without ")", 2 for another word or an object that is neither a
// card nor a background. Empty under the browse tool.
int16_t getselected(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value);
// hasSelected(O): true when any spot of the card's or background's own list is selected (false under
// the browse tool). Errors as getSelected.
int16_t haselected(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                   fred* value);
