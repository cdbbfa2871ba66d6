// The core's own state: the tests' controls of the end of the process, which only the fatal path reads
// and only fatalRT_testkit.h sets (the global record keeps the record, librarystate.h).
#pragma once
#include "runtime/core/mainglobals.h"

#include <cstdint>

// A test's stand-in for the whole fatal path (fatalRT_testkit.h).
using FatalHook = void (*)(int16_t err, const char* module, const char* function, int line,
                           const char* message);

struct CoreOwn {
    // Takes over the whole fatal path: nothing is disposed, shown or ended, and when it returns
    // `checkerr` answers the number.
    FatalHook fatalhook = nullptr;
    // Runs in place of the end of the process at a quit (quitcaught of fatalRT.h): the quit returns.
    void (*quitcatch)() = nullptr;
};

// The record, made on first use.
inline CoreOwn& coreown() {
    return mainglobals.own.core.made();
}

// The record when something has made it, else null: what the fatal path reads, which makes nothing.
inline const CoreOwn* corecontrols() {
    return mainglobals.own.core.get();
}
