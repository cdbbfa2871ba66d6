// The decoded-picture cache (see pictcacheRT.h). Entries are read and written through memcpy copies of
// the 48-byte records; every allocation may enter the memory-pressure purge, which may remove entries,
// so the table is measured again after one.
#include "runtime/objectrefs/pictcacheRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/chartables.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <charconv>
#include <climits>
#include <cstring>

namespace {

constexpr int16_t kEntry = sizeof(PictCacheEntry);
// The first field of the picture information: how the picture is stored (1 by its path).
constexpr int32_t kPictStoredByPath = 1;

// The shared access counter of the record cache and the compiled-script cache, incremented before use.
// A lookup renews a stamp that is neither negative nor the held mark: renewing the mark would silently
// let go of the hold, and the entry could then be evicted while its holder draws from it.
bool renewable(int32_t stamp) {
    return stamp >= 0 && stamp != kPictStampHeld;
}

int32_t entrycount() {
    return validhandle(mainglobals.objectrefs.pictcache)
               ? GetHandleSize(mainglobals.objectrefs.pictcache) / kEntry
               : 0;
}

PictCacheEntry readentry(int32_t i) {
    PictCacheEntry e;
    std::memcpy(&e, HandlePtr(mainglobals.objectrefs.pictcache) + size_t(i) * kEntry, kEntry);
    return e;
}

void writeentry(int32_t i, const PictCacheEntry& e) {
    std::memcpy(HandlePtr(mainglobals.objectrefs.pictcache) + size_t(i) * kEntry, &e, kEntry);
}

// Appends the decimal digits of v while the key stays within 255 bytes.
void appendnumber(StringPtr key, int64_t v) {
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    size_t n = size_t(r.ptr - digits);
    if (key[0] + n > 255) return;
    std::memcpy(key + 1 + key[0], digits, n);
    key[0] = uint8_t(key[0] + n);
}

bool keysmatch(Handle stored, ConstStr255Param key) {
    if (!validhandle(stored) || GetHandleSize(stored) != key[0]) return false;
    const uint8_t* p = HandlePtr(stored);
    for (int32_t i = 0; i < key[0]; i++)
        if (lowertable[p[i]] != lowertable[key[1 + i]]) return false;
    return true;
}

int32_t findkey(ConstStr255Param key) {
    int32_t n = entrycount();
    for (int32_t i = 0; i < n; i++)
        if (keysmatch(readentry(i).key, key)) return i;
    return -1;
}

// The entry the eviction rule chooses: the smallest stamp, the earliest on ties, never a held one.
int32_t oldestentry() {
    int32_t n = entrycount(), chosen = -1;
    for (int32_t i = 0; i < n; i++) {
        int32_t stamp = readentry(i).stamp;
        if (stamp == kPictStampHeld) continue;
        if (chosen < 0 || stamp < readentry(chosen).stamp) chosen = i;
    }
    return chosen;
}

void freeentry(PictCacheEntry* e) {
    DebugForgetHandle(&e->key);
    if (e->kind == pictbuffered) {
        if (e->image) CGImageRelease(e->image);
        e->image = 0;
        mainglobals.hooks.refs.deletebuffer(e->buffer);
    } else if (e->kind == pictfromfile) {
        DebugForgetHandle(&e->picture);
    }
}

}  // namespace

int16_t get_id_from_spot(const SpotRecord* spot, StringPtr key, int32_t spotid) {
    key[0] = 0;
    Handle list{spot->altdata2};
    Handle info = getaltdata(list, altpictinfo);
    Handle data = getaltdata(list, altpicture);
    if (!validhandle(data)) return 0;
    Size size = GetHandleSize(data);
    if (validhandle(info) && GetHandleSize(info) >= 4 && peek32(HandlePtr(info), 0) == kPictStoredByPath) {
        // The path, at most 255 bytes, its trailing zero bytes removed.
        const uint8_t* p = HandlePtr(data);
        Size n = size < 255 ? size : 255;
        while (n > 0 && p[n - 1] == 0) n--;
        std::memcpy(key + 1, p, size_t(n));
        key[0] = uint8_t(n);
        return n > 0;
    }
    if (size <= 0) return 0;
    appendnumber(key, size);
    appendnumber(key, data.id);
    appendnumber(key, spotid);
    return 1;
}

