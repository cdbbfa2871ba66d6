// Zooming editor windows to the size their content needs, putting windows back at saved rectangles
// where their title bars can be reached, cycling the windows in an order grouped by kind, and the fixed
// geometry of an editor window's interior. Rectangles of windows are their global content rectangles
// (the port bounds); the structure adds the title bar above. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"

#include <cstdint>
#include <vector>

namespace pellamy {

// The window properties: the un-zoomed bounds (8 bytes) and the rectangle before tiling (8 bytes).
inline constexpr OSType kZoomCreator = FourCC("ZIRI"), kUnzoomedTag = FourCC("wrap"),
                        kTileTag = FourCC("tile");
// The interior's strips: the scroll bars along the right and bottom, the tool palette at the left.
inline constexpr int16_t kScrollBarWidth = 15, kPaletteWidth = 22;
// The fitted sizes: the row height, the height the rows are added to, and each kind's least rows.
inline constexpr int16_t kFitRowHeight = 16, kFitExtraHeight = 79;
// The window commands of the desktop that cycle the windows.
inline constexpr uint32_t kRotateForward = FourCC("rotw"), kRotateBackward = FourCC("rotb");
// What a handler answers for an event it leaves to the next one (the platform's eventNotHandledErr).
inline constexpr int16_t kEventNotHandled = eventNotHandledErr;

// The fitted size of a window of the kind: `rows` the names listed (windows, cards or items), `widest`
// the widest name's width (0: the width of "Untitled"), `card` the card's size for the layout editor.
// False for the script editor, which is not fitted.
bool fittedsize(int16_t kind, int32_t rows, int16_t widest, Point card, int16_t* width, int16_t* height);

// Zooms the window between its user state and a standard state (fitted to its content when `fit`,
// else the whole screen less its frame); true when it already was at the standard state.
bool doZoomWindow(WindowRef window, bool fit, bool toggle);
// Moves and sizes the window to the rectangle when its title bar would be reachable there.
void rectowind(const Rect* r, WindowRef window);
// Limits the rectangle's size to the screen that holds most of it.
void limitrect(Rect* r);
// The screen with the greatest intersection with the rectangle (a later one wins a tie; one that holds
// it whole ends the search); 0 when there are no screens.
GDHandle GetRectGreatestAreaDevice(const Rect* r);
// The window's user (un-zoomed) state; the rectangle limited to the largest window.
void CalculateZoomInRect(WindowRef window, Rect* r);
void ConstrainZoomRect(Rect* r);
// The usable area of a screen: the menu bar left out on the main one.
Rect availablebounds(GDHandle device);
// The window's frame: the height of its title bar (0 without one).
int16_t titleheight(WindowRef window);

// Brings the next (or previous) editor window in kind order to the front; collapsed windows are
// skipped.
void rotatewindows(bool forward);
// The desktop's window command: 'rotw' and 'rotb' rotate (0), any other answers kEventNotHandled.
int16_t nextWindow(uint32_t command);
// One entry of the rotation list, and their order: by kind alone.
struct RotationEntry {
    int16_t kind;
    WindowRef window;
};
int windcomp(const RotationEntry* a, const RotationEntry* b);
// The editor windows not collapsed, in window-list order, sorted by kind stably.
std::vector<RotationEntry> rotationlist();

// The current port's interior (without the palette strip and the scroll bars), its palette strip, and
// the invalidation of its scroll-bar strips.
void getinterior(Rect* r);
void getpaletterect(Rect* r);
void invalbars();

}  // namespace pellamy
