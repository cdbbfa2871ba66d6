// Small services of the later bridge bundles (see bridgeservicesRT.h).
#include "runtime/cocoabridge/bridgeservicesRT.h"

#include "platform/print/PrintSession.h"
#include "platform/quickdraw/FontFamilies.h"
#include "runtime/cocoabridge/bridgetables.h"

#include <cstdlib>
#include <cstring>

namespace {

// Whether the family's number is one of the fixed table's, which the bundle's copy of the platform
// holds as well. The host numbers the other installed families on first use; those numbers mean
// nothing to the bundle.
bool sharedfamily(int16_t family) {
    for (const qdfonts::Family& f : qdfonts::kFamilies)
        if (f.id == family) return true;
    return false;
}

}  // namespace

bool TIFFFromImageData(CFDataRef data, Handle* out) {
    uint8_t* tiff = nullptr;
    int32_t length = 0;
    if (!cocoaprocs() || !cocoaprocs()->getTIFFromCFData ||
        !cocoaprocs()->getTIFFromCFData(data, &tiff, &length))
        return false;
    Handle h = NewHandle(Size(length));
    if (h && length > 0) std::memcpy(HandlePtr(h), tiff, size_t(length));
    std::free(tiff);
    if (!h) return false;
    *out = h;
    return true;
}

Handle nsCallStack(int16_t mode) {
    int32_t length = 0;
    char* text = cocoaprocs() && cocoaprocs()->callstack ? cocoaprocs()->callstack(mode, &length) : nullptr;
    Handle h = NewHandle(text && length > 0 ? Size(length) : 0);
    if (h && text && length > 0) std::memcpy(HandlePtr(h), text, size_t(length));
    std::free(text);
    return h;
}

int32_t PageFormatGetPrinterID(const PMPageFormatRecord* format, CFStringRef* printer) {
    if (!cocoaprocs() || !cocoaprocs()->pmPageFormatGetPrinterID) {
        if (printer) *printer = nullptr;
        return kPMInvalidParameter;
    }
    return cocoaprocs()->pmPageFormatGetPrinterID(format, printer);
}

bool CTQualifyFieldFont(int16_t family) {
    return !sharedfamily(family) || !cocoaprocs() || !cocoaprocs()->ctQualifyFieldFont ||
           cocoaprocs()->ctQualifyFieldFont(family) != 0;
}

bool CTQualifyScriptFont(int16_t family) {
    return !sharedfamily(family) || !cocoaprocs() || !cocoaprocs()->ctQualifyScriptFont ||
           cocoaprocs()->ctQualifyScriptFont(family) != 0;
}
