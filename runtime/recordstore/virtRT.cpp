// The record cache of each open project: fetching, holding, changing, writing back, reverting, adding
// and deleting records as unpacked objects; the locked and disk-space tests.
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"

#include "platform/files/Files.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/types/layouts.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>
#include <iterator>

namespace {

const char kModule[] = "virtRT";
constexpr int32_t kEntry = sizeof(VirEntry);
// What putvir and savevir ask for before flattening an object.
constexpr Size kFlattenStart = 10000;
// The disk-full warning: the item of message list kMessageList, its ^0 the project's name.
constexpr int16_t kDiskFullItem = 11;

VirEntry entryat(ProjectContext* ctx, int32_t i) {
    VirEntry e;
    std::memcpy(&e, HandlePtr(ctx->vircache) + size_t(i) * kEntry, kEntry);
    return e;
}
void putentry(ProjectContext* ctx, int32_t i, const VirEntry& e) {
    std::memcpy(HandlePtr(ctx->vircache) + size_t(i) * kEntry, &e, kEntry);
}

// The id index (ProjectContext::virslots): linear probing from a multiplicative hash of the id. It
// holds at most kIndexMax entries (half the slots cover the largest cache); a bigger table, possible
// only when more objects are held at once than the cache keeps, is scanned instead.
constexpr uint32_t kSlots = std::size(ProjectContext{}.virslots);
constexpr int32_t kIndexMax = int32_t(kSlots * 3 / 4);
static_assert((kSlots & (kSlots - 1)) == 0 && kIndexMax >= virMaxCache && kIndexMax < 0xFFFF);

uint32_t slotof(int32_t id) {
    return (uint32_t(id) * 0x9E3779B1u) >> 23 & (kSlots - 1);
}

int32_t idat(const uint8_t* table, int32_t i) {
    return peek32(table, size_t(i) * kEntry + offsetof(VirEntry, id));
}

void indexentry(ProjectContext* ctx, int32_t id, int32_t i) {
    uint32_t s = slotof(id);
    while (ctx->virslots[s]) s = (s + 1) & (kSlots - 1);
    ctx->virslots[s] = uint16_t(i + 1);
}

// Rebuilds the index from the table (after a removal moved entries down, or when it fell out of step).
void reindex(ProjectContext* ctx) {
    std::memset(ctx->virslots, 0, sizeof ctx->virslots);
    ctx->virindexed = 0;
    if (ctx->vircount <= 0 || ctx->vircount > kIndexMax || !validhandle(ctx->vircache)) return;
    const uint8_t* table = HandlePtr(ctx->vircache);
    for (int32_t i = 0; i < ctx->vircount; i++) indexentry(ctx, idat(table, i), i);
    ctx->virindexed = ctx->vircount;
}

// The index of the entry with the id, or -1; with `at`, also the entry's address. Both are valid only
// until the next call that may allocate.
int32_t findvir(ProjectContext* ctx, int32_t id, uint8_t** at = nullptr) {
    if (ctx->vircount <= 0) return -1;
    uint8_t* table = HandlePtr(ctx->vircache);
    if (!table) return -1;
    int32_t found = -1;
    if (ctx->vircount > kIndexMax) {
        for (int32_t i = 0; i < ctx->vircount && found < 0; i++)
            if (idat(table, i) == id) found = i;
    } else {
        if (ctx->virindexed != ctx->vircount) reindex(ctx);
        for (uint32_t s = slotof(id); ctx->virslots[s] && found < 0; s = (s + 1) & (kSlots - 1)) {
            int32_t i = ctx->virslots[s] - 1;
            if (i < ctx->vircount && idat(table, i) == id) found = i;
        }
    }
    if (found >= 0 && at) *at = table + size_t(found) * kEntry;
    return found;
}

// Appends an entry. Growing the table may enter the purge, which can remove entries: the count is read
// again once the table has grown.
int16_t appendentry(ProjectContext* ctx, const VirEntry& e) {
    if (!validhandle(ctx->vircache)) {
        ctx->vircache = DebugNewHandle(0);
        if (!ctx->vircache) return memFullErr;
        ctx->vircount = 0;
        ctx->virindexed = -1;
    }
    if (OSErr err = DebugSetHandleSize(ctx->vircache, (ctx->vircount + 1) * kEntry)) return err;
    int32_t n = ctx->vircount;
    SetHandleSize(ctx->vircache, (n + 1) * kEntry);
    putentry(ctx, n, e);
    // The new entry joins an index that is in step; any other index is rebuilt at the next look-up.
    if (ctx->virindexed == n && n + 1 <= kIndexMax) {
        indexentry(ctx, e.id, n);
        ctx->virindexed = n + 1;
    }
    ctx->vircount = n + 1;
    return noErr;
}

// Writes a changed object back: flattened into a new handle and rewritten in the store.
int16_t writeobject(ProjectContext* ctx, int32_t id, Handle obj) {
    Handle flat = DebugNewHandle(kFlattenStart);
    if (!flat) return kErrDamagedRecord;
    if (fast(obj, flat) != noErr) {
        DebugDisposeHandle(flat);
        return kErrDamagedRecord;
    }
    int16_t err = savestar(ctx, id, flat);
    DebugDisposeHandle(flat);
    if (err) return err;
    ctx->headchanged = 1;
    return noErr;
}

// Reads and unpacks a record into a new object.
int16_t readobject(ProjectContext* ctx, int32_t id, Handle* out) {
    *out = nilhandle;
    Handle h = DebugNewHandle(0);
    if (!h) return memFullErr;
    if (int16_t err = getstar(ctx, id, h)) {
        DebugDisposeHandle(h);
        return err == fBsyErr ? int16_t(kErrProjectNotFound) : err;
    }
    if (unpack(h) != noErr) {
        DebugDisposeHandle(h);
        return kErrDamagedRecord;
    }
    *out = h;
    return noErr;
}

void unlinkproject(ProjectContext* ctx) {
    for (ProjectContext** p = &mainglobals.recordstore.projects; *p; p = &(*p)->next) {
        if (*p == ctx) {
            *p = ctx->next;
            break;
        }
    }
    ctx->next = nullptr;
    if (mainglobals.recordstore.sharedproject == ctx) mainglobals.recordstore.sharedproject = nullptr;
}

// A project opened read-only, which another process may write: cached objects must not outlive the
// view they were read under. The unheld ones are dropped whenever the view may have moved on: while a
// writer is present (its next commit may change anything), when the header on disk is no longer the
// view's, and when a read took a newer view. Those still held stay with their holders and are dropped as
// their last hold goes (ProjectContext::virstale); when more are held than that list keeps, the unheld
// objects are dropped again at every look until few enough are held.
void dropstale(ProjectContext* ctx, bool outofdate) {
    if (!outofdate && ctx->virview == ctx->viewreloads && ctx->virstalecount >= 0) return;
    cleanvir(ctx);
    int16_t n = 0;
    for (int32_t i = 0; i < ctx->vircount && n >= 0; i++) {
        VirEntry e = entryat(ctx, i);
        if (e.hold <= 0) continue;
        if (n == int16_t(std::size(ctx->virstale))) {
            n = -1;
        } else {
            ctx->virstale[n++] = e.id;
        }
    }
    ctx->virstalecount = n;
    if (n >= 0) ctx->virview = ctx->viewreloads;
}

// True when the object is one the view left behind while it was held; it leaves the list.
bool takestale(ProjectContext* ctx, int32_t id) {
    for (int16_t k = 0; k < ctx->virstalecount; k++) {
        if (ctx->virstale[k] != id) continue;
        ctx->virstale[k] = ctx->virstale[--ctx->virstalecount];
        return true;
    }
    return false;
}

}  // namespace

