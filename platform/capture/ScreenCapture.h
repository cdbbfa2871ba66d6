// The screen as other programs see it: pictures of the displays and of the windows of any program, and
// the list of the windows on screen, on the X display the program runs on ($DISPLAY). Xlib is loaded
// on first use. The window list is the window manager's (_NET_CLIENT_LIST_STACKING, front to back),
// or the root window's children when no window manager says; desktop and dock windows are left out,
// and so are windows that are not shown. A window's program is the command name of its process (the one
// _NET_WM_PID names, else the window's client as the X server's resource extension knows it), else its
// WM_CLASS class.
//
// X errors of these calls (a window that went meanwhile) are taken here, never the program's end. In a
// Wayland session without an X display (no Xwayland) the picture of the display comes from the desktop
// portal's Screenshot interface on the session bus, which shows the whole screen and no single window:
// window pictures and the window list answer as with no display. Without either, every call answers
// kScreenNoDisplay or an empty list. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The answers: done, no X display, no such display or window, nothing on screen to take.
inline constexpr int16_t kScreenNoDisplay = -1, kScreenNoSuchDisplay = -2, kScreenNoSuchWindow = -3;

// A rectangle in the display's pixels: left and top inside, right and bottom outside.
struct ScreenRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A picture: width × height pixels, 0xAARRGGBB, rows from the top; opaque where something was taken.
struct ScreenImage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// A window on screen: its number (the X window id of the program's window), its program's name, its
// title ("" when it has none), its WM_CLASS class ("" when it has none), the program's process id (0
// when not known), and its bounds in the display's pixels with the window manager's frame and without it.
struct ScreenWindow {
    uint32_t id = 0;
    std::string program, name, windowclass;
    int32_t pid = 0;
    ScreenRect frame, content;
};

// How many displays there are (the X screens), 0 without an X display; a display's bounds.
int16_t ScreenDisplayCount();
int16_t ScreenDisplayBounds(int16_t index, ScreenRect* bounds);
// A picture of the display (0-based), or of the part of it that the rectangle gives, cut to it.
int16_t ScreenCaptureDisplay(int16_t index, const ScreenRect* part, ScreenImage* out);
// The windows on screen, front to back.
std::vector<ScreenWindow> ScreenWindows();
// One picture of the windows with those numbers together (as large as their bounds together, each drawn
// where it is, the front ones last), with or without their frames. kScreenNoSuchWindow when none of
// the numbers is a window on screen.
int16_t ScreenCaptureWindows(const std::vector<uint32_t>& ids, bool withoutframe, ScreenImage* out);

// Whether this is a Wayland session (WAYLAND_DISPLAY is set).
bool ScreenIsWayland();
// The whole screen through the desktop portal (org.freedesktop.portal.Screenshot, not interactive):
// 0, or kScreenNoDisplay when there is no portal, it refused or gave no picture that can be read. It
// waits for the portal's answer for 30 seconds at most.
int16_t PortalScreenshot(ScreenImage* out);
