// The editor's record cache and the work file.
#include "editor/store/cacheMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/store/dupMP.h"
#include "editor/store/flattenMP.h"
#include "editor/store/transMP.h"
#include "runtime/recordstore/endianswapMP.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace pellamy {

namespace {

constexpr uint32_t kMacEpochOffset = 2082844800u;  // seconds from 1904 to 1970
constexpr int32_t kFlattenRoom = 10000;            // the handle a held object is flattened into

EditorVirEntry* entries(ProjectContext* ctx) {
    return reinterpret_cast<EditorVirEntry*>(HandlePtr(ctx->vircache));
}

int32_t find(ProjectContext* ctx, int32_t id) {
    EditorVirEntry* e = entries(ctx);
    for (int32_t i = 0; i < ctx->vircount; i++)
        if (e[i].id == id) return i;
    return -1;
}

bool gone(const EditorVirEntry& e) {
    return e.state == kVirDeleted || e.state == kVirNewDeleted;
}

ProjectContext* work() {
    return editorglobals.store.workfile;
}

// The stored slot offset of the name block of an unpacked object's kind, 0 for a kind without one.
int32_t nameslot(int16_t kind) {
    switch (kind) {
    case 4:
        return 40;
    case 5:
        return 18;
    case 6:
        return 6;
    case 7:
    case 8:
        return 24;
    default:
        return 0;
    }
}

// The size of an entry's object: unpacked while held, its block, or its stored copy's.
int16_t objsize(ProjectContext* ctx, const EditorVirEntry& e, uint32_t* size) {
    if (e.hold > 0) {
        *size = uint32_t(getsize(e.object));
        return 0;
    }
    if (HandleValid(e.object)) {
        *size = uint32_t(GetHandleSize(e.object));
        return 0;
    }
    if (e.state == kVirStored) return sizestar(&ctx->store, e.id, size);
    if (e.workid == kNoWorkId) return kVirMissing;
    return sizestar(&work()->store, e.workid, size);
}

uint32_t rounded(uint32_t size) {
    return (size + 75) & ~uint32_t(63);
}

// Whether a packed object of `size` bytes goes to the work file: its slot and the bytes the work file
// moves for one more id fit in its volume's free space.
int16_t fitswork(uint32_t size, bool* fits) {
    uint32_t move = 0;
    if (int16_t err = totalstar(&work()->store, 1, &move)) return err;
    *fits = uint64_t(rounded(size)) + move <
            uint64_t(uint32_t(std::max(editorglobals.hooks.store.availwork(), 0)));
    return 0;
}

// Spills a packed unheld object to the work file when it fits: its work id and purgeable mark.
int16_t spill(ProjectContext* ctx, int32_t index) {
    EditorVirEntry e = entries(ctx)[index];
    bool fits = false;
    if (int16_t err = fitswork(uint32_t(GetHandleSize(e.object)), &fits)) return err;
    if (!fits) return 0;
    int32_t workid = kNoWorkId;
    if (int16_t err = addendianstar(work(), &workid, e.object)) return err;
    entries(ctx)[index].workid = workid;
    DebugHPurge(e.object);
    return 0;
}

int16_t dropwork(int32_t* workid) {
    if (*workid == kNoWorkId) return 0;
    int16_t err = delstar(&work()->store, *workid);
    work()->store.headchanged = 1;
    *workid = kNoWorkId;
    return err;
}

void raiselargest(ProjectContext* ctx, uint32_t size) {
    ctx->largestobject = std::max(ctx->largestobject, size);
}

// Appends an entry, growing the table.
int16_t append(ProjectContext* ctx, const EditorVirEntry& e) {
    if (OSErr err = DebugSetHandleSize(ctx->vircache, Size(sizeof(EditorVirEntry)) * (ctx->vircount + 1)))
        return err;
    entries(ctx)[ctx->vircount++] = e;
    return 0;
}

// Reads a stored copy (the project's for kVirStored, else the work file's) into the handle.
int16_t readcopy(ProjectContext* ctx, const EditorVirEntry& e, Handle h) {
    if (e.state == kVirStored) return getstar(ctx, e.id, h);
    if (e.workid == kNoWorkId) return kVirMissing;
    return getstar(work(), e.workid, h);
}

}  // namespace

