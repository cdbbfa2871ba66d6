#include "runtime/core/mainglobals.h"

MainGlobals mainglobals;
