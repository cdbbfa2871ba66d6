// The functions of libgobject-2.0.so.0 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <glib-object.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libgobject-2.0.so.0");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

void(g_object_set)(gpointer a0, const gchar* a1, ...) {
    static const auto call = TV_BIND(g_object_set_valist);
    va_list ap;
    va_start(ap, a1);
    call(static_cast<GObject*>(a0), a1, ap);
    va_end(ap);
}

void(g_object_unref)(gpointer a0) {
    static const auto call = TV_BIND(g_object_unref);
    call(a0);
}

gboolean(g_type_check_instance_is_a)(GTypeInstance* a0, GType a1) {
    static const auto call = TV_BIND(g_type_check_instance_is_a);
    return call(a0, a1);
}
