// The progress window: one at a time, for a range of steps, with a count format of two integer
// placeholders (the step and the highest step).
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>

namespace pellamy {

// Opens the window unless one is open (then nothing happens at all).
void initprogress(int32_t lowest, int32_t highest, ConstStr255Param format);
// 1 when the user cancelled since the last step, else 0; a step outside the range, or no window, 0.
int16_t kickprogress(int32_t step);
void dumprogress();

}  // namespace pellamy
