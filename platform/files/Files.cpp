// File references, folders, volumes and the data fork calls over POSIX.
//
// Reads of a regular file's fork are preads until the fork has made kMapAfterReads small reads; from
// then on small reads come from a read-only shared mapping of the file, which the kernel keeps coherent
// with every write to the file, so that a read costs no system call. A fork that reads a header and a
// few records (an open, a go to one card) never maps: making a mapping, its first touches and taking it
// down again cost far more than a few preads. The mapping is advised for random access, so a touch
// reads only its own page, never a read-ahead window around it; reads larger than kMapReadMax stay
// preads, which read ahead as a long run should. The mapping reserves more than the file holds (so that
// a growing file is rarely mapped again); only the first `known` bytes, known to lie inside the file,
// are ever read through it. That bound grows with this layer's own writes, or with a stat when a read
// reaches past it, and shrinks when any fork of the file sets its size lower, or when its owner says
// another process may have changed the file (FSForkFileChanged).
//
// Readers and the writer of a file share it through open-file-description locks on three bytes far past
// any data (kLockBase): the writer byte, held exclusively by a fork opened for writing while it is
// open; the shared byte, held shared by each reader for one read and exclusively by the writer while
// the file holds bytes no reader may see; and the pending byte, which a writer holds while it waits for
// the readers to finish and which new readers must pass, so that a stream of readers cannot keep the
// writer waiting for ever.
#include "platform/files/Files.h"
#include "platform/files/LayerState.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

constinit PlatFilesState platfiles;

