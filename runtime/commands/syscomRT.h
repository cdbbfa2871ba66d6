// The command dispatcher: `syscom` runs the built-in command whose atom begins a statement that no
// script handler and no external took.
//
// The handler of an id of the command range is read from the dispatch table of the library's own
// record (commandsown().procs, indexed by the id less 2001), which the program's start-up fills: first
// from the command library's own rows (`initcommandtable`), then from the command rows of each library
// the program links (`mergecommands`). A word whose handler belongs to another library has a row here
// that answers that its command is not available yet until that library's row takes its place. The
// three commands whose words lie outside the command range ("backgroundTask", "pick", "debug"/"trace")
// are looked up on every call. Ids of the range without a handler of their own are message words:
// `comothers` answers 0 for them. Any other id is no command (1). A handler's positive answer is
// posted once, here, at the command word.
//
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/commands/handlerrowRT.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <span>
#include <vector>

// A command handler: the running script's slot, the command word's atom (the statement ends at the
// first atom of id 0), the script text the atoms index and the running handler's variable table.
using CommandProc = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// A row of a library's command table: the word's id, its handler and the handler's name.
using CommandRow = HandlerRow<CommandProc>;

int16_t syscom(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// syscom's handlers of the command range, by id less atom_firstcommand (the table syscom reads), for
// the statement executor's own dispatch (InterpHooks::commandprocs).
const CommandProc* commandprocs();

// Fills the dispatch table from the command library's own rows (comothers for an id it does not list).
void initcommandtable();
// Puts each row's handler into the dispatch table in place of the one there. Every row's id lies in
// the command range: 0, or kErrBadParameter for a row outside it (the rows before it are merged).
int16_t mergecommands(std::span<const CommandRow> rows);

// 0 for id 0 and the ids of the command range; 1 for every other id.
int16_t comothers(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// The handler syscom runs for an id (the dispatch table's, comothers for an id no row lists), and the
// name of the command library's own row for it.
CommandProc commandproc(int32_t id);
const char* commandname(int32_t id);
// Every row of the command table with its handler and whether that handler is pending, as a program
// that merges the `linked` tables has them: a row of a linked table takes the place of the own row for
// its word.
std::vector<HandlerStatus> commandtable(std::span<const std::span<const CommandRow>> linked = {});
