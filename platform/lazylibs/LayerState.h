// The state of the libraries loaded on first use beyond their call slots: one record, `platlazylibs`,
// valid when default-constructed.
#pragma once
#include <cstdint>

struct PlatLazyLibsState {
    // This copy of the spell checker's calls (each bundle links its own) handed out the start document
    // before the checker was loaded (SpellCalls.cpp).
    uint8_t spellstarttaken = 0;
};
extern constinit PlatLazyLibsState platlazylibs;
