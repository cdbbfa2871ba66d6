// The runtime's side of the screen services of the third bundle: pictures of the displays and of the
// windows of any program, and the queries about the windows on screen. Each entry calls its slot of
// `cocoaprocs` and hands back what the bundle answered, texts in the system text encoding with returns
// as line ends.
//
// Captures answer 124 when the bundle's function is not bound, or when there is no screen to take
// (no X display: Wayland without Xwayland, or none); 2 without an image out; else 0. The image out
// (a picture as LoomworkTypes.h describes it, which the caller releases) stays none when nothing was
// taken. Window indexes are counted from 0 here; queries answer a new handle (none when nothing
// matches or the bundle is not bound; the two lists an empty handle when there are no windows) or a
// number (0 then). Main thread only.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/foundation/LoomworkTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

int16_t captureDisplay(int16_t display, CaptureImageRef* out);
// The rectangle (top, left, bottom, right) in the display's pixels.
int16_t captureDisplayRect(int16_t display, const Rect* rect, CaptureImageRef* out);
int16_t captureAllDisplays(CaptureImageRef* out);
int16_t captureAllWindows(uint32_t options, CaptureImageRef* out);
int16_t captureAllWindowsOfApp(CFStringRef app, uint32_t options, CaptureImageRef* out);
int16_t captureWindowByAppAndIndex(CFStringRef app, int16_t index, uint32_t options, CaptureImageRef* out);
int16_t captureWindowByAppAndName(CFStringRef app, CFStringRef title, uint32_t options, CaptureImageRef* out);
int16_t captureWindowByID(uint32_t id, uint32_t options, CaptureImageRef* out);
// The ids are raw 32-bit values in an array without callbacks.
int16_t captureWindowsByID(CFArrayRef ids, uint32_t options, CaptureImageRef* out);

Handle listAllWindows();
Handle listAppWindows(CFStringRef app);
Handle getWindowInfoByIndex(CFStringRef app, int16_t index);
Handle getWindowInfoByName(CFStringRef app, CFStringRef title);
uint32_t getWindowIDByIndex(CFStringRef app, int16_t index);
uint32_t getWindowIDByName(CFStringRef app, CFStringRef title);
int32_t getWindowIndexByIndex(CFStringRef app, int16_t index);  // from 1; 0 for no such window
int32_t getWindowIndexByName(CFStringRef app, CFStringRef title);
Handle getWindowNameByIndex(CFStringRef app, int16_t index);
Handle getWindowNameByName(CFStringRef app, CFStringRef title);
Handle getWindowRectByIndex(CFStringRef app, int16_t index);  // "left,top,right,bottom"
Handle getWindowRectByName(CFStringRef app, CFStringRef title);

// The picture's size and pixels (0xAARRGGBB, rows from the top); false for none.
bool captureimagepixels(CaptureImageRef image, int32_t* width, int32_t* height, const uint32_t** pixels);
