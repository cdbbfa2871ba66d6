// The functions of libgstreamer-1.0.so.0 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <gst/gst.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Forwards GStreamer core calls to the library on the same pattern of cached handle and cached
// symbol. gst_init_check has to succeed before elements or pipelines are made. A pipeline then
// comes from gst_parse_launch or from single elements, is driven by gst_element_set_state, and
// reports errors and end of stream as messages on its bus. Decoded data is reached from a sample
// through its buffer and a mapping of that buffer.
void* library() {
    static void* const lib = requiredlibrary("libgstreamer-1.0.so.0");
    return lib;
}

}  // namespace

// Finds library() in this file's unnamed namespace, so the same macro text used for another
// library looks here in libgstreamer alone.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

GstElement*(gst_bin_get_by_name)(GstBin* a0, const gchar* a1) {
    static const auto call = TV_BIND(gst_bin_get_by_name);
    return call(a0, a1);
}

// Returns the bytes really copied, which can be fewer than a3: filling 20 bytes at offset 90 of a
// 100-byte buffer gives 10.
gsize(gst_buffer_fill)(GstBuffer* a0, gsize a1, gconstpointer a2, gsize a3) {
    static const auto call = TV_BIND(gst_buffer_fill);
    return call(a0, a1, a2, a3);
}

// After a true result the data pointer in a1 holds until gst_buffer_unmap is called with the same
// GstMapInfo. After a false one there is nothing to unmap.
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

GstMessage*(gst_bus_pop_filtered)(GstBus* a0, GstMessageType a1) {
    static const auto call = TV_BIND(gst_bus_pop_filtered);
    return call(a0, a1);
}

GstMessage*(gst_bus_timed_pop_filtered)(GstBus* a0, GstClockTime a1, GstMessageType a2) {
    static const auto call = TV_BIND(gst_bus_timed_pop_filtered);
    return call(a0, a1, a2);
}

GstStructure*(gst_caps_get_structure)(const GstCaps* a0, guint a1) {
    static const auto call = TV_BIND(gst_caps_get_structure);
    return call(a0, a1);
}

GstElement*(gst_element_factory_make)(const gchar* a0, const gchar* a1) {
    static const auto call = TV_BIND(gst_element_factory_make);
    return call(a0, a1);
}

GstBus*(gst_element_get_bus)(GstElement* a0) {
    static const auto call = TV_BIND(gst_element_get_bus);
    return call(a0);
}

// State changes can finish asynchronously, so this waits up to a3 nanoseconds for one to settle; a
// result of GST_STATE_CHANGE_ASYNC means that the time ran out first.
GstStateChangeReturn(gst_element_get_state)(GstElement* a0, GstState* a1, GstState* a2, GstClockTime a3) {
    static const auto call = TV_BIND(gst_element_get_state);
    return call(a0, a1, a2, a3);
}

gboolean(gst_element_query_duration)(GstElement* a0, GstFormat a1, gint64* a2) {
    static const auto call = TV_BIND(gst_element_query_duration);
    return call(a0, a1, a2);
}

gboolean(gst_element_query_position)(GstElement* a0, GstFormat a1, gint64* a2) {
    static const auto call = TV_BIND(gst_element_query_position);
    return call(a0, a1, a2);
}

gboolean(gst_element_seek)(GstElement* a0, gdouble a1, GstFormat a2, GstSeekFlags a3, GstSeekType a4,
                           gint64 a5, GstSeekType a6, gint64 a7) {
    static const auto call = TV_BIND(gst_element_seek);
    return call(a0, a1, a2, a3, a4, a5, a6, a7);
}

GstStateChangeReturn(gst_element_set_state)(GstElement* a0, GstState a1) {
    static const auto call = TV_BIND(gst_element_set_state);
    return call(a0, a1);
}

gchar*(gst_filename_to_uri)(const gchar* a0, GError** a1) {
    static const auto call = TV_BIND(gst_filename_to_uri);
    return call(a0, a1);
}

gboolean(gst_init_check)(int* a0, char*** a1, GError** a2) {
    static const auto call = TV_BIND(gst_init_check);
    return call(a0, a1, a2);
}

// The headers' inline unref helpers for buffers, samples, messages and caps end in this call,
// whereas elements and buses are GObjects and go through gst_object_unref.
void(gst_mini_object_unref)(GstMiniObject* a0) {
    static const auto call = TV_BIND(gst_mini_object_unref);
    call(a0);
}

void(gst_object_unref)(gpointer a0) {
    static const auto call = TV_BIND(gst_object_unref);
    call(a0);
}

GstElement*(gst_parse_bin_from_description)(const gchar* a0, gboolean a1, GError** a2) {
    static const auto call = TV_BIND(gst_parse_bin_from_description);
    return call(a0, a1, a2);
}

GstElement*(gst_parse_launch)(const gchar* a0, GError** a1) {
    static const auto call = TV_BIND(gst_parse_launch);
    return call(a0, a1);
}

// The buffer is borrowed from the sample, so the sample must outlive its use, including any
// mapping.
GstBuffer*(gst_sample_get_buffer)(GstSample* a0) {
    static const auto call = TV_BIND(gst_sample_get_buffer);
    return call(a0);
}

GstCaps*(gst_sample_get_caps)(GstSample* a0) {
    static const auto call = TV_BIND(gst_sample_get_caps);
    return call(a0);
}

gboolean(gst_structure_get_int)(const GstStructure* a0, const gchar* a1, gint* a2) {
    static const auto call = TV_BIND(gst_structure_get_int);
    return call(a0, a1, a2);
}

void(gst_version)(guint* a0, guint* a1, guint* a2, guint* a3) {
    static const auto call = TV_BIND(gst_version);
    call(a0, a1, a2, a3);
}
