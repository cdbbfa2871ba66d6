// The layout window's tool palette along its left edge: slot 0 shows the window's mode and switches
// it, the slots below are the mode's tools, slot 1 the selection arrow in every mode. Drawing and hit
// testing the slots, making a tool current, the modes, a click in the window's content that is not in
// a scroll bar, the return to the arrow after a click in the card, selecting every object of a kind,
// the cursor and the palette's tool tips. Works on the loaded layout window (peditMP.h).
#pragma once
#include "editor/core/layoutdataMP.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy::pedit {

// A mode's palette: its picture, its tool count and its tip list.
struct ModePalette {
    int16_t picture;
    int16_t tools;
    int16_t tips;
};
// The mode's palette (3 to 7); an unknown mode has no picture and no tools.
ModePalette modepalette(int16_t mode);
int16_t palettepicture(int16_t mode);

// The rectangle of slot n (0 the mode slot), window coordinates.
Rect slotrect(int16_t slot);
// The slot 0 to count the point lies in, the lower number winning where two overlap; -1 none.
int16_t hitslot(Point where, int16_t count);

void drawpalette(int16_t picture, LayoutTool tool);
void invertpalette(LayoutTool tool);
void forcepalette(LayoutTool tool, LayoutTool current);
// 1 when the point lies in one of the slots 0 to count, which becomes the tool; else 0.
int16_t selectpalette(Point where, int16_t count, LayoutTool current);
void invaltool(LayoutTool tool);
// A mode from 3 to 7 set; 0 advances the mode (or offers the mode menu while the button is held).
void switchmode(int16_t mode);
// Message 3 after the scroll bars: the swatches, the palette, the card (window coordinates).
void contcase(Point where);
void resetool();
// The kinds of selectkind: graphics other than bitmaps, buttons, fields, bitmaps.
inline constexpr int16_t kKindGraphics = 0, kKindButtons = 1, kKindFields = 2, kKindBitmaps = 3;
void selectkind(Handle spots, int16_t kind);
// Selects object `index` (3 for a line, else 1); a hidden object stays as it is while hidden objects
// are not shown.
void selone(Handle spots, int32_t index);
// Message 14: the cursor by the mode and the guides at the pointer (window coordinates).
void cursorcase(Point where);
// The palette's tip: kept, made or disposed of on every pass of the main loop (1 when one is shown).
int16_t checktooltip();
// Draws the tip window: its back colour and its text.
void updatetooltip();
void cleartooltip();
// The tips of the palette and of the fill and pen panels: a floating window of the help-tag definition
// that takes no clicks, titled with its text and as wide as the text in the tip's font and 8 more
// (tipwidth, measured in the tip's own port); placed with its top-left at the global point and kept on the
// screen; drawn in the tip's colours with its text (its title) and put on the screen at once.
int16_t tipwidth(WindowRef tip);
WindowRef newtipwindow(ConstStr255Param text);
void placetipwindow(WindowRef tip, Point topleft, int16_t width);
void drawtipwindow(WindowRef tip);

}  // namespace pellamy::pedit
