// Small operations on user-property lists (UserPropList handles of 12-byte entries: name key, name,
// value) that the layout editor uses without going through the language: add an entry by name, remove
// one, remove one whose value is empty. The list is made on its first entry and disposed of when its
// last entry goes. Names are found as findprop finds them (key, then the name without regard to
// letter case; the first match in list order).
#pragma once
#include "editor/store/userpropsMP.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy::pedit {

// The command of comodproperty that adds an entry; any other removes one.
inline constexpr int16_t kDefineProperty = 2034;
// The modes of modproperty.
inline constexpr int16_t kPropDefine = 0, kPropUndefine = 1;

// Adds (kDefineProperty, even when the name is there) or removes the entry of that name: 0, or 1 when
// no list could be made (*out none, *changed 0).
int16_t comodproperty(Handle list, Handle* out, int16_t* changed, int16_t command, ConstStr255Param name);
// Mode 0 defines the name when missing, mode 1 removes it when present: true when it did so (or for
// another mode, or when no list could be made), false otherwise.
bool modproperty(Handle list, Handle* out, int16_t* changed, int16_t mode, ConstStr255Param name);
// modproperty mode 0 on *list, storing the new list back when it answered true and changed something.
bool lowdefineprop(Handle* list, ConstStr255Param name);
// Removes the entry of that name when its value handle exists and is empty; the list stays.
void propkillifempty(Handle list, ConstStr255Param name);

}  // namespace pellamy::pedit
