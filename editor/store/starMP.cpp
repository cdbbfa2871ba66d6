// The editor's record store: whole store files, one record read and one record added.
#include "editor/store/starMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/recordstore/endianswapMP_store.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/recordstore/starRT_io.h"
#include "runtime/types/errors.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace pellamy {

namespace {

constexpr uint32_t kMacEpochOffset = 2082844800u;  // seconds from 1904 to 1970
// The conversion question's second button converts.
constexpr int16_t kConvertProceed = 2;

// A UTF-8 short string as one path component: a "/" is a character of the name.
OSErr componentname(ConstStr255Param name, std::string* out) {
    if (!name || name[0] == 0) return bdNamErr;
    out->assign(reinterpret_cast<const char*>(name + 1), name[0]);
    return starcomponent(out);
}

OSErr makeref(int16_t vrefnum, int32_t dirid, ConstStr255Param name, FSRef* ref) {
    std::string component;
    if (OSErr err = componentname(name, &component)) return err;
    return FSMakeFSRef(vrefnum, dirid, component.c_str(), ref);
}

// Opens the data fork read-write when the file allows it, else read-only.
OSErr openfork(const FSRef* ref, int16_t* fork, bool* writable) {
    OSErr err = FSOpenFork(ref, fsRdWrPerm, fork);
    *writable = err == noErr;
    if (err == fnfErr || err == opWrErr) return err;
    if (err) err = FSOpenFork(ref, fsRdPerm, fork);
    return err;
}

// The file's content modification date in seconds since 1904, 0 when unknown.
uint32_t modificationtime(const FSRef* ref) {
    std::string path;
    struct stat st {};
    if (FSRefMakePath(ref, &path) != noErr || stat(path.c_str(), &st) != 0) return 0;
    return uint32_t(st.st_mtime) + kMacEpochOffset;
}

uint32_t now() {
    return uint32_t(std::time(nullptr)) + kMacEpochOffset;
}

// Asks whether an older file may be converted: message 42 of list 1002, its explanation after the first
// return, "%#s" standing for the file's name. "Cancel" is the default, and there is no cancel key.
bool askconvert(ConstStr255Param name) {
    Str255 item;
    GetIndString(item, kStoreMessageList, kConvertMessage);
    std::string text(reinterpret_cast<const char*>(item + 1), item[0]);
    size_t cr = text.find('\r');
    std::string message = text.substr(0, cr);
    ButtonDialog alert;
    if (size_t at = message.find("%#s"); at != std::string::npos)
        message.replace(at, 3, std::string(reinterpret_cast<const char*>(name + 1), name[0]));
    alert.prompt = message;
    alert.explanation = cr == std::string::npos ? std::string() : text.substr(cr + 1);
    alert.buttons[0] = "Cancel";
    alert.buttons[1] = "Proceed";
    alert.count = 2;
    alert.cancel = false;
    alert.icon = kDialogIconCaution;
    SetThemeCursor(kThemeArrowCursor);
    notify(-1);
    return editorglobals.hooks.store.cautionalert(alert) == kConvertProceed;
}

// Rewrites an older file's version word as 0x20006 and its type and creator as the editor's.
int16_t convertversion(const FSRef* ref, StarHeader* h) {
    int16_t fork = 0;
    bool writable = false;
    OSErr err = openfork(ref, &fork, &writable);
    if (err == fnfErr) return kVerifyNotFound;
    if (err == opWrErr) return kVerifyBusy;
    if (err || !writable) {
        if (!err) FSCloseFork(fork);
        return kVerifyUnknownVersion;
    }
    h->version = kStarVersion;
    uint8_t bytes[kStarHeadSize];
    starheadtofile(h, bytes);
    err = FSWriteFork(fork, fsFromStart, 0, 4, bytes, nullptr);
    if (!err) err = FSFlushFork(fork);
    OSErr closed = FSCloseFork(fork);
    if (err || closed) return kVerifyUnknownVersion;
    FileInfo info{};
    FSGetFinderInfo(ref, &info);
    info.fileType = kProjectFileType;
    info.fileCreator = kProjectFileCreator;
    return FSSetFinderInfo(ref, &info) ? kVerifyUnknownVersion : kVerifyOK;
}

// Sets the project file's type and creator after a conversion: the older ones replaced.
OSErr retype(const FSRef* ref, int32_t version) {
    FileInfo info{};
    if (OSErr err = FSGetFinderInfo(ref, &info)) return err;
    FileInfo was = info;
    if (version != kStarVersionDressed) {
        info.fileType = kProjectFileType;
        info.fileCreator = kProjectFileCreator;
    } else {
        if (info.fileType == kOldProjectType3 || info.fileType == kOldProjectType)
            info.fileType = kProjectFileType;
        if (info.fileCreator == kOldProjectCreator3 || info.fileCreator == kOldProjectCreator)
            info.fileCreator = kProjectFileCreator;
    }
    if (info.fileType == was.fileType && info.fileCreator == was.fileCreator) return noErr;
    return FSSetFinderInfo(ref, &info);
}

// The strict rule of a live block: the handle passes the pointer test and has a block.
bool liveblock(Handle h) {
    return PointerPasses32(h.id) && HandleValid(h);
}

}  // namespace

