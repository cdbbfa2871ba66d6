// RTFD packages (see RTFDPackage.h).
#include "platform/documents/RTFDPackage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// How many names are tried before making a package fails.
constexpr int kPackageNameTries = 64;
// Masking with 31 set bits clears the top bit of a 32-bit random number, so the name's number
// stays within 0 to 2147483647.
constexpr uint32_t kPackageNumberMost = 0x7FFFFFFF;

// O_EXCL makes the open fail if the name already exists, so an existing file is not overwritten.
// Short writes continue from `done`, and a failed close counts as a failed write. A partly written
// file is left for the caller to remove.
bool writewhole(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += size_t(w);
    }
    return ::close(fd) == 0 && done == bytes.size();
}

}  // namespace

std::string DocumentTemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. Trailing slashes then go, but a lone "/" stays:
    // "/var/tmp//" gives "/var/tmp".
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool DocumentNewPackage(const std::string& folder, std::string* path) {
    path->clear();
    std::random_device random;
    for (int tries = 0; tries < kPackageNameTries; tries++) {
        char name[32];
        // The width of 8 pads with spaces, not zeros: 42 becomes six spaces and "42.rtfd". The
        // longest name, "2147483647.rtfd", is 15 characters and fits the buffer.
        std::snprintf(name, sizeof name, "%8lu.rtfd",
                      static_cast<unsigned long>(random() & kPackageNumberMost));
        const std::string candidate = folder + "/" + name;
        if (::mkdir(candidate.c_str(), 0700) == 0) {
            *path = candidate;
            return true;
        }
        // A taken name is worth another number; another error, such as a missing folder, would
        // only repeat.
        if (errno != EEXIST) return false;
    }
    return false;
}

bool DocumentWritePackage(const std::string& folder, const std::string& rtf, std::string* path) {
    if (!DocumentNewPackage(folder, path)) return false;
    if (writewhole(*path + "/" + kPackageText, rtf)) return true;
    DocumentRemovePackage(*path);
    path->clear();
    return false;
}

bool DocumentReadFile(const std::string& path, std::string* bytes) {
    bytes->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    char chunk[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        bytes->append(chunk, size_t(got));
    }
    ::close(fd);
    return ok;
}

bool DocumentReadPackage(const std::string& path, std::string* rtf) {
    return DocumentReadFile(path + "/" + kPackageText, rtf);
}

void DocumentRemovePackage(const std::string& path) {
    if (DIR* d = ::opendir(path.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") ::unlink((path + "/" + name).c_str());
        }
        ::closedir(d);
    }
    ::rmdir(path.c_str());
}
