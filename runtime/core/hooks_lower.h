// The hook records of the value layer, the bridge, the record store and the object references: the upcalls these layers make to
// the layers above them, as fields of `mainglobals.hooks` (hooks.h).
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
