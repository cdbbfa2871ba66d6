// The pictures subsystem's rows of the command table: the import command, which the program's start-up
// merges into the command dispatcher's table (syscomRT.h).
#pragma once
#include "runtime/commands/syscomRT.h"

#include <span>

extern const std::span<const CommandRow> kPicturesCommands;
