// The get-property dispatcher: `property` reads the value of every "the" phrase and every property word
// followed by "of", choosing the getter by the property word's atom.
//
// A getter is chosen per property atom from the getter table (propRT.cpp) once, at compile time, into a
// constant table indexed by the atom less 4001; atoms outside 4001..4366 (the name forms) walk the table
// on every read.
// An atom the table does not list is served by `neverproc` (43). A getter's positive answer is posted
// once, here, at the phrase. Getters not built yet answer 43 as `neverproc` does.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/getters/globalgetRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <vector>

// The getter shape: the atoms start at the property word or at "the" before it; *count is the atoms of
// the phrase the getter used, "the" included.
using GetterProc = EvalHandler;

int16_t property(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);
// A property that has no value: 43, nothing consumed, the value untouched.
int16_t neverproc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value);
// "short", "long" and "abbreviated" before "name" or "id": the name or id getter with the atoms as given,
// else 43.
int16_t propcase(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value);

// The getter the table gives the atom (neverproc for one it does not list), and its name.
GetterProc getterproc(int32_t id);
const char* gettername(int32_t id);
// Every row of the getter table with its handler and whether that handler is pending.
std::vector<HandlerStatus> gettertable();
// The getter the table by atom holds for a property atom; nullptr for other atoms.
GetterProc cachedgetter(int32_t id);
// The calendar getter for the phrases other getters hand it (the cantModify of an event, the loc of an
// event): the calendar's objects are not built yet, so it answers that the property is not available.
int16_t propcalendarphrase(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                           int32_t* count, fred* value);