namespace {

constexpr int32_t kFolderBase = 100;  // folder ids are path ids + this, clear of the platform's small ids
constexpr size_t kMaxForks = 4096;
// A waiting run takes a write this far past its end, filling the bytes between from the file.
constexpr uint64_t kWriteGap = 256;
// Small reads a fork makes with pread before it maps its file, and the largest read the mapping serves.
constexpr uint32_t kMapAfterReads = 64;
constexpr uint32_t kMapReadMax = 65536;
// The lock bytes, past any size a file of this system reaches.
constexpr off_t kLockBase = off_t(1) << 62;
constexpr off_t kLockPending = kLockBase;
constexpr off_t kLockShared = kLockBase + 1;
constexpr off_t kLockWriter = kLockBase + 2;

using Volume = PlatFilesState::Volume;

using Fork = PlatFilesState::Fork;

int syncfd(int fd, bool folder) {
    if (platfiles.syncproc) return platfiles.syncproc(fd, folder);
    return folder ? fsync(fd) : fdatasync(fd);
}

int64_t writeat(int fd, const void* buffer, uint64_t count, int64_t offset) {
    if (platfiles.writeproc) return platfiles.writeproc(fd, buffer, count, offset);
    return pwrite(fd, buffer, size_t(count), off_t(offset));
}

int64_t readat(int fd, void* buffer, uint64_t count, int64_t offset) {
    if (platfiles.readproc) return platfiles.readproc(fd, buffer, count, offset);
    return pread(fd, buffer, size_t(count), off_t(offset));
}

// Leaves no mapping; the fork's descriptor stays open.
void unmapLocked(Fork* f) {
    if (f->map) munmap(const_cast<uint8_t*>(f->map), size_t(f->maplen));
    f->map = nullptr;
    f->maplen = 0;
}

// True when bytes [0, end) lie inside the file: asks the file's size when `end` passes what is known.
bool knowsLocked(Fork* f, uint64_t end) {
    if (end <= f->known) return true;
    if (f->nomap) return false;
    struct stat st;
    if (fstat(f->fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        f->nomap = true;  // a device or a pipe: its size says nothing
        return false;
    }
    f->known = uint64_t(st.st_size);
    return end <= f->known;
}

// True when the mapping holds bytes [0, end) of the file, which must be known to lie inside it: makes
// the mapping once the fork has read often enough, and makes it again (with room to grow) when the file
// grew past the reservation.
bool mapCoversLocked(Fork* f, uint64_t end) {
    if (f->nomap || (!f->map && f->smallreads < kMapAfterReads)) return false;
    if (f->map && end <= f->maplen) return true;
    uint64_t size = f->known;
    uint64_t len = size < (uint64_t(1) << 20) ? uint64_t(1) << 21 : 2 * size;
    void* p = mmap(nullptr, size_t(len), PROT_READ, MAP_SHARED, f->fd, 0);
    if (p == MAP_FAILED) {
        f->nomap = true;
        return false;
    }
    // Small reads look up pages here and there: a touch reads its page and no read-ahead around it.
    madvise(p, size_t(len), MADV_RANDOM);
    unmapLocked(f);
    f->map = static_cast<const uint8_t*>(p);
    f->maplen = len;
    return end <= len;
}

// Reads n bytes at pos that are known to lie inside the file, from the mapping when it holds them.
OSErr readKnownLocked(Fork* f, uint64_t pos, uint32_t n, uint8_t* out) {
    if (f->map && pos + n <= f->maplen) {
        std::memcpy(out, f->map + pos, n);
        return noErr;
    }
    uint32_t got = 0;
    while (got < n) {
        ssize_t k = pread(f->fd, out + got, n - got, off_t(pos + got));
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return k < 0 ? FSErrorFromErrno(errno) : eofErr;
        got += uint32_t(k);
    }
    return noErr;
}

// Sets, tests or clears an open-file-description lock of `len` bytes at `start`: 0 or the errno. With
// `wait`, waits for a conflicting lock to go.
int lockRange(int fd, short type, off_t start, off_t len, bool wait) {
    struct flock lk {};
    lk.l_type = type;
    lk.l_whence = SEEK_SET;
    lk.l_start = start;
    lk.l_len = len;
    while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lk) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// lockRange waiting at most `ms` milliseconds (0: as long as it takes): tries again after growing sleeps,
// as a busy handler does, and answers EBUSY once the time is up.
int lockRangeWithin(int fd, short type, off_t start, off_t len, uint32_t ms) {
    if (ms == 0) return lockRange(fd, type, start, len, true);
    static constexpr uint32_t kNaps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto begin = std::chrono::steady_clock::now();
    for (size_t k = 0;; k++) {
        int e = lockRange(fd, type, start, len, false);
        if (e != EAGAIN && e != EACCES) return e;
        auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        if (uint64_t(spent.count()) >= ms) return EBUSY;
        uint32_t nap = kNaps[k < std::size(kNaps) ? k : std::size(kNaps) - 1];
        uint64_t left = ms - uint64_t(spent.count());
        std::this_thread::sleep_for(std::chrono::milliseconds(nap < left ? nap : left));
    }
}

// A file system that keeps no locks: the fork goes on unlocked, as it would with one writer.
bool noLocks(int err) {
    return err == ENOLCK || err == EINVAL || err == EOPNOTSUPP;
}

// True when another open-file description of the file holds a lock that conflicts with `type` on the
// byte at `at`.
bool lockedElsewhere(int fd, short type, off_t at) {
    struct flock lk {};
    lk.l_type = type;
    lk.l_whence = SEEK_SET;
    lk.l_start = at;
    lk.l_len = 1;
    return fcntl(fd, F_OFD_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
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
    if (!platfiles.writeproc && !f->nomap && uint64_t(pos) + *put > f->known) f->known = uint64_t(pos) + *put;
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

// True when another fork of the file in this process holds a share that `share` would wait for: a wait
// that would never end, since this process would have to let that share go itself.
bool sharedInProcessLocked(const struct stat& st, int8_t share) {
    for (const Fork& other : platfiles.forks) {
        if (other.fd < 0 || other.device != st.st_dev || other.inode != st.st_ino) continue;
        if (other.share == fsShareWrite || (share == fsShareWrite && other.share == fsShareRead)) return true;
    }
    return false;
}

int sharedInProcess(const struct stat& st, int8_t share) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    return sharedInProcessLocked(st, share) ? EBUSY : 0;
}

// Before the file is read, measured or cut through one fork, the runs waiting in its other forks are
// written; their failures stay with them.
void flushOthersLocked(const Fork* f) {
    for (Fork& other : platfiles.forks) {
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
    std::unordered_map<std::string, uint32_t>& ids = platfiles.pathids.get();
    auto it = ids.find(path);
    if (it != ids.end()) return it->second;
    platfiles.paths.push_back(path);
    uint32_t id = uint32_t(platfiles.paths.size());
    ids.emplace(path, id);
    return id;
}

bool pathOfLocked(uint32_t id, std::string* out) {
    if (id == 0 || id > platfiles.paths.size()) return false;
    *out = platfiles.paths[id - 1];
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
    for (size_t i = 0; i < platfiles.volumes.size(); i++)
        if (platfiles.volumes[i].device == device) return int16_t(-int(i) - 1);
    platfiles.volumes.push_back({device, mountPoint(device, path)});
    return int16_t(-int(platfiles.volumes.size()));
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
    if (refnum <= 0 || size_t(refnum) > platfiles.forks.size()) return nullptr;
    Fork* f = &platfiles.forks[size_t(refnum) - 1];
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
    std::lock_guard<std::mutex> g(platfiles.lock);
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
    std::lock_guard<std::mutex> g(platfiles.lock);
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
        std::lock_guard<std::mutex> g(platfiles.lock);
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
    std::lock_guard<std::mutex> g(platfiles.lock);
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

OSErr FSCreateReplacement(const char* path, const FSRef* model, FSRef* ref) {
    if (!path || !path[0]) return bdNamErr;
    std::string from;
    OSErr err = FSRefMakePath(model, &from);
    if (err) return err;
    struct stat st {};
    if (lstat(from.c_str(), &st) != 0) return FSErrorFromErrno(errno);
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return permErr;
    // Made for its owner alone; the owner and group are given before the model's bits, which a change of
    // owner would clear the set-id bits of.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0600);
    if (fd < 0) return FSErrorFromErrno(errno);
    struct stat made {};
    bool ok = fstat(fd, &made) == 0;
    if (ok && (made.st_uid != st.st_uid || made.st_gid != st.st_gid))
        ok = fchown(fd, st.st_uid, st.st_gid) == 0;
    if (ok) ok = fchmod(fd, st.st_mode & 07777) == 0;
    close(fd);
    if (!ok) {
        unlink(path);
        return permErr;
    }
    if (!ref) return noErr;
    return FSPathMakeRef(path, ref, nullptr);
}

OSErr FSRenameOver(const FSRef* source, const FSRef* target) {
    std::string from, to;
    OSErr err = FSRefMakePath(source, &from);
    if (!err) err = FSRefMakePath(target, &to);
    if (err) return err;
    if (rename(from.c_str(), to.c_str()) != 0) return FSErrorFromErrno(errno);
    std::lock_guard<std::mutex> g(platfiles.lock);
    for (Fork& f : platfiles.forks)
        if (f.fd >= 0 && f.device == dev_t(source->device) && f.inode == ino_t(source->inode)) {
            f.ref = *source;
            f.ref.pathid = target->pathid;
        }
    return noErr;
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
        // The writer byte tells other openers that the file is open for writing. Before it is taken,
        // the fork waits for the readers of the moment and holds the shared byte, so that a reader
        // that finds a writer present finds one that has made the file whole (see FSSetForkShare).
        int e = 0;
        if (lockedElsewhere(fd, F_WRLCK, kLockWriter)) {
            e = EAGAIN;
        } else if ((e = sharedInProcess(st, fsShareWrite)) == 0 &&
                   (e = lockRange(fd, F_WRLCK, kLockPending, 2, true)) == 0) {
            e = lockRange(fd, F_WRLCK, kLockWriter, 1, false);
        }
        // Other failures (a file system without locks) leave the fork unlocked.
        if (e == EAGAIN || e == EACCES || e == EBUSY) {
            close(fd);
            return e == EBUSY ? fBsyErr : opWrErr;
        }
    }
    std::lock_guard<std::mutex> g(platfiles.lock);
    size_t slot = 0;
    while (slot < platfiles.forks.size() && platfiles.forks[slot].fd >= 0) slot++;
    if (slot == platfiles.forks.size()) {
        if (slot >= kMaxForks) {
            close(fd);
            return tmfoErr;
        }
        platfiles.forks.emplace_back();
    }
    Fork& f = platfiles.forks[slot];
    f.fd = fd;
    f.writable = writable;
    f.mark = 0;
    f.ref = *ref;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    f.share = writable ? fsShareWrite : fsShareNone;
    *forkRefNum = int16_t(slot + 1);
    return noErr;
}

OSErr FSSetForkShare(int16_t forkRefNum, int8_t share) {
    int fd;
    uint32_t wait = 0;
    {
        std::lock_guard<std::mutex> g(platfiles.lock);
        Fork* f = forkLocked(forkRefNum);
        if (!f) return rfNumErr;
        if (f->share == share) return noErr;
        if (share == fsShareNone) {
            int e = lockRange(f->fd, F_UNLCK, kLockPending, 2, false);
            f->share = fsShareNone;
            return e && !noLocks(e) ? FSErrorFromErrno(e) : noErr;
        }
        if (share != fsShareRead && share != fsShareWrite) return paramErr;
        if (f->share != fsShareNone) return paramErr;  // a share is let go before another is taken
        if (share == fsShareWrite && !f->writable) return wrPermErr;
        struct stat st {};
        st.st_dev = f->device;
        st.st_ino = f->inode;
        if (sharedInProcessLocked(st, share)) return fBsyErr;
        fd = f->fd;
        wait = f->busywait;
    }
    // The wait happens outside the table's lock, so that this process's other file calls go on.
    int e;
    if (share == fsShareRead) {
        // A reader passes the pending byte on its way in and keeps only the shared one.
        e = lockRangeWithin(fd, F_RDLCK, kLockPending, 2, wait);
        if (!e) e = lockRange(fd, F_UNLCK, kLockPending, 1, false);
    } else {
        // The writer holds the pending byte while it waits, so that no new reader comes in.
        e = lockRangeWithin(fd, F_WRLCK, kLockPending, 1, wait);
        if (!e) e = lockRangeWithin(fd, F_WRLCK, kLockShared, 1, wait);
    }
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f || f->fd != fd) return rfNumErr;
    if (e && !noLocks(e)) {
        lockRange(fd, F_UNLCK, kLockPending, 2, false);
        return e == EBUSY ? fBsyErr : FSErrorFromErrno(e);
    }
    f->share = share;
    return noErr;
}

OSErr FSSetForkBusyWait(int16_t forkRefNum, uint32_t ms) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    f->busywait = ms;
    return noErr;
}

bool FSForkWriterElsewhere(int16_t forkRefNum) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    return f && lockedElsewhere(f->fd, F_WRLCK, kLockWriter);
}

OSErr FSForkFileChanged(int16_t forkRefNum) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (OSErr err = flushPendingLocked(f)) return err;
    f->known = 0;
    knowsLocked(f, 1);
    return noErr;
}

