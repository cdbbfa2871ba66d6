// The functions of libgstreamer-1.0.so.0 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <gst/gst.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libgstreamer-1.0.so.0");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

GstElement*(gst_bin_get_by_name)(GstBin* a0, const gchar* a1) {
    static const auto call = TV_BIND(gst_bin_get_by_name);
    return call(a0, a1);
}

gsize(gst_buffer_fill)(GstBuffer* a0, gsize a1, gconstpointer a2, gsize a3) {
    static const auto call = TV_BIND(gst_buffer_fill);
    return call(a0, a1, a2, a3);
}

gboolean(gst_buffer_map)(GstBuffer* a0, GstMapInfo* a1, GstMapFlags a2) {
    static const auto call = TV_BIND(gst_buffer_map);
    return call(a0, a1, a2);
}

GstBuffer*(gst_buffer_new_allocate)(GstAllocator* a0, gsize a1, GstAllocationParams* a2) {
    static const auto call = TV_BIND(gst_buffer_new_allocate);
    return call(a0, a1, a2);
}

void(gst_buffer_unmap)(GstBuffer* a0, GstMapInfo* a1) {
    static const auto call = TV_BIND(gst_buffer_unmap);
    call(a0, a1);
}

GstStateChangeReturn(gst_element_set_state)(GstElement* a0, GstState a1) {
    static const auto call = TV_BIND(gst_element_set_state);
    return call(a0, a1);
}

gboolean(gst_init_check)(int* a0, char*** a1, GError** a2) {
    static const auto call = TV_BIND(gst_init_check);
    return call(a0, a1, a2);
}

void(gst_mini_object_unref)(GstMiniObject* a0) {
    static const auto call = TV_BIND(gst_mini_object_unref);
    call(a0);
}

void(gst_object_unref)(gpointer a0) {
    static const auto call = TV_BIND(gst_object_unref);
    call(a0);
}

GstElement*(gst_parse_launch)(const gchar* a0, GError** a1) {
    static const auto call = TV_BIND(gst_parse_launch);
    return call(a0, a1);
}

GstBuffer*(gst_sample_get_buffer)(GstSample* a0) {
    static const auto call = TV_BIND(gst_sample_get_buffer);
    return call(a0);
}