void virname(const uint8_t* tail, StringPtr name) {
    name[0] = 0;
    auto word = [&](int i) { return uint16_t(tail[2 * i] << 8 | tail[2 * i + 1]); };
    constexpr int kWords = int(kStarNameBytes / 2);
    if (word(kWords - 1) == 0) return;
    for (int i = kWords - 1; i >= 0; i--) {
        if (word(i) != 0) continue;
        if (2 * i + 4 > int(kStarNameBytes)) return;
        uint32_t len = uint32_t(word(i)) << 16 | word(i + 1);
        uint32_t room = kStarNameBytes - uint32_t(2 * i + 4);
        len = std::min({len, room, uint32_t(255)});
        std::memcpy(name + 1, tail + 2 * i + 4, len);
        name[0] = uint8_t(len);
        return;
    }
}

int16_t openvir(ProjectContext* ctx) {
    ctx->changed = 0;
    ctx->untitled = 1;
    ctx->store.vrefnum = 0;
    ctx->store.forkref = 0;
    ctx->largestobject = 0;
    ctx->vircount = 0;
    ctx->vircache = DebugNewHandle(0);
    if (!ctx->vircache) return memFullErr;
    ctx->modtime = uint32_t(std::time(nullptr)) + kMacEpochOffset;
    ctx->store.appfile = 0;
    EditorStoreState& s = editorglobals.store;
    if (s.openprojectcount < kMaxOpenProjects) s.openprojects[s.openprojectcount++] = ctx;
    return 0;
}

int16_t closevir(ProjectContext* ctx) {
    EditorStoreState& s = editorglobals.store;
    auto* end = s.openprojects + s.openprojectcount;
    auto* at = std::find(s.openprojects, end, ctx);
    if (at != end) {
        std::copy(at + 1, end, at);
        s.openprojects[--s.openprojectcount] = nullptr;
    }
    OSErr err = DebugDisposeHandle(ctx->vircache);
    ctx->vircache = nilhandle;
    ctx->vircount = 0;
    return err;
}

int16_t getvir(ProjectContext* ctx, int32_t id, Handle* object) {
    *object = nilhandle;
    int32_t i = find(ctx, id);
    if (i >= 0) {
        EditorVirEntry e = entries(ctx)[i];
        if (gone(e)) return kVirMissing;
        if (e.hold == 0) {
            if (!HandleValid(e.object))
                if (int16_t err = readcopy(ctx, e, e.object)) return err;
            if (unpack(e.object)) return kVirBadObject;
        }
        entries(ctx)[i].hold++;
        *object = e.object;
        return 0;
    }
    if (ctx->untitled) return kVirUntitled;
    Handle h = DebugNewHandle(0);
    if (!h) return memFullErr;
    int16_t err = getstar(ctx, id, h);
    if (!err && unpack(h)) err = kVirBadObject;
    if (!err) err = append(ctx, EditorVirEntry{kVirStored, 1, id, h, kNoWorkId});
    if (err) {
        dump(h);
        return err;
    }
    *object = h;
    return 0;
}

namespace {

// A record as its reader takes it, without changing the cache: a cached one is held through the cache
// (released by done), one the cache has not seen is read from the project into a handle of its own
// (disposed by done). A record of another kind than the reader's is 105.
struct Looked {
    ProjectContext* ctx = nullptr;
    int32_t id = 0;
    Handle object{};
    bool held = false;
    int16_t done() {
        int16_t err = 0;
        if (held)
            err = putvir(ctx, id);
        else if (object)
            dump(object);
        object = Handle{};
        held = false;
        return err;
    }
};

int16_t look(ProjectContext* ctx, int32_t id, RecordKind kind, Looked* out) {
    out->ctx = ctx;
    out->id = id;
    if (find(ctx, id) >= 0 || ctx->untitled) {
        if (const int16_t err = getvir(ctx, id, &out->object)) return err;
        out->held = true;
    } else {
        out->object = DebugNewHandle(0);
        if (!out->object) return memFullErr;
        int16_t err = getstar(ctx, id, out->object);
        if (!err && unpack(out->object)) err = kVirBadObject;
        if (err) {
            out->done();
            return err;
        }
    }
    if (GetHandleSize(out->object) >= 2 && peek16(HandlePtr(out->object), 0) == int16_t(kind)) return 0;
    out->done();
    return kVirBadObject;
}

}  // namespace

int16_t checkvir(ProjectContext* ctx, int32_t id, RecordKind kind) {
    Looked r;
    if (const int16_t err = look(ctx, id, kind, &r)) return err;
    return r.done();
}

