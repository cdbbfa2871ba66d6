// The library's rows of the command and function tables: the appleEvent command, the spellCheck
// function and the version functions, which the program's start-up merges into the dispatchers' tables
// (syscomRT.h, sysfunRT.h).
#pragma once
#include "runtime/commands/syscomRT.h"
#include "runtime/functions/sysfunRT.h"

#include <span>

extern const std::span<const CommandRow> kOsServicesCommands;
extern const std::span<const FunctionRow> kOsServicesFunctions;
