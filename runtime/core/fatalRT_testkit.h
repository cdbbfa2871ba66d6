// The tests' controls of the end of the process, which live in the core's own record (coreown.h) and
// are set nowhere else: the fatal hook, which a test sets to `throwingfatalhook` (fatalRT.h) so that a
// fatal error throws FatalError instead of ending the process, and the quit catch, which runs in place
// of the end of the process at a quit. A test restores what it set.
#pragma once
#include "runtime/core/coreown.h"
#include "runtime/core/fatalRT.h"

// Sets the fatal hook (nullptr restores the fatal path); answers the previous one.
inline FatalHook setfatalhook(FatalHook hook) {
    const FatalHook old = coreown().fatalhook;
    coreown().fatalhook = hook;  // tests only
    return old;
}

// While it lives, a fatal error throws FatalError; the hook before it comes back when it goes, whatever
// way the test leaves (a failed assertion returns early).
class FatalThrows {
  public:
    FatalThrows() : old_(setfatalhook(throwingfatalhook)) {}
    ~FatalThrows() { setfatalhook(old_); }
    FatalThrows(const FatalThrows&) = delete;
    FatalThrows& operator=(const FatalThrows&) = delete;

  private:
    FatalHook old_;
};

// Sets the quit catch (nullptr lets a quit end the process again); answers the previous one.
using QuitCatch = void (*)();
inline QuitCatch setquitcatch(QuitCatch catcher) {
    const QuitCatch old = coreown().quitcatch;
    coreown().quitcatch = catcher;  // tests only
    return old;
}
