// The listing of the objects embedded in a field's text, shared by describe(F, objects) and the objects
// property of a spot. Main thread only.
#pragma once
#include "runtime/types/objdesc.h"

#include <cstdint>
#include <string>

// Appends one line for each 'Iota' and 'iota' object of the field's text, in text order: its type, its
// number among them (from 1), its id, its name ("<Untitled>" when it has none) and its offset in the
// text plus one, joined by tabs. The format word orders them: atom_objects type, number, id, name,
// offset; atom_list "TYPE id N" alone; any other type, number, name, id, offset. A text or image link
// adds a tab, its address, a tab and for a text link its text. Each line ends with a return and keeps
// at most 511 bytes. Nothing is appended when the field's text instance cannot be had.
void addiotas(const ObjectDescriptor& desc, std::string* out, int32_t format);
