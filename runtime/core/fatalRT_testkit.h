// The tests' fatal hook: a test installs `throwingfatalhook` (fatalRT.h) in place of the fatal path,
// so that a fatal error throws FatalError instead of ending the process, and restores the path after.
#pragma once
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"

// Installs the hook as `mainglobals.hooks.fatalhook` (nullptr restores the fatal path); answers the
// previous one.
inline FatalHook setfatalhook(FatalHook hook) {
    const FatalHook old = mainglobals.hooks.fatalhook;
    mainglobals.hooks.fatalhook = hook;  // tests only
    return old;
}
