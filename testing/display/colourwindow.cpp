// A second program's window for the screen capture tests: one plain X window of the title, the colour
// (RRGGBB) and the size at the place asked, with its pid set, shown until the program is ended.
// "tvcolourwindow TITLE RRGGBB X Y WIDTH HEIGHT [CLASS]"; it prints its window's id once the window is
// shown. With a CLASS the window has that WM_CLASS class and no _NET_WM_PID, as some programs' windows.
#include "testing/display/xwindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 7 && argc != 8) {
        std::fprintf(stderr, "usage: tvcolourwindow TITLE RRGGBB X Y WIDTH HEIGHT [CLASS]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const unsigned long rgb = std::strtoul(argv[2], nullptr, 16);
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const unsigned width = unsigned(std::atoi(argv[5])), height = unsigned(std::atoi(argv[6]));
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, width, height, 0, 0, rgb);
    XStoreName(d, w, argv[1]);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(argv[1]),
                    int(std::strlen(argv[1])));
    char name[] = "tvcolourwindow", defaultclass[] = "TvColourWindow";
    XClassHint classhint{name, argc == 8 ? argv[7] : defaultclass};
    XSetClassHint(d, w, &classhint);
    xwindow::pidandplace(d, w, argc == 7, x, y);
    XSelectInput(d, w, ExposureMask);
    XMapWindow(d, w);
    bool told = false;
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == Expose && !told) {
            XSync(d, False);
            std::printf("%lu\n", static_cast<unsigned long>(w));
            std::fflush(stdout);
            told = true;
        }
    }
}
