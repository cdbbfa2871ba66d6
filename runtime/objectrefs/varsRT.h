// Variables: the 18-byte variable record, variable tables, the variable "it" and variables' own value
// cells.
//
// A variable table is a handle of consecutive 18-byte records with no header. A variable's value cell is
// a 64-byte handle of its own holding a cell of kind 7 (kind 11 for a constant) whose target is that
// very handle; it is freed with `killfred` when its table is freed.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/varrecord.h"

#include <cstdint>

// A new value cell for a variable: kind 7 (11 when read-only), empty inline text, bound to itself.
Handle newvarcell(bool readonly);
// Finds the variable "it" in the table (key, then the name without regard to case), making and
// appending it when missing. When the table cannot hold it, the record comes back with a nil cell.
void getitvars(Handle table, VarRecord* out);
// Appends a copy of the record; 0, or the memory-pressure hook's refusal or the resize's error.
int16_t addvars(Handle table, const VarRecord* rec);
// Frees a table: the names and owned cells of its records (globals' records are the globals table's),
// then the table itself.
void dumpvars(Handle table);
// Installs this subsystem's services into the value layer (the finder of "it", the name key); the shell
// calls it at start-up.
void initvarsRT();