OSErr FSForkFollowFile(int16_t forkRefNum, bool* moved) {
    if (!moved) return paramErr;
    *moved = false;
    FSRef ref;
    dev_t device;
    ino_t inode;
    int8_t share;
    {
        std::lock_guard<std::mutex> g(platfiles.lock);
        Fork* f = forkLocked(forkRefNum);
        if (!f) return rfNumErr;
        if (f->writable) return noErr;
        ref = f->ref;
        device = f->device;
        inode = f->inode;
        share = f->share;
    }
    std::string path;
    if (FSRefMakePath(&ref, &path) != noErr) return noErr;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return noErr;
    if (st.st_dev == device && st.st_ino == inode) return noErr;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return noErr;
    struct stat now {};
    if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode)) {
        close(fd);
        return noErr;
    }
    // The new file is read under the same share as the old one; the wait happens outside the table's lock.
    if (share == fsShareRead) {
        int e = lockRange(fd, F_RDLCK, kLockPending, 2, true);
        if (!e) e = lockRange(fd, F_UNLCK, kLockPending, 1, false);
        if (e && !noLocks(e)) {
            close(fd);
            return FSErrorFromErrno(e);
        }
    }
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) {
        close(fd);
        return rfNumErr;
    }
    unmapLocked(f);
    close(f->fd);  // lets go of the old file's share with its descriptor
    f->fd = fd;
    f->device = now.st_dev;
    f->inode = now.st_ino;
    f->nomap = false;
    f->smallreads = 0;
    f->known = 0;
    knowsLocked(f, 1);
    *moved = true;
    return noErr;
}

