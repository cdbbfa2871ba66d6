// Screen capture and the window list over Xlib (see ScreenCapture.h).
#include "platform/capture/ScreenCapture.h"

#include "platform/capture/LayerState.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

// Reads pixels and the list of windows from an X server, and turns to the desktop portal when a
// Wayland session gives no X display. Each public call goes through display() first, which leaves
// the connection in platcapture, so the helpers use that pointer unchecked. The calls that query
// windows or read pixels hold an ErrorsTaken, since a window can close between being listed and
// being read. ScreenWindows has describe fill one record per window, and ScreenCaptureWindows
// picks from those records. Both X captures size the picture with blank and then paint it with
// draw.
constinit PlatCaptureState platcapture;

namespace {

// Returning at all keeps the program running, as Xlib's default handler exits. A later error
// overwrites an earlier one, so only zero or non-zero matters to failed().
int takeerror(Display*, XErrorEvent* e) {
    platcapture.lasterror = e->error_code;
    return 0;
}

// The X errors of one call of this layer are noted rather than ending the program; the handler that
// was there before comes back at the end (GDK has one of its own).
class ErrorsTaken {
  public:
    ErrorsTaken() : before_(XSetErrorHandler(takeerror)) { platcapture.lasterror = 0; }
    ~ErrorsTaken() {
        // Xlib buffers requests and errors arrive later. Without this round trip, an error of ours
        // could reach the handler restored on the next line.
        if (platcapture.display) XSync(platcapture.display, False);
        XSetErrorHandler(before_);
    }
    // Needs an open display. The sync makes the server answer everything sent so far, so errors
    // still on their way are counted too.
    bool failed() {
        XSync(platcapture.display, False);
        return platcapture.lasterror != 0;
    }

  private:
    XErrorHandler before_;
};

Display* display() {
    if (!platcapture.tried) {
        // Set before the attempt, so a missing or unreachable display is tried once per process; a
        // later change of DISPLAY has no effect.
        platcapture.tried = true;
        const char* name = std::getenv("DISPLAY");
        if (name && *name) platcapture.display = XOpenDisplay(nullptr);
    }
    return platcapture.display;
}

Atom atom(const char* name) {
    return XInternAtom(platcapture.display, name, False);
}

// A property of the window as a list of 32-bit items (longs in Xlib's form), empty when it has none.
std::vector<unsigned long> cardinals(Window w, const char* name, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    // Success also covers a property that is missing or has another type: the format or the count
    // is then 0 and the list stays empty. The length is in 32-bit units, so at most 65536 items
    // are read.
    if (XGetWindowProperty(platcapture.display, w, atom(name), 0, 1 << 16, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.assign(items, items + count);
    }
    // Xlib may allocate a buffer even for zero items, so it is freed whether or not the test above
    // passed.
    if (data) XFree(data);
    return out;
}

std::string utf8property(Window w, const char* name) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(platcapture.display, w, atom(name), 0, 1 << 16, False, atom("UTF8_STRING"),
                           &actual, &format, &count, &after, &data) == Success &&
        data && format == 8)
        out.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return out;
}

// Prefers the UTF-8 name and falls back to the older WM_NAME, whose bytes are taken as they are.
std::string title(Window w) {
    std::string name = utf8property(w, "_NET_WM_NAME");
    if (!name.empty()) return name;
    char* plain = nullptr;
    if (XFetchName(platcapture.display, w, &plain) && plain) {
        name = plain;
        XFree(plain);
    }
    return name;
}

// The window's WM_CLASS class, "" when it has none.
std::string windowclass(Window w) {
    XClassHint hint{};
    std::string name;
    if (XGetClassHint(platcapture.display, w, &hint)) {
        if (hint.res_class) name = hint.res_class;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    return name;
}

// The process of the window's client as the X server knows it (its resource extension), for a program
// that does not set _NET_WM_PID; 0 when the server cannot say (a remote client, no extension).
int32_t clientpid(Window w) {
    Display* d = platcapture.display;
    int event = 0, error = 0;
    if (!XResQueryExtension(d, &event, &error)) return 0;
    XResClientIdSpec asked{w, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    int32_t pid = 0;
    if (XResQueryClientIds(d, 1, &asked, &count, &values) == Success && values) {
        // Stops at the first positive pid; XResGetClientPid gives -1 for a value that holds none,
        // and the return turns that into 0.
        for (long i = 0; i < count && pid <= 0; i++) pid = int32_t(XResGetClientPid(&values[i]));
        XResClientIdsDestroy(count, values);
    }
    return pid > 0 ? pid : 0;
}

// The program's name: the command name of its process, else the window's class.
std::string program(const std::string& windowclass, int32_t pid) {
    // A process that has ended, or whose entry cannot be read, falls through to the class. Linux
    // cuts the command name to 15 characters.
    if (pid > 0) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        if (std::getline(comm, name) && !name.empty()) return name;
    }
    return windowclass;
}

// A window may list several types, and one match is enough to leave it out.
bool desktoporDock(Window w) {
    const Atom desktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP"), dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    for (unsigned long t : cardinals(w, "_NET_WM_WINDOW_TYPE", XA_ATOM))
        if (t == desktop || t == dock) return true;
    return false;
}

// The root's child that holds the window (its frame), or the window itself.
Window framewindow(Window w) {
    // Climbs one parent at a time. With root > frame > client, the first query yields the frame
    // and the second the root, so the frame is returned. If a query fails because the window has
    // gone, the last window reached is returned.
    Display* d = platcapture.display;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n)) return w;
        if (children) XFree(children);
        if (parent == root || parent == 0) return w;
        w = parent;
    }
}