int16_t createstar(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    std::string component;
    OSErr err = componentname(name, &component);
    if (err) return err;
    FSRef ref;
    if ((err = FSCreateFile(vrefnum, dirid, component.c_str(), kNewStoreType, kNewStoreType, &ref)))
        return err;
    return formatstar(&ref);
}

int16_t deletestar(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    FSRef ref;
    OSErr err = makeref(vrefnum, dirid, name, &ref);
    return err ? err : stardeletefile(&ref);
}

int16_t verifystar(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    FSRef ref;
    OSErr err = makeref(vrefnum, dirid, name, &ref);
    if (err == fnfErr) return kVerifyNotFound;
    if (err) return kVerifyUnknownVersion;
    int16_t fork = 0;
    bool writable = false;
    err = openfork(&ref, &fork, &writable);
    if (err == fnfErr) return kVerifyNotFound;
    if (err == opWrErr) return kVerifyBusy;
    if (err) return kVerifyUnknownVersion;
    // The header as the last flush left it: a journal beside the file is rolled back first. A store of a
    // version the editor reads is tested whole, as the runtime's store tests it, before anything converts
    // it: a damaged file is refused (kErrBadFile) and never written.
    uint8_t bytes[kStarHeadSize];
    int64_t size = 0;
    StarHeader h{};
    int16_t sound = 0;
    bool known = false;
    auto check = [&](const StarFileRead& read) -> int16_t {
        starheadfromfile(bytes, &h);
        StarHeader plain = h;
        known = h.version == kStarVersion || h.version == kStarVersionOld1 || h.version == kStarVersionOld3;
        if (h.version == kStarVersionOld4 || h.version == kStarVersionOld7 ||
            h.version == kStarVersionDressed) {
            dress(&plain, plain.stamp);
            known = true;
        }
        if (known) sound = starstoresound(&plain, size, read, nullptr);
        return sound == kErrBadFile ? 0 : sound;
    };
    err = starrecoverhead(&ref, fork, bytes, &size, check);
    FSCloseFork(fork);
    if (err == fBsyErr) return kVerifyBusy;
    // A journal beside the file that is not this file's own, or damaged: both files stay as they are.
    if (err == kErrBadFile) return kErrBadFile;
    if (err) return kVerifyUnknownVersion;
    if (known && sound) return kErrBadFile;
    switch (h.version) {
    case kStarVersion:
        return kVerifyOK;
    case kStarVersionOld4:
    case kStarVersionOld7:
    case kStarVersionDressed:
        // Opening converts these in the file itself: only after the user agrees.
        return askconvert(name) ? int16_t(kVerifyOK) : int16_t(kVerifyOldVersion);
    case kStarVersionOld1:
    case kStarVersionOld3:
        return askconvert(name) ? convertversion(&ref, &h) : kVerifyOldVersion;
    case kStarVersionMajor1:
        return kVerifyOldVersion;
    default:
        return kVerifyUnknownVersion;
    }
}

