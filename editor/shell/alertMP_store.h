// The store's caution alert, over the runtime's dialogs (GTK with a display, the terminal without).
#pragma once
#include "platform/toolbox/Dialogs.h"

#include <cstdint>

namespace pellamy {

// Shows the alert: the item pressed, or 0 when it could not be shown.
int16_t storealert(const ButtonDialog& alert);

}  // namespace pellamy
