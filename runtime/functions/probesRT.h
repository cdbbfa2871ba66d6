// Memory and handle probes: "hasMemory" and "callStack", and the handle and pointer tests that code
// uses before it touches memory a script or a stored record may have left invalid.
//
// Handles are ids into the platform's handle table, so a stale handle is found by asking the table
// whether the id names a live, filled entry: no test reads through an address it has not checked, and
// no signal action is ever replaced. Probing is allowed by the global property validateUserProps
// (`mainglobals.appshell.validateUserProps`) and switched on by `installsigcatchers`
// (`mainglobals.valuecore.probeon`); with probing off the tests trust their argument. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t funhasmemory(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value);
int16_t funcallstack(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value);

// Sets probing on to `on` when probing is allowed and answers its previous value; 0 (and no change)
// when it is not allowed.
int16_t installsigcatchers(int16_t on);
// True with probing off; otherwise the plain test.
bool ishandlevalid(Handle h);
// False for an address of 32766 or less or all bits set; true with probing off; otherwise whether the
// address is the start of a live pointer block (the block table is asked; the address is not read).
bool ispointervalid(const void* address);
// The plain test: the id passes the address rule and names a live, filled entry of the handle table.
bool safeishandlevalid(Handle h);

// The text of the call stack, innermost level first, as a new handle (nil when memory runs short), from
// the level stack: each running level's statement (at most 250 bytes; "<ENCRYPTED>" for a secured
// script), one a line; `full` adds each level's frame and variable sizes and the global variables'.
Handle backtrace(int16_t full);