int16_t openstar(int16_t vrefnum, int32_t dirid, ConstStr255Param name, ProjectContext* ctx) {
    int16_t verdict = verifystar(vrefnum, dirid, name);
    if (verdict != kVerifyOK) return verdict;
    // The fork, read-write, or read-only when the user agrees to that; the store opens the file over it.
    ::ProjectContext& s = ctx->store;
    int16_t fork = 0;
    bool writable = false;
    FSRef ref{};
    if (OSErr err = fsopenit(name, vrefnum, dirid, &fork, &ref, &writable)) return err;
    s.forkref = fork;
    s.fsref = ref;
    // What the editor has not verified it does not write: a file longer than its store (what is left after
    // the journal rolled back a save a kill cut short) is refused, writable or not, never cut. The older
    // scrambled headers are read plain, to be converted below.
    s.refusetail = 1;
    s.readolder = 1;
    ctx->changed = 0;
    ctx->untitled = 0;
    std::memcpy(ctx->name, name, size_t(name[0]) + 1);
    // The legacy name is the name for display, in the interface's encoding.
    std::memcpy(ctx->legacyname, name, size_t(name[0]) + 1);
    utf2legacystr(ctx->legacyname);
    if (OSErr err = ::openstar(vrefnum, dirid, name, &s)) return err;
    // A journal that could not be rolled back on disk, or a folder that takes no new file, leaves the
    // project read-only here: the editor keeps no changes it cannot save.
    if (s.readonlyerr) s.cantmodify = 1;
    // The editor reads the file as it opened it: its record cache does not follow another writer's commits.
    s.readshare = 0;

    const int32_t version = s.head.version;
    if (version == kStarVersionOld4 || version == kStarVersionOld7 || version == kStarVersionDressed) {
        s.head.version = kStarVersion;
        s.head.stamp = 0;
        s.head.reserved56 = 0;
        // The journal protects the converted header from here: a conversion cut short is rolled back.
        starjournalbegin(&s);
        s.headchanged = 1;
        if (int16_t err = compactstar(ctx)) return err;
        ctx->changed = 1;
        if (int16_t err = flushstar(ctx)) return err;
        if (OSErr err = retype(&ref, version)) return err;
    }
    ctx->modtime = modificationtime(&ref);
    return 0;
}

int16_t closestar(ProjectContext* ctx) {
    ::ProjectContext& s = ctx->store;
    starjournalclose(&s);
    OSErr err = FSCloseFork(s.forkref);
    s.forkref = 0;
    // A store opened by the runtime's openstar (after a failed save) has its names too.
    if (s.name) DebugForgetHandle(&s.name);
    if (s.pathtext) DebugForgetHandle(&s.pathtext);
    return err;
}

int16_t flushstar(ProjectContext* ctx) {
    ::ProjectContext& s = ctx->store;
    for (int i = 0; i < s.pagecount; i++) {
        if (!s.pages[i].dirty) continue;
        if (int16_t err = starwritepage(&s, &s.pages[i])) return err;
    }
    starstamphead(&s, &s.head);
    uint8_t bytes[kStarHeadSize];
    starheadtofile(&s.head, bytes);
    OSErr err = starfilewrite(&s, 0, bytes, kStarHeadSize);
    if (!err) err = starcommit(&s);
    if (!err) s.headchanged = 0;
    ctx->modtime = now();
    return err;
}

