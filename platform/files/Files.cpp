// File references, folders, volumes and the data fork calls over POSIX.
//
// Reads of a regular file's fork come from a read-only shared mapping of the file, which the kernel keeps
// coherent with every write to the file, so that a read costs no system call. The mapping reserves more
// than the file holds (so that a growing file is rarely re-mapped); only the first `mapvalid` bytes, known
// to lie inside the file, are ever read through it. That bound grows with this layer's own writes, or
// with a stat when a read reaches past it, and shrinks when any fork of the file sets its size lower.
// Anything else is read with pread, as it was: the end of the file, a file that cannot be mapped.
#include "platform/files/Files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int32_t kFolderBase = 100;  // folder ids are path ids + this, clear of the platform's small ids
constexpr size_t kMaxForks = 4096;
// A waiting run takes a write this far past its end, filling the bytes between from the file.
constexpr uint64_t kWriteGap = 256;

std::mutex gLock;
std::vector<std::string> gPaths;  // interned paths, id = index + 1
std::unordered_map<std::string, uint32_t> gPathIds;
struct Volume {
    dev_t device;
    std::string path;  // the volume's mount point, for statvfs
};
std::vector<Volume> gVolumes;  // vRefNum = -(index + 1)

struct Fork {
    int fd = -1;
    bool writable = false;
    int64_t mark = 0;
    FSRef ref{};
    dev_t device = 0;  // the file, to find the other forks of it
    ino_t inode = 0;
    const uint8_t* map = nullptr;  // the read mapping: maplen bytes reserved, mapvalid inside the file
    uint64_t maplen = 0;
    uint64_t mapvalid = 0;
    bool nomap = false;  // the file cannot be mapped: every read is a pread
    // Write-behind (FSSetForkWriteBehind): writes that continue one another wait in `pend`, up to
    // `behind` bytes, as one run at `pendpos`; `penderr` keeps the failure of a run written late.
    uint32_t behind = 0;
    std::vector<uint8_t> pend;
    uint64_t pendpos = 0;
    OSErr penderr = 0;
};

std::vector<Fork> gForks;  // refnum = index + 1
FSWriteProc gWriteProc = nullptr;

int64_t writeat(int fd, const void* buffer, uint64_t count, int64_t offset) {
    if (gWriteProc) return gWriteProc(fd, buffer, count, offset);
    return pwrite(fd, buffer, size_t(count), off_t(offset));
}

// Leaves no mapping; the fork's descriptor stays open.
void unmapLocked(Fork* f) {
    if (f->map) munmap(const_cast<uint8_t*>(f->map), size_t(f->maplen));
    f->map = nullptr;
    f->maplen = f->mapvalid = 0;
}

