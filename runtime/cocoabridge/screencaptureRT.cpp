// The screen services through the bundle (see screencaptureRT.h).
#include "runtime/cocoabridge/screencaptureRT.h"

#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/cocoabridge/docconvertRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"

#include <cstring>
#include <string>

namespace {

constexpr CocoaProcs kUnbound{};
const CocoaProcs& procs() {
    return cocoaprocs() ? *cocoaprocs() : kUnbound;
}

// A capture's answer: 124 (kErrNotSupported) for a missing function or no screen, 2 without an out.
template <class F, class... A> int16_t capture(F function, CaptureImageRef* out, A... args) {
    if (!function) return kErrNotSupported;
    if (!out) return kErrBadParameter;
    *out = nullptr;
    const int32_t err = function(args..., out);
    return err == kCaptureNoScreen ? int16_t(kErrNotSupported) : int16_t(err);
}

// The bundle's text (taken over) in the system text encoding, CR LF and LF made CR, in a new handle.
Handle systemtext(CFStringRef s) {
    if (!s) return nilhandle;
    const std::string text = systemtextbytes(s);
    Handle h = nilhandle;
    if (PtrToHand(text.data(), &h, Size(text.size())) != noErr) return nilhandle;
    return h;
}

template <class F, class... A> Handle text(F function, A... args) {
    return function ? systemtext(function(args...)) : nilhandle;
}

template <class R, class F, class... A> R number(F function, A... args) {
    return function ? R(function(args...)) : R(0);
}

}  // namespace

int16_t captureDisplay(int16_t display, CaptureImageRef* out) {
    return capture(procs().captureDisplay, out, display);
}

int16_t captureDisplayRect(int16_t display, const Rect* rect, CaptureImageRef* out) {
    return capture(procs().captureDisplayRect, out, display, rect);
}

int16_t captureAllDisplays(CaptureImageRef* out) {
    return capture(procs().captureAllDisplays, out);
}

int16_t captureAllWindows(uint32_t options, CaptureImageRef* out) {
    return capture(procs().captureAllWindows, out, options);
}

int16_t captureAllWindowsOfApp(CFStringRef app, uint32_t options, CaptureImageRef* out) {
    return capture(procs().captureAllWindowsOfApp, out, app, options);
}

int16_t captureWindowByAppAndIndex(CFStringRef app, int16_t index, uint32_t options, CaptureImageRef* out) {
    return capture(procs().captureWindowByAppAndIndex, out, app, index, options);
}

int16_t captureWindowByAppAndName(CFStringRef app, CFStringRef title, uint32_t options,
                                  CaptureImageRef* out) {
    return capture(procs().captureWindowByAppAndName, out, app, title, options);
}

int16_t captureWindowByID(uint32_t id, uint32_t options, CaptureImageRef* out) {
    return capture(procs().captureWindowByID, out, id, options);
}

int16_t captureWindowsByID(CFArrayRef ids, uint32_t options, CaptureImageRef* out) {
    return capture(procs().captureWindowsByID, out, ids, options);
}

Handle listAllWindows() {
    return text(procs().listAllWindows);
}

Handle listAppWindows(CFStringRef app) {
    return text(procs().listAppWindows, app);
}

Handle getWindowInfoByIndex(CFStringRef app, int16_t index) {
    return text(procs().getWindowInfoByIndex, app, int32_t(index));
}

Handle getWindowInfoByName(CFStringRef app, CFStringRef title) {
    return text(procs().getWindowInfoByName, app, title);
}

uint32_t getWindowIDByIndex(CFStringRef app, int16_t index) {
    return number<uint32_t>(procs().getWindowIDByIndex, app, int32_t(index));
}

uint32_t getWindowIDByName(CFStringRef app, CFStringRef title) {
    return number<uint32_t>(procs().getWindowIDByName, app, title);
}

int32_t getWindowIndexByIndex(CFStringRef app, int16_t index) {
    return number<int32_t>(procs().getWindowIndexByIndex, app, int32_t(index));
}

int32_t getWindowIndexByName(CFStringRef app, CFStringRef title) {
    return number<int32_t>(procs().getWindowIndexByName, app, title);
}

Handle getWindowNameByIndex(CFStringRef app, int16_t index) {
    return text(procs().getWindowNameByIndex, app, int32_t(index));
}

Handle getWindowNameByName(CFStringRef app, CFStringRef title) {
    return text(procs().getWindowNameByName, app, title);
}

Handle getWindowRectByIndex(CFStringRef app, int16_t index) {
    return text(procs().getWindowRectByIndex, app, int32_t(index));
}

Handle getWindowRectByName(CFStringRef app, CFStringRef title) {
    return text(procs().getWindowRectByName, app, title);
}

bool captureimagepixels(CaptureImageRef image, int32_t* width, int32_t* height, const uint32_t** pixels) {
    CaptureImageHeader header{};
    if (!image || CFDataGetLength(image) < CFIndex(sizeof header)) return false;
    std::memcpy(&header, CFDataGetBytePtr(image), sizeof header);
    if (header.width <= 0 || header.height <= 0 ||
        CFDataGetLength(image) - CFIndex(sizeof header) < CFIndex(header.width) * header.height * 4)
        return false;
    *width = header.width;
    *height = header.height;
    // CFData's bytes are allocated for any object, so the pixels after the 8-byte header are aligned.
    *pixels = reinterpret_cast<const uint32_t*>(CFDataGetBytePtr(image) + sizeof header);
    return true;
}
