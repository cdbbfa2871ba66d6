// The file system's rows of the command and function tables: the read, write and rtfMerge commands and
// the extractText function, which the program's start-up merges into the dispatchers' tables
// (syscomRT.h, sysfunRT.h).
#pragma once
#include "runtime/commands/formsRT.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/functions/sysfunRT.h"

#include <span>

extern const std::span<const CommandRow> kFileSystemCommands;
extern const std::span<const FunctionRow> kFileSystemFunctions;
// Its forms of open, close, play, new and delete (formsRT.h): the file and folder forms, picture
// sequences, films and poof, "delete preference" and "new project".
extern const std::span<const FormRow> kFileSystemForms;
