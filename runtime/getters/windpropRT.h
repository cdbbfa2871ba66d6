// The window property getters: `propwind` answers a card window's opacity, editBackground,
// hiliteColor, lockRecent, lockScreen, maximumRect, shadowBlur, shadowOffset, themeBackground and tool
// (of a named window, or of the current one when no object is named), the opacity of the backdrop and
// the global lockRecent; `proptitle` the titleBar of a window. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

int16_t propwind(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);
int16_t proptitle(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value);

// The window table's record of an open window into *out: false (out untouched) when it has none.
bool livewindrecord(WindowRef window, WindRecord* out);
// The window record's shadow blur (alternate data 400, one big-endian float) and shadow offset (401, two
// big-endian floats, h then v): 0 when the block is missing or not of its size.
float windowblur(Handle windata);
void windowoffset(Handle windata, float* h, float* v);
// The title bar of a window record's flags: "top", "left", "none" or "invisible".
const char* titlebarname(int32_t flags);
// The theme background word's value: the high byte as a number when it is not 0, else the name of the
// low byte ("unknown" past the list), into the short string.
void themebackgroundtext(uint16_t word, StringPtr out);
