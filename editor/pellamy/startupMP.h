// The editor's start-up installs: every hook and seam of the runtime libraries the editor links, and
// the editor's own hook records (editor/core/hooksMP.h), each made by one row of this table.
//
// The editor's counterpart of the player's table: the lower libraries cannot link the ones above them,
// so each upcall is a hook or a seam that the library owning the service fills here, and nowhere else.
// `runstartupinstalls` makes every row in table order and answers the first error (0 when all
// succeeded; the rows after a failed one still run, so that what can work does). Tests that need some
// of these installs run them from the same table by name. A library that adds a hook or seam adds its
// row here, in its own place among the rows of its layer.
//
// The table sits above every editor library (the browsers and the editors add their rows here), and the
// program's `main` hands it to the shell's `DoInitialize`.
#pragma once
#include "editor/core/installsMP.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace pellamy {

// The table, in start-up order.
std::span<const StartupInstall> startupinstalls();

// The row named `name`, or null.
const StartupInstall* findstartupinstall(std::string_view name);

// Makes every install of the start-up table: runinstalls(startupinstalls()).
int16_t runstartupinstalls();

}  // namespace pellamy