bool FSForkIsWritable(int16_t forkRefNum) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    return f && f->writable;
}

OSErr FSReadFork(int16_t forkRefNum, uint16_t positionMode, int64_t positionOffset, uint32_t requestCount,
                 void* buffer, uint32_t* actualCount) {
    if (actualCount) *actualCount = 0;
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (!buffer && requestCount) return paramErr;
    int64_t pos = 0;
    OSErr err = position(f, positionMode, positionOffset, &pos);
    if (err) return err;
    flushOthersLocked(f);
    // The fork's own waiting run is written first when the read meets it, or reaches past what the
    // fork knows to be in the file (where a run that extends the file may lie).
    uint64_t end = uint64_t(pos) + requestCount;
    if (!f->pend.empty() &&
        (end > f->known || (end > f->pendpos && uint64_t(pos) < f->pendpos + f->pend.size()))) {
        if ((err = flushPendingLocked(f))) return err;
    }
    uint32_t got = 0;
    if (requestCount && requestCount <= kMapReadMax && !platfiles.readproc && knowsLocked(f, end)) {
        if (!f->map) f->smallreads++;
        if (mapCoversLocked(f, end)) {
            std::memcpy(buffer, f->map + pos, requestCount);
            got = requestCount;
        }
    }
    while (got < requestCount) {
        const int64_t n = readat(f->fd, static_cast<uint8_t*>(buffer) + got, requestCount - got, pos + got);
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
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (!f->writable) return wrPermErr;
    if (!buffer && requestCount) return paramErr;
    int64_t pos = 0;
    OSErr err = position(f, positionMode, positionOffset, &pos);
    if (err) return err;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (f->behind && requestCount < f->behind && uint64_t(pos) + requestCount <= f->known) {
        // Only bytes the file already holds wait: a write that extends the file goes out at once, so
        // the file's size is always what was written. A write inside the waiting run changes it; one
        // that continues it, or starts a little after its end (the bytes between, read from the file,
        // fill the gap), joins it while the run has room. Any other write sends the run out first.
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
            size_t had = f->pend.size();
            f->pend.resize(had + size_t(at - end));
            if ((err = readKnownLocked(f, end, uint32_t(at - end), f->pend.data() + had))) {
                f->pend.resize(had);
                return err;
            }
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
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (positionOut) *positionOut = f->mark;
    return noErr;
}

OSErr FSSetForkPosition(int16_t forkRefNum, uint16_t positionMode, int64_t positionOffset) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    int64_t pos = 0;
    OSErr err = position(f, positionMode, positionOffset, &pos);
    if (err) return err;
    f->mark = pos;
    return noErr;
}

OSErr FSGetForkSize(int16_t forkRefNum, int64_t* forkSize) {
    std::lock_guard<std::mutex> g(platfiles.lock);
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
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (!f->writable) return wrPermErr;
    int64_t size = 0;
    OSErr err = position(f, positionMode, positionOffset, &size);
    if (err) return err;
    if ((err = flushPendingLocked(f))) return err;
    flushOthersLocked(f);
    // Every fork of the file stops reading its mapping past the new end before the file is cut.
    for (Fork& other : platfiles.forks)
        if (other.fd >= 0 && other.device == f->device && other.inode == f->inode &&
            other.known > uint64_t(size))
            other.known = uint64_t(size);
    while (ftruncate(f->fd, off_t(size)) != 0) {
        if (errno != EINTR) return FSErrorFromErrno(errno);
    }
    if (f->mark > size) f->mark = size;
    return noErr;
}

OSErr FSFlushFork(int16_t forkRefNum) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (OSErr err = flushPendingLocked(f)) return err;
    if (f->writable && syncfd(f->fd, false) != 0 && errno != EINVAL) return FSErrorFromErrno(errno);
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
    FSSyncProc proc;
    {
        std::lock_guard<std::mutex> g(platfiles.lock);
        proc = platfiles.syncproc;
    }
    int rc = proc ? proc(fd, true) : fsync(fd);
    int e = errno;
    close(fd);
    return rc == 0 || e == EINVAL ? noErr : FSErrorFromErrno(e);
}

