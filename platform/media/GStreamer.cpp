// GStreamer's start and the pipelines of text descriptions (see GStreamer.h).
#include "platform/media/GStreamer.h"

bool StartGStreamer() {
    GError* error = nullptr;
    if (gst_init_check(nullptr, nullptr, &error)) return true;
    if (error) g_error_free(error);
    return false;
}

GstElement* LaunchGStreamerPipeline(const char* description) {
    if (!StartGStreamer()) return nullptr;
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description, &error);
    if (error) g_error_free(error);
    return pipeline;
}
