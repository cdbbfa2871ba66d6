// The functions of libXRes.so.1 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libXRes.so.1");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

void(XResClientIdsDestroy)(long int a0, XResClientIdValue* a1) {
    static const auto call = TV_BIND(XResClientIdsDestroy);
    call(a0, a1);
}

pid_t(XResGetClientPid)(XResClientIdValue* a0) {
    static const auto call = TV_BIND(XResGetClientPid);
    return call(a0);
}

int(XResQueryClientIds)(Display* a0, long int a1, XResClientIdSpec* a2, long int* a3,
                        XResClientIdValue** a4) {
    static const auto call = TV_BIND(XResQueryClientIds);
    return call(a0, a1, a2, a3, a4);
}

int(XResQueryExtension)(Display* a0, int* a1, int* a2) {
    static const auto call = TV_BIND(XResQueryExtension);
    return call(a0, a1, a2);
}
