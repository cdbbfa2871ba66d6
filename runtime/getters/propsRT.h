// The properties lists: `proprops` answers *the properties of* a menu item, menu, spot, card,
// background, window or project as one text of lines, each a property name, a comma and the value; the
// spot lists are built by `GetSpotProps` (buttons, fields and graphics each by their own builder), which
// the clipboard also uses to describe a copied spot. The lists are snapshots: nothing is changed.
//
// Values: flags "true" or "false", numbers in decimal, points h,v and rectangles left,top,right,bottom,
// names as stored. The lists of menus, cards, windows, projects and graphics end without a return after
// their last line; those of menu items, backgrounds, buttons and fields end with one. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

int16_t proprops(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);

// The list of the descriptor's spot (its list, index and window record copy are read): 0, 11 (the spot's
// id is not in its list), 37 or 43 (a style without a name); a spot of no known kind answers 0 and
// stores nothing.
int16_t GetSpotProps(const ObjectDescriptor* desc, fred* value);
int16_t GetGraphicProps(const ObjectDescriptor* desc, fred* value);
int16_t GetFieldProps(const ObjectDescriptor* desc, fred* value);
int16_t GetButtonProps(const ObjectDescriptor* desc, fred* value);

// The opacity of a spot in percent: 100 less the transparency its alternate data keeps (kind 402), 100
// when it keeps none.
int32_t spotopacity(const uint8_t* spot);
