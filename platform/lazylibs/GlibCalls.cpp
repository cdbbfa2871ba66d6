// The functions of libglib-2.0.so.0 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <glib.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libglib-2.0.so.0");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

GBytes*(g_bytes_new)(gconstpointer a0, gsize a1) {
    static const auto call = TV_BIND(g_bytes_new);
    return call(a0, a1);
}

void(g_bytes_unref)(GBytes* a0) {
    static const auto call = TV_BIND(g_bytes_unref);
    call(a0);
}

void(g_clear_error)(GError** a0) {
    static const auto call = TV_BIND(g_clear_error);
    call(a0);
}

void(g_error_free)(GError* a0) {
    static const auto call = TV_BIND(g_error_free);
    call(a0);
}

gboolean(g_error_matches)(const GError* a0, GQuark a1, gint a2) {
    static const auto call = TV_BIND(g_error_matches);
    return call(a0, a1, a2);
}

gchar*(g_filename_from_uri)(const gchar* a0, gchar** a1, GError** a2) {
    static const auto call = TV_BIND(g_filename_from_uri);
    return call(a0, a1, a2);
}

gchar*(g_filename_to_uri)(const gchar* a0, const gchar* a1, GError** a2) {
    static const auto call = TV_BIND(g_filename_to_uri);
    return call(a0, a1, a2);
}

void(g_free)(gpointer a0) {
    static const auto call = TV_BIND(g_free);
    call(a0);
}

const gchar*(g_get_host_name)() {
    static const auto call = TV_BIND(g_get_host_name);
    return call();
}

void(g_list_free_full)(GList* a0, GDestroyNotify a1) {
    static const auto call = TV_BIND(g_list_free_full);
    call(a0, a1);
}

GMainContext*(g_main_context_new)() {
    static const auto call = TV_BIND(g_main_context_new);
    return call();
}

void(g_main_context_pop_thread_default)(GMainContext* a0) {
    static const auto call = TV_BIND(g_main_context_pop_thread_default);
    call(a0);
}

void(g_main_context_push_thread_default)(GMainContext* a0) {
    static const auto call = TV_BIND(g_main_context_push_thread_default);
    call(a0);
}

void(g_main_context_unref)(GMainContext* a0) {
    static const auto call = TV_BIND(g_main_context_unref);
    call(a0);
}

GMainLoop*(g_main_loop_new)(GMainContext* a0, gboolean a1) {
    static const auto call = TV_BIND(g_main_loop_new);
    return call(a0, a1);
}

void(g_main_loop_quit)(GMainLoop* a0) {
    static const auto call = TV_BIND(g_main_loop_quit);
    call(a0);
}

void(g_main_loop_run)(GMainLoop* a0) {
    static const auto call = TV_BIND(g_main_loop_run);
    call(a0);
}

void(g_main_loop_unref)(GMainLoop* a0) {
    static const auto call = TV_BIND(g_main_loop_unref);
    call(a0);
}