// True when the mapping holds bytes [0, end) of the file: asks the file's size when `end` passes what is
// known, and maps it again (with room to grow) when the file grew past the reservation.
bool mapCoversLocked(Fork* f, uint64_t end) {
    if (end <= f->mapvalid) return true;
    if (f->nomap) return false;
    struct stat st;
    if (fstat(f->fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        f->nomap = true;
        return false;
    }
    uint64_t size = uint64_t(st.st_size);
    if (end > size) return false;  // a read past the end: pread answers what it meets
    if (size > f->maplen) {
        uint64_t len = size < (uint64_t(1) << 20) ? uint64_t(1) << 21 : 2 * size;
        void* p = mmap(nullptr, size_t(len), PROT_READ, MAP_SHARED, f->fd, 0);
        if (p == MAP_FAILED) {
            f->nomap = true;
            return false;
        }
        unmapLocked(f);
        f->map = static_cast<const uint8_t*>(p);
        f->maplen = len;
    }
    f->mapvalid = size;
    return true;
}

// Writes n bytes at pos with as many writes as it takes; *put receives the bytes written.
OSErr writeRunLocked(Fork* f, int64_t pos, const uint8_t* buffer, uint32_t n, uint32_t* put) {
    OSErr err = noErr;
    *put = 0;
    while (*put < n) {
        int64_t k = writeat(f->fd, buffer + *put, n - *put, pos + *put);
        if (k < 0) {
            if (errno == EINTR) continue;
            err = FSErrorFromErrno(errno);
            break;
        }
        if (k == 0) {
            err = ioErr;
            break;
        }
        *put += uint32_t(k);
    }
    // Bytes pwrite wrote are inside the file (a test's write procedure may only say so).
    if (!gWriteProc && f->map && uint64_t(pos) + *put > f->mapvalid) {
        uint64_t end = uint64_t(pos) + *put;
        f->mapvalid = end < f->maplen ? end : f->maplen;
    }
    return err;
}

// Writes the fork's waiting run. Answers the failure of this run or of one written before it, once.
OSErr flushPendingLocked(Fork* f) {
    if (!f->pend.empty()) {
        uint32_t put;
        OSErr err = writeRunLocked(f, int64_t(f->pendpos), f->pend.data(), uint32_t(f->pend.size()), &put);
        f->pend.clear();
        if (err && !f->penderr) f->penderr = err;
    }
    OSErr err = f->penderr;
    f->penderr = noErr;
    return err;
}

// Before the file is read, measured or cut through one fork, the runs waiting in its other forks are
// written; their failures stay with them.
void flushOthersLocked(const Fork* f) {
    for (Fork& other : gForks) {
        if (&other == f || other.pend.empty() || other.device != f->device || other.inode != f->inode)
            continue;
        uint32_t put;
        OSErr err = writeRunLocked(&other, int64_t(other.pendpos), other.pend.data(),
                                   uint32_t(other.pend.size()), &put);
        other.pend.clear();
        if (err && !other.penderr) other.penderr = err;
    }
}

uint32_t internLocked(const std::string& path) {
    auto it = gPathIds.find(path);
    if (it != gPathIds.end()) return it->second;
    gPaths.push_back(path);
    uint32_t id = uint32_t(gPaths.size());
    gPathIds.emplace(path, id);
    return id;
}

bool pathOfLocked(uint32_t id, std::string* out) {
    if (id == 0 || id > gPaths.size()) return false;
    *out = gPaths[id - 1];
    return true;
}

// The mount point of a resolved directory: its highest ancestor on the same device.
std::string mountPoint(dev_t device, const std::string& path) {
    std::string top = path;
    while (top.size() > 1) {
        size_t slash = top.find_last_of('/');
        std::string up = slash == 0 ? "/" : top.substr(0, slash);
        struct stat st;
        if (stat(up.c_str(), &st) != 0 || st.st_dev != device) break;
        top = up;
    }
    return top;
}

int16_t volumeForLocked(dev_t device, const std::string& path) {
    for (size_t i = 0; i < gVolumes.size(); i++)
        if (gVolumes[i].device == device) return int16_t(-int(i) - 1);
    gVolumes.push_back({device, mountPoint(device, path)});
    return int16_t(-int(gVolumes.size()));
}

// The absolute form of a path without "." and ".." resolution of the last component (which may not exist).
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    std::string s(cwd);
    if (path.empty()) return s;
    if (s.back() != '/') s += '/';
    return s + path;
}

std::string joinpath(const std::string& dir, const char* name) {
    if (name[0] == '/') return name;
    if (name[0] == 0) return dir;
    std::string s = dir;
    if (s.empty() || s.back() != '/') s += '/';
    return s + name;
}

Fork* forkLocked(int16_t refnum) {
    if (refnum <= 0 || size_t(refnum) > gForks.size()) return nullptr;
    Fork* f = &gForks[size_t(refnum) - 1];
    return f->fd >= 0 ? f : nullptr;
}

// A file whose permission bits allow nobody to write it counts as locked, also for the superuser.
bool modeLocked(const struct stat& st) {
    return (st.st_mode & 0222) == 0;
}

bool readOnlyMount(const std::string& path) {
    struct statvfs sv;
    return statvfs(path.c_str(), &sv) == 0 && (sv.f_flag & ST_RDONLY) != 0;
}

