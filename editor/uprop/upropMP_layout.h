// The user-property window's layout for any size, its drawing, and the text pane's scroll bars kept in
// step with the text: scrolling by bar, wheel and auto-scroll, the caret brought into view, zoom and
// live resize. All of it works on the window's state (editorglobals.uprop). Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy {

struct UpropBar;

// The parts of a scroll bar the actions take.
inline constexpr int16_t kPartUp = 20, kPartDown = 21, kPartPageUp = 22, kPartPageDown = 23, kPartThumb = 129;
// Pixels a scroll arrow steps, and the modifiers the wheel reads (Command, Option).
inline constexpr int32_t kPropArrowStep = 10;
inline constexpr uint16_t kWheelCommand = 0x0100, kWheelOption = 0x0800;
// The axes of a wheel turn.
inline constexpr int16_t kWheelVertical = 1, kWheelHorizontal = 0;
// The answer of a wheel turn the window does not take.
inline constexpr int16_t kWheelNotHandled = -9874;

// Lays the window out for its port rectangle (the window's content at 0,0) and sets the text's
// destination: the items, the list's view, the pane, its bars and the grow-box corner.
void adjust(const Rect& port);
// The longest line in characters (a single line: the whole text).
int32_t longestline();
// The pane's text height in pixels, one line more when the text ends in a return.
int32_t proptextheight();
// The bars' ranges, values and view sizes; scrolltext puts the text where the bars say.
void fixtop();
// (fixpropbar: named apart from the card browser's fixbar, which stands beside it in the editor.)
void fixpropbar();
void propscrolltext();
// Brings the caret into view (only with an empty selection).
void viewinsert();
// A scroll bar's arrow or page part pressed once (the action of the bar's tracking); the thumb moved to
// a value.
void upropscroll(UpropBar* bar, int16_t part);
void livetracking(UpropBar* bar, int32_t value);
// Auto-scroll while a selection is dragged with the mouse at a point of the window.
void autotext(Point mouse);
// A wheel turn at a point of the window: 0, or kWheelNotHandled when the window is not in front.
int16_t wheelprop(Point mouse, int16_t axis, int32_t delta, uint16_t modifiers, bool front);
// Zooms between the user state and the standard state of the screen's available area: the new bounds.
Rect zoomWindow(const Rect& screen);
// A live-resize step to the content rectangle (in global coordinates), kept to the allowed sizes.
void liveresize(const Rect& content, const Rect& largest);

// Draws the whole window, the text pane, and the frame around the list and the pane, into the
// current port.
void DrawContents();
void drawterec();
void drawframe();

}  // namespace pellamy
