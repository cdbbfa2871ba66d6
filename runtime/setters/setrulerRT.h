// The ruler and paragraph setters of text fields: rulerInfo, whose value is a list of name=value
// entries (the text the getter answers), and the eight single paragraph properties borderStyle,
// firstLineIndent, leftIndent, lineSpacing, rightIndent, spaceAfter, spaceBefore and textDirection,
// each restated as a rulerInfo statement of one entry. The parsed request (RulerInfo) is applied by the
// field text extensions (mainglobals.hooks.setter.applyrulerinfo) to the paragraphs of the chunk named,
// or to the field's whole text. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/rulerinfo.h"

#include <cstdint>

// The entries at the atoms into the request (its given mask cleared first). Text mode 0 reads a set
// statement's atoms up to its line end; text mode 1 the atoms of a value's text up to their end, each
// line end separating entries. 0; 2 for an entry name or a value word that is none of the entry's; or
// the error of evaluating a number.
int16_t lowsetrulerinfo(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, RulerInfo* r,
                        int16_t textmode);
// *set [the] rulerInfo of field to entries*: 0; 11 not a spot; 162 not a text field; 210 a text field
// that does not allow objects; or the parse's or the application's error.
int16_t setrulerinfo(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t);
// *set [the] leftIndent of [chunk of] field to value* and the other single paragraph properties: 7 when
// no "to" ends the reference, else setrulerinfo's answer.
int16_t spotfldproc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t);
