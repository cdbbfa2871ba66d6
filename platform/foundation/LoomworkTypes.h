// Types that cross the bridge between the runtime and Loomwork-10.4: the callback record and the
// result setter. Both sides include this header; the bundle's functions themselves are looked up by
// name and called through the runtime's tables.
#pragma once
#include "platform/foundation/CFCore.h"

#include <cstdint>

// The host's callbacks, copied in by InitCarbonCallbacks. The version is a 32-bit word as before; the
// three procedures are pointer-sized, as addresses are on this system.
struct CarbonCallbacks {
    int32_t version;                  // 1
    int (*twoByteScriptProc)();       // non-zero while the host's text is in a two-byte script
    int (*allowUnixCallbacksProc)();  // low byte non-zero: a running unix task may serve host events
    // (exception, name, reason, source file, function, line); the texts NUL-ended MacRoman or nullptr.
    void (*exceptionReporterProc)(const void* exception, const char* name, const char* reason,
                                  const char* file, const char* function, int line);
};

// The host's result setter: takes the text that becomes the host's result; its answer is ignored.
using ResultSetter = int (*)(CFStringRef text);

// ---- pictures of the screen (the third bundle's capture exports) ----
// A captured picture as it crosses the bridge: a CFData (the caller releases it) holding a
// CaptureImageHeader, then width × height pixels 0xAARRGGBB in the processor's order, rows from the
// top; opaque where something was taken.
struct CaptureImageHeader {
    int32_t width;
    int32_t height;
};
struct __CFData;
using CaptureImageRef = const __CFData*;
// The bit of the window-image options that leaves the window manager's frame out.
inline constexpr uint32_t kCaptureIgnoreFraming = 1;
// A capture export's answer when there is no screen it can look at (no X display): the display list
// cannot be had.
inline constexpr int32_t kCaptureNoScreen = 1004;

// ---- background tasks (the first bundle) ----
// task_standard_out's answer for a task that still runs, and the task listing's status of one.
inline constexpr uint8_t kTaskStillRunning = 2;
inline constexpr int32_t kTaskRunningStatus = 9999;