// The counter wraps as an unsigned number would: a long session passes 2^31 stamps without overflow.
int32_t newstamp() {
    mainglobals.recordstore.virstamp = int32_t(uint32_t(mainglobals.recordstore.virstamp) + 1u);
    return mainglobals.recordstore.virstamp;
}

// ---- contexts and projects ----

ProjectContext* newprojectcontext() {
    return reinterpret_cast<ProjectContext*>(DebugNewPtrClear(Size(sizeof(ProjectContext))));
}

void freeprojectcontext(ProjectContext* ctx) {
    if (!validcontext(ctx)) return;
    DebugDisposeHandle(ctx->vircache);
    DebugDisposePtr(reinterpret_cast<Ptr>(ctx));
}

bool validcontext(const ProjectContext* ctx) {
    return PointerPasses(ctx);
}

int16_t openvir(int16_t vrefnum, int32_t dirid, ConstStr255Param name, ProjectContext* ctx) {
    if (!validcontext(ctx)) return kErrBadContext;
    ctx->headchanged = 0;
    ctx->resref = 0;
    ctx->vircount = 0;
    ctx->virindexed = -1;
    ctx->virstalecount = 0;
    DebugDisposeHandle(ctx->vircache);
    ctx->vircache = DebugNewHandle(0);
    if (!ctx->vircache) return memFullErr;
    if (int16_t err = openstar(vrefnum, dirid, name, ctx)) {
        DebugForgetHandle(&ctx->vircache);
        return err;
    }
    xinit(ctx);
    ctx->next = mainglobals.recordstore.projects;
    mainglobals.recordstore.projects = ctx;
    // The resource fork opens with the project while openResourceForks is set, but for an application
    // and the shared project.
    if (!ctx->appfile && mainglobals.recordstore.openresourceforks &&
        ctx != mainglobals.recordstore.sharedproject)
        mainglobals.hooks.store.doresources(ctx, 1);
    return 0;
}

