// tvcardshot PROJECT OUT.ppm [MESSAGE ...]: opens the project without a screen, sends each message to
// its current card as the player sends its launch arguments (so "mouseDown" "mouseUp" do what a click
// on the card does), then draws its front card window as the main loop draws it for an update event,
// and writes that window's pixels as a binary PPM. The display test compares screenshots of the same
// window on a real X server with it. The project is closed without its closing messages; what the
// messages changed and the store already wrote stays in the file, so give it a copy.
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/player/mainRT_start.h"
#include "runtime/appshell/mainRT_windows.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tvcardshot PROJECT OUT.ppm [MESSAGE ...]\n");
        return 2;
    }
    // The player's own arguments: the project, then the launch arguments.
    std::vector<char*> args{argv[0], argv[1]};
    for (int i = 3; i < argc; i++) args.push_back(argv[i]);
    args.push_back(nullptr);
    if (tvstartup(int(args.size() - 1), args.data()) != 0) return 1;
    WindowRef front = 0;
    WindRecord r;
    for (WindowRef w : WindowsFrontToBack())
        if (getwind(w, &r)) {
            front = w;
            break;
        }
    if (!front) {
        std::fprintf(stderr, "tvcardshot: %s opened no card window\n", argv[1]);
        tvshutdown();
        return 1;
    }
    const Rect b = WindowBounds(front);
    const int32_t width = b.right - b.left, height = b.bottom - b.top;
    const Rect whole{0, 0, int16_t(height), int16_t(width)};
    InvalWindowRect(front, &whole);
    updatewindow(front, 1);
    const std::vector<uint32_t>& s = *WindowSurface(front);
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        tvshutdown();
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", int(width), int(height));
    for (uint32_t p : s) {
        const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
        std::fwrite(rgb, 1, 3, out);
    }
    std::fclose(out);
    tvshutdown();
    return 0;
}
