// The set command: `comset` empties the result text, picks the setter that serves the property word by
// its atom and calls it with the statement's atoms from the word after "set". Each setter parses the rest
// of the statement (the optional "the", the object, "to" and the value) itself.
//
// A setter is chosen per property atom from the setter table (setRT.cpp) once, at compile time, into a
// constant table indexed by the atom less 4001; atoms outside 4001..4366 (user-property words, name
// forms, object and function words) walk the table on every statement. Seven calendar properties answer
// 65 at once. Setters not built yet answer 43 as `neverproc` does. comset posts nothing itself: the
// command dispatcher posts a positive answer once, at the command word. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <vector>

// The setter shape: the atoms start at the word after "set" (which may be "the"); prop is the property
// word's atom.
using SetterProc = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                               int16_t prop);

// The set command, given the "set" atom.
int16_t comset(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable);
// A read-only property: 65.
int16_t nowriteproc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
// A property that cannot be set: 43.
int16_t neverproc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);

// The setter the table gives the atom (neverproc for one it does not list; nullptr for the calendar
// properties that answer 65 at once), and its name ("read-only" for those).
SetterProc setterproc(int32_t id);
const char* settername(int32_t id);
// Every row of the setter table with its handler and whether that handler is pending.
std::vector<HandlerStatus> settertable();
// The setter the table by atom holds for a property atom; nullptr for other atoms and for the calendar
// 65s.
SetterProc cachedsetter(int32_t id);
