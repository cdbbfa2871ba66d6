// The define and undefine commands: *define myColor of button 1 as "red"* gives an object a user
// property of its own (empty, or with the value), *undefine myColor of button 1* takes it away, and
// `comodproperty`, the list operation behind them.
//
// The commands belong to the built-in commands but work on the objects' property slots, which the
// setters own: the player puts `comdefine` into the command hooks. The live controls and lists
// that some magic property names configure are rebuilt once the controls code is built; until then
// only the stored list changes. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Define (atom_define) or undefine (atom_undefine) the name in the list (or none): *changed is 1 and
// *out the new list (none once it is empty) when the list changed. Defining a name that is there, or
// undefining one that is not, changes nothing and puts result text 48 or 49; 215 when no list could be
// made.
int16_t comodproperty(Handle list, Handle* out, int16_t* changed, int16_t operation, ConstStr255Param name);
// The operation on the resolved object's list, the record marked changed: 0, 2 for the shared project
// and the runtime, or comodproperty's error.
int16_t lowdefine(const ObjectDescriptor* desc, ConstStr255Param name, int16_t operation);
// "define" and "undefine".
int16_t comdefine(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable);