int16_t closevir(ProjectContext* ctx) {
    if (!validcontext(ctx)) return kErrBadContext;
    // The last entry goes first, out of the table before its object is released, so the table stays
    // whole whatever the release does. The index is rebuilt if anything looks an entry up meanwhile.
    ctx->virindexed = -1;
    while (ctx->vircount > 0 && validhandle(ctx->vircache)) {
        int32_t i = ctx->vircount - 1;
        VirEntry e = entryat(ctx, i);
        if (dump(e.object) != noErr) {
            e.object = nilhandle;
            putentry(ctx, i, e);
            return kErrDamagedRecord;
        }
        ctx->vircount = i;
        SetHandleSize(ctx->vircache, i * kEntry);
    }
    DebugForgetHandle(&ctx->vircache);
    ctx->vircount = 0;
    if (int16_t err = flushstar(ctx)) return err;
    if (int16_t err = closestar(ctx)) return err;
    xdump(ctx);
    unlinkproject(ctx);
    DebugDisposePtr(reinterpret_cast<Ptr>(ctx));
    return 0;
}

// ---- records ----

int16_t getvir(ProjectContext* ctx, int32_t id, Handle* out) {
    if (!validcontext(ctx)) return out ? kErrBadContext : noErr;
    // Within a read of the store (starbeginread) the view holds: no writer commits while it lasts, so the
    // file need not be looked at again.
    if (ctx->readshare) dropstale(ctx, ctx->readdepth == 0 && !starviewcurrent(ctx));
    uint8_t* p = nullptr;
    if (findvir(ctx, id, &p) >= 0) {
        if (!out) return noErr;
        // A hit changes the entry in place: nothing here allocates, so the address holds.
        poke16(p, offsetof(VirEntry, hold), int16_t(peek16(p, offsetof(VirEntry, hold)) + 1));
        poke32(p, offsetof(VirEntry, stamp), newstamp());
        *out = peekhandle(p, offsetof(VirEntry, object));
        return noErr;
    }
    if (!out) {
        int16_t err = getstar(ctx, id, nilhandle);
        return err == fBsyErr ? int16_t(kErrProjectNotFound) : err;
    }
    Handle obj;
    if (int16_t err = readobject(ctx, id, &obj)) {
        *out = nilhandle;
        return err;
    }
    if (ctx->readshare) dropstale(ctx, false);  // the read may have taken a newer view
    while (ctx->vircount >= mainglobals.recordstore.objectcache && cleanold(ctx)) {
    }
    if (OSErr err = appendentry(ctx, VirEntry{0, 1, id, obj, newstamp()})) {
        dump(obj);
        *out = nilhandle;
        return err;
    }
    *out = obj;
    return noErr;
}

int16_t putvir(ProjectContext* ctx, int32_t id) {
    if (!validcontext(ctx)) return kErrBadContext;
    uint8_t* p = nullptr;
    int32_t i = findvir(ctx, id, &p);
    if (i < 0) return kErrNotCached;
    VirEntry e;
    std::memcpy(&e, p, kEntry);
    if (e.hold - 1 < 0) return kErrDamagedRecord;
    if (e.hold - 1 > 0 || !e.dirty) {  // nothing to write: the hold goes, in place
        poke16(p, offsetof(VirEntry, hold), int16_t(e.hold - 1));
        if (e.hold - 1 > 0 || !ctx->readshare || !takestale(ctx, id)) return noErr;
        // The last hold of an object read before another process's commit: it leaves the cache.
        killvir(ctx, i);
        return dump(e.object) != noErr ? kErrDamagedRecord : int16_t(noErr);
    }
    // The last hold of a changed object: it is written back first. The write may have purged other
    // entries, so the entry is found again.
    if (int16_t err = writeobject(ctx, id, e.object)) return err;
    i = findvir(ctx, id);
    if (i < 0) return kErrNotCached;
    e = entryat(ctx, i);
    e.dirty = 0;
    e.hold -= 1;
    putentry(ctx, i, e);
    return noErr;
}