FSWriteProc FSSetWriteProc(FSWriteProc proc) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    FSWriteProc old = platfiles.writeproc;
    platfiles.writeproc = proc;
    return old;
}

FSReadProc FSSetReadProc(FSReadProc proc) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    FSReadProc old = platfiles.readproc;
    platfiles.readproc = proc;
    return old;
}

FSSyncProc FSSetSyncProc(FSSyncProc proc) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    FSSyncProc old = platfiles.syncproc;
    platfiles.syncproc = proc;
    return old;
}

OSErr FSCloseFork(int16_t forkRefNum) {
    std::lock_guard<std::mutex> g(platfiles.lock);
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
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    OSErr err = flushPendingLocked(f);
    f->behind = f->writable ? bytes : 0;
    if (!f->behind) std::vector<uint8_t>().swap(f->pend);
    return err;
}

OSErr FSGetForkRef(int16_t forkRefNum, FSRef* ref) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    Fork* f = forkLocked(forkRefNum);
    if (!f) return rfNumErr;
    if (ref) *ref = f->ref;
    return noErr;
}

int32_t FSCountOpenForks() {
    std::lock_guard<std::mutex> g(platfiles.lock);
    int32_t n = 0;
    for (const Fork& f : platfiles.forks) n += f.fd >= 0;
    return n;
}

