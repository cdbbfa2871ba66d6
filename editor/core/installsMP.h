// A start-up install: one row of a program's start-up table, which fills one hook or seam record of the
// libraries the program links. The editor's table is editor/pellamy/startupMP.cpp; the shell's
// `DoInitialize` is handed it and makes its rows first.
#pragma once
#include <cstdint>
#include <span>

namespace pellamy {

struct StartupInstall {
    const char* name;      // the call that makes the install, as its library names it
    const char* owner;     // the library that installs its service
    int16_t (*install)();  // 0 done, else the error (-108 no memory, …)
};

// Makes the installs of `rows` in order; the first error, or 0. Every row runs, failed or not, so that
// what can work does.
int16_t runinstalls(std::span<const StartupInstall> rows);

}  // namespace pellamy
