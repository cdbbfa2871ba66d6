// The editor's start-up installs: every hook and seam of the runtime libraries the editor links, and
// the editor's own hook records (editor/core/hooksMP.h), each made by one row of this table.
//
// The table is the player's (runtime/player/startupRT.h), as the authoring program's is: each of the
// player's rows stands in its place, replaced by the editor's row of the same name where the editor
// serves it its own way, or left out by name where the editor runs no such service (scripts, the
// player's shell); the rows of the editor alone follow. So a row the player gains runs in the editor
// too unless the editor's table leaves it out. `runstartupinstalls` makes every row in table order and
// answers the first error (0 when all succeeded; the rows after a failed one still run, so that what
// can work does). Tests that need some of these installs run them from the same table by name.
//
// The table sits above every editor library (the browsers and the editors add their rows here), and the
// program's `main` hands it to the shell's `DoInitialize`.
#pragma once
#include "runtime/core/installs.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pellamy {

// The table, in start-up order.
std::vector<StartupInstall> startupinstalls();

// The row named `name`, or null.
const StartupInstall* findstartupinstall(std::string_view name);

// Makes every install of the start-up table: runinstalls(startupinstalls()).
int16_t runstartupinstalls();

}  // namespace pellamy
