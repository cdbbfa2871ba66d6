// The text property setters: the text style setter of textFont, textSize, textStyle, textColor,
// textAlign and the other text properties (of the global defaults, menu items, buttons, fields and
// their chunks, and text graphics), the application of one such property to the selection of a text
// instance and to the stored text of a spot, and the setters that replace a field's text (text) and a
// text graphic's text (textData).
//
// Styled text goes through the text engine seam: stored text is loaded into an instance made for the
// change, changed, packed back and the instance disposed of; the field open for editing is changed in
// its own instance. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct ObjectDescriptor;

// The face bits of a list of style words (bold, italic, underline, outline, shadow, condense, extend,
// group; plain and commas add nothing): 0, or 83 for any other word with *face untouched.
int16_t stylewords(Handle value, int16_t* face);
// Applies one text property (its atom) to the instance's selection; the value is the set command's
// comma-joined value text, colours are 1-based indexes of the colour table (nil: the standard table).
// 0, or the error of the value or of the engine.
int16_t westyletorec(int16_t property, WEReference we, Handle value, Handle clut);
// The same for the stored text of a spot copy (a text field, list field or text graphic) over
// [start, end) of its characters: loaded into an instance, changed and packed back into the copy.
int16_t setspottextstyle(uint8_t* spot, int16_t property, Handle value, Handle clut, int32_t start,
                         int32_t end);

// *set [the] textFont (and the other text properties) [of object] to value*.
int16_t setextinfo(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t property);
// *set [the] text of field to value*, *to the text of field*, *to none* or *to clipBoard*.
// set the rtfText of a text field to an RTF text: the field's whole styled text read from it. A text
// the reader refuses leaves the field as it was (191).
int16_t setrtftext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t property);
// Reads the RTF (released here) into the text field the descriptor names as its whole styled text: the
// open field is put down first, the text packed into the field's record and redrawn; the descriptor is
// released. 0, 37 or 191 (the field as it was), or the error of putting the open field down.
int16_t rtfintofield(ObjectDescriptor* desc, Handle rtf);
int16_t setfieldtext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t property);
// *set [the] textData of text-graphic to field or value*.
int16_t setextdata(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t property);
