// The global property getter: `propglobal` reads *the lockMessages*, `lowglobal` writes the value of a
// global property given its atom (for propglobal, the get command and the global forms of the spot and
// text getters).
//
// Every global setting that a getter reads from one field of `mainglobals` is a row of one table
// (globalgetRT.cpp): its atom, its form and the field. The setters store through the same rows, so a
// setting is read back from the field it was written to. Values are texts: switches "true" or "false",
// numbers in decimal, names from fixed lists, stored texts cut at 255 bytes.
//
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// How a field is read: a switch, a number, or a stored 0-based index that reads one more.
enum class GlobalForm : uint8_t { kSwitch, kNumber, kIndex };

// One global setting kept in one field of `mainglobals`: exactly one of the three field pointers is set.
struct GlobalField {
    int16_t id;
    GlobalForm form;
    int16_t* w16;
    uint8_t* w8;
    int32_t* w32;
};

// The row of the atom, or nullptr for a property that is not kept in one field.
const GlobalField* globalfield(int32_t id);
// The stored value of the row, and the store of a value into it: a 16-bit field keeps the low 16 bits,
// an 8-bit field the low 8 (callers clamp to the width first).
int32_t globalvalue(const GlobalField* row);
void setglobalvalue(const GlobalField* row, int32_t value);

// *count 2; with a leading "the", the value of the second atom's global property; else 55, the value
// untouched.
int16_t propglobal(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value);
// The value of the global property into the value: 0, or 43 (the value untouched) for an atom that is
// no global property read here.
int16_t lowglobal(int32_t id, fred* value);

// A stored delimiter as text: its high byte and then its low byte when the two-byte mode is on, a
// two-byte script is recorded and the high byte is not 0; else the one character of its low byte.
void delimitertostring(uint16_t delimiter, StringPtr out);

// launchArguments: the program's command-line arguments after its name, one a line.
int16_t proplaunchargs(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                       fred* value);
// [the] colorMode [of] [monitor] n: the depth name of screen n (2 when there is no such screen).
int16_t propmonitor(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                    fred* value);
// [the] clut of card-or-background: the colour table id its record keeps (2 for other objects, 5
// without "of").
int16_t propclut(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);
// The depth of this system's screens: direct colour, 32 bits.
inline constexpr int16_t kScreenDepth = 32;
