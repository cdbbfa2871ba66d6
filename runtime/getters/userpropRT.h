// User property getters: `userprop` reads *the price of card 3*, a user property named like a built-in
// property; the low lookups serve the evaluator's *there is a property* test, the define and set code
// and externals; `getmagicupropitem` reads one line of a spot's user property for the native-control
// code, and `popupresourcenames` the items of a "popupData" that names a resource type; and a window's
// latent visibility, kept beside its user properties as a window property.
//
// Names beginning with two underscores belong to the runtime and are never read here. Any name of up
// to 255 bytes that a setter can store is read back. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>
#include <string>
#include <vector>

// The getter: 0 with the value; 5 (no "of"), 68 (no such property, no list, a hidden name), 2 (an
// object that carries no user properties), or the resolver's or the evaluator's error.
int16_t userprop(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);

// True for a name the runtime keeps for itself: two or more characters beginning with "__".
bool hiddenpropname(ConstStr255Param name);
// The object's user-property list (nil when it has none): 0, or 2 for an object kind without one.
int16_t objectuserprops(const ObjectDescriptor* desc, Handle* list);

// By name (value nil: only whether it exists), by 0-based index, and the entry's value handle itself
// (the list keeps owning it): 0, 68 (no list or no such entry) or 2.
int16_t lowuserprop(const ObjectDescriptor* desc, ConstStr255Param name, fred* value);
// Kept for the callback procedure table and the externals' callbacks, which call it.
int16_t lowuserpropidx(const ObjectDescriptor* desc, int32_t index, fred* value);
// Kept for the callback procedure table and the externals' callbacks, which call it.
int16_t lowuserprophand(const ObjectDescriptor* desc, ConstStr255Param name, Handle* out);

// Line `line` (from 1) of the spot's user property `name` into `dest`, runs of returns counting as one
// separator; with delimiters, only the line's first piece split at any of them. Empty text for a
// missing list, name or line. A "popupData" of the resource form reads as the names of its resources
// (popupresourcenames), one a line. 1 when the spot, the name or the destination is missing, else 0.
int16_t getmagicupropitem(const void* spot, ConstStr255Param name, int32_t line, StringPtr dest,
                          const char* delimiters);

// A "popupData" value of the resource form (exactly 5 bytes: 0xA8, then a four-character resource type)
// lists the resources of that type by name: true with the names, in the order of the resource chain
// (from the file opened last), the open projects' resource forks joined to the chain first (read
// only); an unnamed resource has no item. False, no names, for any other value.
inline constexpr uint8_t kPopupResourceMarker = 0xA8;
bool popupresourcenames(Handle value, std::vector<std::string>* names);

// A palette window's latent visibility (creator 'DAVA', tag 'LVis'): 0 for a null window or none kept.
int16_t getwindowlatentvis(WindowRef window);
OSStatus setwindowlatentvis(WindowRef window, int16_t value);

// Whether the object holds a user property of the name (the evaluator's there-is-a-property test).
bool lowuserpropexists(ObjectDescriptor* desc, ConstStr255Param name);
