// Magic user properties: the user properties a native control's kind reads its content from (a pop-up
// menu's "popupData", a tab control's "tabData", a radio group's "radioData", ...), and the tests with
// which the define command and the property setters decide whether a change of user properties must
// rebuild the spot's live control. Names compare without regard to case. Main thread only; no state.
//
//   203 radioButton "radioData"; 205 bevel, 206 popupMenu, 231 combobox, 232 searchfield "popupData";
//   210 tabs "tabData"; 220, 221 group boxes "popupData" and "checkbox"; 229 dataBrowser "columnData";
//   230 segmented "segmentData"; 302, 303 list fields "columnWidth" and "columnPad", only while the
//   field's multicolumn flag is set.
#pragma once
#include "platform/memory/MacTypes.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Whether the descriptor names a spot of a valid spot list whose style reads magic user properties:
// 203, 205, 206, 210, 220, 221, 229, 230, 231, 232 (never a list field).
bool readhasmagicuprops(const ObjectDescriptor* desc);
// Whether the name is a magic user property of the spot the descriptor names.
bool ismagicuprop(const ObjectDescriptor* desc, ConstStr255Param name);
// Whether the entry at the 0-based index of the spot's user-property list has a magic name; false for
// an index outside the list.
bool ismagicupropidx(const ObjectDescriptor* desc, int16_t index);
// Whether the described object has the user property, with its 0-based index (starting at 0); the
// application answers kErrBadParameter without a lookup.
int16_t readhasuprop(const ObjectDescriptor* desc, ConstStr255Param name, int16_t* index);
// The magic names of a spot record's style, nil-terminated (nil for a style without any); list fields
// only while multicolumn.
const char* const* magicupropnames(const uint8_t* spot);
