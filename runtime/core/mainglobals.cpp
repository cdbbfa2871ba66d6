#include "runtime/core/mainglobals.h"

// Constant-initialised: no start-up code runs before the record holds its defaults. clang before 15
// cannot evaluate the standard library's string constructor in a constant expression (the record holds
// two strings of the bridge's), so there the record is initialised at start-up like any other object;
// nothing touches it before main.
#if defined(__clang__) && __clang_major__ < 15
MainGlobals mainglobals;
#else
constinit MainGlobals mainglobals;
#endif
