// Object contents as values: the text of a field named in an expression (*put field "Name" into x*),
// the plain text of a stored field text block, and the raw source text of the rest of an atom list.
//
// A field being typed into answers what is on the screen; a text field of an open card whose live text
// changed answers that; any other field its stored text, which for a background field is the text of
// the descriptor's card. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct ObjectDescriptor;

// Where a field's text lives: the characters [start, end) of the handle `home` (the live text of its
// text instance, or its stored text block), and the handle's touch count (HandleTouches) before the
// call that found it read it, by which a reader that comes back knows whether the bytes changed.
struct HeldText {
    Handle home = nilhandle;
    int32_t start = 0;
    int32_t end = 0;
    uint32_t touches = 0;
};

// The text of the field the atoms name where it lives, without a copy. The descriptor stays held, and
// the text where it is, until the caller writes the descriptor back (writeobj), which it does as soon
// as it has read what it needs, running nothing in between. Errors as sourceobject's; on an error
// nothing is held and *text is empty.
int16_t holdfieldtext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                      int32_t* consumed, ObjectDescriptor* desc, HeldText* text);
// True when the atoms start a field reference as a factor reads one, the field's text being its value:
// "field", "card field" or "background field", after an ordinal too ("first card field").
bool isfieldfactor(const Atom* atom);
// The count of chunks of the type (atom_line to atom_char, as countchar counts) in the text of the field
// the atoms name, read where it lives; nothing stays held. Errors as sourceobject's.
int16_t countfieldchunks(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                         int32_t* consumed, int16_t type, int32_t* count);

// The text of the field the atoms name, as a new owned cell. 0, 10 (a spot but no field), 11 (no
// spot), 105 (a damaged stored text) or the resolver's error; nothing stays held.
int16_t sourceobject(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                     fred* result);
// The text of one cell of a list field: "cell" h, v "of" a reference. 0 (a cell beyond the list's data
// leaves the result empty), 209 (h or v outside 1 to 32000), 5 (no "of"), 11, 10, 131 (not a list
// field), 258 (its card is not shown in an open window), 1 (its list cannot be loaded), or the point's
// or the resolver's error; nothing stays held.
int16_t sourcecell(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                   fred* result);

// The characters of a stored text block as a new owned cell. The style count comes from stored data and
// is checked against the block: 105 for a block too short for what it claims (the cell is then
// empty), 37 when memory is short.
int16_t datatotext(Handle packed, fred* result);
// The source text from the first atom to the end of the line, spaces as written: as a short string (14
// when longer than 254 bytes) or as a new handle.
int16_t grabstring(const Atom* atom, const uint8_t* script, int32_t* count, StringPtr text);
int16_t grabytes(const Atom* atom, const uint8_t* script, int32_t* count, Handle* text);
