// The numeric functions: one-argument mathematics (`funmath`), the two-argument finance and geometry
// functions (`fundual`), the list functions (`funlist` over `lowlist`) and "iif" (`funiif`), which
// evaluates only the branch it chooses. Every number is a decimal and every computation goes through
// the decimal layer. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t funmath(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
int16_t fundual(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
int16_t funlist(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
int16_t funiif(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);

// The comma-separated expressions at `atom` reduced by the list function `id` (sum, average, min, max)
// into the value; *count covers the expressions and their commas.
int16_t lowlist(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value,
                int32_t id);
