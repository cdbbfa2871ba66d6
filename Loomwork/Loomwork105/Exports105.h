// The functions Loomwork-10.5 exports by their unmangled names, for the bundle's own sources and its
// tests; the runtime looks them up by name.
#pragma once
#include "Loomwork/LoomworkLater.h"
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"
#include "platform/foundation/LoomworkTypes.h"
#include "platform/print/PrintSession.h"

#include <cstdint>

extern "C" {
// The first grammar problem at or after `start`: this system has no grammar checker, so the answer is
// always none found ({0, 0}, *details null).
LW_LATER_EXPORT CFRange CheckGrammarOfStringWithOptions(CFStringRef text, int32_t start, CFStringRef language,
                                                        int32_t wrap, int32_t tag, CFArrayRef* details);
LW_LATER_EXPORT void LearnWord(CFStringRef word);
LW_LATER_EXPORT void UnLearnWord(CFStringRef word);
LW_LATER_EXPORT uint8_t HasLearnedWord(CFStringRef word);
// The languages that have a dictionary (a new array), or nullptr when there are none.
LW_LATER_EXPORT CFArrayRef AvailableLanguages();
// The user's languages, most preferred first (a new array).
LW_LATER_EXPORT CFArrayRef nslocaleCopyPreferredLanguages();
// Whether the font family of that number suits field text (false for "YuMincho" and for a family no
// font of which can be had), and whether it suits script text (its regular face exists, its name does
// not begin "YuMincho", it has "A" and "a", it is neither italic, bold, condensed, expanded nor
// vertical, and it supports English).
LW_LATER_EXPORT uint8_t ctQualifyFieldFont(int16_t family);
LW_LATER_EXPORT uint8_t ctQualifyScriptFont(int16_t family);
// The text encoding of the family's letters (0 Roman, 1 Japanese, 2 and 25 Chinese, 3 Korean, 6 Greek,
// 7 Cyrillic); 0 when no font of it can be had. No host binds it.
LW_LATER_EXPORT int32_t ctGetFontEncoding(int16_t family);
// The call stack of the calling thread (LWCallStackText gives its forms), in new memory from malloc
// that the caller frees, its length in *length (no terminating zero); nullptr when it cannot be had.
LW_LATER_EXPORT char* callstack(int16_t mode, int32_t* length);
// The printer of the page format: the printing system's default printer, its name a new string in
// *printer. 0, kPMNoPrinter when there is none, kPMInvalidParameter for a null argument.
LW_LATER_EXPORT OSStatus pmPageFormatGetPrinterID(PMPageFormat format, CFStringRef* printer);
// The image-file writers of every bundle (Loomwork/imageSavers.h); no host binds this bundle's.
LW_LATER_EXPORT void cgiSaveAsTIFFFile(CaptureImageRef image, CFStringRef path);
LW_LATER_EXPORT void cgiSaveAsJPEGFile(CaptureImageRef image, CFStringRef path);
LW_LATER_EXPORT void cgiSaveAsPNGFile(CaptureImageRef image, CFStringRef path);
}
