// The setters' own state between calls: what only this library's code reads and writes, reached through
// settersown() (the global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"
#include "runtime/setters/setRT.h"

#include <array>

struct SettersOwn {
    Handle atomstack{};  // the property atoms pushed by the set command, in push order (setfrontRT.h)
    // The dispatch table: the setter of every property atom, by atom less atom_firstproperty. It starts
    // as this library's own table gives it; the start-up merges the setter rows of the libraries the
    // program links (setRT.h).
    std::array<SetterProc, kSettableCount> procs = ownsetters();
};

// The record, made on first use.
inline SettersOwn& settersown() {
    return mainglobals.own.setters.made();
}