// ---- locks and space ----

namespace {
// The file's lock: its permissions, and its mount's read-only flag when `mount` asks for it.
bool fileLocked(const FSRef* ref, bool mount) {
    std::string path;
    if (FSRefMakePath(ref, &path)) return false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (modeLocked(st) || (mount && readOnlyMount(path))) return true;
    return access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}
}  // namespace

bool FSIsLocked(const FSRef* ref) {
    return fileLocked(ref, true);
}

bool FSIsLockedFile(const FSRef* ref) {
    return fileLocked(ref, false);
}

bool FSVolumeIsLocked(int16_t vRefNum) {
    std::string path;
    {
        std::lock_guard<std::mutex> g(platfiles.lock);
        size_t i = size_t(-int(vRefNum) - 1);
        if (vRefNum >= 0 || i >= platfiles.volumes.size()) return false;
        path = platfiles.volumes[i].path;
    }
    return readOnlyMount(path);
}

OSErr FSGetVolumeName(int16_t vRefNum, std::string* name) {
    std::string path;
    {
        std::lock_guard<std::mutex> g(platfiles.lock);
        size_t i = size_t(-int(vRefNum) - 1);
        if (vRefNum >= 0 || i >= platfiles.volumes.size()) return nsvErr;
        path = platfiles.volumes[i].path;
    }
    size_t slash = path.find_last_of('/');
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    return noErr;
}

OSErr FSVolumeOfMountPoint(const std::string& mountpoint, int16_t* vRefNum) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    for (size_t i = 0; i < platfiles.volumes.size(); i++) {
        if (platfiles.volumes[i].path != mountpoint) continue;
        *vRefNum = int16_t(-int(i) - 1);
        return noErr;
    }
    return nsvErr;
}

static OSErr freebytes(const std::string& path, uint64_t* bytes) {
    {
        std::lock_guard<std::mutex> g(platfiles.lock);
        if (platfiles.testfreebytes) {
            if (bytes) *bytes = *platfiles.testfreebytes;
            return noErr;
        }
    }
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

void FSTestFreeBytes(std::optional<uint64_t> bytes) {
    std::lock_guard<std::mutex> g(platfiles.lock);
    platfiles.testfreebytes = bytes;
}

OSErr FSGetVolumeFreeBytes(int16_t vRefNum, uint64_t* bytes) {
    std::string path;
    {
        std::lock_guard<std::mutex> g(platfiles.lock);
        size_t i = size_t(-int(vRefNum) - 1);
        if (vRefNum == 0)
            path = absolute("");
        else if (vRefNum > 0 || i >= platfiles.volumes.size())
            return nsvErr;
        else
            path = platfiles.volumes[i].path;
    }
    return freebytes(path, bytes);
}
