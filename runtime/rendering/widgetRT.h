// The shaped window definition: windows of the styles customWindow, customPalette and customDialog
// have no frame of the platform's. Graphics of the window's background give them their parts, by
// name (case does not matter): the union of the "structureRgn" graphics is the window's shape, the
// "knockoutRgn" graphics cut holes into it (only into what graphics before them added), "closeRgn"
// is the close box and "dragRgn" the area the window is dragged by. Only rectangles, round
// rectangles, ovals, polygons, bitmaps and groups count.
//
// `widget` is the definition procedure the platform calls (platform/toolbox Windows.h); nothing is
// cached, every request reads the spots anew. A window that is not in the window table has no named
// graphics: its shape is its port rectangle and every hit inside it is content. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Windows.h"

#include <cstdint>

// The features word the definition answers: colour ports and region requests.
inline constexpr uint32_t kWidgetFeatures = 0x40000012;

// The definition procedure (the variation code is not consulted).
int32_t widget(int16_t variation, WindowRef window, int16_t message, intptr_t parameter);
// The named graphics of the spot list as one region, relative to the top-left of the window port's
// bounds; `name` is length-prefixed, `ingroup` is set for the members of a group (whose unnamed
// members take the group's name).
void CookRegions(ConstStr255Param name, Handle spots, WindowRef window, RgnHandle out, int16_t ingroup,
                 int16_t code);
// Whether the global point lies on a graphic of the name (zero-terminated) of the window's background.
int16_t PtInGrc(Point where, WindowRef window, const char* name);
// Inverts the graphics of the name in the window.
void lowtoggle(Handle spots, WindowRef window, ConstStr255Param name);
