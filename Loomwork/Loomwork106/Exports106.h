// The functions Loomwork-10.6 exports by their unmangled names, for the bundle's own sources and its
// tests; the runtime looks them up by name.
#pragma once
#include "Loomwork/LoomworkLater.h"
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"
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

// The image of the pixels (x8r8g8b8 in the processor's order, rows `rowBytes` apart) written to the file
// at the POSIX path, replacing one that is there: TIFF with LZW rows, JPEG at the best quality, PNG
// with the defaults. Nothing tells whether the file was written; a path it cannot be written at is
// left as it was.
LW_LATER_EXPORT void cgiSaveAsTIFFFile(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                                       CFStringRef path);
LW_LATER_EXPORT void cgiSaveAsJPEGFile(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                                       CFStringRef path);
LW_LATER_EXPORT void cgiSaveAsPNGFile(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                                      CFStringRef path);

// The find pasteboard: setting answers whether the text was taken; getting answers whether there is a
// text, and then only writes *out, with a copy the caller releases.
LW_LATER_EXPORT uint8_t setGlobalFindString(CFStringRef text);
LW_LATER_EXPORT uint8_t getGlobalFindString(CFStringRef* out);
// Whether the context may smooth text, and quantize or place glyphs between pixels (any non-zero low
// byte allows).
LW_LATER_EXPORT void cgContextSetAllowsFontSmoothing(CGContextRef context, uint8_t allows);
LW_LATER_EXPORT void cgContextSetAllowsFontSubpixelQuantization(CGContextRef context, uint8_t allows);
LW_LATER_EXPORT void cgContextSetAllowsFontSubpixelPositioning(CGContextRef context, uint8_t allows);
}
