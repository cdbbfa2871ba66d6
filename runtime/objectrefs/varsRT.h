// Variables: the 18-byte variable record, variable tables, the variable "it" and variables' own value
// cells.
//
// A variable table is a handle of consecutive 18-byte records with no header. A variable's value cell is
// a 64-byte handle of its own holding a cell of kind 7 (kind 11 for a constant) whose target is that
// very handle; it is freed with `killfred` when its table is freed.
#pragma once
#include "runtime/types/errors.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/objectrefs/objectrefsown.h"
#include "runtime/types/varrecord.h"

#include <cstdint>

struct Atom;
struct HierSlot;

// Makes `slots` (varrecord.h) the innermost running handler's, its `outer` the one that was;
// leaveslots(slots) makes that one the innermost again.
inline void enterslots(SlotCells* slots) {
    ObjectRefsOwn& own = objectrefsown();
    slots->outer = own.slots;
    own.slots = slots;
}
inline void leaveslots(const SlotCells* slots) {
    objectrefsown().slots = slots->outer;
}

// A new value cell for a variable: kind 7 (11 when read-only), empty inline text, bound to itself.
Handle newvarcell(bool readonly);
// Finds the variable "it" in the table (key, then the name without regard to case), making and
// appending it when missing. When the table cannot hold it, the record comes back with a nil cell.
void getitvars(Handle table, VarRecord* out);
// The value cell of the table's variable "it" (made when missing), nil when the table cannot hold it:
// the value layer's finder of "it" (mainglobals.hooks.variables.itcell).
Handle itcell(Handle table);
// A new empty table with room for that many records taken at once: the records up to that count are
// added without an allocation (a handler's table is made and freed on every call).
Handle newvartable(int32_t records);
// Appends a copy of the record; 0, or the memory-pressure hook's refusal or the resize's error.
int16_t addvars(Handle table, const VarRecord* rec);
// Adds a new named variable's record: into the place of the table's record of that name without a cell
// (a handler's variable not made yet; its own name handle freed), else appended as addvars appends it.
int16_t placevar(Handle table, const VarRecord* rec);
// Fills *rec with the record of a variable of that name not made yet (no cell, flag -1), for a handler's
// table to hold at the variable's place (varrecord.h): 0, or 37 when its name cannot be kept.
int16_t unmaderecord(ConstStr255Param name, VarRecord* rec);
// Makes the record at the index a variable not made: its own cell freed (a global's record takes a copy
// of its name), the cell nil, flag -1. The record keeps its place, so that the records after it keep
// theirs.
void unmakevar(Handle table, int32_t index);
// Frees a table: the names and owned cells of its records (globals' records are the globals table's),
// then the table itself.
void dumpvars(Handle table);

// 0 when the short string may name a variable or a user property; 18 when it is malformed; 97 when it
// is a reserved word (then the result text holds the word's first spelling, lower case, from the
// keyword dictionary's mainglobals.hooks.refs.spelling). The object words (11000..11454) are reserved only
// while strictVariableNames is set.
int16_t badname(ConstStr255Param name);
// Fills *rec with a new variable: the name (null: an unnamed record, key 0 and an empty name handle),
// flag -1, by reference 0, read only from the flag, and a new value cell. badname's error, and nothing
// made, for a name it refuses. The record is not added to any table.
int16_t lowcreate(ConstStr255Param name, VarRecord* rec, int16_t readonly);
// The same bound to another variable's cell: by reference 1, read only left as the caller set it.
int16_t lowcreateref(ConstStr255Param name, Handle cell, VarRecord* rec);
// Finds the variable the atom names (its text override, else its source characters, at most 255) and
// copies its record out; when absent makes it with lowcreate and appends it. A table that cannot grow
// hands the new variable out unrecorded; still 0. Otherwise lowcreate's error.
int16_t createvars(const Atom* name, const uint8_t* script, Handle table, VarRecord* rec);
// createvars for the word `name` whose variable's record is a handler's slot at `index` of the table
// (varrecord.h), a variable not made yet, which no other record of the table names: its name checked as
// lowcreate checks it (unless `checked`: the name passed the check in the mode in force), the variable
// is made in that record, which keeps the name, its cell in *cell. 0, badname's error, or 37 when the
// variable cannot be made.
int16_t makeslotvar(const Atom* name, const uint8_t* script, Handle table, int32_t index, bool checked,
                    Handle* cell);
// The release command: each name after the command word, up to the line's end, separated by nothing or
// one comma. A local leaves its table (its name and owned cell freed); a global leaves every running
// handler's table and the globals table. 16 at the first name that is no variable of the handler (the
// names before it stay released). A released variable's record stays in its table without a cell
// (unmakevar). The running handlers' tables come from the handler invocation's
// walker, mainglobals.hooks.refs.levelwalker.
int16_t dumpvar(HierSlot* context, Atom* atom, const uint8_t* script, Handle table);
// Disposes *h when both the pointer and the handle are valid, and sets *h to nil unless the pointer or
// the handle is null.
void killhand(Handle* h);