OSErr position(Fork* f, uint16_t mode, int64_t offset, int64_t* pos) {
    int64_t p;
    switch (mode & 3) {
    case fsAtMark:
        p = f->mark;
        break;
    case fsFromStart:
        p = offset;
        break;
    case fsFromLEOF: {
        if (OSErr err = flushPendingLocked(f)) return err;
        flushOthersLocked(f);
        struct stat st;
        if (fstat(f->fd, &st) != 0) return FSErrorFromErrno(errno);
        p = int64_t(st.st_size) + offset;
        break;
    }
    default:
        p = f->mark + offset;
        break;
    }
    if (p < 0) return posErr;
    *pos = p;
    return noErr;
}

}  // namespace

OSErr FSErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return noErr;
    case ENOENT:
        return fnfErr;
    case ENOTDIR:
        return dirNFErr;
    case EACCES:
    case EPERM:
        return permErr;
    case EROFS:
        return wPrErr;
    case ENOSPC:
    case EDQUOT:
        return dskFulErr;
    case EMFILE:
    case ENFILE:
        return tmfoErr;
    case EEXIST:
        return dupFNErr;
    case ENAMETOOLONG:
        return bdNamErr;
    case EISDIR:
        return notAFileErr;
    case EBUSY:
    case ETXTBSY:
        return fBsyErr;
    case EINVAL:
        return paramErr;
    case EBADF:
        return rfNumErr;
    default:
        return ioErr;
    }
}

// ---- folders, volumes, references ----

OSErr FSFolderForPath(const char* directory, int16_t* vRefNum, int32_t* dirID) {
    if (!directory || !vRefNum || !dirID) return paramErr;
    char real[PATH_MAX];
    if (!realpath(absolute(directory).c_str(), real)) return FSErrorFromErrno(errno);
    struct stat st;
    if (stat(real, &st) != 0) return FSErrorFromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return dirNFErr;
    std::lock_guard<std::mutex> g(gLock);
    uint32_t id = internLocked(real);
    if (id > uint32_t(INT32_MAX - kFolderBase)) return dirFulErr;
    *dirID = int32_t(id) + kFolderBase;
    *vRefNum = volumeForLocked(st.st_dev, real);
    return noErr;
}

OSErr FSFolderPath(int16_t vRefNum, int32_t dirID, std::string* path) {
    if (!path) return paramErr;
    if (dirID == 0) {
        *path = absolute("");
        return noErr;
    }
    if (dirID <= kFolderBase) return dirNFErr;
    std::lock_guard<std::mutex> g(gLock);
    if (!pathOfLocked(uint32_t(dirID - kFolderBase), path)) return dirNFErr;
    return noErr;
}

OSErr FSPathMakeRef(const char* path, FSRef* ref, Boolean* isDirectory) {
    if (!path || !ref) return paramErr;
    std::string abs = absolute(path);
    struct stat st;
    if (stat(abs.c_str(), &st) != 0) return FSErrorFromErrno(errno);
    std::memset(ref, 0, sizeof *ref);
    ref->device = uint64_t(st.st_dev);
    ref->inode = uint64_t(st.st_ino);
    {
        std::lock_guard<std::mutex> g(gLock);
        ref->pathid = internLocked(abs);
    }
    if (isDirectory) *isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
    return noErr;
}

OSErr FSMakeFSRef(int16_t vRefNum, int32_t dirID, const char* name, FSRef* ref) {
    if (!name || !ref) return paramErr;
    std::string dir;
    if (name[0] != '/') {
        OSErr err = FSFolderPath(vRefNum, dirID, &dir);
        if (err) return err;
    }
    return FSPathMakeRef(joinpath(dir, name).c_str(), ref, nullptr);
}

OSErr FSRefMakePath(const FSRef* ref, std::string* path) {
    if (!ref || !path) return paramErr;
    std::lock_guard<std::mutex> g(gLock);
    return pathOfLocked(ref->pathid, path) ? noErr : paramErr;
}

OSErr FSRefGetName(const FSRef* ref, std::string* name) {
    std::string path;
    OSErr err = FSRefMakePath(ref, &path);
    if (err) return err;
    size_t slash = path.find_last_of('/');
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    return noErr;
}

OSErr FSRefGetParent(const FSRef* ref, int16_t* vRefNum, int32_t* dirID) {
    std::string path;
    OSErr err = FSRefMakePath(ref, &path);
    if (err) return err;
    size_t slash = path.find_last_of('/');
    std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    return FSFolderForPath(dir.c_str(), vRefNum, dirID);
}

