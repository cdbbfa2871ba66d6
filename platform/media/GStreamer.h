// GStreamer for the sound and movie calls: started on their first use, and pipelines made from their
// text descriptions.
#pragma once
#include <gst/gst.h>

// Starts GStreamer (once; a start that failed is tried again): false when it cannot start.
bool StartGStreamer();

// The pipeline the description makes, with GStreamer started; null when GStreamer cannot start or no
// pipeline is made. An error that still made a pipeline is passed over.
GstElement* LaunchGStreamerPipeline(const char* description);
