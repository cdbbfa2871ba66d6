// The image-file writers every bundle carries (cgiSaveAsTIFFFile, cgiSaveAsJPEGFile, cgiSaveAsPNGFile):
// a captured picture (LoomworkTypes.h) written to a POSIX path as LZW-compressed TIFF, JPEG at the best
// quality or PNG with the defaults. Each bundle runs them in its own exception wrapper. A file that
// cannot be written leaves nothing, an existing one is replaced whole, and the caller is not told.
#pragma once
#include "Loomwork/SpellText.h"
#include "platform/foundation/CFCore.h"
#include "platform/foundation/LoomworkTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/ImageEncode.h"
#include "platform/quickdraw/Pictures.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace lwsavers {

enum class Kind { tiff, jpeg, png };

inline constexpr int16_t kBestJPEG = 100;

// The picture's pixels and size, false for no picture.
inline bool pixelsof(CaptureImageRef image, const uint8_t** pixels, CaptureImageHeader* header) {
    if (!image || CFDataGetLength(image) < CFIndex(sizeof *header)) return false;
    std::memcpy(header, CFDataGetBytePtr(image), sizeof *header);
    if (header->width <= 0 || header->height <= 0 ||
        CFDataGetLength(image) - CFIndex(sizeof *header) < CFIndex(header->width) * header->height * 4)
        return false;
    *pixels = CFDataGetBytePtr(image) + sizeof *header;
    return true;
}

// Writes the bytes beside the file's place under a temporary name and renames them over it.
inline bool writefile(const std::string& path, Handle bytes) {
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

// Encodes the picture in the kind and writes it to the path.
inline void save(CaptureImageRef image, CFStringRef path, Kind kind) {
    const uint8_t* pixels = nullptr;
    CaptureImageHeader header{};
    const std::string file = path ? LWUTF8(path) : std::string();
    if (file.empty() || !pixelsof(image, &pixels, &header)) return;
    const int32_t w = header.width, h = header.height, rowbytes = header.width * 4;
    Handle bytes = nilhandle;
    const OSErr err = kind == Kind::tiff
                          ? ImageEncodeTIFF(pixels, w, h, rowbytes, TIFFCompression::lzw, &bytes)
                      : kind == Kind::jpeg ? PictEncodeJPEG(pixels, w, h, rowbytes, kBestJPEG, &bytes)
                                           : ImageEncodePNG(pixels, w, h, rowbytes, false, &bytes);
    if (err != noErr) return;
    writefile(file, bytes);
    DisposeHandle(bytes);
}

}  // namespace lwsavers