int16_t changevir(ProjectContext* ctx, int32_t id) {
    if (!validcontext(ctx)) return kErrBadContext;
    int32_t i = findvir(ctx, id);
    if (i < 0) return kErrNotCached;
    VirEntry e = entryat(ctx, i);
    if (e.hold <= 0) return kErrDamagedRecord;
    e.dirty = 1;
    putentry(ctx, i, e);
    return noErr;
}

int16_t testvir(ProjectContext* ctx, int32_t id, int16_t* dirty) {
    if (!validcontext(ctx)) return kErrBadContext;
    int32_t i = findvir(ctx, id);
    if (i < 0) return kErrNotCached;
    if (dirty) *dirty = entryat(ctx, i).dirty;
    return noErr;
}

int16_t savevir(ProjectContext* ctx, int32_t id) {
    if (!validcontext(ctx)) return kErrBadContext;
    int32_t i = findvir(ctx, id);
    if (i < 0) return noErr;
    VirEntry e = entryat(ctx, i);
    if (!e.dirty) return noErr;
    if (int16_t err = writeobject(ctx, id, e.object)) return err;
    i = findvir(ctx, id);
    if (i < 0) return noErr;
    e = entryat(ctx, i);
    e.dirty = 0;
    putentry(ctx, i, e);
    return noErr;
}

int16_t revertvir(ProjectContext* ctx, int32_t id, Handle* obj) {
    if (!validcontext(ctx)) return kErrBadContext;
    int32_t i = findvir(ctx, id);
    if (i < 0) return kErrNotCached;
    VirEntry e = entryat(ctx, i);
    if (e.hold != 1) return kErrDamagedRecord;
    if (!e.dirty) return noErr;
    // The stored record is read before the changed object is given up, so a failed read loses nothing.
    Handle fresh;
    if (int16_t err = readobject(ctx, id, &fresh)) return err;
    i = findvir(ctx, id);
    if (i < 0) {
        dump(fresh);
        return kErrNotCached;
    }
    e = entryat(ctx, i);
    if (dump(e.object) != noErr) {
        dump(fresh);
        return kErrDamagedRecord;
    }
    e.dirty = 0;
    e.object = fresh;
    e.stamp = newstamp();
    putentry(ctx, i, e);
    if (obj) *obj = fresh;
    return noErr;
}

int16_t addvir(ProjectContext* ctx, int32_t* id, Handle obj) {
    if (!validcontext(ctx)) return kErrBadContext;
    if (pack(obj) != noErr) {
        dump(obj);
        return kErrDamagedRecord;
    }
    int16_t err = endianswapackedstar(obj, 1);
    if (!err) err = addstar(ctx, id, obj);
    DebugDisposeHandle(obj);
    if (err) return err;
    ctx->headchanged = 1;
    return noErr;
}

int16_t deletevir(ProjectContext* ctx, int32_t id) {
    if (!validcontext(ctx)) return kErrBadContext;
    int32_t i = findvir(ctx, id);
    if (i >= 0) {
        VirEntry e = entryat(ctx, i);
        if (e.hold > 0) return kErrDamagedRecord;
        killvir(ctx, i);
        if (dump(e.object) != noErr) return kErrDamagedRecord;
    }
    int16_t err = delstar(ctx, id);
    ctx->headchanged = 1;
    return err;
}

