// The work file's volume: its free space, which the record cache asks before it spills an object.
#pragma once
#include <cstdint>

namespace pellamy {

// Free bytes on the work file's volume (at most the largest 32-bit count); an error is fatal.
int32_t availwork();

}  // namespace pellamy
