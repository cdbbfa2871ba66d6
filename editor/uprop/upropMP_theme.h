// The theme controls the user-property window draws: push buttons, its check box and scroll bars, in a
// rectangle of the current port. Kept apart from the editor's record, whose headers name the theme
// states otherwise.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>

namespace pellamy {

void drawpropbutton(const Rect& r, ConstStr255Param title, bool enabled, bool isdefault);
void drawpropcheckbox(const Rect& r, ConstStr255Param title, bool checked);
void drawpropbar(const Rect& r, int32_t min, int32_t max, int32_t value, int32_t viewsize);

}  // namespace pellamy
