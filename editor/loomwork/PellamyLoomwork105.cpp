// PellamyLoomwork-10.5, the editor's second bridge bundle ("10.5.bundle" of the editor's Frameworks
// folder): the call stack for the editor's crash log (callstack) and in the system log (logstack).
// It has no frame and no exception guards. The handle callstack answers is the editor's own: the
// bundle calls the memory of the program that loads it.
#include "platform/memory/Memory.h"
#include "platform/process/SystemLog.h"

#include <execinfo.h>

#include <cstdlib>
#include <cstring>

#define PLW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kLogFrames = 128, kStackFrames = 256;
constexpr Size kStackReserve = 4096;

}  // namespace

// Up to 128 frames of the calling thread, frame 0 (this function) included, one log line each.
PLW_EXPORT void logstack() {
    void* frames[kLogFrames];
    const int n = backtrace(frames, kLogFrames);
    char** lines = backtrace_symbols(frames, n);
    if (!lines) return;
    for (int i = 0; i < n; i++) WriteSystemLog(kSystemLogNotice, lines[i]);
    std::free(lines);
}

// A new handle (4096 bytes reserved, size 0) with the caller's frames from frame 1 on, each whole
// symbol line followed by a return; empty when there are no frames. The caller disposes of it. The
// handle crosses the C boundary as its 32-bit id.
PLW_EXPORT uint32_t callstack() {
    Handle text = NewHandleReserved(0, kStackReserve, false);
    if (!HandleIsLive(text)) return text.id;
    void* frames[kStackFrames];
    const int n = backtrace(frames, kStackFrames);
    char** lines = n > 0 ? backtrace_symbols(frames, n) : nullptr;
    if (!lines) return text.id;
    for (int i = 1; i < n; i++) {
        const Size at = GetHandleSize(text), length = Size(std::strlen(lines[i]));
        SetHandleSize(text, at + length + 1);
        if (GetHandleSize(text) != at + length + 1) break;
        std::memcpy(HandlePtr(text) + at, lines[i], size_t(length));
        HandlePtr(text)[at + length] = '\r';
    }
    std::free(lines);
    return text.id;
}
