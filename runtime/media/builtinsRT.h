// The media library's rows of the command and function tables: the record and say commands and the movie
// function, which the program's start-up merges into the dispatchers' tables (syscomRT.h, sysfunRT.h).
#pragma once
#include "runtime/commands/formsRT.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/functions/sysfunRT.h"

#include <span>

extern const std::span<const CommandRow> kMediaCommands;
extern const std::span<const FunctionRow> kMediaFunctions;
// Its forms of open and close (formsRT.h): sounds and movies.
extern const std::span<const FormRow> kMediaForms;
