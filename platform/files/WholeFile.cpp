// Whole-file reads: the bytes of one regular file, bounded by the caller, for the readers that take a
// file at once (sounds, pictures, property lists, recognition sources, imported files).
//
// The path is looked at before it is opened, so that a device or a FIFO is never opened at all; the
// open itself is non-blocking and the descriptor is looked at again, so that a path that changed in
// between cannot make the read wait for a writer either. The bytes are read straight into the caller's
// container, sized from the file's length (or grown for a file that tells none, as those of /proc do),
// and never past the bound.
#include "platform/files/Files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most bytes one read asks for, and the first room made for a file that tells no length.
constexpr size_t kReadChunk = size_t(1) << 20;
constexpr size_t kFirstRoom = size_t(64) << 10;

OSErr wholefileerror(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return fnfErr;
    case EACCES:
    case EPERM:
        return permErr;
    default:
        return ioErr;
    }
}

// Reads fd to its end into *bytes (empty on entry): noErr, fsDataTooBigErr past `limit`, or ioErr.
template <class Bytes> OSErr readall(int fd, uint64_t length, uint64_t limit, Bytes* bytes) {
    // One byte more than the file should hold shows a file that grew, or one past the bound.
    const uint64_t most = std::min<uint64_t>(limit, uint64_t(bytes->max_size()) - 1) + 1;
    size_t have = 0;
    bytes->resize(size_t(std::min<uint64_t>(length > 0 ? length + 1 : kFirstRoom, most)));
    for (;;) {
        if (have == bytes->size()) {
            if (have >= most) return fsDataTooBigErr;
            bytes->resize(size_t(std::min<uint64_t>(uint64_t(have) * 2, most)));
        }
        const size_t want = std::min(bytes->size() - have, kReadChunk);
        const ssize_t n = ::read(fd, reinterpret_cast<char*>(bytes->data()) + have, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ioErr;
        if (n == 0) break;
        have += size_t(n);
    }
    if (have > limit) return fsDataTooBigErr;
    bytes->resize(have);
    return noErr;
}

template <class Bytes> OSErr readwholefile(const std::string& path, uint64_t limit, Bytes* bytes) {
    bytes->clear();
    if (path.empty() || path.find('\0') != std::string::npos) return fnfErr;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return wholefileerror(errno);
    if (!S_ISREG(st.st_mode)) return notAFileErr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return wholefileerror(errno);
    OSErr err = noErr;
    if (::fstat(fd, &st) != 0)
        err = ioErr;
    else if (!S_ISREG(st.st_mode))
        err = notAFileErr;
    else if (uint64_t(st.st_size) > limit)
        err = fsDataTooBigErr;
    else
        try {
            err = readall(fd, uint64_t(st.st_size), limit, bytes);
        } catch (const std::bad_alloc&) {
            err = memFullErr;
        }
    ::close(fd);
    if (err) Bytes().swap(*bytes);
    return err;
}

}  // namespace

OSErr FSReadWholeFile(const std::string& path, uint64_t limit, std::string* bytes) {
    return readwholefile(path, limit, bytes);
}

OSErr FSReadWholeFile(const std::string& path, uint64_t limit, std::vector<uint8_t>* bytes) {
    return readwholefile(path, limit, bytes);
}
