// The token record of a lexed script (`Atom`) and the list that holds them (`AtomList`).
//
// An atom list is a handle of Atoms with no count: atoms of id 0 end lines and an atom of id 1 ends the
// list. The lexer (runtime/interpreter/lexRT.h) makes them; the value layer and the interpreter read them.
#pragma once
#include "platform/memory/Memory.h"

#include <cstddef>
#include <cstdint>

// One token. Nothing stores atoms outside memory, so the record is laid out for the host: the length is
// 32 bits wide (a literal may be as long as the text).
struct Atom {
    int32_t id;           // the AtomId; values fit in 16 bits
    int32_t length;       // source bytes covered (a quoted literal with its quotes)
    int32_t link;         // -1 none; the index of the atom the lexer links this one to: handler names:
                          // the next name of the chain; try, catch, switch, case: the structure links
    int32_t offset;       // the first byte's position in the text
    const uint8_t* text;  // a short string standing for the atom's text, or null (the lexer: null)
};
// A number atom's value is no field of its own: the compiled form of the handler it lies in keeps it
// (runtime/interpreter/compiledRT.h), and a line of no form converts it where it is read.
static_assert(sizeof(Atom) == 24, "Atom keeps its host layout");

// A handle of Atoms ended by an atom of id 1.
using AtomList = Handle;
