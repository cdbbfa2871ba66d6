// The getters' own state between calls: what only this library's code reads and writes, reached through
// gettersown() (the global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/getters/propRT.h"

#include <array>

struct GettersOwn {
    // The dispatch table: the getter of every property atom, by atom less atom_firstproperty. It starts
    // as this library's own table gives it; the start-up merges the getter rows of the libraries the
    // program links (propRT.h), and property reads it with one indexed load.
    std::array<GetterProc, kPropertyCount> procs = owngetters();
};

// The record, made on first use.
inline GettersOwn& gettersown() {
    return mainglobals.own.getters.made();
}
