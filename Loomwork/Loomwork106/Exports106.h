// The functions Loomwork-10.6 exports by their unmangled names, for the bundle's own sources and its
// tests; the runtime looks them up by name.
#pragma once
#include "Loomwork/LoomworkLater.h"
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"
#include "platform/foundation/LoomworkTypes.h"
#include "platform/memory/MacTypes.h"
#include "platform/quartz/Quartz.h"

#include <cstdint>

extern "C" {
// Guesses for the word at (location, length) of the text, in the language ("" the current one); a new
// array, or nullptr when there are none.
LW_LATER_EXPORT CFArrayRef GuessesForWordWithOptions(int32_t location, int32_t length, CFStringRef text,
                                                     CFStringRef language, int32_t tag);
// The checker has no automatic language identification here: false, and setting it does nothing.
LW_LATER_EXPORT uint8_t GetAutoIdentify();
LW_LATER_EXPORT void SetAutoIdentify(int32_t flag);
// The user's languages that have a dictionary, most preferred first (a new array), or nullptr.
LW_LATER_EXPORT CFArrayRef PreferredLanguages();

// The find pasteboard: setting answers whether the text was taken; getting answers whether there is a
// text, and then only writes *out, with a copy the caller releases.
LW_LATER_EXPORT uint8_t setGlobalFindString(CFStringRef text);
LW_LATER_EXPORT uint8_t getGlobalFindString(CFStringRef* out);
// Whether the context may smooth text, and quantize or place glyphs between pixels (any non-zero low
// byte allows).
LW_LATER_EXPORT void cgContextSetAllowsFontSmoothing(CGContextRef context, uint8_t allows);
LW_LATER_EXPORT void cgContextSetAllowsFontSubpixelQuantization(CGContextRef context, uint8_t allows);
LW_LATER_EXPORT void cgContextSetAllowsFontSubpixelPositioning(CGContextRef context, uint8_t allows);

// ---- pictures of the screen and the windows on it ----
// Each capture stores a new picture through `out` (never null; left as it was when nothing matches)
// and answers 0, or kCaptureNoScreen without an X display. Displays are counted from 0 (the index held
// to 0..15); windows of a program are counted front to back from 0. `options` is the window-image
// options: kCaptureIgnoreFraming leaves the frames out.
LW_LATER_EXPORT int32_t captureDisplay(int16_t index, CaptureImageRef* out);
// The rectangle (top, left, bottom, right) in the display's pixels.
LW_LATER_EXPORT int32_t captureDisplayRect(int16_t index, const Rect* rect, CaptureImageRef* out);
// The program's front window (the index is not looked at).
LW_LATER_EXPORT int32_t captureWindowByAppAndIndex(CFStringRef app, int16_t index, uint32_t options,
                                                   CaptureImageRef* out);
// The program's first window of that title.
LW_LATER_EXPORT int32_t captureWindowByAppAndName(CFStringRef app, CFStringRef title, uint32_t options,
                                                  CaptureImageRef* out);
LW_LATER_EXPORT int32_t captureWindowByID(uint32_t id, uint32_t options, CaptureImageRef* out);
// The windows of the array (raw 32-bit ids, not objects) together, in one picture of their bounds.
LW_LATER_EXPORT int32_t captureWindowsByID(CFArrayRef ids, uint32_t options, CaptureImageRef* out);
LW_LATER_EXPORT int32_t captureAllWindows(uint32_t options, CaptureImageRef* out);
LW_LATER_EXPORT int32_t captureAllDisplays(CaptureImageRef* out);
LW_LATER_EXPORT int32_t captureAllWindowsOfApp(CFStringRef app, uint32_t options, CaptureImageRef* out);
// The picture written to the file at the POSIX path as a TIFF (LZW), a JPEG (best quality) or a PNG;
// nothing is written for no picture or a path that cannot be made.
LW_LATER_EXPORT void cgiSaveAsTIFFFile(CaptureImageRef image, CFStringRef path);
LW_LATER_EXPORT void cgiSaveAsJPEGFile(CaptureImageRef image, CFStringRef path);
LW_LATER_EXPORT void cgiSaveAsPNGFile(CaptureImageRef image, CFStringRef path);

// The window queries. A window line is "position\tprogram\ttitle\tid\tleft,top,right,bottom\r" (an
// untitled window or program "<Untitled>"); texts are new strings the caller releases, nullptr when
// there is no such window. Windows are matched by their program's name and their title exactly.
LW_LATER_EXPORT CFStringRef listAllWindows();  // every window, the last line without its return
LW_LATER_EXPORT CFStringRef listAppWindows(CFStringRef app);
LW_LATER_EXPORT CFStringRef getWindowInfoByIndex(CFStringRef app, int32_t index);
LW_LATER_EXPORT CFStringRef getWindowInfoByName(CFStringRef app, CFStringRef title);
LW_LATER_EXPORT uint32_t getWindowIDByIndex(CFStringRef app, int32_t index);  // 0 for none
LW_LATER_EXPORT uint32_t getWindowIDByName(CFStringRef app, CFStringRef title);
// The window's position among the program's windows, from 1; 0 for none.
LW_LATER_EXPORT int32_t getWindowIndexByIndex(CFStringRef app, int32_t index);
LW_LATER_EXPORT int32_t getWindowIndexByName(CFStringRef app, CFStringRef title);
LW_LATER_EXPORT CFStringRef getWindowNameByIndex(CFStringRef app, int32_t index);
LW_LATER_EXPORT CFStringRef getWindowNameByName(CFStringRef app, CFStringRef title);
// "left,top,right,bottom".
LW_LATER_EXPORT CFStringRef getWindowRectByIndex(CFStringRef app, int32_t index);
LW_LATER_EXPORT CFStringRef getWindowRectByName(CFStringRef app, CFStringRef title);

// ---- the open and save panels ----
// Takes the host's chooser routines (copied; a table of another version is not taken).
LW_LATER_EXPORT void InitPanelCallbacks(const PanelCallbacks* callbacks);
// The open panel: message, title and default button's title (each may be nullptr), the allowed file
// types ("'TEXT'" or content types) and name extensions (arrays of strings, or nullptr), the folder it
// opens in (a POSIX path), the flags multiple selection, folders, files and packages as folders, the
// extension flag (in 0 the panel's own, v the low byte of v - 1 hides; out after a confirmed choice 1
// hidden, 0 shown), a place that is not used, and where the array of chosen POSIX paths goes (the
// caller releases it). Neither folders nor files (all 16 bits) asks for a volume: the root or a mounted
// volume. 0 when the user confirmed; 1 when cancelled (*out nullptr, the flag as it was) or for no out.
LW_LATER_EXPORT int32_t openpanel(CFStringRef message, CFStringRef title, CFStringRef prompt,
                                  CFArrayRef types, CFArrayRef extensions, CFStringRef directory,
                                  int16_t multiple, int16_t folders, int16_t files, int16_t packages,
                                  int16_t* extensionflag, const Point* where, CFArrayRef* out);
// The save panel: message, title, default button's title, the proposed name and the folder (each may
// be nullptr), packages as folders, the extension flag as above, a pointer that is not used, and where
// the chosen POSIX path goes (the caller releases it). 0 confirmed, 1 cancelled or no out.
LW_LATER_EXPORT int32_t savepanel(CFStringRef message, CFStringRef title, CFStringRef prompt,
                                  CFStringRef name, CFStringRef directory, int16_t packages,
                                  int16_t* extensionflag, const void* unused, CFStringRef* out);
}
