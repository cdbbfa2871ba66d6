// The hook records of the text engine, the rendering, the shell and the fatal path: the upcalls these layers make to
// the layers above them, as fields of `mainglobals.hooks` (hooks.h).
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