bool describe(Window w, ScreenWindow* out) {
    Display* d = platcapture.display;
    XWindowAttributes a{};
    // IsViewable also requires the ancestors to be mapped, and an InputOnly window has no pixels
    // to read. Nothing is written to out until the checks have passed.
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.c_class == InputOnly) return false;
    if (desktoporDock(w)) return false;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, often a frame, so the origin is
    // translated to root coordinates. This fails for a window on another screen.
    if (!XTranslateCoordinates(d, w, XRootWindow(d, XDefaultScreen(d)), 0, 0, &x, &y, &child)) return false;
    out->id = uint32_t(w);
    out->content = {x, y, x + a.width, y + a.height};
    const std::vector<unsigned long> extents = cardinals(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    out->frame = out->content;
    // The order is left, right, top, bottom. Content {100, 100, 500, 400} with extents 2, 2, 24, 2
    // gives the frame {98, 76, 502, 402}. With any other count the frame stays equal to the
    // content.
    if (extents.size() == 4) {
        out->frame.left -= int32_t(extents[0]), out->frame.right += int32_t(extents[1]);
        out->frame.top -= int32_t(extents[2]), out->frame.bottom += int32_t(extents[3]);
    }
    const std::vector<unsigned long> pid = cardinals(w, "_NET_WM_PID", XA_CARDINAL);
    out->pid = pid.empty() ? clientpid(w) : int32_t(pid[0]);
    out->name = title(w);
    out->windowclass = windowclass(w);
    out->program = program(out->windowclass, out->pid);
    return true;
}

// The pixels of the drawable's area into the picture at (x, y), cut to the picture.
bool draw(Drawable from, int32_t left, int32_t top, int32_t width, int32_t height, ScreenImage* into,
          int32_t x, int32_t y) {
    // The caller must hold an ErrorsTaken: XGetImage raises an X error when the window has gone or
    // the area is not readable, and then returns null.
    if (width <= 0 || height <= 0) return false;
    XImage* image = XGetImage(platcapture.display, from, left, top, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    // Counts the zero bits below the mask: 0xFF0000 gives 16. The test for zero ends the loop for
    // an empty mask.
    auto shift = [](unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1)) mask >>= 1, s++;
        return s;
    };
    const int rs = shift(image->red_mask), gs = shift(image->green_mask), bs = shift(image->blue_mask);
    for (int32_t row = 0; row < height; row++) {
        const int32_t ty = y + row;
        if (ty < 0 || ty >= into->height) continue;
        for (int32_t column = 0; column < width; column++) {
            const int32_t tx = x + column;
            if (tx < 0 || tx >= into->width) continue;
            const unsigned long p = XGetPixel(image, column, row);
            const uint32_t r = uint32_t((p & image->red_mask) >> rs) & 0xFF,
                           g = uint32_t((p & image->green_mask) >> gs) & 0xFF,
                           b = uint32_t((p & image->blue_mask) >> bs) & 0xFF;
            // With masks 0xFF0000, 0xFF00 and 0xFF, the pixel 0x3366CC becomes 0xFF3366CC. The
            // full alpha sets drawn pixels apart from the zeros blank leaves.
            into->pixels[size_t(ty) * size_t(into->width) + size_t(tx)] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    XDestroyImage(image);
    return true;
}

void blank(ScreenImage* out, int32_t width, int32_t height) {
    out->width = width, out->height = height;
    // Uses assign rather than resize so that a reused picture keeps no old pixels. Places no
    // window covers stay 0, fully transparent.
    out->pixels.assign(size_t(width) * size_t(height), 0);
}

}  // namespace

int16_t ScreenDisplayCount() {
    return display() ? int16_t(XScreenCount(platcapture.display)) : 0;
}

int16_t ScreenDisplayBounds(int16_t index, ScreenRect* bounds) {
    if (!display()) return kScreenNoDisplay;
    // The index is checked here before others pass it to Xlib; bounds is left untouched on an
    // error.
    if (index < 0 || index >= XScreenCount(platcapture.display)) return kScreenNoSuchDisplay;
    *bounds = {0, 0, XDisplayWidth(platcapture.display, index), XDisplayHeight(platcapture.display, index)};
    return 0;
}

