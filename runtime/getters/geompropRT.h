// The geometry getters: `proploc` the rectangle of a spot, window or background and the values derived
// from it (loc, width, topLeft ...), `propsize` the sizes and the owner (backSize, freeSize, owner,
// size, windowSize), `propscroll` the scroll of a window or a scrolling field and `propmaxscroll` the
// largest scroll of a scrolling field. Each resolves the object after "of" and releases it before
// returning. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

int16_t proploc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                fred* value);
int16_t propsize(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);
int16_t propscroll(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value);
int16_t propmaxscroll(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                      fred* value);

// The largest useful scroll of a scrolling field's copy: the text's height less the view's within the
// field's margins, at least 0, measured in the field's own instance or in one made for the call. 0 with
// *most; kErrFieldsNotAvailable when the field has no view to measure, kErrTextEngineNotAvailable when
// no instance can be made.
int16_t mostscroll(const SpotBytes& s, int32_t* most);

// The stored content rectangle of a window record (global coordinates), and a background's rectangle:
// 0, 0 and its width and height.
Rect windobjectrect(Handle windata);
Rect backobjectrect(Handle backdata);
// The rectangle of a resolved spot, window or background: false for any other object.
bool objectrect(const ObjectDescriptor* desc, Rect* r);
