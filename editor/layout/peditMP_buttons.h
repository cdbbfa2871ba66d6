// The button, indicator and field tools of the layout window (its modes 6, 7 and 5): plain rectangle
// buttons, polygon buttons and the platform's native controls, sized from the theme's metrics so that
// a click or a short drag gives a control of the right proportions, and fields, which open for typing
// at once. The field text tool opens a field under the click (peditMP_inplace.h). The rubber band, the
// guides, the undo copy and appending the record are the drawing tools' (peditMP_draw.h). Points are
// card coordinates. Works on the loaded layout window. Main thread only.
#pragma once
#include "editor/core/layoutdataMP.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy::pedit {

// The field tools, and the field variants of createfield.
inline constexpr LayoutTool kToolFieldText = 2, kToolField = 3, kToolScrollingField = 4, kToolListField = 5,
                            kToolScrollingList = 6;
inline constexpr int16_t kFieldPlain = 1, kFieldScrolling = 3, kFieldList = 4, kFieldScrollingList = 5;
// The push button tool and the polygon button tools (buttons mode), with createpolybut's variants.
inline constexpr LayoutTool kToolPushButton = 2, kToolPolyButton = 5, kToolTracedButton = 19;
inline constexpr int16_t kPolyButtonCorners = 1, kPolyButtonTraced = 3;

// A mouse-down at the card point in buttons, indicators or fields mode with the tool.
void handlebutton(Handle spots, Point pt, LayoutTool tool);
void handleindicator(Handle spots, Point pt, LayoutTool tool);
void handlefield(Handle spots, Point pt, LayoutTool tool);
// A rectangle button or native control of the button kind number (1 plain, 3 radio button ...).
void createrectbut(Handle spots, Point pt, int16_t kind);
// A polygon button: variant kPolyButtonCorners clicked corner by corner, kPolyButtonTraced traced.
void createpolybut(Handle spots, Point pt, int16_t variant);
// A field of the variant (kFieldPlain ...), opened for typing.
void createfield(Handle spots, Point pt, int16_t variant);
// The cursor over the card for a button or indicator tool.
void buttoncurs(LayoutTool tool);

// The style a button kind number of createrectbut makes (200 for an unknown one).
int16_t buttonkindstyle(int16_t kind);
// The outline of createrectbut's drag from the start to the pointer: the kind's start rule, the
// option key's size and shift's square.
Rect buttonoutline(int16_t kind, Point start, Point now, uint16_t modifiers);

}  // namespace pellamy::pedit
