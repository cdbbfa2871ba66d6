// The object references' own state between calls: what only this library's code reads and writes,
// reached through objectrefsown() (the global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/types/varrecord.h"

#include <cstdint>

struct ObjectRefsOwn {
    uint32_t itkey = 0;  // the name key of "it", taken on first use
    uint8_t itkeytaken = 0;
    // getitvars' last answer: the record of "it" in the table, valid while the table's touch count is
    // the one noted (HandleTouches: its bytes are those searched).
    Handle ittable{};
    uint32_t ittouches = 0;
    VarRecord itrecord{};
    uint64_t zirinonce = 0;      // this run's nonce in the spot drag flavour (0 until first drawn)
    int32_t debugfilecount = 0;  // the print debug dump's PrintCard files written in this run
    // The innermost running handler's slot cells (varsRT.h: enterslots), null while none runs.
    SlotCells* slots = nullptr;
};

// The record, made on first use.
inline ObjectRefsOwn& objectrefsown() {
    return mainglobals.own.objectrefs.made();
}
