// A start-up install: one row of a program's start-up table, which fills one hook or seam record of the
// libraries the program links. Every program's table is made of these rows (the player's is
// runtime/player/startupRT.cpp; the editor's, the authoring program's and the plug-ins' take the
// player's rows by name) and is run by `runinstalls`.
#pragma once
#include <cstdint>
#include <span>

struct StartupInstall {
    const char* name;      // the call that makes the install, as its library names it
    const char* owner;     // the library that installs its service
    int16_t (*install)();  // 0 done, else the error (kErrNoMemory, …)
};

// Makes the installs of `rows` in order; the first error, or 0. Every row runs, failed or not, so that
// what can work does.
int16_t runinstalls(std::span<const StartupInstall> rows);
