// The script window's view: geometry (the strip, the gutter, the text and the two scroll bars),
// scrolling, the line-number gutter, full redraws, the reset of the instance to the script font and
// keeping the insertion point in view. All work on the current script window (editorglobals.script).
#pragma once
#include "editor/shell/zoomMP.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Controls.h"
#include "runtime/textengine/weRT.h"

#include <cstdint>

namespace pellamy {

// The window's local geometry (the port bounds given): view, destination and the scroll bars, and the
// popup buttons' rectangles into the private data.
void textrects(const Rect& port, int16_t scrollbar, LongRect* view, LongRect* dest, Rect* vbar, Rect* hbar);
// The gutter's width: 4 without line numbers, else 7 widest digits of Monaco at the number size + 8.
int16_t gutterwidth();
// The size of the gutter's numbers: the window's size less 1, 9 below 10.
int16_t numbersize();
// The handler popup's rectangle.
inline constexpr Rect kHandlerRect{4, 6, 24, 84};
// The width that shows the whole strip of popup buttons: the last one's right edge, a margin and the
// vertical scroll bar.
inline constexpr int16_t kPopupStripWidth = 165 + 81 * 4 + 4 + kScrollBarWidth;
// The script window's texts (STR#).
inline constexpr int16_t kMessageList = 1007;
// The Edit menu's Undo and Redo texts in that list: with something to undo or redo, and without.
inline constexpr int16_t kUndoItemText = 1, kCantUndoItemText = 2, kRedoItemText = 12, kCantRedoItemText = 13;

// The strip's six popup buttons, small bevel buttons with a down arrow in the active or the inactive
// colours of the window (active when its root control is, or when it has none), each titled with its
// text centred. droprect draws one button's frame in a draw state: active, or another state (inactive,
// or pressed while its menu is down) on the inactive background; droptitle its title.
inline constexpr int16_t kDropInactive = 0, kDropActive = 1, kDropPressed = 2;
void drawpopups();
// The title of button 0 (the handler list) to 5.
void popuptitle(int16_t button, Str255 title);
void droprect(const Rect& r, int16_t state);
void droptitle(ConstStr255Param title, const Rect& r, bool active);

void scriptrect();
// The scroll bars' settings from the text geometry (the project browser has a routine of this name of
// its own: the script window's lives in a namespace of its own).
namespace scriptview {
void fixbar();
}
using scriptview::fixbar;
void fixtop(bool scroll);
void scrolltext();
bool viewinsert(bool scroll);
void drawLineNumbers();
void redrawcontents();
void updateview();
// What the window drew outside an update (a typed key, the caret, a selection dragged, a breakpoint's
// disc) reaches the screen: its port marked dirty and flushed, at most once a frame (the main loop's
// pass and the window's idle flush what a frame held back).
void showdrawn();
void fixrecord();
// The scroll bars' action while a part is held: the step the click stored ("MANX"/"STEP"), the up
// arrow always back, the down arrow always on, the pages by the step's sign, within 0 and the maximum;
// then the text follows. The thumb only makes the text follow.
void ScrollProc(ControlRef control, int16_t part);
// The step a click on the part stores before the bar is tracked: 10 (1 with the option key) for the
// arrows, the window's height (width for the horizontal bar) less 10 for the pages, backwards negative.
int32_t scrollstep(int16_t part, bool horizontal, bool option, const Rect& port);
inline constexpr OSType kStepCreator = FourCC("MANX"), kStepTag = FourCC("STEP");
// Collapses the instance's styles to one in the script font and size and lays it out again.
void WEReset(WEReference we);
// The whole text's height and one line's, for the page keys.
int32_t lineheight();

}  // namespace pellamy
