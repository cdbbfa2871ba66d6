// The library's rows of the command table: the appleEvent command, which the program's start-up merges
// into the dispatcher's table (syscomRT.h).
#pragma once
#include "runtime/commands/syscomRT.h"

#include <span>

extern const std::span<const CommandRow> kOsServicesCommands;
