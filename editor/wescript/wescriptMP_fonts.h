// The font menus' filters: the fonts that suit neither fields nor scripts (by the bridge's verdict and
// by name) taken out of a menu of font names. The script text dialog, the text attributes dialog and
// the project browser's default text dialog use them.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/toolbox/Menus.h"

namespace pellamy {

// True when the name is one of those no font menu offers ("??", "Teluga" or "Trattatello" at a word
// start; beginning with "Luminari", "Source Han ", "STIXIntegralsUp", "Telugu" or "YuKyokasho"; case
// ignored).
bool extraneousfontname(ConstStr255Param name);
void StripExtraneousFieldFonts(MenuRef menu);
void StripExtraneousScriptFonts(MenuRef menu);

}  // namespace pellamy
