// Small services of the later bridge bundles for the rest of the runtime: the native call stack, the
// printer of a page format and the font suitability tests. Each calls its `cocoaprocs` slot when it is
// bound and otherwise answers what an older system would.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"

#include <cstdint>

struct PMPageFormatRecord;

// The image the data holds (PNG, JPEG, TIFF or GIF) as the bytes of a TIFF file in a new handle in *out:
// true; false, *out untouched, for data that is no image the first bundle reads, without the bundle,
// or when no handle can be had.
bool TIFFFromImageData(CFDataRef data, Handle* out);

// A new handle with the call stack's text in the second bundle's form for the mode (0: every frame a
// line ended by a return); an empty handle without that bundle or when it gives none; nilhandle when
// no handle can be had.
Handle nsCallStack(int16_t mode);

// The printer of the page format (a new string in *printer the caller releases) and the printing
// system's status; without the bundle, the invalid-parameter status with *printer null.
int32_t PageFormatGetPrinterID(const PMPageFormatRecord* format, CFStringRef* printer);

// Whether the font family may be offered for field text, and for script text; true without the
// bundle, and for a family the host numbered on first use (the bundle's own copy of the font table
// knows only the fixed numbers).
bool CTQualifyFieldFont(int16_t family);
bool CTQualifyScriptFont(int16_t family);