int16_t checklistvir(ProjectContext* ctx, int32_t id, RecordKind kind, size_t countoff, RecordKind partkind,
                     size_t entrysize) {
    constexpr size_t kPair = 6, kKind = 2;
    Looked dir;
    if (const int16_t err = look(ctx, id, kind, &dir)) return err;
    // The table is copied out first: reading the parts may move the directory's block.
    std::vector<std::pair<int16_t, int32_t>> parts;
    const size_t size = size_t(GetHandleSize(dir.object));
    int16_t err = 0;
    if (size < countoff + 2) {
        err = kVirBadObject;
    } else {
        const int16_t n = peek16(HandlePtr(dir.object), countoff);
        if (n < 0 || countoff + 2 + kPair * size_t(n) > size) err = kVirBadObject;
        for (int16_t k = 0; !err && k < n; k++) {
            const size_t at = countoff + 2 + kPair * size_t(k);
            parts.push_back({peek16(HandlePtr(dir.object), at), peek32(HandlePtr(dir.object), at + 2)});
        }
    }
    if (const int16_t put = dir.done(); !err) err = put;
    for (const auto& [entries, part] : parts) {
        if (err) break;
        Looked r;
        if ((err = look(ctx, part, partkind, &r)) != 0) break;
        if (entries < 0 || size_t(GetHandleSize(r.object)) < kKind + entrysize * size_t(entries))
            err = kVirBadObject;
        if (const int16_t put = r.done(); !err) err = put;
    }
    return err;
}

int16_t putvir(ProjectContext* ctx, int32_t id) {
    int32_t i = ctx->vircount ? find(ctx, id) : -1;
    if (i < 0) return kVirMissing;
    EditorVirEntry& e = entries(ctx)[i];
    if (gone(e)) return kVirMissing;
    if (e.hold <= 0) return kVirBadObject;
    if (--e.hold > 0) return 0;
    Handle obj = e.object;
    if (pack(obj)) return kVirBadObject;
    EditorVirEntry& after = entries(ctx)[i];
    if (after.state == kVirStored) {
        DebugHPurge(obj);
        return 0;
    }
    if (after.workid == kNoWorkId) return spill(ctx, i);
    return 0;
}

int16_t changevir(ProjectContext* ctx, int32_t id) {
    int32_t i = find(ctx, id);
    if (i < 0 || gone(entries(ctx)[i])) return kVirMissing;
    if (entries(ctx)[i].hold == 0) return kVirBadObject;
    uint32_t size = 0;
    if (objsize(ctx, entries(ctx)[i], &size) == 0) raiselargest(ctx, size);
    EditorVirEntry& e = entries(ctx)[i];
    if (int16_t err = dropwork(&e.workid)) return err;
    DebugHNoPurge(e.object);
    if (e.state == kVirStored) e.state = kVirChanged;
    ctx->changed = 1;
    return 0;
}

bool virchanged(ProjectContext* ctx, int32_t id) {
    const int32_t i = find(ctx, id);
    return i >= 0 && (entries(ctx)[i].state == kVirNew || entries(ctx)[i].state == kVirChanged);
}

int16_t addvir(ProjectContext* ctx, int32_t* id, Handle object) {
    // The new records before this one; a paste's run goes on from the entries it counted already.
    EditorStoreState& bulk = editorglobals.store;
    const bool inbulk = bulk.bulkcards || bulk.bulkproject;
    const StarHeader& h = ctx->store.head;
    int32_t first = 0, count = 0, delcount = h.delcount;
    if (inbulk) {
        if (bulk.bulkindex == 0) {
            bulk.bulknew = 0;
            bulk.bulkdelcount = h.delcount;
        }
        first = std::min(bulk.bulkindex, ctx->vircount);
        count = bulk.bulknew;
        delcount = bulk.bulkdelcount;
    }
    for (int32_t k = first; k < ctx->vircount; k++)
        if (entries(ctx)[k].state == kVirNew || entries(ctx)[k].state == kVirNewDeleted) count++;
    if (inbulk) {
        bulk.bulkindex = ctx->vircount;
        bulk.bulknew = count;
    }
    int32_t next = 0;
    if (ctx->untitled) {
        next = count;
    } else if (count < delcount) {
        next = h.delfirst;
        for (int32_t k = 0; k < count; k++) {
            uint32_t link = 0;
            if (int16_t err = idtoffset(&ctx->store, next, &link)) return err;
            next = int32_t(link);
        }
    } else {
        next = count + h.idcount - delcount;
    }
    if (pack(object)) return kVirBadObject;
    raiselargest(ctx, uint32_t(GetHandleSize(object)));
    if (int16_t err = append(ctx, EditorVirEntry{kVirNew, 0, next, object, kNoWorkId})) return err;
    if (int16_t err = spill(ctx, ctx->vircount - 1)) return err;
    ctx->changed = 1;
    *id = next;
    return 0;
}

