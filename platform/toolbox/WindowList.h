// The whole window list as programs walk it: every window, shown or hidden, from the front.
#pragma once
#include "platform/quickdraw/QDTypes.h"

#include <vector>

// The shown windows front to back, then the hidden ones in the order they were made.
std::vector<WindowRef> WindowListFrontToBack();
