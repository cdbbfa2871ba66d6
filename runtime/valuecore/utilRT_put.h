// The put core: storing a value into a container (a variable, the message box, the selection of the
// field being edited, or a field or other spot), into, before or after the whole container or a chunk
// of it, and releasing what the command handed over.
//
// Every command that stores into a container (put, add and the other arithmetic commands, delete, say,
// convert, pop, move, export into a variable, the field-text setter, the script block runner) resolves
// its destination into an ObjectDescriptor and calls `pututil` with the value cell and the preposition.
// The record cache and the field-text packers live in the record store above this layer; they are
// reached through hooks it installs. Text instances, windows, lists and the message box are reached
// through the seams. Main thread only.
#pragma once
#include "runtime/core/hooks_lower.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/fred.h"

#include <cstdint>

struct ObjectDescriptor;
struct ProjectContext;

// The most bytes a container's text may hold after a put.
inline constexpr int32_t maxputtext = 600000000;

// How many of the n bytes to insert fit when bytes [start, end) of a text of `size` bytes are replaced:
// all of them, or as many as end the text at `maxputtext` bytes (0 when it is already that long).
int32_t putfit(int32_t size, int32_t start, int32_t end, int32_t n);

// Prepositions (the lexer's ids).
// The prepositions are the atom ids atom_into, atom_before and atom_after.

// Stores the value into the descriptor's container. Answers 0; 270 for a constant (nothing changed or
// released); 37 when the padded value or a variable's new text would exceed `maxputtext` bytes or
// memory runs short (the container's text is left as it was; a plain spot's text instead takes only as
// much of the value as ends it at `maxputtext` bytes); else the error of the step that stored the text (the
// message box's putMessage handler, closing the edited field). Missing delimiters are written whole, so
// a two-byte delimiter adds two bytes each. The value cell is released in every case but 270; the
// container cell in every case but 270 and a refused padding (which happens before the container is
// touched); a spot's descriptor is released (writeobj) on every path but 270, after the last use of it.
int16_t pututil(ObjectDescriptor* desc, fred* value, int16_t preposition);

// ---- services of the record store ----
// The record cache and the field-text packers are mainglobals.hooks.recordtext (RecordTextHooks,
// runtime/core/hooks_lower.h).