int16_t deletevir(ProjectContext* ctx, int32_t id) {
    int32_t i = find(ctx, id);
    if (i >= 0) {
        EditorVirEntry& e = entries(ctx)[i];
        if (gone(e)) return kVirMissing;
        if (e.hold > 0) return kVirBadObject;
        e.state = e.state == kVirNew ? kVirNewDeleted : kVirDeleted;
        DebugDisposeHandle(e.object);
        e.object = nilhandle;
        int16_t err = dropwork(&e.workid);
        ctx->changed = 1;
        return err;
    }
    if (ctx->untitled) return kVirUntitled;
    uint32_t size = 0;
    if (int16_t err = sizestar(&ctx->store, id, &size)) return err;
    return append(ctx, EditorVirEntry{kVirDeleted, 0, id, nilhandle, kNoWorkId});
}

int16_t namevir(ProjectContext* ctx, int32_t id, StringPtr name) {
    name[0] = 0;
    uint8_t tail[kStarNameBytes];
    int32_t i = find(ctx, id);
    if (i < 0) {
        if (ctx->untitled) return kVirUntitled;
        if (int16_t err = namestar(&ctx->store, id, tail)) return err;
        virname(tail, name);
        return 0;
    }
    const EditorVirEntry e = entries(ctx)[i];
    if (gone(e)) return kVirMissing;
    if (e.hold > 0) {
        int16_t kind = 0;
        std::memcpy(&kind, HandlePtr(e.object), 2);
        int32_t slot = nameslot(kind);
        if (!slot || GetHandleSize(e.object) < slot + 4) return kVirBadObject;
        Handle block;
        std::memcpy(&block.id, HandlePtr(e.object) + slot, 4);
        handtostring(block, name);
        return 0;
    }
    if (HandleValid(e.object) && GetHandleSize(e.object) >= Size(kStarNameBytes) + 1) {
        std::memcpy(tail, HandlePtr(e.object) + GetHandleSize(e.object) - kStarNameBytes, kStarNameBytes);
        endianswapvirname(tail, int16_t(kStarNameBytes / 2 - 1));
        virname(tail, name);
        return 0;
    }
    int16_t err = 0;
    if (e.state == kVirStored) {
        err = namestar(&ctx->store, e.id, tail);
    } else if (e.workid == kNoWorkId) {
        return kVirMissing;
    } else {
        err = namestar(&work()->store, e.workid, tail);
    }
    if (!err) virname(tail, name);
    return err;
}

int16_t sizevir(ProjectContext* ctx, int32_t id, uint32_t* size) {
    int32_t i = find(ctx, id);
    if (i < 0) return sizestar(&ctx->store, id, size);
    return objsize(ctx, entries(ctx)[i], size);
}

int16_t totalvir(ProjectContext* ctx, uint32_t* total) {
    uint64_t bytes = 0;
    int32_t n = 0;
    for (int32_t k = 0; k < ctx->vircount; k++) {
        const EditorVirEntry e = entries(ctx)[k];
        if (e.state == kVirNew || e.state == kVirChanged) {
            uint32_t size = 0;
            if (int16_t err = objsize(ctx, e, &size)) return err;
            bytes += (size + 75) & ~uint32_t(63);
        }
        if (e.state == kVirNew || e.state == kVirNewDeleted) n++;
    }
    if (!ctx->untitled) {
        uint32_t move = 0;
        if (int16_t err = totalstar(&ctx->store, n, &move)) return err;
        bytes += move;
    } else {
        bytes += kStarNewSize;
        if (n > kStarPageIds) {
            // The ids past the first page take the room of the first new objects.
            uint64_t need = uint64_t(n - kStarPageIds) * 4, got = 0;
            bool covered = false;
            for (int32_t k = 0; k < ctx->vircount && !covered; k++) {
                const EditorVirEntry e = entries(ctx)[k];
                if (e.state != kVirNew) continue;
                uint32_t size = 0;
                if (int16_t err = objsize(ctx, e, &size)) return err;
                bytes += size;
                got += size;
                covered = got >= need;
            }
            if (!covered) bytes += 500000;
        }
    }
    *total = uint32_t(std::min<uint64_t>(bytes, UINT32_MAX));
    return 0;
}

int16_t maxsavevir(ProjectContext* ctx) {
    ctx->largestobject = 0;
    for (int32_t k = 0; k < ctx->vircount; k++) {
        const EditorVirEntry e = entries(ctx)[k];
        if (e.state != kVirStored && e.state != kVirChanged) continue;
        uint32_t size = 0;
        if (objsize(ctx, e, &size) == 0) raiselargest(ctx, size);
    }
    return 0;
}

