// Fuzz target: any bytes as the AppleDouble sidecar of a file are read for its Finder information, the
// information is written back (keeping the sidecar's other entries) and must then read back as written.
#include "platform/files/Files.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// A folder of its own under /dev/shm (else /tmp) holding the file "f", made once per run.
struct Place {
    std::string dir, sidecar;
    FSRef ref{};
    Place() {
        char tmpl[] = "/dev/shm/tv_sidecar_fuzz_XXXXXX";
        char tmpl2[] = "/tmp/tv_sidecar_fuzz_XXXXXX";
        const char* d = mkdtemp(tmpl);
        if (!d) d = mkdtemp(tmpl2);
        if (!d) std::abort();
        dir = d;
        int16_t vol = 0;
        int32_t dirid = 0;
        if (FSFolderForPath(dir.c_str(), &vol, &dirid) != noErr) std::abort();
        if (FSCreateFile(vol, dirid, "f", 0, 0, &ref) != noErr) std::abort();
        sidecar = dir + "/._f";
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Place place;
    if (size > (1u << 20)) return 0;
    int fd = open(place.sidecar.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    if (size && write(fd, data, size) != ssize_t(size)) std::abort();
    close(fd);

    FileInfo info;
    if (FSGetFinderInfo(&place.ref, &info) != noErr) std::abort();
    info.fileType ^= 0x01020304;
    info.fileCreator = FourCC("Fuzz");
    info.finderFlags ^= 0x0100;
    if (FSSetFinderInfo(&place.ref, &info) != noErr) std::abort();
    FileInfo back;
    if (FSGetFinderInfo(&place.ref, &back) != noErr) std::abort();
    if (back.fileType != info.fileType || back.fileCreator != info.fileCreator ||
        back.finderFlags != info.finderFlags || back.location.v != info.location.v ||
        back.location.h != info.location.h)
        std::abort();
    return 0;
}
