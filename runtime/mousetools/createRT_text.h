// Text graphics (style 106) made and opened with the draw text tool: a drag sets the width of a new
// text graphic, one line high at the pointer's line (as high as dragged in a window that draws through
// Quartz), which opens for typing at once; a click on an existing text graphic opens it and places the
// insertion point there. While a text graphic is open it has a live text instance (the open text
// graphic of mainglobals.rendering.live.graphic): keys go to it (`graphkey`), it grows and shrinks in
// height with its text (`calgraphrect`), and `putdowngraph` packs its text back into its record.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

// The draw text tool (ToolOperation of the tool table: list, start point, code unused). 0 when a new
// text graphic was made (and opened), kErrNoMemory, or kToolMadeNothing for a click or a drag shorter
// than the slack and for a click that went to an existing text graphic.
int16_t createdrawtext(Handle list, Point start, int16_t code);
// The automatic-text answer externals get for a text graphic's instance: always 1.
int16_t PcreateRTweautotext();
// Opens entry `index` of the list, a text graphic of the current card window, for typing: the open
// field is closed, the list's spots deselected, the text loaded into a new active instance laid out in
// the bounds (inset by the frame when it shows), the card or background record marked changed and the
// graphic drawn. Nothing when a text graphic is already open or the engine makes no instance.
void putupgraph(Handle list, int16_t index);
