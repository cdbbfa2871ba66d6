// The shell's start-up installs: every registration hook and seam that a higher subsystem hands to a
// lower one, in the order the shell makes them.
//
// The lower subsystems cannot link the ones above them, so each upcall is a hook or a seam that the
// subsystem owning the service installs. `kStartupInstalls` lists each of them once, with the name of
// the call that makes it; `runstartupinstalls` makes them all, in table order, and answers the first
// error (0 when every install succeeded; the installs after a failed one still run, so that what can
// work does). Tests that need some of these installs run them from the same table by name
// (testing/startup). A subsystem that adds a hook or seam install adds its row here.
#pragma once
#include "runtime/commands/formsRT.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/getters/propRT.h"
#include "runtime/setters/setRT.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct StartupInstall {
    const char* name;      // the call that makes the install, as its subsystem names it
    const char* owner;     // the subsystem that installs its service
    int16_t (*install)();  // 0 done, else the error (kErrNoMemory, …)
};

// The table, in start-up order.
std::span<const StartupInstall> startupinstalls();

// The row named `name`, or null.
const StartupInstall* findstartupinstall(std::string_view name);

// Makes the installs of `rows` in order; the first error, or 0. Every row runs, failed or not.
int16_t runinstalls(std::span<const StartupInstall> rows);

// Makes every install of the start-up table: runinstalls(startupinstalls()).
int16_t runstartupinstalls();

// The command and function rows of the libraries this program links, in the order the "commandtable"
// and "functiontable" rows merge them into the dispatchers' tables after the dispatchers' own rows.
std::vector<std::span<const CommandRow>> linkedcommands();
std::vector<std::span<const FunctionRow>> linkedfunctions();
// The command forms of the libraries this program links (formsRT.h), which the "commandtable" row merges
// in this order after the command rows.
std::vector<std::span<const FormRow>> linkedforms();
// The getter and setter rows of the libraries this program links, in the order the "gettertable" and
// "settertable" rows merge them into the getters' and setters' tables after those libraries' own rows.
std::vector<std::span<const GetterRow>> linkedgetters();
std::vector<std::span<const SetterRow>> linkedsetters();
