// The contacts function: scripts read and change the address book through the words inside its
// parentheses (contacts(phone, id, "mobile"), contacts(add name), ...). The handler parses the words
// itself, straight from the atoms; every change is saved at once. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"

#include <cstdint>

struct HierSlot;

// The function handler: the value (empty unless the form gives one) and *count the atoms from the word
// contacts through ")". A first word no form takes answers 0 and empty with *count 2.
int16_t funaddressbook(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                       fred* value);
