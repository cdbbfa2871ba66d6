// The plug-ins' reader of project files (see readerPL.h).
#include "plugins/readerPL.h"

#include "runtime/appshell/mainRT_open.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/objectrefs/utilRT_dirs.h"

#include "platform/files/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace {

// The scrambled versions the plug-ins read besides the plain current one.
constexpr int32_t kDressedVersions[] = {kStarVersionDressed, 0x20007, 0x20004};

}  // namespace

int16_t readerheader(const char* path, uint32_t* flags) {
    // Non-blocking, so that a pipe or a device named as the file cannot hold the open; only a regular
    // file (or a link to one) is a project.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? kReaderNotFound : errno == EBUSY ? kReaderBusy : kReaderOpenFailed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kReaderOpenFailed;
    }
    uint8_t bytes[kStarHeadSize];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::pread(fd, bytes + got, sizeof bytes - got, off_t(got));
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (got < sizeof bytes) return kReaderReadFailed;
    StarHeader h;
    starheadfromfile(bytes, &h);
    if (h.version == kStarVersionMajor1) return kReaderOldVersion;
    bool dressed = false;
    for (int32_t v : kDressedVersions) dressed = dressed || h.version == v;
    if (dressed) {
        dress(&h, h.stamp);
    } else if (h.version != kStarVersion && h.version != kStarVersionOld1 && h.version != kStarVersionOld3) {
        // The older 0x20001 and 0x20003 stores differ from the current one only in the header's version
        // word: they are read as they are, and never converted (the file is only read).
        return kReaderUnknownVersion;
    }
    if (h.writerversion > kStarWriterVersion) return kReaderNewer;
    if (flags) *flags = h.flags;
    return kReaderHeaderOK;
}

int16_t readeropen(const char* path, ProjectContext** project) {
    *project = nullptr;
    if (int16_t code = readerheader(path, nullptr); code != kReaderHeaderOK) return code;
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name;
    if (!splitposixpath(path, &vrefnum, &dirid, name)) return kReaderNotFound;
    ProjectContext* ctx = newprojectcontext();
    if (!ctx) return kErrNoMemory;
    ctx->openforreading = 1;
    if (int16_t err = openvir(vrefnum, dirid, name, ctx)) {
        freeprojectcontext(ctx);
        return err;
    }
    // One read of the store for the whole walk: the records come from one commit, under one lock, and
    // no record's read takes the lock and looks at the file again.
    if (int16_t err = starbeginread(ctx)) {
        closevir(ctx);
        return err;
    }
    *project = ctx;
    return 0;
}

void readerclose(ProjectContext* project) {
    if (!project) return;
    starendread(project);
    closevir(project);
}

int16_t readerhold(ProjectContext* project, int32_t id, Handle* object) {
    *object = nilhandle;
    int32_t size = 0;
    if (int16_t err = sizevir(project, id, &size)) return err;
    if (size < 0 || size > kReaderRecordLimit) return kErrDamagedRecord;
    return getvir(project, id, object);
}

void readerrelease(ProjectContext* project, int32_t id) {
    putvir(project, id);
    cleanvir(project);
}

int16_t readerpassword(ProjectContext* project) {
    Handle head{};
    if (readerhold(project, 0, &head)) return 1;
    const int16_t locked = GetHandleSize(head) < Size(sizeof(HeadObject)) ||
                           peek32(HandlePtr(head), offsetof(HeadObject, passwordkey)) != 0;
    readerrelease(project, 0);
    return locked;
}

int32_t readercount(ProjectContext* project, int32_t id, int16_t* err) {
    Handle lib{};
    if (int16_t e = readerhold(project, id, &lib)) {
        *err = e;
        return 0;
    }
    const int32_t n = bookcount(lib);
    readerrelease(project, id);
    return n;
}
