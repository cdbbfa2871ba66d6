// The store's caution alert and password dialog, over the runtime's dialogs (GTK with a display, the terminal
// without).
#pragma once
#include "platform/toolbox/Dialogs.h"

#include <cstdint>
#include <string>

namespace pellamy {

// Shows the alert: the item pressed, or 0 when it could not be shown.
int16_t storealert(const ButtonDialog& alert);
// The project password's dialog, its title and prompt those of dialog 260 of the editor's resources: 1
// with the typed text, 2 for Cancel (and when it could not be shown).
int16_t askprojectpassword(std::string* typed);

}  // namespace pellamy
