// tvcardshot PROJECT OUT.ppm: opens the project without a screen, draws its front card window as an
// update draws it, and writes that window's pixels as a binary PPM. The display test compares a
// screenshot of the same window on a real X server with it.
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/player/mainRT_start.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tvcardshot PROJECT OUT.ppm\n");
        return 2;
    }
    char* args[] = {argv[0], argv[1], nullptr};
    if (tvstartup(2, args) != 0) return 1;
    WindowRef front = 0;
    WindRecord r;
    for (WindowRef w : WindowsFrontToBack())
        if (getwind(w, &r)) {
            front = w;
            break;
        }
    if (!front) {
        std::fprintf(stderr, "tvcardshot: %s opened no card window\n", argv[1]);
        return 1;
    }
    const Rect b = WindowBounds(front);
    const int32_t width = b.right - b.left, height = b.bottom - b.top;
    const Rect whole{0, 0, int16_t(height), int16_t(width)};
    InvalWindowRect(front, &whole);
    updatewindow(front, 0);
    const std::vector<uint32_t>& s = *WindowSurface(front);
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", int(width), int(height));
    for (uint32_t p : s) {
        const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
        std::fwrite(rgb, 1, 3, out);
    }
    std::fclose(out);
    if (mainglobals.appshell.windcount > 0) quitall();
    return 0;
}
