// The capture layer's state: one record, `platcapture`, valid when default-constructed.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

struct PlatCaptureState {
    Display* display = nullptr;  // the X display, opened on first use
    bool tried = false;          // the opening was tried (and failed when `display` is null)
    int lasterror = 0;           // the X error code the last call met, 0 for none
    uint32_t requests = 0;       // the portal requests made, for each request's own token
};
extern constinit PlatCaptureState platcapture;
