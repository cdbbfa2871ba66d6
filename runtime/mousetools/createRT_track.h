// The tracking loop of the creation tools: while the button is down the pointer is read, the tool's
// shape computed from it and, when it differs from the one shown, the old feedback drawn again (which
// removes it, the pen being in exclusive-or mode with the grey pattern) and the new one drawn. After the
// release the last feedback is removed and the last shape shown is the result: the pointer's last
// position counts only when its shape was drawn. The same feedback serves windows that draw through
// Quartz, since no overlay window is kept over a card window here. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/mousetools/mousestateRT.h"

inline bool sameshape(const Rect& a, const Rect& b) {
    return EqualRect(&a, &b);
}
inline bool sameshape(Point a, Point b) {
    return a.v == b.v && a.h == b.h;
}

// Compute: Shape(Point pointer); Draw: void(const Shape&); sameshape(Shape, Shape).
template <typename Shape, typename Compute, typename Draw>
Shape trackcreation(Shape old, Compute compute, Draw draw) {
    bool shown = false;
    while (stilldown()) {
        bumpdashphase();
        Point p;
        getmouse(&p);
        const Shape next = compute(p);
        if (shown && sameshape(next, old)) continue;
        if (shown) draw(old);
        draw(next);
        GrafPtr port = 0;
        GetPort(&port);
        QDFlushPortBuffer(port, nilhandle);
        old = next;
        shown = true;
    }
    if (shown) draw(old);
    return old;
}
