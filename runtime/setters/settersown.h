// The setters' own state between calls: what only this library's code reads and writes, reached through
// settersown() (the global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"

struct SettersOwn {
    Handle atomstack{};  // the property atoms pushed by the set command, in push order (setfrontRT.h)
};

// The record, made on first use.
inline SettersOwn& settersown() {
    return mainglobals.own.setters.made();
}
