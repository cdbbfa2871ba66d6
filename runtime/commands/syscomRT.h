// The command dispatcher: `syscom` runs the built-in command whose atom begins a statement that no
// script handler and no external took.
//
// The handler of an id is chosen from the command table (syscomRT.cpp) once, at compile time, into a
// constant table indexed by the id less 2001; the three commands whose words lie outside the command
// range ("backgroundTask", "pick", "debug"/"trace") are looked up on every call. Ids of
// the range without a handler of their own are message words: `comothers` answers 0 for them. Any other
// id is no command (1). A handler's positive answer is posted once, here, at the command word.
//
// Handlers of commands not built yet answer -1000, so the caller performs its own default action.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <vector>

// A command handler: the running script's slot, the command word's atom (the statement ends at the
// first atom of id 0), the script text the atoms index and the running handler's variable table.
using CommandProc = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

int16_t syscom(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// syscom's handlers of the command range, by id less atom_firstcommand (the table syscom reads), for
// the statement executor's own dispatch (InterpHooks::commandprocs).
const CommandProc* commandprocs();

// 0 for id 0 and the ids of the command range; 1 for every other id.
int16_t comothers(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// The handler the table gives an id (comothers for an id it does not list), and its name.
CommandProc commandproc(int32_t id);
const char* commandname(int32_t id);
// Every row of the command table with its handler and whether that handler is pending.
std::vector<HandlerStatus> commandtable();
