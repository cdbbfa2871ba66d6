// The shell's rows of the command table: the key commands of the card windows (tabKey, returnInField,
// keyInField, enterInField, type and arrowKey) and quit, which the program's start-up merges into the command
// dispatcher's table (syscomRT.h).
#pragma once
#include "runtime/commands/syscomRT.h"

#include <span>

extern const std::span<const CommandRow> kShellCommands;
