// The setters' rows of the command table: set, define and undefine, which the program's start-up merges
// into the command dispatcher's table (syscomRT.h).
#pragma once
#include "runtime/commands/syscomRT.h"

#include <span>

extern const std::span<const CommandRow> kSetterCommands;
