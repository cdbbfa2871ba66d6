// The functions of libX11.so.6 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Defines the Xlib functions under their own names as forwarders into the library opened here.
// Each one looks up its symbol through the shared handle on its first call, keeps the pointer in a
// local static and passes arguments and results through unchanged. Displays, windows and returned
// memory therefore stay under Xlib's own rules.
void* library() {
    static void* const lib = requiredlibrary("libX11.so.6");
    return lib;
}

}  // namespace

// decltype reads the signature from the Xlib headers, so a changed declaration there changes the
// pointer type with it.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

int(XCloseDisplay)(Display* a0) {
    static const auto call = TV_BIND(XCloseDisplay);
    return call(a0);
}

int(XDefaultScreen)(Display* a0) {
    static const auto call = TV_BIND(XDefaultScreen);
    return call(a0);
}

int(XDisplayHeight)(Display* a0, int a1) {
    static const auto call = TV_BIND(XDisplayHeight);
    return call(a0, a1);
}

int(XDisplayWidth)(Display* a0, int a1) {
    static const auto call = TV_BIND(XDisplayWidth);
    return call(a0, a1);
}

int(XFetchName)(Display* a0, Window a1, char** a2) {
    static const auto call = TV_BIND(XFetchName);
    return call(a0, a1, a2);
}

// Releases memory that Xlib handed out, such as the name from XFetchName or the data from
// XGetWindowProperty.
int(XFree)(void* a0) {
    static const auto call = TV_BIND(XFree);
    return call(a0);
}

int(XGetClassHint)(Display* a0, Window a1, XClassHint* a2) {
    static const auto call = TV_BIND(XGetClassHint);
    return call(a0, a1, a2);
}

// The image is released with XDestroyImage, a macro that calls through a pointer inside the XImage
// and so needs no forwarder.
XImage*(XGetImage)(Display* a0, Drawable a1, int a2, int a3, unsigned int a4, unsigned int a5,
                   long unsigned int a6, int a7) {
    static const auto call = TV_BIND(XGetImage);
    return call(a0, a1, a2, a3, a4, a5, a6, a7);
}

int(XGetWindowAttributes)(Display* a0, Window a1, XWindowAttributes* a2) {
    static const auto call = TV_BIND(XGetWindowAttributes);
    return call(a0, a1, a2);
}

// Data of format 32 arrives as an array of long, which is 8 bytes an item on 64-bit Linux, not 4.
int(XGetWindowProperty)(Display* a0, Window a1, Atom a2, long int a3, long int a4, int a5, Atom a6, Atom* a7,
                        int* a8, long unsigned int* a9, long unsigned int* a10, unsigned char** a11) {
    static const auto call = TV_BIND(XGetWindowProperty);
    return call(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
}

// Xlib's Bool is an int, hence the type of a2. When it is nonzero, an atom that does not exist yet
// gives None instead of being created.
Atom(XInternAtom)(Display* a0, const char* a1, int a2) {
    static const auto call = TV_BIND(XInternAtom);
    return call(a0, a1, a2);
}

Display*(XOpenDisplay)(const char* a0) {
    static const auto call = TV_BIND(XOpenDisplay);
    return call(a0);
}

int(XQueryTree)(Display* a0, Window a1, Window* a2, Window* a3, Window** a4, unsigned int* a5) {
    static const auto call = TV_BIND(XQueryTree);
    return call(a0, a1, a2, a3, a4, a5);
}

Window(XRootWindow)(Display* a0, int a1) {
    static const auto call = TV_BIND(XRootWindow);
    return call(a0, a1);
}

int(XScreenCount)(Display* a0) {
    static const auto call = TV_BIND(XScreenCount);
    return call(a0);
}

// The handler is process-wide and the previous one is returned, so a caller can put it back.
// Errors arrive late: call XSync before restoring, or an earlier request's error reaches the wrong
// handler.
XErrorHandler(XSetErrorHandler)(XErrorHandler a0) {
    static const auto call = TV_BIND(XSetErrorHandler);
    return call(a0);
}

int(XSync)(Display* a0, int a1) {
    static const auto call = TV_BIND(XSync);
    return call(a0, a1);
}

int(XTranslateCoordinates)(Display* a0, Window a1, Window a2, int a3, int a4, int* a5, int* a6, Window* a7) {
    static const auto call = TV_BIND(XTranslateCoordinates);
    return call(a0, a1, a2, a3, a4, a5, a6, a7);
}