int16_t savevir(ProjectContext* ctx) {
    if (ctx->untitled) return kVirUntitled;
    for (int32_t k = 0; k < ctx->vircount; k++) {
        const EditorVirEntry e = entries(ctx)[k];
        if (e.state != kVirNew && e.state != kVirChanged && e.state != kVirNewDeleted) continue;
        if (e.state == kVirNewDeleted) {
            Handle empty = DebugNewHandle(0);
            if (!empty) return memFullErr;
            int32_t got = -1;
            int16_t err = addstar(&ctx->store, &got, empty);
            DebugDisposeHandle(empty);
            if (err) return err;
            if (got != e.id) return kVirWrongId;
            continue;
        }
        // The packed form: a held object flattened aside, an emptied one read back, else the block.
        Handle packed = e.object;
        bool owned = false;
        if (e.hold > 0) {
            packed = DebugNewHandle(kFlattenRoom);
            if (!packed) return memFullErr;
            owned = true;
            if (fast(e.object, packed)) {
                DebugDisposeHandle(packed);
                return kVirBadObject;
            }
        } else if (!HandleValid(e.object)) {
            if (e.workid == kNoWorkId) return kVirMissing;
            packed = DebugNewHandle(0);
            if (!packed) return memFullErr;
            owned = true;
            if (int16_t err = getstar(work(), e.workid, packed)) {
                DebugDisposeHandle(packed);
                return err;
            }
        } else {
            DebugHNoPurge(packed);
        }
        int16_t err = 0;
        if (e.state == kVirChanged) {
            // The store turns what it writes into file order in place: the cache's own block is written
            // from a copy, so that a save that fails later leaves the change as it was, to be saved again.
            Handle copy = packed;
            if (!owned && DebugHandToHand(&copy) != noErr) err = memFullErr;
            if (!err) err = savestar(&ctx->store, e.id, copy);
            if (!owned && copy != packed) DebugDisposeHandle(copy);
        } else {
            int32_t got = -1;
            err = addendianstar(ctx, &got, packed);
            if (!err && got != e.id) err = kVirWrongId;
        }
        if (owned)
            DebugDisposeHandle(packed);
        else if (e.workid != kNoWorkId)
            DebugHPurge(packed);
        if (err) return err;
    }
    for (int32_t k = 0; k < ctx->vircount; k++) {
        const EditorVirEntry e = entries(ctx)[k];
        if (!gone(e)) continue;
        if (int16_t err = delstar(&ctx->store, e.id)) return err;
    }
    ctx->store.headchanged = 1;
    if (int16_t err = flushstar(ctx)) return err;
    int32_t kept = 0;
    for (int32_t k = 0; k < ctx->vircount; k++) {
        EditorVirEntry e = entries(ctx)[k];
        if (!gone(e)) {
            if (int16_t err = dropwork(&e.workid)) return err;
            if (e.hold > 0) {
                e.state = kVirStored;
                entries(ctx)[kept++] = e;
                continue;
            }
            DebugDisposeHandle(e.object);
        }
    }
    ctx->vircount = kept;
    DebugSetHandleSize(ctx->vircache, Size(sizeof(EditorVirEntry)) * kept);
    ctx->changed = 0;
    ctx->largestobject = 0;
    return 0;
}

int16_t dumpvir(ProjectContext* ctx) {
    int16_t first = 0;
    for (int32_t k = 0; k < ctx->vircount; k++) {
        EditorVirEntry e = entries(ctx)[k];
        if (gone(e)) continue;
        if (e.hold > 0) {
            if (dump(e.object) && !first) first = kVirBadObject;
        } else {
            DebugDisposeHandle(e.object);
        }
        if (int16_t err = dropwork(&e.workid); err && !first) first = err;
    }
    ctx->vircount = 0;
    DebugSetHandleSize(ctx->vircache, 0);
    return first;
}

int16_t purgevir(ProjectContext* ctx, int32_t bytes) {
    int64_t want = bytes;
    for (int32_t k = 0; k < ctx->vircount; k++) {
        const EditorVirEntry e = entries(ctx)[k];
        if (e.hold != 0 || !HandleValid(e.object)) continue;
        want -= GetHandleSize(e.object);
        DebugEmptyHandle(e.object);
        if (want <= 0) return 1;
    }
    return 0;
}

int16_t myPurgeMem(int32_t bytes) {
    auto roomy = [bytes] { return bytes < editorglobals.hooks.store.availmem() / 2; };
    if (roomy()) return 1;
    const EditorStoreState& s = editorglobals.store;
    for (int32_t k = 0; k < s.openprojectcount; k++) {
        purgevir(s.openprojects[k], bytes);
        if (roomy()) return 1;
    }
    return 0;
}

}  // namespace pellamy
