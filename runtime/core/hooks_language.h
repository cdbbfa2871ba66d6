// The hook records of the interpreter, the built-in commands and functions, and the properties: the upcalls these layers make to
// the layers above them, as fields of `mainglobals.hooks` (hooks.h).
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