bool FSCompareFSRefs(const FSRef* a, const FSRef* b) {
    return a && b && a->pathid && b->pathid && a->device == b->device && a->inode == b->inode;
}

// ---- creating and deleting ----

OSErr FSCreateFileLike(const char* path, const FSRef* model, FSRef* ref) {
    if (!path || !path[0]) return bdNamErr;
    std::string from;
    OSErr err = FSRefMakePath(model, &from);
    if (err) return err;
    struct stat st {};
    if (stat(from.c_str(), &st) != 0) return FSErrorFromErrno(errno);
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0666);
    if (fd < 0) return FSErrorFromErrno(errno);
    close(fd);
    if (!ref) return noErr;
    return FSPathMakeRef(path, ref, nullptr);
}

OSErr FSCreateFile(int16_t vRefNum, int32_t dirID, const char* name, OSType type, OSType creator,
                   FSRef* ref) {
    if (!name || !name[0]) return bdNamErr;
    std::string dir;
    if (name[0] != '/') {
        OSErr err = FSFolderPath(vRefNum, dirID, &dir);
        if (err) return err;
    }
    std::string path = joinpath(dir, name);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return FSErrorFromErrno(errno);
    close(fd);
    FSRef made;
    OSErr err = FSPathMakeRef(path.c_str(), &made, nullptr);
    if (err) return err;
    const OSType unknown = FourCC("????");
    if ((type != 0 && type != unknown) || (creator != 0 && creator != unknown)) {
        FileInfo info{};
        info.fileType = type;
        info.fileCreator = creator;
        err = FSSetFinderInfo(&made, &info);
        if (err) {
            unlink(path.c_str());
            return err;
        }
    }
    if (ref) *ref = made;
    return noErr;
}

OSErr FSDeleteObject(const FSRef* ref) {
    std::string path;
    OSErr err = FSRefMakePath(ref, &path);
    if (err) return err;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return FSErrorFromErrno(errno);
    if (S_ISDIR(st.st_mode) ? rmdir(path.c_str()) != 0 : unlink(path.c_str()) != 0)
        return FSErrorFromErrno(errno);
    unlink(FSSidecarPath(path).c_str());  // there may be none
    return noErr;
}

OSErr FSDeleteFile(int16_t vRefNum, int32_t dirID, const char* name) {
    FSRef ref;
    OSErr err = FSMakeFSRef(vRefNum, dirID, name, &ref);
    if (err) return err;
    return FSDeleteObject(&ref);
}

OSErr FSCreateDirectoryAt(const char* path, FSRef* ref) {
    if (!path || !path[0]) return bdNamErr;
    if (mkdir(path, 0777) != 0) return FSErrorFromErrno(errno);
    return ref ? FSPathMakeRef(path, ref, nullptr) : OSErr(noErr);
}

OSErr FSRenamePath(const char* from, const char* to) {
    if (!from || !to || !from[0] || !to[0]) return bdNamErr;
    if (rename(from, to) != 0) return FSErrorFromErrno(errno);
    const std::string oldside = FSSidecarPath(from), newside = FSSidecarPath(to);
    struct stat st;
    if (lstat(oldside.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        rename(oldside.c_str(), newside.c_str());
    else
        unlink(newside.c_str());  // the replaced file's sidecar, when there was one
    return noErr;
}

OSErr FSFolderNames(const FSRef* folder, std::vector<std::string>* names) {
    std::string path;
    if (OSErr err = FSRefMakePath(folder, &path)) return err;
    DIR* d = opendir(path.c_str());
    if (!d) return FSErrorFromErrno(errno);
    names->clear();
    while (const struct dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == ".." || n.compare(0, 2, "._") == 0) continue;
        names->push_back(n);
    }
    closedir(d);
    return noErr;
}

OSErr FSSetLocked(const FSRef* ref, bool locked) {
    std::string path;
    if (OSErr err = FSRefMakePath(ref, &path)) return err;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return FSErrorFromErrno(errno);
    if (S_ISLNK(st.st_mode)) return noErr;  // a link has no permissions of its own
    const mode_t mode = locked ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | S_IWUSR);
    if (chmod(path.c_str(), mode & 07777) != 0) return FSErrorFromErrno(errno);
    return noErr;
}

