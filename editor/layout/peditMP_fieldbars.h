// Where a field's text lies inside its frame in the layout window (its margins, scroll bars, ruler
// strip and scroll offset), keeping its live text-engine record's destination and view rectangles and
// its stored scroll offsets consistent, and the working scroll bars of the open field: platform
// scroll-bar controls kept as the record's properties 'DAVA'/'scrV' and 'DAVA'/'scrH', shown with a
// fresh range while they are drawn or tracked and parked again (empty rectangle, invisible) so that
// only their image stays. The text engine calls back here whenever it scrolls the open field. Spots
// are 98-byte records in host order; rectangles are card coordinates. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Controls.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>

namespace pellamy::pedit {

// The ruler strip of a text field that shows its ruler.
inline constexpr int16_t kFieldRulerHeight = 31;
// The step of a scroll bar's arrow, pixels.
inline constexpr int16_t kFieldArrowStep = 10;
// The record properties that keep the scroll bars.
inline constexpr OSType kBarCreator = FourCC("DAVA"), kBarVertical = FourCC("scrV"),
                        kBarHorizontal = FourCC("scrH");

// The width of a scrolling field's vertical bar by its size class: 15, 11 or 0 (none); 0 for others.
int16_t fieldbarwidth(const uint8_t* spot);
// The height of a multi-column scrolling list's horizontal bar (the theme's bar widths), else 0.
int16_t fieldhbarheight(const uint8_t* spot);
// The text insets (top, left, bottom, right); answers the left inset.
int16_t fldmargins(const uint8_t* spot, Rect* margins);
void ldestview(const uint8_t* spot, LongRect* dest, LongRect* view);
void controlrect(const uint8_t* spot, Rect* r);
// The horizontal bar's rectangle of a multi-column scrolling list.
void hbarrect(const uint8_t* spot, Rect* r);
void rulercontrolrect(const uint8_t* spot, Rect* r);

// Fits the record to the field at the index and measures its scroll range; every out may be null.
// Non-zero when the record or the field changed.
int16_t recalcfldscroll(Handle spots, int32_t index, WEReference we, int16_t redraw, int16_t recalc,
                        int32_t* vvalue, int32_t* vmin, int32_t* vmax, int32_t* vpage, int32_t* cvalue,
                        int32_t* cmin, int32_t* cmax, int32_t* cpage);
// The open field's bars shown (with `setbounds` placed at their rectangles) and parked again.
void controlup(Handle spots, int32_t* value, int32_t* minimum, int32_t* maximum, int16_t setbounds);
void hcontrolup(Handle spots, int32_t* value, int32_t* minimum, int32_t* maximum, int16_t setbounds);
void controldown(Handle spots);
void hcontroldown(Handle spots);
// A click at the card point tracked in the open field's vertical (horizontal) bar.
void runcontrol(Handle spots, Point pt);
void runhcontrol(Handle spots, Point pt);
// The live actions of the bars while tracked.
void controllscroll(ControlRef control, int16_t part);
void hcontrollscroll(ControlRef control, int16_t part);
// Scrolls the open field's text to the horizontal bar's column.
void hscrolltext();
// Resynchronises the open field's bars after a key or a scroll, keeping the caret in view.
void calfieldrect(Handle spots);
// The column count of a list field's record (its user info '#col'): 0 when it has none.
inline constexpr OSType kColumnCountTag = FourCC("#col");
int32_t WEGetColumnCount(WEReference we);
void WESetColumnCount(int16_t count, WEReference we);
// The record's scroll and horizontal-scroll hooks set to the callbacks below, or to none.
void WEInstallScrollCallbackHook(WEReference we);
void WEInstallHorizontalScrollCallbackHook(WEReference we);
void WERemoveScrollCallbackHook(WEReference we);
void WERemoveHorizontalScrollCallbackHook(WEReference we);
// Moves the field's text (its record `we`, the object's spot) to the scroll bar's value: vertically
// when the control is the record's vertical bar (or, being neither of its bars, is at least as high as
// wide), the text's top that many pixels above its unscrolled place; across (a list field that
// scrolls its columns) that many columns to the left. 1 when the text moved, 0 when it was there
// already or there is no record.
int16_t wheeltext(ControlRef control, int16_t part, const uint8_t* spot, WEReference we);
// Called by the text engine after it scrolled the record.
void PobjRTwescrollcallbackproc(WEReference we);
void PobjRTwehorizontalscrollcallbackproc(WEReference we);

}  // namespace pellamy::pedit
