// The set command: `comset` empties the result text, picks the setter that serves the property word by
// its atom and calls it with the statement's atoms from the word after "set". Each setter parses the rest
// of the statement (the optional "the", the object, "to" and the value) itself.
//
// A setter is chosen per property atom from the dispatch table of the setters' own record
// (settersown().procs, indexed by the atom less 4001), which starts as the setter table of this library
// (setRT.cpp) and which the program's start-up completes with the setter rows of the libraries it links
// (`mergesetters`): a property whose setter belongs to a higher library has a row here that answers that
// it is not available yet until that library's row takes its place. Atoms outside 4001..4366
// (user-property words, name forms, object and function words) walk this library's table on every
// statement. Seven calendar properties answer
// 65 at once. Setters not built yet answer 43 as `neverproc` does. comset posts nothing itself: the
// command dispatcher posts a positive answer once, at the command word. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/commands/handlerrowRT.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/hierslot.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The setter shape: the atoms start at the word after "set" (which may be "the"); prop is the property
// word's atom.
using SetterProc = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                               int16_t prop);

// A row of a library's setter table: the property word's id, its setter and the setter's name.
using SetterRow = HandlerRow<SetterProc>;

// The setters of the property range by atom less atom_firstproperty, as this library's own table gives
// them: what the dispatch table starts with.
inline constexpr size_t kSettableCount = size_t(atom_lastproperty - atom_firstproperty + 1);
std::array<SetterProc, kSettableCount> ownsetters();
// Puts this library's own setters back into the dispatch table.
void initsettertable();
// Puts each row's setter into the dispatch table in place of the one there. Every row's id lies in the
// property range: 0, or kErrBadParameter for a row outside it (the rows before it are merged).
int16_t mergesetters(std::span<const SetterRow> rows);

// The set command, given the "set" atom.
int16_t comset(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable);
// A read-only property: 65.
int16_t nowriteproc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
// A property that cannot be set: 43.
int16_t neverproc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);

// The calendar setter for the phrases other setters hand it (the name of a calendar, event or task, the
// loc of an event, the calendar of an event or task): the setter the dispatch table holds for notes, the
// property every calendar object can set.
int16_t setcalendarphrase(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                          int16_t prop);

// The setter the dispatch table holds for the atom (this library's table's for an atom outside the
// property range: neverproc for one it does not list; nullptr for the calendar properties that answer 65
// at once), and the name of this library's setter for it ("read-only" for those).
SetterProc setterproc(int32_t id);
const char* settername(int32_t id);
// Every row of the setter table with its handler and whether that handler is pending, as a program that
// merges the `linked` tables has them.
std::vector<HandlerStatus> settertable(std::span<const std::span<const SetterRow>> linked = {});
// The setter the dispatch table holds for a property atom; nullptr for other atoms and for the calendar
// 65s.
SetterProc cachedsetter(int32_t id);
