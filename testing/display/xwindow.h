// What the test programs' plain X windows tell the window manager beside their titles.
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace xwindow {

// The window's process (_NET_WM_PID, when `withpid`) and its place (x, y), given as the user's and the
// program's own so that the window manager keeps it there.
inline void pidandplace(Display* d, Window w, bool withpid, int x, int y) {
    long self = getpid();
    if (withpid)
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&self), 1);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x, hints.y = y;
    XSetWMNormalHints(d, w, &hints);
}

}  // namespace xwindow
