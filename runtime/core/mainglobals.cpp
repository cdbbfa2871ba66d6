#include "runtime/core/mainglobals.h"

// Constant-initialised: no start-up code runs before the record holds its defaults.
constinit MainGlobals mainglobals;
