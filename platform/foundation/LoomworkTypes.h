// Types that cross the bridge between the runtime and Loomwork-10.4 (the callback record and the
// result setter), and the editor's callback record for its own first bundle. Both sides include this header;
// the bundle's functions themselves are looked up by name and called through the runtime's tables.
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

// The editor's callback record, copied in by the editor's first bundle's InitCarbonCallbacks: shorter
// than the runtime's, the version (1, not read) and the exception reporter. The editor calls that
// function through a pointer of this very type, which the bundle's definition takes.
struct PellamyCallbacks {
    int32_t version;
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

// ---- the open and save panels (the third bundle's, shown by the host) ----
// The bundle cannot show a dialog itself: the host's dialogs (the desktop's file choosers, or the
// terminal) keep their state in the host's own toolkit. So the host hands the bundle, when it binds it,
// a table of the routines that show its choosers (InitPanelCallbacks), and the bundle's panels turn
// their arguments into one request for them. Texts are NUL-ended UTF-8, nullptr for none.
struct PanelRequest {
    const char* message;    // shown with the browser
    const char* title;      // the window's title
    const char* prompt;     // the default button's title
    const char* directory;  // the folder the panel opens in (a POSIX path)
    const char* name;       // the save panel: the file name proposed
    // The allowed types, joined and sorted: "'TEXT'" (a file type in quotes), a content type
    // ("public.text") or a name extension ("txt"); none: every file.
    const char* const* types;
    int32_t typecount;
    uint8_t multiple;  // several items may be chosen
    uint8_t folders;   // folders can be chosen
    uint8_t files;     // files can be chosen
    uint8_t packages;  // packages are shown as folders
    // The extension check box: in, its state when the panel opens (0 shown, 1 hidden, -1 the panel's
    // own); out after a confirmed choice, its state then (0 or 1).
    int16_t extensionhidden;
    // Whether the item at the path may be chosen (non-zero yes); nullptr: every item of the kinds above.
    uint8_t (*enable)(void* context, const char* path);
    void* enablecontext;
};
// Takes one chosen path, in the panel's order.
using PanelTake = void (*)(void* context, const char* path);
// What the host's routines answer: the user confirmed (the paths were handed to `take`), or cancelled.
inline constexpr int16_t kPanelChosen = 0, kPanelCancelled = 1;
struct PanelCallbacks {
    int32_t version;  // kPanelCallbacksVersion
    int16_t (*openpanel)(PanelRequest* request, PanelTake take, void* context);
    int16_t (*savepanel)(PanelRequest* request, PanelTake take, void* context);
};
inline constexpr int32_t kPanelCallbacksVersion = 1;
