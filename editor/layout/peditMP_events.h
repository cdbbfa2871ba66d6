// What acts on a layout window from outside its handler: the mouse wheel, which scrolls the card view
// under the pointer; the swipe, which goes to the first, previous, next or last card; and the live
// resize, which redraws an editor window while its grow box is dragged. Each saves the loaded layout
// state (or goes through runedit), loads its own window's and restores the saved state afterwards.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"
#include "editor/shell/zoomMP.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <cstdint>

namespace pellamy::pedit {

// The wheel over the window: the pointer (global), the axis (0 horizontal, 1 vertical) and the delta.
// noErr when the card scrolled, kEventNotHandled (zoomMP.h) when the event was not for a layout window's card
// view or carried no delta.
OSStatus PeditRThandlemousewheelproc(WindowRef window, Point where, int16_t axis, int16_t delta);
// The layout editor's wheel routine of the callback table (slot kLayoutWheelSlot): the wheel record's
// window (its time field), axis and delta (its message) and pointer: the wheel handler the layout
// window keeps (screenMP.h), noErr when the card scrolled, else kEventNotHandled.
int32_t PeditRTwheelroutine(const EventRecord* wheel);
// The swipe's direction: x < 0 the next card, x > 0 the previous; else y < 0 the first, y > 0 the last.
OSStatus PeditRThandlegestureproc(WindowRef window, float x, float y);
// The window resized, redrawn and idled while its grow box is dragged.
OSStatus PeditRTRedrawCardForLiveResize(WindowRef window);

// The loaded layout state saved and a window's loaded as runedit loads it; and restored.
void loadlayoutwindow(WindowRef window);
void storelayoutwindow();

}  // namespace pellamy::pedit
