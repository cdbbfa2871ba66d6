// The current card window as the drawing sees it: the style and flags of its window object, its theme
// brush, its port, its interior and the two coordinate modes (card coordinates, scrolled and clipped to
// the interior, and window coordinates clipped to the offscreen buffer). The shell opens and keeps the
// card windows; the card drawing and the shell both move the current one between the modes. Main
// thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Window style codes of a window object.
inline constexpr int16_t kStyleStandard = 0, kStyleScrolling = 1, kStyleRoundRect = 2, kStyleDialog = 3,
                         kStylePlain = 4, kStyleShadow = 5, kStylePalette = 6, kStyleMovable = 7,
                         kStyleCustomWindow = 8, kStyleCustomPalette = 9, kStyleCustomDialog = 10,
                         kStyleMetal = 11;
// Flag bits of a window object.
inline constexpr int32_t kWindCloseBox = 1 << 0, kWindZoomBox = 1 << 1, kWindResizable = 1 << 2,
                         kWindTitleLeft = 1 << 4, kWindTitleNone = 1 << 5, kWindAutoCenter = 1 << 6,
                         kWindNotInMenu = 1 << 8, kWindNoCollapse = 1 << 9, kWindLiveResize = 1 << 13,
                         kWindNoShadow = 1 << 15, kWindDontIdleControls = 1 << 18, kWindDraggable = 1 << 3,
                         kWindDoLimitWindow = 1 << 14;
// The style and flags of a record's window object; 0 for a record without a whole window object.
int16_t windowstyle(const WindRecord& r);
int32_t windowflags(const WindRecord& r);

// The theme brush of a style after `themeBackground` (0 and 9 to 255 keep the style's).
int16_t getheme(int16_t style, uint16_t themebackground);
// The theme brush of the record's window object: `getheme` of its style and theme background (the
// dialog background, 1, for no record or one without a whole window object). What the card drawing
// paints a window's theme background with.
int16_t windowbrush(const WindRecord* record);

// 1 for a valid window with the metal look.
int16_t IsMetalWindow(WindowRef window);

// The clip of window coordinates: the offscreen buffer's bounds, or nothing clipped while there is none.
Rect offscreenclip();
// The port of the current card window (currwind), or 0.
CGrafPtr windowport();
// The interior of the current card window (local coordinates of its port): the port less the scroll
// bars of a scrolling window.
void getinterior(Rect* r);
void lowgetinterior(Rect* r);
// Card coordinates: the port's origin at the scroll bars' values, clipped to the interior (less the
// metal grow box's corner). Window coordinates: origin (0, 0), clipped to the offscreen buffer.
void clipup();
void clipdown();
void lowclipup();
void lowclipdown();
