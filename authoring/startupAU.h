// The authoring program's start-up table: the player's table with the rows of its own in the place of
// the player's rows of the same names (the editing windows where the player has its stand-ins: the
// `edit` command, the script error report that opens the failing script, the debugger's reports and
// the editing windows in the main loop), and after them the rows the editor's script window needs.
// The one place that wires the authoring program; its main hands the table to the runtime's start-up.
#pragma once
#include "runtime/player/startupRT.h"

#include <vector>

// The table, in start-up order.
std::vector<StartupInstall> authoringinstalls();
// The command rows this program merges after the player's (linkedcommands()).
std::span<const CommandRow> authoringcommands();
