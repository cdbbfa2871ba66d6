// The text style getter: strikeThrough, textAlign, textBackgroundColor, textColor, textFont,
// textHeight, textInk, textSize, textStyle, underscore and verticalShift of a field, a chunk of a field,
// a text graphic, a button or a menu item, and their global defaults when no object is named.
//
// Styled text is read through the text engine seam: what the selected range of an instance has in
// common, as a name, a number or "mixed". Text that is not in an instance (a field that is not being
// edited and keeps none) is loaded into one made for the read. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The property (its atom) of the instance's selection into `out`: 0, or the engine's error for an
// attribute it does not keep. `clut` is the colour table the colour numbers index (nil: the standard).
int16_t werectostring(int16_t property, WEReference we, StringPtr out, Handle clut);
// The getter: *[the] textFont [of object]* and the other text properties.
// the rtfText of a field or text graphic: its whole styled text written as RTF (from the instance on
// screen, or one made for the stored text).
int16_t proprtf(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                fred* value);
int16_t proptext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);
// The paragraph format of a resolved text field (its chunk, or its whole text) as the text of rulerInfo
// or one of its single properties (by atom), read at the instance the field is on screen in, or one made
// for its stored text: 0 with the new value, 210 for a spot that is no text field (300, 301).
int16_t rulertext(const ObjectDescriptor& desc, int16_t property, fred* value);
