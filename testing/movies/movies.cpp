// Test movies (see movies.h), made with a GStreamer pipeline run to its end.
#include "testing/movies/movies.h"

#include <gst/gst.h>

#include <cstdio>

bool maketestmovie(const std::string& path, int32_t frames, uint32_t rgb, int32_t width, int32_t height,
                   bool sound) {
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        if (error) g_error_free(error);
        return false;
    }
    // With no sound this stays empty and adds nothing to the pipeline. Otherwise one buffer of
    // 1470 samples at 44100 a second lasts 1/30 second, one video frame: 60 frames give 88200
    // samples, 2 seconds.
    char audio[256] = "";
    if (sound)
        std::snprintf(
            audio, sizeof audio,
            " audiotestsrc num-buffers=%d samplesperbuffer=1470 ! audio/x-raw,rate=44100,channels=1 "
            "! audioconvert ! audio/x-raw,format=S16LE ! mux.",
            int(frames));
    char text[1024];
    std::snprintf(text, sizeof text,
                  "videotestsrc pattern=solid-color foreground-color=%u num-buffers=%d "
                  "! video/x-raw,format=RGB,width=%d,height=%d,framerate=30/1 ! pngenc ! qtmux name=mux "
                  "! filesink location=\"%s\"%s",
                  0xFF000000u | rgb, int(frames), int(width), int(height), path.c_str(), audio);
    // The parser can report an error and still return a pipeline, so the error is freed on its own
    // and only a null pipeline counts as failure.
    GstElement* pipeline = gst_parse_launch(text, &error);
    if (error) g_error_free(error);
    if (!pipeline) return false;
    GstBus* bus = gst_element_get_bus(pipeline);
    bool ok = gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    if (ok) {
        // The muxer finishes the file at end of stream, so success means that message arrived.
        // After 30 seconds without one, m is null.
        GstMessage* m = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND,
                                                   GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        ok = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
        if (m) gst_mini_object_unref(GST_MINI_OBJECT_CAST(m));
    }
    // An element must be back in the null state before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    return ok;
}
