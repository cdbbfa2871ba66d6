// The dialogs' and menus' rows of the command and function tables: the dialog commands (alert, answer,
// ask, setDialogItem), the menu commands (insert, remove, enable and disable, doMenu, popUp, protect
// and unprotect) and the dialog function, which the program's start-up merges into the dispatchers'
// tables (syscomRT.h, sysfunRT.h).
#pragma once
#include "runtime/commands/syscomRT.h"
#include "runtime/functions/sysfunRT.h"

#include <span>

extern const std::span<const CommandRow> kDialogMenuCommands;
extern const std::span<const FunctionRow> kDialogMenuFunctions;
