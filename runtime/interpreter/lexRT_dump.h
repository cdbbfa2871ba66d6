// A readable listing of an atom list, for the atom-dump tool and the lexer's tests.
#pragma once
#include "runtime/interpreter/lexRT.h"

#include <string>

// One line per atom up to and including the end atom: "index id offset length link text", the text
// being the atom's source bytes (at most 24) with CR as \r, NUL as \0 and bytes outside printable ASCII
// as \xNN. A slot adds a first line "slot on=N function=M" with its two chain heads.
std::string dumpatoms(Handle list, Handle text, const HierSlot* slot = nullptr);
