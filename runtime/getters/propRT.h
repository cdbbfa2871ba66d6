// The get-property dispatcher: `property` reads the value of every "the" phrase and every property word
// followed by "of", choosing the getter by the property word's atom.
//
// A getter is chosen per property atom from the dispatch table of the getters' own record
// (gettersown().procs, indexed by the atom less 4001), which starts as the getter table of this library
// (propRT.cpp) and which the program's start-up completes with the getter rows of the libraries it links
// (`mergegetters`): a property whose getter belongs to a higher library has a row here that answers that
// it is not available yet until that library's row takes its place. Atoms outside 4001..4366 (the name
// forms) walk this library's table on every read.
// An atom the table does not list is served by `neverproc` (43). A getter's positive answer is posted
// once, here, at the phrase. Getters not built yet answer 43 as `neverproc` does.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/commands/handlerrowRT.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/getters/globalgetRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The getter shape: the atoms start at the property word or at "the" before it; *count is the atoms of
// the phrase the getter used, "the" included.
using GetterProc = EvalHandler;

// A row of a library's getter table: the property word's id, its getter and the getter's name.
using GetterRow = HandlerRow<GetterProc>;

// The getters of the property range by atom less atom_firstproperty, as this library's own table gives
// them: what the dispatch table starts with.
inline constexpr size_t kPropertyCount = size_t(atom_lastproperty - atom_firstproperty + 1);
std::array<GetterProc, kPropertyCount> owngetters();
// Puts this library's own getters back into the dispatch table.
void initgettertable();
// Puts each row's getter into the dispatch table in place of the one there. Every row's id lies in the
// property range: 0, or kErrBadParameter for a row outside it (the rows before it are merged).
int16_t mergegetters(std::span<const GetterRow> rows);

int16_t property(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);
// A property that has no value: 43, nothing consumed, the value untouched.
int16_t neverproc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value);
// "short", "long" and "abbreviated" before "name" or "id": the name or id getter with the atoms as given,
// else 43.
int16_t propcase(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);

// The getter the dispatch table holds for the atom (this library's table's for an atom outside the
// property range, neverproc for one it does not list), and the name of this library's getter for it.
GetterProc getterproc(int32_t id);
const char* gettername(int32_t id);
// Every row of the getter table with its handler and whether that handler is pending, as a program that
// merges the `linked` tables has them: a row of a linked table takes the place of the own row for its word.
std::vector<HandlerStatus> gettertable(std::span<const std::span<const GetterRow>> linked = {});
// The getter the dispatch table holds for a property atom; nullptr for other atoms.
GetterProc cachedgetter(int32_t id);
// The calendar getter for the phrases other getters hand it (the name of a calendar, event or task, the
// loc of an event, the cantModify of what is no object of the project): the getter the dispatch table
// holds for uid, the property every calendar object has.
int16_t propcalendarphrase(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                           int32_t* count, fred* value);
