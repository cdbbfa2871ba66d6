// The mouse tools' rows of the command table: click and drag (as the tools' simulated mouse) and
// listKey, which the program's start-up merges into the command dispatcher's table (syscomRT.h).
#pragma once
#include "runtime/commands/syscomRT.h"

#include <span>

extern const std::span<const CommandRow> kMouseToolCommands;
