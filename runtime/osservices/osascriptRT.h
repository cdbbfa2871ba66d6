// Scripts of other languages: the table of open scripting components with the compiled scripts each
// has loaded, the compiled scripts a project stores as 'scpt' resources, running script text and stored
// scripts, checking and compiling a field's text, and the script function that gives scripts all of it.
//
// Failures of a component never raise a script error: they leave an error text, "Error: " and a
// message, as the value, so a script reads the value to find out. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/osa/OSA.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <string>

struct ProjectContext;

// The resource type of a stored compiled script.
inline constexpr OSType kScriptResourceType = FourCC("scpt");

// The open component named (without regard to case), made current: its instance, or 0 with the
// current index -1 when none of that name is open.
ComponentInstance GetOpenComponent(ConstStr255Param name, int32_t* index);
// Opens the first installed component of that name and appends it to the table, made current: its
// instance, or 0 when none is installed or it will not open.
ComponentInstance GetClosedComponent(ConstStr255Param name, int32_t* index);

// The 'scpt' resource that the text names (a number is a resource id, other text a name), in the
// project and then in the shared project: 0 with its id, a copy of its data (the caller's) and its
// stored name; 1 when there is none.
int16_t findscript(ProjectContext* project, ConstStr255Param text, int32_t* id, std::string* data,
                   StringPtr name);
// The id of the named script in the current component, loaded from its resource when it is not loaded
// yet; 1, or 0 with the error text left in *value. `name` may be rewritten with the stored name.
int16_t ScriptIDFromName(StringPtr name, ProjectContext* project, OSAID* script, fred* value);
// 0 for no error; else 1 with "Error: " and the code's message (or the call's name and the code) left
// as *value.
int16_t CheckError(const char* call, OSAError code, fred* value);

// The script function: script(verb, ...), with the function handler's shape.
int16_t funscript(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  fred* value);
