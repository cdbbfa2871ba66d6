// The global property setter: `setglobal` serves *set the lockMessages to true* and every other setting
// of the runtime that belongs to no object, and the global forms of the drawing defaults when no object
// is named (*set the lineSize to 3*).
//
// The statement is the optional "the", the property word, "to" (7 without it) and one value with nothing
// after it (19). The value is converted per property from one table (globalsetRT.cpp): switches are
// stored as they are given (15 for a value that is neither true nor false: the switch then reads false),
// numbers are clamped to the property's range and to the width of the field that keeps them (13 for a
// value that is not a number: the setting unchanged), delimiters, the two-byte mode and script, the
// number formats and the ignored keys have their own readers. Properties not served here answer 43,
// read-only ones 65. The fields are those the global getter reads (globalgetRT.h).
//
// The side effects that belong to later subsystems run through the drawing seam (the card windows, the
// offscreen buffer, the tool tip and the cursor), the menu bar seam (the menus' properties) and the hooks
// of `mainglobals.hooks.globalset` (GlobalSetHooks: the tab settings, the drag handlers), which the
// player's start-up fills. The locale's re-reading and the language check are
// the locale cache's (`localeChanged`, `languageIsAvailable`). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The setter shape of the set dispatcher; prop is the property word's atom.
int16_t setglobal(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
