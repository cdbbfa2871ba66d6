// The tests' controls of the editor's end of the process, which live in the core's own record
// (coreownMP.h) and are set nowhere else: the fatal hook, which takes over the whole fatal path (checkerr
// then answers the number), and the quit catch, which runs in place of the end of the process so that
// dofatal returns. A test restores what it set.
#pragma once
#include "editor/core/mainglobalsMP.h"

namespace pellamy {

inline FatalHook setfatalhook(FatalHook hook) {
    const FatalHook old = coreown().fatalhook;
    coreown().fatalhook = hook;  // tests only
    return old;
}

inline QuitCatch setquitcatch(QuitCatch catcher) {
    const QuitCatch old = coreown().quitcatch;
    coreown().quitcatch = catcher;  // tests only
    return old;
}

}  // namespace pellamy