bool FSRefIsFolder(const FSRef* ref) {
    std::string path;
    struct stat st;
    return FSRefMakePath(ref, &path) == noErr && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- the data fork ----

OSErr FSOpenFork(const FSRef* ref, int8_t permission, int16_t* forkRefNum) {
    if (!forkRefNum) return paramErr;
    *forkRefNum = 0;
    std::string path;
    OSErr err = FSRefMakePath(ref, &path);
    if (err) return err;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return FSErrorFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return notAFileErr;

    bool wantWrite = permission != fsRdPerm;
    bool mustWrite = permission == fsWrPerm || permission == fsRdWrPerm;
    bool locked = modeLocked(st) || readOnlyMount(path);
    int fd = -1;
    bool writable = false;
    if (!S_ISREG(st.st_mode)) return notAFileErr;
    if (wantWrite && !locked) {
        fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            writable = true;
        } else if (mustWrite || (errno != EACCES && errno != EPERM && errno != EROFS)) {
            return FSErrorFromErrno(errno);
        }
    } else if (mustWrite) {
        return readOnlyMount(path) ? wPrErr : permErr;
    }
    if (fd < 0) {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return FSErrorFromErrno(errno);
    }
    // What was opened must still be a regular file (the name may have changed hands since the stat):
    // a FIFO, a device or a socket is refused, and the open itself never waited on one.
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(fd);
        return notAFileErr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (writable) {
        struct flock lk {};
        lk.l_type = F_WRLCK;
        lk.l_whence = SEEK_SET;
        lk.l_start = 0;
        lk.l_len = 0;
        if (fcntl(fd, F_OFD_SETLK, &lk) != 0 && (errno == EAGAIN || errno == EACCES)) {
            close(fd);
            return opWrErr;
        }
        // Other failures (a file system without locks) leave the fork unlocked.
    }
    std::lock_guard<std::mutex> g(gLock);
    size_t slot = 0;
    while (slot < gForks.size() && gForks[slot].fd >= 0) slot++;
    if (slot == gForks.size()) {
        if (slot >= kMaxForks) {
            close(fd);
            return tmfoErr;
        }
        gForks.emplace_back();
    }
    Fork& f = gForks[slot];
    f.fd = fd;
    f.writable = writable;
    f.mark = 0;
    f.ref = *ref;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    *forkRefNum = int16_t(slot + 1);
    return noErr;
}

bool FSForkIsWritable(int16_t forkRefNum) {
    std::lock_guard<std::mutex> g(gLock);
    Fork* f = forkLocked(forkRefNum);
    return f && f->writable;
}

