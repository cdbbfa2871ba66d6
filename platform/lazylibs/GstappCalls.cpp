// The functions of libgstapp-1.0.so.0 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <gst/app/gstappsrc.h>
#include <gst/app/gstappsink.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libgstapp-1.0.so.0");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

gboolean(gst_app_sink_is_eos)(GstAppSink* a0) {
    static const auto call = TV_BIND(gst_app_sink_is_eos);
    return call(a0);
}

GstSample*(gst_app_sink_try_pull_preroll)(GstAppSink* a0, GstClockTime a1) {
    static const auto call = TV_BIND(gst_app_sink_try_pull_preroll);
    return call(a0, a1);
}

GstSample*(gst_app_sink_try_pull_sample)(GstAppSink* a0, GstClockTime a1) {
    static const auto call = TV_BIND(gst_app_sink_try_pull_sample);
    return call(a0, a1);
}

GstFlowReturn(gst_app_src_end_of_stream)(GstAppSrc* a0) {
    static const auto call = TV_BIND(gst_app_src_end_of_stream);
    return call(a0);
}

GstFlowReturn(gst_app_src_push_buffer)(GstAppSrc* a0, GstBuffer* a1) {
    static const auto call = TV_BIND(gst_app_src_push_buffer);
    return call(a0, a1);
}
