// Image data of any kind the platform reads (PNG, JPEG, TIFF, GIF) turned into TIFF bytes
// (getTIFFromCFData). The bytes go back in memory from malloc: a handle of the bundle's copy of the
// platform would mean nothing to the host. And the image-file writers every bundle carries.
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/LoomworkFrame.h"
#include "Loomwork/imageSavers.h"
#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/ImageEncode.h"

#include <cstdlib>
#include <cstring>

namespace {

bool tiffof(CFDataRef data, uint8_t** tiff, int32_t* length) {
    if (!data || CFDataGetLength(data) <= 0) return false;
    Ptr pixels = nullptr;
    int32_t width = 0, height = 0;
    if (ImageDecode(CFDataGetBytePtr(data), size_t(CFDataGetLength(data)), &pixels, &width, &height) != noErr)
        return false;
    Handle file = nilhandle;
    const OSErr err = ImageEncodeTIFF(reinterpret_cast<const uint8_t*>(pixels), width, height, width * 4,
                                      TIFFCompression::none, &file);
    DisposePtr(pixels);
    if (err != noErr) return false;
    const size_t n = size_t(GetHandleSize(file));
    uint8_t* out = static_cast<uint8_t*>(std::malloc(n ? n : 1));
    if (out) std::memcpy(out, HandlePtr(file), n);
    DisposeHandle(file);
    if (!out) return false;
    *tiff = out;
    *length = int32_t(n);
    return true;
}

}  // namespace

uint8_t getTIFFromCFData(CFDataRef data, uint8_t** tiff, int32_t* length) {
    return LW_GUARDED(uint8_t(0), LWMaybeInjected();
                      return tiffof(data, tiff, length) ? uint8_t(1) : uint8_t(0););
}

void cgiSaveAsTIFFFile(CaptureImageRef image, CFStringRef path) {
    LW_GUARDED(0, LWMaybeInjected(); lwsavers::save(image, path, lwsavers::Kind::tiff); return 0;);
}

void cgiSaveAsJPEGFile(CaptureImageRef image, CFStringRef path) {
    LW_GUARDED(0, LWMaybeInjected(); lwsavers::save(image, path, lwsavers::Kind::jpeg); return 0;);
}

void cgiSaveAsPNGFile(CaptureImageRef image, CFStringRef path) {
    LW_GUARDED(0, LWMaybeInjected(); lwsavers::save(image, path, lwsavers::Kind::png); return 0;);
}
