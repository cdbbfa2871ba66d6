// Object getters: what an object is called and what it carries. `propname` and `propid` build the
// object's name or id text in a form (short, long, abbreviated, international); `propnumber`,
// `propkind`, `propstyle`, `propscript`, `propcontents`, `propusers`, `propcmdkey` and
// `propcmdmodifiers` answer its number, kind, style, script text (without its 24-byte tail),
// contents, user property names and a menu item's keyboard equivalent.
//
// All have the getter shape; each resolves the object after "of" (the prologue below) and releases it
// before returning. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Whether an atom of the id ends a statement: the end of its line or of its handler.
inline bool endatom(int32_t id) {
    return id == atom_endofline || id == atom_endofhand;
}

// The atoms a name form may take before "name" or "id"; passed to the builders unchanged.
inline constexpr int32_t kNameFormFirst = atom_firstnameform - 1;
inline constexpr int32_t kNameFormLast = atom_lastnameform + 1;

// The object a property phrase names, from the atom after its "of": a chunk word read as a destination
// first (an "item" that is none is then read as an object into a fresh descriptor), any other word as an
// object. *used receives the atoms read.
int16_t propertyobject(HierSlot* context, Atom* ref, const uint8_t* script, Handle vartable, int32_t* used,
                       ObjectDescriptor* desc);

// The getter prologue: a leading "the" skipped, the property word, "of", and the reference after it
// resolved into a zeroed descriptor (a chunk word read as a destination first). 0 with *count covering
// the phrase and the object held; 5 without "of"; or the resolver's error, nothing held.
int16_t getprologue(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                    ObjectDescriptor* desc);

int16_t propname(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);
int16_t propid(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
               fred* value);
int16_t propnumber(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value);
int16_t propkind(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);
int16_t propstyle(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value);
int16_t propscript(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value);
int16_t propcontents(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                     fred* value);
int16_t propusers(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value);
int16_t propcmdkey(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value);
int16_t propcmdmodifiers(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                         int32_t* count, fred* value);

// A menu item's command modifiers in its flag word: shift, option and control.
inline constexpr int32_t kItemShiftKey = 0x100;
inline constexpr int32_t kItemOptionKey = 0x200;
inline constexpr int32_t kItemControlKey = 0x400;
