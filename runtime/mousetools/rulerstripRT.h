// The field ruler strip: the 31-pixel strip at the top of a text field that shows its ruler. Between
// clicks the strip is a drawn image; a click into the strip of the open field makes a live ruler
// control over it (`rulerup`), lets the control track the click, which changes the paragraph indents of
// the field's text instance, and puts the control down again (`rulerdown`) without anything drawn or
// left to update. The control lives in mousetoolsown().globruler meanwhile.
//
// The entry point is `runrulercontrol`: the open field's click handling calls it for a mouse-down that
// lies in the field's ruler strip (fieldgeomRT's rulercontrolrect), then marks the text instance changed
// and redraws the strip's image. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

// Makes the ruler control over the strip of the open field (entry mainglobals.appshell.openfield of the
// list) in the current card window, unless the field shows no ruler or a ruler is up already.
void rulerup(Handle spots);
// Puts the ruler control down: disposed under an empty clip, its area validated.
void rulerdown();
// A click at `where` (window coordinates of the current card window) in the open field's strip: the
// ruler made, the click tracked when it lands on the ruler, the ruler put down. The marker part whose
// indents the click changed, 0 when it changed none.
int16_t runrulercontrol(Handle spots, Point where);
