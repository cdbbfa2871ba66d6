// The layout window's view: its geometry, the change between window and card coordinates, drawing the
// card with its desk, frame, shadow and the layer not being edited (through the runtime's drawing of
// spots, so that the card looks as the player shows it), the two scroll bars and their ways of
// scrolling, resizing the card by its corner and printing it over as many pages as it needs. Every
// routine works on the loaded layout window (peditMP.h).
//
// With horizontal and vertical scroll values h and v, the window point (x, y) is the card point
// (x + h - 33, y + v - 12): the palette takes 21 pixels and a 12-pixel margin lies around the card.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"
#include "editor/shell/zoomMP.h"
#include "platform/toolbox/Controls.h"

#include <cstdint>
#include <utility>
#include <vector>

class WindowSeam;

namespace pellamy::pedit {

// The window seam the editor's start-up installs, through which the runtime's drawing asks whether
// the window it draws into is highlighted.
WindowSeam& layoutwindows();

// The card's offset in the window at scroll values 0, and the margin around it.
inline constexpr int16_t kCardLeft = 33, kCardTop = 12, kCardMargin = 12;
// The palette strip as drawn (the shell's palette rectangle less its last column).
inline constexpr int16_t kStripWidth = kPaletteWidth - 1;
// The step of an arrow click, a wheel click and automatic scrolling.
inline constexpr int16_t kScrollStep = 10;
// The scroll bar parts.
inline constexpr int16_t kPartUp = 20, kPartDown = 21, kPartPageUp = 22, kPartPageDown = 23, kPartThumb = 129;

// The card view (the shell's getinterior) of the layout window, in window coordinates.
Rect cardview();
// The window point as a card point at the current scroll values, and back.
Point cardpoint(Point window);
// The origin moved to card coordinates, clipped to the card view; and back to (0, 0), clipped to all.
void clipup();
void clipdown();
// Both scroll ranges and their activation; the bars placed; a bar reset to 0 where the card fits.
void fixbar();
void rectbar();
void resetfittingbars();
// The two grey frame lines by the scroll bars.
void framebars();
// Draws the card view; a non-zero flush flushes the window before and after.
void drawcase(int16_t flush);
// Message 2 (the whole window), 4 (resized) and 18 (print) of runedit.
void redrawcase();
void resizecase();
int16_t printcase();
// Message 3: a scroll bar is tracked, anything else goes to the palette and the card (contcase).
void handlecontrol(Point where);
// The action of both scroll bars.
void scrollcard(ControlRef control, int16_t part);
// Non-zero when the card point is inside the card view; 0 after scrolling towards it.
int16_t autoscroll(Point card);
// Scrolls to the values and redraws.
void fatutil(int16_t h, int16_t v);
// The card-resize drag from a click on the resize handle (window coordinates), with the option key's
// fit of the project window. A drag of (dx, dy) since the click with shift holds one axis.
void resizecard(Point start);
// The card size a resize drag of (dx, dy) gives, with shift's axis lock: `axis` is 0 until decided,
// then 1 horizontal or 2 vertical, and is updated.
void resizedframe(int16_t width, int16_t height, int16_t dx, int16_t dy, bool shift, int16_t* axis,
                  Rect* frame);
// The pages of a card of the size on pages of the size: (column, row) from 0, column by column.
std::vector<std::pair<int16_t, int16_t>> printpages(int16_t cardwidth, int16_t cardheight, int16_t pagewidth,
                                                    int16_t pageheight);

}  // namespace pellamy::pedit
