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
#include "runtime/core/installs.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/getters/propRT.h"
#include "runtime/setters/setRT.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The table, in start-up order.
std::span<const StartupInstall> startupinstalls();

// The row named `name`, or null.
const StartupInstall* findstartupinstall(std::string_view name);

// Makes every install of the start-up table: runinstalls(startupinstalls()).
int16_t runstartupinstalls();

// The table of a program wired as the player is, with services of its own: the player's rows in their
// order, each replaced by the row of `own` that has its name, or left out when `dropped` names it; then
// the rows of `added`. A name of `own` or `dropped` that no row of the player's has is an error of the
// program's table: it throws std::logic_error, so that a renamed row cannot go unnoticed.
std::vector<StartupInstall> startupinstallsfrom(std::span<const StartupInstall> own,
                                                std::span<const std::string_view> dropped,
                                                std::span<const StartupInstall> added);
// The row named `name` of that table, or null: the row of `own` or `added` itself, or the player's.
const StartupInstall* findstartupinstallfrom(std::span<const StartupInstall> own,
                                             std::span<const std::string_view> dropped,
                                             std::span<const StartupInstall> added, std::string_view name);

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
