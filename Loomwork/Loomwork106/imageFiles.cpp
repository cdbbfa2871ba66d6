// Images written as TIFF (LZW), JPEG (best quality) and PNG files (cgiSaveAs...File). The image comes
// as plain pixels, x8r8g8b8 in the processor's order: an image id of the host's would mean nothing to
// the bundle's own copy of the platform. The file is written beside its place under a temporary name
// and renamed over it, so a file that cannot be written leaves nothing, and an existing one is replaced
// whole.
#include "Loomwork/Loomwork106/Exports106.h"
#include "Loomwork/SpellText.h"
#include "platform/quickdraw/ImageEncode.h"
#include "platform/quickdraw/Pictures.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The JPEG quality of the best lossy compression (1.0).
constexpr int16_t kBestJPEGQuality = 100;

bool writefile(const std::string& path, Handle bytes) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    const uint8_t* p = HandlePtr(bytes);
    size_t done = 0, n = size_t(GetHandleSize(bytes));
    while (done < n) {
        const ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += size_t(w);
    }
    const bool ok = ::close(fd) == 0 && done == n && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

using Encoder = OSErr (*)(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                          Handle* out);

void save(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, CFStringRef path,
          Encoder encode) {
    LW_LATER_GUARDED(0, {
        if (!pixels || !path) return 0;
        const std::string file = LWUTF8(path);
        if (file.empty()) return 0;
        Handle bytes = nilhandle;
        if (encode(pixels, width, height, rowBytes, &bytes) != noErr) return 0;
        writefile(file, bytes);
        DisposeHandle(bytes);
        return 0;
    });
}

}  // namespace

void cgiSaveAsTIFFFile(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                       CFStringRef path) {
    save(pixels, width, height, rowBytes, path,
         [](const uint8_t* p, int32_t w, int32_t h, int32_t r, Handle* o) {
             return ImageEncodeTIFF(p, w, h, r, TIFFCompression::lzw, o);
         });
}

void cgiSaveAsJPEGFile(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                       CFStringRef path) {
    save(pixels, width, height, rowBytes, path,
         [](const uint8_t* p, int32_t w, int32_t h, int32_t r, Handle* o) {
             return PictEncodeJPEG(p, w, h, r, kBestJPEGQuality, o);
         });
}

void cgiSaveAsPNGFile(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                      CFStringRef path) {
    save(pixels, width, height, rowBytes, path,
         [](const uint8_t* p, int32_t w, int32_t h, int32_t r, Handle* o) {
             return ImageEncodePNG(p, w, h, r, false, o);
         });
}