int16_t compactstar(ProjectContext* ctx) {
    ::ProjectContext& s = ctx->store;
    StarHeader& h = s.head;
    if (h.freecount <= 0) return 0;
    // The records already in place: those between the id table and the first free block.
    int32_t moves = h.idcount - h.delcount;
    for (uint32_t at = startableend(&h); at < h.freelist[0].offset && moves > 0; moves--) {
        StarDirEntry e;
        if (int16_t err = starread(&s, at, &e, kStarDirSize)) return err;
        endianswapstardir(&e);
        if (e.slotsize == 0) break;
        at += e.slotsize;
    }
    Str255 title;
    GetIndString(title, kProgressList, kCompactProgress);
    editorglobals.hooks.store.initprogress(1, std::max(moves, int32_t(1)), title);
    int16_t err = 0;
    for (int32_t step = 1; h.freecount > 0; step++) {
        FreeBlock f = h.freelist[0];
        if (uint64_t(f.offset) + f.size >= h.storesize) {
            // The last free block: the data end and the file's end come down by its size.
            h.storesize -= f.size;
            h.freetotal -= f.size;
            std::memmove(&h.freelist[0], &h.freelist[1], sizeof(FreeBlock) * size_t(h.freecount - 1));
            h.freelist[--h.freecount] = FreeBlock{};
            s.headchanged = 1;
            if ((err = starsetend(&s, uint64_t(h.base) + h.storesize))) break;
        } else {
            StarDirEntry e;
            if ((err = starread(&s, f.offset + f.size, &e, kStarDirSize))) break;
            endianswapstardir(&e);
            if (e.slotsize < kStarDirSize || f.offset + f.size + uint64_t(e.slotsize) > h.storesize) {
                err = kErrBadFile;
                break;
            }
            if ((err = newoffset(&s, e.id, f.offset))) break;
            if ((err = filemove(&s, f.offset + f.size, f.offset, e.slotsize))) break;
            h.freelist[0].offset = f.offset + e.slotsize;
            s.headchanged = 1;
            // Free blocks that now touch become one.
            int32_t i = 0;
            while (i + 1 < h.freecount) {
                FreeBlock& a = h.freelist[i];
                const FreeBlock& b = h.freelist[i + 1];
                if (uint64_t(a.offset) + a.size >= b.offset) {
                    a.size += b.size;
                    std::memmove(&h.freelist[i + 1], &h.freelist[i + 2],
                                 sizeof(FreeBlock) * size_t(h.freecount - i - 2));
                    h.freelist[--h.freecount] = FreeBlock{};
                } else {
                    i++;
                }
            }
        }
        if (editorglobals.hooks.store.kickprogress(step)) break;
    }
    editorglobals.hooks.store.dumprogress();
    return err;
}

int16_t getstar(ProjectContext* ctx, int32_t id, Handle h) {
    if (!PointerPasses32(h.id)) return memFullErr;
    ::ProjectContext& s = ctx->store;
    uint32_t offset = 0;
    if (int16_t err = idtoffset(&s, id, &offset)) return err;
    StarDirEntry e;
    if (int16_t err = starread(&s, offset, &e, kStarDirSize)) return err;
    endianswapstardir(&e);
    if (e.id != id) return kStarWrongId;
    if (uint64_t(offset) + kStarDirSize + e.datasize > s.head.storesize) return kErrBadFile;
    if (HandleIsLive(h) && !HandleValid(h) && HandlePurgeable(h)) {
        if (DebugReallocateHandle(h, Size(e.datasize)) != noErr) return memFullErr;
    } else if (!liveblock(h) || DebugSetHandleSize(h, Size(e.datasize)) != noErr) {
        return memFullErr;
    }
    int16_t err = starread(&s, offset + kStarDirSize, HandlePtr(h), e.datasize);
    // A record whose sub-blocks or lists do not fit it is damaged: the walk converts nothing then, and
    // its bytes must not be taken for a host-order record.
    if (!err && e.datasize >= 2) err = endianswapackedstar(h, 0);
    return err;
}

int16_t addendianstar(ProjectContext* ctx, int32_t* id, Handle h) {
    // A record the walk refuses is left as it is and not written in the wrong byte order.
    if (GetHandleSize(h) >= 2)
        if (int16_t err = endianswapackedstarLtoB(h)) return err;
    int16_t err = addstar(&ctx->store, id, h);
    if (GetHandleSize(h) >= 2) endianswapackedstarBtoL(h);
    return err;
}

}  // namespace pellamy