namespace {

// The display through the portal: the whole screen, cut to the part.
int16_t portaldisplay(int16_t index, const ScreenRect* part, ScreenImage* out) {
    // The portal delivers a single picture, so 0 is the only index.
    if (index != 0) return kScreenNoSuchDisplay;
    ScreenImage whole;
    if (const int16_t err = PortalScreenshot(&whole)) return err;
    ScreenRect r = part ? *part : ScreenRect{0, 0, whole.width, whole.height};
    // A 64×48 picture with the part {60, 40, 100, 100} is cut to {60, 40, 64, 48}, so the result
    // is 4×8. A part wholly outside ends up empty or inverted and is refused before out is
    // touched.
    r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
    r.right = std::min(r.right, whole.width), r.bottom = std::min(r.bottom, whole.height);
    if (r.right <= r.left || r.bottom <= r.top) return kScreenNoSuchDisplay;
    blank(out, r.right - r.left, r.bottom - r.top);
    for (int32_t y = 0; y < out->height; y++)
        std::copy_n(whole.pixels.begin() +
                        ptrdiff_t(size_t(y + r.top) * size_t(whole.width) + size_t(r.left)),
                    out->width, out->pixels.begin() + ptrdiff_t(size_t(y) * size_t(out->width)));
    return 0;
}

}  // namespace

int16_t ScreenCaptureDisplay(int16_t index, const ScreenRect* part, ScreenImage* out) {
    // An X display that opens wins even in a Wayland session; the portal is asked only without
    // one.
    if (!display() && ScreenIsWayland()) return portaldisplay(index, part, out);
    ScreenRect bounds;
    if (const int16_t err = ScreenDisplayBounds(index, &bounds)) return err;
    ScreenRect r = part ? *part : bounds;
    r.left = std::max(r.left, bounds.left), r.top = std::max(r.top, bounds.top);
    r.right = std::min(r.right, bounds.right), r.bottom = std::min(r.bottom, bounds.bottom);
    if (r.right <= r.left || r.bottom <= r.top) return kScreenNoSuchDisplay;
    ErrorsTaken errors;
    blank(out, r.right - r.left, r.bottom - r.top);
    // The test of failed() comes after the read, so an error met during it also fails the call.
    if (!draw(XRootWindow(platcapture.display, index), r.left, r.top, out->width, out->height, out, 0, 0) ||
        errors.failed())
        return kScreenNoSuchDisplay;
    return 0;
}

std::vector<ScreenWindow> ScreenWindows() {
    std::vector<ScreenWindow> out;
    if (!display()) return out;
    ErrorsTaken errors;
    Display* d = platcapture.display;
    const Window root = XRootWindow(d, XDefaultScreen(d));
    std::vector<unsigned long> stack = cardinals(root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    // Without a window manager's list, the root's children are taken; like that list they run from
    // bottom to top.
    if (stack.empty()) {
        Window r = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(d, root, &r, &parent, &children, &n) && children) {
            stack.assign(children, children + n);
            XFree(children);
        }
    }
    // Walked backwards, so the front window comes first; ScreenCaptureWindows relies on this
    // order. A window that closes meanwhile is dropped by describe.
    for (auto w = stack.rbegin(); w != stack.rend(); ++w) {
        ScreenWindow info;
        if (describe(Window(*w), &info)) out.push_back(std::move(info));
    }
    return out;
}

int16_t ScreenCaptureWindows(const std::vector<uint32_t>& ids, bool withoutframe, ScreenImage* out) {
    std::vector<ScreenWindow> chosen;
    // Keeps the stacking order, not that of ids. A repeated id counts once, and an id that is not
    // listed is passed over as long as another matches.
    for (const ScreenWindow& w : ScreenWindows())
        if (std::find(ids.begin(), ids.end(), w.id) != ids.end()) chosen.push_back(w);
    if (chosen.empty()) return display() ? kScreenNoSuchWindow : kScreenNoDisplay;
    // Starts from a real window, as a zero rectangle would stretch the union to the origin. {10,
    // 10, 50, 50} and {40, 30, 90, 80} give {10, 10, 90, 80}, a picture of 80×70.
    ScreenRect all = withoutframe ? chosen[0].content : chosen[0].frame;
    for (const ScreenWindow& w : chosen) {
        const ScreenRect& r = withoutframe ? w.content : w.frame;
        all.left = std::min(all.left, r.left), all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right), all.bottom = std::max(all.bottom, r.bottom);
    }
    // Created after ScreenWindows has returned, so its own ErrorsTaken has already put the former
    // handler back.
    ErrorsTaken errors;
    blank(out, all.right - all.left, all.bottom - all.top);
    // Back to front, so that the front ones are drawn last.
    for (auto w = chosen.rbegin(); w != chosen.rend(); ++w) {
        const Window from = withoutframe ? Window(w->id) : framewindow(Window(w->id));
        XWindowAttributes a{};
        // A window closed since the listing is skipped, and the others are still drawn.
        if (!XGetWindowAttributes(platcapture.display, from, &a)) continue;
        const ScreenRect& r = withoutframe ? w->content : w->frame;
        // The frame window's own area may differ from the extents the manager states: take what it has.
        const int32_t width = std::min(a.width, r.right - r.left),
                      height = std::min(a.height, r.bottom - r.top);
        draw(from, 0, 0, width, height, out, r.left - all.left, r.top - all.top);
    }
    // The result is not used: a window that could not be read does not fail the call, and its area
    // shows only what other windows drew there.
    errors.failed();
    return 0;
}
