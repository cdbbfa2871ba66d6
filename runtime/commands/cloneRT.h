// The clone command (`comclone`), which duplicates spots on their own card or background or onto another
// card, background or window and leaves the new spots' references in the result, and the layering
// commands bringFront and sendBack (`combring`), shuffleBack and shuffleForward (`comshuffle`), which
// change the drawing order of the selected spots of the current card or background: a spot list's
// first spot is drawn first, at the back. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Appends to the text a return when it is not empty, then the long id reference of the last spot of the
// list, as a spot of the record's card or background. 0, 1 for a nil text, 37 when it cannot grow.
int16_t appendidtohand(const WindRecord* record, Handle list, Handle text);

// clone [selected] [objects] | SPOT, then at H,V or to a card, background or window (at H,V may follow),
// with message after a single spot. 2 for wrong words or a reference that is no spot or no destination,
// 37 when a list cannot grow (the clones made so far stay).
int16_t comclone(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// bringFront puts the selected spots of the current layer after the others, sendBack before them, each
// group in its order. Words after the command are 2.
int16_t combring(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// shuffleForward moves each selected spot past its next unselected neighbour towards the front,
// shuffleBack towards the back; the selected keep their order among themselves. Words after are 2.
int16_t comshuffle(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
