// The mouse-down dispatcher of the tools (see toolsRT.h).
#include "runtime/mousetools/toolsRT.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/mousetools/fieldclickRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the click's messages go: a spot of a list, or the card (list null).
struct Target {
    WindowRef window = 0;
    Handle list{};
    int16_t index = -1;
    int32_t cardflip = 0;
};

int16_t send(const Target& t, const char* text) {
    Str255 m{};
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    m[0] = uint8_t(n);
    std::memcpy(m + 1, text, n);
    if (t.index >= 0) return spotsend(0, t.list, t.index, m, t.window);
    return cardsend(m, 0, t.window);
}

// The window still shows the card the click began on: a handler that went elsewhere or closed the
// window ends the click's messages.
bool stillthere(const Target& t) {
    WindRecord r;
    return getwind(t.window, &r) && r.cardflip == t.cardflip;
}

// The mouse (global) in the card coordinates of the window.
Point incard(Point global, WindowRef window) {
    WindRecord r;
    const Rect b = WindowBounds(window);
    Point p{int16_t(global.v - b.top), int16_t(global.h - b.left)};
    if (getwind(window, &r)) {
        p.v = int16_t(p.v + GetControl32BitValue(r.vercontrol));
        p.h = int16_t(p.h + GetControl32BitValue(r.horcontrol));
    }
    return p;
}

// Whether the release point lies on the target: the spot's own hit test, or the window's interior for
// the card.
bool releasedon(const Target& t, Point where) {
    if (t.index >= 0) return ptinspot(t.list, t.index, where) != 0;
    if (!makewindowcurrent(t.window)) return false;
    Rect interior;
    getinterior(&interior);
    return PtInRect(where, &interior);
}

int16_t browseclick(Point where) {
    const WindRecord& c = mainglobals.appshell.currwind;
    Target t;
    t.window = c.window;
    t.cardflip = c.cardflip;
    Handle list{};
    t.index = spotunder(where, &list);
    t.list = list;
    if (t.index >= 0) {
        const int16_t field = browsefieldclick(t.list, t.index, where);
        if (field != kErrNotHandled) return field;
    }
    int16_t result = send(t, "mouseDown");
    if (result > 0 || !stillthere(t)) return result > 0 ? result : 0;
    // Held: "mouseStillDown" on every turn until the button goes up. Without a display the scripted
    // events end the press: none left is a release where the mouse is.
    EventRecord e;
    while (Button()) {
        if (WaitNextEvent(uint16_t(1u << mouseUp), &e, 1)) break;
        if (toolbox().headless() && HeadlessEventCount() == 0) break;
        result = send(t, "mouseStillDown");
        if (result > 0 || !stillthere(t)) return result > 0 ? result : 0;
    }
    Point mouse;
    GetMouse(&mouse);
    const bool inside = releasedon(t, incard(mouse, t.window));
    if (!stillthere(t)) return 0;
    return send(t, inside ? "mouseUp" : "mouseRelease");
}

}  // namespace

int16_t handletools(Point start, Point, int16_t) {
    const int16_t tool = mainglobals.appshell.currwind.thetool;
    if (tool == kToolBrowse) return browseclick(start);
    return 0;  // the object, creation and paint tools come with their own layer
}
