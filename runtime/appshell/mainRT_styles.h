// Window kinds and styles: the platform window of a card window follows the style and flags of its
// window object. `windowlook` is the style table (definition, kind, theme brush, attributes, class,
// layering); `setprocid` creates `currwind`'s platform window from it, `resetproc` re-applies style
// and flags to an open window. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/types/objdesc.h"

#include "platform/toolbox/Windows.h"

#include <cstdint>

// Window kinds of the runtime's windows.
inline constexpr int16_t kPaletteWindowKind = 115, kMessageBoxKind = 118, kTooltipKind = 119,
                         kBackdropKind = kBackdropWindowKind;
// The procID of the program's own window definition (the custom styles).
inline constexpr int16_t kCustomProcID = -1;

// How a style and flags look on the platform.
struct WindowLook {
    int16_t procid;       // the definition
    int16_t kind;         // 114 or 115
    int16_t brush;        // the theme brush after themeBackground
    uint32_t attributes;  // platform attributes
    int16_t windowclass;  // the final class
    bool front;           // goes to the front (else behind the floating layer)
    bool appmodal;        // with allowModal
    bool scrollbars;      // the scroll bars show
};
// The look of a style with its flags and theme background (the system is taken as current: metal and
// movable windows get their modern rows).
WindowLook windowlook(int16_t style, int32_t flags, uint16_t themebackground, int16_t allowmodal);
// The style's name as the style property answers it ("unknown" for other codes).
const char* stylename(int16_t style);

// Creates `currwind`'s platform window from its window object: 0, or the platform's error with the
// `window` of `currwind` left 0. The window stays hidden.
int32_t setprocid();
// Re-applies style and flags to the record's open window.
void resetproc(WindRecord* record);
// With allowModal: 1 for a modal or movable-modal window that is not in the floating layer.
int16_t windowisdialog(WindowRef window);
// For a metal window: the global point lies in the 15 by 15 corner at the bottom right of the content.
int16_t IsGrowClickInMetalWindow(WindowRef window, Point where);

// ---- window rectangles ----
// The stored content rectangle of a window object (global), and writing it back.
Rect getwindrect(Handle windata);
void setwindrect(Handle windata, const Rect* rect);
// Limits the rectangle's width and height to the offscreen buffer's, keeping its top-left corner
// (nothing while there is no buffer).
void limitrect(Rect* rect);
// Limits the rectangle to the record's background size (plus the scroll bar for the scrolling style),
// keeping its top-left corner; nothing when windows are not limited and the window does not ask to be.
void limitrectoback(Rect* rect, const WindRecord* record);
// Makes the window's content occupy the global rectangle (sizing first when it shrinks).
void rectowind(const Rect* rect, WindowRef window);
// The window's content rectangle in global coordinates, and the bounds of its region of the platform's
// region code; a zero rectangle for a null or invalid window.
void windtorect(WindowRef window, Rect* out);
void GetWindowRect(WindowRef window, Rect* out, int16_t code);
// Keeps the window (its content rectangle, or `rect` when given) on the screen that holds the greatest
// share of it, within that screen less the window's frame: a rectangle that meets
// none of it leaves the window alone; one past an edge is moved in, one larger than the area shrunk to
// it. The stored rectangle of `currwind`, when it is the window's, takes the result.
void limitwindowrect(WindowRef window, const Rect* rect);
// Fits every open card window into the window limit (limitrect), keeping its top-left corner, and
// stores its new rectangle.
void fitwindows();
// Writes the window's current content rectangle into its stored record and marks the record changed;
// true when the stored rectangle differed.
bool storewindrect(WindRecord* record);
