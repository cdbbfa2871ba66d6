// The card layout window's handler (see peditMP.h).
#include "editor/layout/peditMP.h"

namespace pellamy {

int32_t runedit(int16_t message, intptr_t, WindowRef) {
    return message == kMsgOpen ? 1 : 0;
}

}  // namespace pellamy