int16_t namevir(ProjectContext* ctx, int32_t id, StringPtr name) {
    if (!validcontext(ctx)) return kErrBadContext;
    name[0] = 0;
    int32_t i = findvir(ctx, id);
    if (i >= 0) {
        Handle obj = entryat(ctx, i).object;
        if (!validhandle(obj) || GetHandleSize(obj) < 2) return kErrDamagedRecord;
        size_t slot;
        switch (RecordKind(peek16(HandlePtr(obj), 0))) {
        case RecordKind::wind:
            slot = offsetof(WindObject, name);
            break;
        case RecordKind::menu:
            slot = offsetof(MenuObject, name);
            break;
        case RecordKind::xres:
            slot = offsetof(XresObject, name);
            break;
        case RecordKind::card:
            slot = offsetof(CardObject, name);
            break;
        case RecordKind::back:
            slot = offsetof(BackObject, name);
            break;
        default:
            return kErrDamagedRecord;
        }
        return handtostring(peekhandle(HandlePtr(obj), slot), name);
    }
    uint8_t buffer[kStarNameBytes] = {};
    if (int16_t err = namestar(ctx, id, buffer)) return err;
    if (buffer[kStarNameBytes - 1] == 0 && buffer[kStarNameBytes - 2] == 0) return noErr;
    // The name sub-block ends the record: a 32-bit big-endian length below 256, the name, a pad byte.
    // The last zero word at an even position is the length's high half.
    int32_t at = 0;
    for (int32_t p = 256; p >= 0; p -= 2) {
        if (buffer[p] == 0 && buffer[p + 1] == 0) {
            at = p;
            break;
        }
    }
    int32_t len = buffer[at + 3];
    if (at + 4 + len > int32_t(kStarNameBytes)) len = int32_t(kStarNameBytes) - at - 4;
    name[0] = uint8_t(len);
    std::memcpy(name + 1, buffer + at + 4, size_t(len));
    return noErr;
}

int16_t sizevir(ProjectContext* ctx, int32_t id, int32_t* size) {
    if (!validcontext(ctx)) return kErrBadContext;
    int32_t i = findvir(ctx, id);
    if (i >= 0) {
        *size = getsize(entryat(ctx, i).object);
        return noErr;
    }
    uint32_t stored = 0;
    int16_t err = sizestar(ctx, id, &stored);
    if (!err) *size = int32_t(stored);
    return err;
}

int16_t killvir(ProjectContext* ctx, int32_t index) {
    uintptr_t a = reinterpret_cast<uintptr_t>(ctx);
    if (a < 0x8000) return 1;
    if (a == UINTPTR_MAX) return 0;
    if (index < 0 || index >= ctx->vircount || !validhandle(ctx->vircache)) return 1;
    uint8_t* p = HandlePtr(ctx->vircache);
    std::memmove(p + size_t(index) * kEntry, p + size_t(index + 1) * kEntry,
                 size_t(ctx->vircount - index - 1) * kEntry);
    ctx->vircount -= 1;
    SetHandleSize(ctx->vircache, ctx->vircount * kEntry);
    OSErr err = MemError();
    reindex(ctx);
    return err;
}

void clearvir(ProjectContext* ctx) {
    if (!validcontext(ctx)) return;
    for (int32_t i = 0; i < ctx->vircount && validhandle(ctx->vircache); i++) {
        VirEntry e = entryat(ctx, i);
        e.dirty = 0;
        putentry(ctx, i, e);
    }
    ctx->headchanged = 0;
}

bool islocked(ProjectContext* ctx) {
    if (ctx->cantmodify) return true;
    // The project's fork open for writing holds its volume writable: Linux refuses to remount a file
    // system read-only while a file of it is open for writing. Then only the file's permissions can
    // have changed since the open; else the volume and the mount are asked as well.
    if (FSForkIsWritable(ctx->forkref)) return FSIsLockedFile(&ctx->fsref);
    if (FSVolumeIsLocked(ctx->vrefnum)) return true;
    return FSIsLocked(&ctx->fsref);
}

bool nodiskspace(ProjectContext* ctx, uint32_t bytes) {
    uint64_t free = 0;
    if (OSErr err = FSGetFreeBytes(&ctx->fsref, &free)) checkerr(err, kModule, "nodiskspace", __LINE__);
    // More room than 32 bits can count is plenty, not a wrapped-around small number.
    uint32_t room = free > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(free);
    if (bytes < room) {
        ctx->diskfullwarned = 0;
        return false;
    }
    if (ctx->diskfullwarned) return true;
    ctx->diskfullwarned = 1;
    dialogseam().domessage(kMessageList, kDiskFullItem, ctx->shortname);
    return true;
}

int32_t setobjectcache(int32_t value) {
    if (value > virMaxCache - 1) value = virMaxCache;
    if (value < virMinCache) value = virMinCache;
    mainglobals.recordstore.objectcache = value;
    return value;
}