OSErr FSReadFork(int16_t forkRefNum, uint16_t positionMode, int64_t positionOffset, uint32_t requestCount,
                 void* buffer, uint32_t* actualCount) {
    if (actualCount) *actualCount = 0;
    std::lock_guard<std::mutex> g(gLock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (!buffer && requestCount) return paramErr;
    int64_t pos = 0;
    OSErr err = position(f, positionMode, positionOffset, &pos);
    if (err) return err;
    flushOthersLocked(f);
    // The fork's own waiting run is written first when the read meets it, or reaches past what the
    // mapping knows to be in the file (where a run that extends the file may lie).
    uint64_t end = uint64_t(pos) + requestCount;
    if (!f->pend.empty() &&
        (end > f->mapvalid || (end > f->pendpos && uint64_t(pos) < f->pendpos + f->pend.size()))) {
        if ((err = flushPendingLocked(f))) return err;
    }
    uint32_t got = 0;
    if (requestCount && mapCoversLocked(f, end)) {
        std::memcpy(buffer, f->map + pos, requestCount);
        got = requestCount;
    }
    while (got < requestCount) {
        ssize_t n = pread(f->fd, static_cast<uint8_t*>(buffer) + got, requestCount - got, off_t(pos + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            err = FSErrorFromErrno(errno);
            break;
        }
        if (n == 0) {
            err = eofErr;
            break;
        }
        got += uint32_t(n);
    }
    f->mark = pos + got;
    if (actualCount) *actualCount = got;
    return err;
}

OSErr FSWriteFork(int16_t forkRefNum, uint16_t positionMode, int64_t positionOffset, uint32_t requestCount,
                  const void* buffer, uint32_t* actualCount) {
    if (actualCount) *actualCount = 0;
    std::lock_guard<std::mutex> g(gLock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (!f->writable) return wrPermErr;
    if (!buffer && requestCount) return paramErr;
    int64_t pos = 0;
    OSErr err = position(f, positionMode, positionOffset, &pos);
    if (err) return err;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (f->behind && requestCount < f->behind && uint64_t(pos) + requestCount <= f->mapvalid) {
        // Only bytes the file already holds wait: a write that extends the file goes out at once, so
        // the file's size is always what was written. A write inside the waiting run changes it; one
        // that continues it, or starts a little after its end (the bytes between, which the mapping
        // shows, fill the gap), joins it while the run has room. Any other write sends the run out first.
        uint64_t at = uint64_t(pos), end = f->pendpos + f->pend.size();
        if (!f->pend.empty() && at >= f->pendpos && at + requestCount <= end) {
            std::memcpy(f->pend.data() + (at - f->pendpos), bytes, requestCount);
            f->mark = pos + requestCount;
            if (actualCount) *actualCount = requestCount;
            return noErr;
        }
        bool joins = !f->pend.empty() && at >= end && at - end <= kWriteGap &&
                     at - f->pendpos + requestCount <= f->behind;
        if (!joins && (err = flushPendingLocked(f))) return err;
        if (f->pend.empty()) {
            f->pendpos = at;
        } else if (at > end) {
            f->pend.insert(f->pend.end(), f->map + end, f->map + at);
        }
        f->pend.insert(f->pend.end(), bytes, bytes + requestCount);
        f->mark = pos + requestCount;
        if (actualCount) *actualCount = requestCount;
        return noErr;
    }
    if ((err = flushPendingLocked(f))) return err;
    uint32_t put = 0;
    err = writeRunLocked(f, pos, bytes, requestCount, &put);
    f->mark = pos + put;
    if (actualCount) *actualCount = put;
    return err;
}

OSErr FSGetForkPosition(int16_t forkRefNum, int64_t* positionOut) {
    std::lock_guard<std::mutex> g(gLock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (positionOut) *positionOut = f->mark;
    return noErr;
}

OSErr FSSetForkPosition(int16_t forkRefNum, uint16_t positionMode, int64_t positionOffset) {
    std::lock_guard<std::mutex> g(gLock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    int64_t pos = 0;
    OSErr err = position(f, positionMode, positionOffset, &pos);
    if (err) return err;
    f->mark = pos;
    return noErr;
}

OSErr FSGetForkSize(int16_t forkRefNum, int64_t* forkSize) {
    std::lock_guard<std::mutex> g(gLock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (OSErr err = flushPendingLocked(f)) return err;
    flushOthersLocked(f);
    struct stat st;
    if (fstat(f->fd, &st) != 0) return FSErrorFromErrno(errno);
    if (forkSize) *forkSize = int64_t(st.st_size);
    return noErr;
}

OSErr FSSetForkSize(int16_t forkRefNum, uint16_t positionMode, int64_t positionOffset) {
    std::lock_guard<std::mutex> g(gLock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (!f->writable) return wrPermErr;
    int64_t size = 0;
    OSErr err = position(f, positionMode, positionOffset, &size);
    if (err) return err;
    if ((err = flushPendingLocked(f))) return err;
    flushOthersLocked(f);
    // Every fork of the file stops reading its mapping past the new end before the file is cut.
    for (Fork& other : gForks)
        if (other.fd >= 0 && other.device == f->device && other.inode == f->inode &&
            other.mapvalid > uint64_t(size))
            other.mapvalid = uint64_t(size);
    while (ftruncate(f->fd, off_t(size)) != 0) {
        if (errno != EINTR) return FSErrorFromErrno(errno);
    }
    if (f->mark > size) f->mark = size;
    return noErr;
}

OSErr FSFlushFork(int16_t forkRefNum) {
    std::lock_guard<std::mutex> g(gLock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (OSErr err = flushPendingLocked(f)) return err;
    if (f->writable && fdatasync(f->fd) != 0 && errno != EINVAL) return FSErrorFromErrno(errno);
    return noErr;
}

OSErr FSFlushParentFolder(const FSRef* ref) {
    std::string path;
    OSErr err = FSRefMakePath(ref, &path);
    if (err) return err;
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FSErrorFromErrno(errno);
    int rc = fsync(fd);
    int e = errno;
    close(fd);
    return rc == 0 || e == EINVAL ? noErr : FSErrorFromErrno(e);
}

FSWriteProc FSSetWriteProc(FSWriteProc proc) {
    std::lock_guard<std::mutex> g(gLock);
    FSWriteProc old = gWriteProc;
    gWriteProc = proc;
    return old;
}

OSErr FSCloseFork(int16_t forkRefNum) {
    std::lock_guard<std::mutex> g(gLock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    OSErr late = flushPendingLocked(f);
    unmapLocked(f);
    int rc = close(f->fd);
    int e = errno;
    *f = Fork{};
    if (late) return late;
    return rc == 0 ? noErr : FSErrorFromErrno(e);
}

OSErr FSSetForkWriteBehind(int16_t forkRefNum, uint32_t bytes) {
    std::lock_guard<std::mutex> g(gLock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    OSErr err = flushPendingLocked(f);
    f->behind = f->writable ? bytes : 0;
    if (!f->behind) std::vector<uint8_t>().swap(f->pend);
    return err;
}

OSErr FSGetForkRef(int16_t forkRefNum, FSRef* ref) {
    std::lock_guard<std::mutex> g(gLock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (ref) *ref = f->ref;
    return noErr;
}

int32_t FSCountOpenForks() {
    std::lock_guard<std::mutex> g(gLock);
    int32_t n = 0;
    for (const Fork& f : gForks) n += f.fd >= 0;
    return n;
}

// ---- locks and space ----

bool FSIsLocked(const FSRef* ref) {
    std::string path;
    if (FSRefMakePath(ref, &path)) return false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (modeLocked(st) || readOnlyMount(path)) return true;
    return access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

bool FSVolumeIsLocked(int16_t vRefNum) {
    std::string path;
    {
        std::lock_guard<std::mutex> g(gLock);
        size_t i = size_t(-int(vRefNum) - 1);
        if (vRefNum >= 0 || i >= gVolumes.size()) return false;
        path = gVolumes[i].path;
    }
    return readOnlyMount(path);
}

OSErr FSGetVolumeName(int16_t vRefNum, std::string* name) {
    std::string path;
    {
        std::lock_guard<std::mutex> g(gLock);
        size_t i = size_t(-int(vRefNum) - 1);
        if (vRefNum >= 0 || i >= gVolumes.size()) return nsvErr;
        path = gVolumes[i].path;
    }
    size_t slash = path.find_last_of('/');
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    return noErr;
}

static OSErr freebytes(const std::string& path, uint64_t* bytes) {
    struct statvfs sv;
    if (statvfs(path.c_str(), &sv) != 0) return FSErrorFromErrno(errno);
    if (bytes) *bytes = uint64_t(sv.f_bavail) * uint64_t(sv.f_frsize ? sv.f_frsize : sv.f_bsize);
    return noErr;
}

OSErr FSGetFreeBytes(const FSRef* ref, uint64_t* bytes) {
    std::string path;
    OSErr err = FSRefMakePath(ref, &path);
    if (err) return err;
    return freebytes(path, bytes);
}

OSErr FSGetVolumeFreeBytes(int16_t vRefNum, uint64_t* bytes) {
    std::string path;
    {
        std::lock_guard<std::mutex> g(gLock);
        size_t i = size_t(-int(vRefNum) - 1);
        if (vRefNum == 0)
            path = absolute("");
        else if (vRefNum > 0 || i >= gVolumes.size())
            return nsvErr;
        else
            path = gVolumes[i].path;
    }
    return freebytes(path, bytes);
}