int16_t findpictbuffer(const SpotRecord* spot, PictCacheEntry* entry) {
    Str255 key;
    if (!get_id_from_spot(spot, key, spot->id)) return -1;
    int32_t i = findkey(key);
    if (i < 0) return -1;
    PictCacheEntry e = readentry(i);
    if (renewable(e.stamp)) {
        e.stamp = newstamp();
        writeentry(i, e);
    }
    if (entry) *entry = e;
    return int16_t(i);
}

int16_t addpictentry(PictCacheEntry* entry) {
    entry->stamp = newstamp();
    if (!validhandle(mainglobals.objectrefs.pictcache)) mainglobals.objectrefs.pictcache = DebugNewHandle(0);
    int32_t index = INT32_MAX;
    OSErr err = qadd(mainglobals.objectrefs.pictcache, &index, kEntry);
    if (err) {
        freeentry(entry);
        return err;
    }
    // The purge may have removed entries while the table grew: the new slot is the last one.
    index = entrycount() - 1;
    writeentry(index, *entry);
    if (index >= mainglobals.objectrefs.pictcachelimit) cleanpicts();
    return 0;
}

void killonepict(int32_t index) {
    if (index < 0 || index >= entrycount()) return;
    PictCacheEntry e = readentry(index);
    freeentry(&e);
    qdelete(mainglobals.objectrefs.pictcache, index, kEntry);
}

void killpictbuffer(const SpotRecord* spot) {
    int16_t i = findpictbuffer(spot, nullptr);
    if (i >= 0) killonepict(i);
}

int16_t swapictbuffer(const ObjectDescriptor* desc, int32_t oldid, int32_t newid, int16_t rename) {
    if (!validhandle(desc->spotlist) || desc->spotindex < 0 ||
        (desc->spotindex + 1) * int32_t(sizeof(SpotRecord)) > GetHandleSize(desc->spotlist))
        return -1;
    SpotRecord spot;
    std::memcpy(&spot, HandlePtr(desc->spotlist) + size_t(desc->spotindex) * sizeof(SpotRecord), sizeof spot);
    Str255 oldkey, newkey;
    if (!get_id_from_spot(&spot, oldkey, oldid) || !get_id_from_spot(&spot, newkey, newid)) return -1;
    int32_t i = findkey(oldkey);
    if (i < 0) return -1;
    if (!desc->wind.window) {
        killonepict(i);
        return int16_t(i);
    }
    if (!rename) return int16_t(i);
    // The new key is taken only when the memory-pressure hook admits its size; the purge may move
    // entries, so the old key is found again after it.
    Handle key{};
    if (nomemory(newkey[0]) == 0) key = DebugNewHandle(newkey[0]);
    i = findkey(oldkey);
    if (i < 0) {
        DebugForgetHandle(&key);
        return -1;
    }
    PictCacheEntry e = readentry(i);
    if (key) {
        std::memcpy(HandlePtr(key), newkey + 1, newkey[0]);
        DebugDisposeHandle(e.key);
        e.key = key;
    }
    if (renewable(e.stamp)) e.stamp = newstamp();
    writeentry(i, e);
    return int16_t(i);
}

int16_t lowcleanpicts() {
    int32_t i = oldestentry();
    if (i < 0) return 0;
    killonepict(i);
    return 1;
}

void purgepictbuffer() {
    while (lowcleanpicts()) {
    }
}

int32_t setpictcachelimit(int32_t limit) {
    mainglobals.objectrefs.pictcachelimit = limit < kPictCacheMin   ? kPictCacheMin
                                            : limit > kPictCacheMax ? kPictCacheMax
                                                                    : limit;
    return mainglobals.objectrefs.pictcachelimit;
}

int32_t pictcachecount() {
    return entrycount();
}

int16_t movepicts() {
    const int32_t n = entrycount();
    for (int32_t i = 0; i < n; i++) {
        const PictCacheEntry e = readentry(i);
        if (e.kind != pictbuffered) continue;
        // The buffer's world is its first field.
        GWorldPtr world;
        std::memcpy(&world, e.buffer, sizeof world);
        if (world) UnlockPixels(GetGWorldPixMap(world));
    }
    return 1;
}

void purgeold(ProjectContext* project) {
    while (killold(project)) {
    }
}
