// The media library's rows of the command table: the record and say commands, which the program's start-up
// merges into the dispatcher's table (syscomRT.h).
#pragma once
#include "runtime/commands/syscomRT.h"

#include <span>

extern const std::span<const CommandRow> kMediaCommands;
