// The field text functions that look into a field's (or a text graphic's) styled text without opening
// it: the height of all its lines (textHeightSum), its text margins (textMargins), the width of its
// widest line (textWidthMax) and a range of its text as UTF-8 or UTF-16 (fieldToUTF8, fieldToUTF16).
// The text is the open field's instance, the field's live instance, or one made for the call from the
// stored text and disposed of afterwards. Installed as function hooks. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The three measures take one object in the one-argument forms (the F of O, F of O, F(O)): 88 for a
// missing ")", 133 for an object that is neither a field nor a text graphic.
int16_t funtextheightsum(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                         fred* value);
int16_t funtextmargins(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                       fred* value);
int16_t funtextwidthmax(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                        fred* value);
// fieldToUTF8(F [, mark [, first, last]]) and fieldToUTF16: the characters first to last (1-based, -1
// the selection's end) of the field, with a byte-order mark when `mark` is true. 49 without "(", 162 for
// no field, 2 for positions out of order, 39 for a missing comma, 88 for a missing ")".
int16_t funfieldrangeasunicode(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                               int32_t* count, fred* value);
