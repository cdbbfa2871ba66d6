// The current card window as the drawing sees it (see cardwindRT.h).
#include "runtime/rendering/cardwindRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <array>
#include <cstddef>

namespace {

// themeBackground 1 to 8 and the brush each gives.
constexpr std::array<int16_t, 9> kThemeBrushes{0, 15, 1, 3, 7, 16, 10, 9, 5};
constexpr Rect kNoClip{-32767, -32767, 32767, 32767};
constexpr int16_t kNoRecordBrush = 1;  // the active dialog background

}  // namespace

// The size test runs before the read, so a block too short to hold a whole WindObject is not read
// past its end. The fallback 0 equals kStyleStandard, so a record without data passes for a
// standard window.
int16_t windowstyle(const WindRecord& r) {
    return validhandle(r.windata) && GetHandleSize(r.windata) >= Size(sizeof(WindObject))
               ? peek16(HandlePtr(r.windata), offsetof(WindObject, style))
               : int16_t(0);
}
int32_t windowflags(const WindRecord& r) {
    return validhandle(r.windata) && GetHandleSize(r.windata) >= Size(sizeof(WindObject))
               ? peek32(HandlePtr(r.windata), offsetof(WindObject, flags))
               : 0;
}

// The high byte wins over both tables: 0x0305 gives brush 3 and its low byte is dropped. Otherwise
// 1 to 8 index kThemeBrushes, so 5 gives 16, and what is left falls to the style, where style 3
// gives 1 and styles 1 and 4 give 15.
int16_t getheme(int16_t style, uint16_t themebackground) {
    if (themebackground >= 256) return int16_t(themebackground >> 8);
    if (themebackground >= 1 && themebackground <= 8) return kThemeBrushes[themebackground];
    switch (style) {
    case 0:
    case 2:
    case 7:
    case 8:
    case 10:
    case 11:
        return 5;
    case 3:
    case 5:
        return 1;
    case 6:
    case 9:
        return 7;
    default:
        return 15;
    }
}

int16_t windowbrush(const WindRecord* record) {
    // No record, or one without its window's data: the dialog background.
    if (!record || !validhandle(record->windata) || GetHandleSize(record->windata) < Size(sizeof(WindObject)))
        return kNoRecordBrush;
    const uint8_t* p = HandlePtr(record->windata);
    // The theme word is taken as unsigned, so one with its top bit set still reaches the high-byte
    // case: 0x8100 gives 129.
    return getheme(peek16(p, offsetof(WindObject, style)),
                   uint16_t(peek16(p, offsetof(WindObject, themebackground))));
}

int16_t IsMetalWindow(WindowRef window) {
    return IsValidWindowRef(window) && (GetWindowAttributes(window) & kWindowMetalAttribute) ? 1 : 0;
}

Rect offscreenclip() {
    const Rect bounds = GetOffScreenBounds();
    // An empty rectangle used as a clip would hide all drawing, hence the widest rectangle in its
    // place.
    return EmptyRect(&bounds) ? kNoClip : bounds;
}

CGrafPtr windowport() {
    return GetWindowPort(mainglobals.appshell.currwind.window);
}

void clipup() {
    lowclipup();
}
void clipdown() {
    lowclipdown();
}
void getinterior(Rect* r) {
    lowgetinterior(r);
}

void lowgetinterior(Rect* r) {
    const WindRecord& c = mainglobals.appshell.currwind;
    *r = Rect{};
    if (const CGrafPtr port = windowport()) GetPortBounds(port, r);
    // Just the right and bottom edges move in. With a bar width of 15, a port of 400 by 300 leaves
    // 385 by 285.
    if (windowstyle(c) == kStyleScrolling) {
        r->bottom = int16_t(r->bottom - mainglobals.appshell.scrollbarwidth);
        r->right = int16_t(r->right - mainglobals.appshell.scrollbarwidth);
    }
}

void lowclipup() {
    const WindRecord& c = mainglobals.appshell.currwind;
    const CGrafPtr port = windowport();
    if (!port) return;
    SetPort(port);
    // The origin has to move before the interior is read, because port bounds come in local
    // coordinates. With the vertical bar at 100, a port 300 high then runs from 100 to 400, and
    // the clip follows the scrolled card.
    SetOrigin(int16_t(GetControl32BitValue(c.horcontrol)), int16_t(GetControl32BitValue(c.vercontrol)));
    Rect interior;
    getinterior(&interior);
    // Other windows take the interior as the clip region; a metal one takes it as the port's
    // visible region.
    if (!IsMetalWindow(c.window)) {
        ClipRect(&interior);
        return;
    }
    RgnHandle vis = NewRgn();
    RectRgn(vis, &interior);
    if (windowflags(c) & kWindResizable) {
        // The metal grow box's corner stays out of the card's drawing.
        const Point corner[3] = {{int16_t(interior.bottom + 2), int16_t(interior.right - 22)},
                                 {int16_t(interior.bottom - 22), int16_t(interior.right + 2)},
                                 {int16_t(interior.bottom + 2), int16_t(interior.right + 2)}};
        // For an interior ending at bottom 300 and right 400 the corners are (302, 378), (278,
        // 402) and (302, 402), vertical first. The two units beyond the edges make the cut reach
        // past the interior's own corner.
        PolyHandle triangle = NewPolyFromPoints(corner, 3);
        RgnHandle t = NewRgn();
        PolyRgn(t, triangle);
        DiffRgn(vis, t, vis);
        DisposeRgn(t);
        KillPoly(triangle);
    }
    SetPortVisibleRegion(port, vis);
    DisposeRgn(vis);
}

void lowclipdown() {
    const CGrafPtr port = windowport();
    if (!port) return;
    SetPort(port);
    // SetOrigin does not shift the clip region, and ClipRect reads its rectangle in local
    // coordinates, so the origin goes back to zero before the clip is set.
    SetOrigin(0, 0);
    const Rect clip = offscreenclip();
    ClipRect(&clip);
}
