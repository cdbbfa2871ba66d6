// The editor's picture buffers; see picturebuffersMP.h.
#include "editor/paint/picturebuffersMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "platform/quartz/Images.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_lists.h"

#include <charconv>
#include <climits>
#include <cstring>

namespace pellamy::paint {

namespace {

// Keeps decoded pictures in one packed handle and finds them by a text key made from the graphic.
// Entries are copied out and written back by position, and converted to and from the picture
// code's struct where they enter or leave. Lookups and insertions stamp entries from a shared
// counter, so the stamps and not the positions hold the order of use. Eviction, purge and kill all
// end in dropentry, which frees what an entry owns and closes the gap.
constexpr Size kEntry = sizeof(PictBufferEntry);
// The first field of the picture information: how the picture is stored (1 by its path).
constexpr int32_t kStoredByPath = 1;
// Between the data's length and the graphic's id in a data key: without it length 512 on graphic 37
// and length 5123 on graphic 7 would share a key. No path holds it, so a data key is never a path's.
constexpr uint8_t kKeySeparator = 0;
// Where the picture code's 20-byte buffer slot keeps the world, its bounds and its depth.
constexpr size_t kSlotWorld = 0, kSlotBounds = 4, kSlotDepth = 12;

Handle& list() {
    return editorglobals.paint.pictbuffers;
}

// The list must be live and i below the count. The result is a copy, so a change reaches the list
// only through writeentry.
PictBufferEntry readentry(int32_t i) {
    PictBufferEntry e;
    std::memcpy(&e, HandlePtr(list()) + size_t(i) * kEntry, kEntry);
    return e;
}
void writeentry(int32_t i, const PictBufferEntry& e) {
    std::memcpy(HandlePtr(list()) + size_t(i) * kEntry, &e, kEntry);
}

// The stamp of a new use.
int32_t nextuse() {
    return ++editorglobals.paint.pictbufferuse;
}

PictBufferEntry fromcache(const PictCacheEntry& c) {
    PictBufferEntry e{};
    e.kind = c.kind;
    std::memcpy(e.frame, &c.frame, sizeof e.frame);
    e.key = c.key.id;
    e.picture = c.picture.id;
    std::memcpy(&e.buffer, c.buffer + kSlotWorld, sizeof e.buffer);
    std::memcpy(&e.extent[0], c.buffer + kSlotBounds, 2 * sizeof(int32_t));
    int16_t depth;
    std::memcpy(&depth, c.buffer + kSlotDepth, sizeof depth);
    e.extent[2] = depth;
    static_assert(sizeof(CGImageRef) == sizeof(int32_t));
    // The image pointer is kept as a plain 32-bit word, which the assertion above makes sure is
    // wide enough.
    std::memcpy(&e.extent[3], &c.image, sizeof c.image);
    e.stamp = c.stamp;
    return e;
}

PictCacheEntry tocache(const PictBufferEntry& e) {
    PictCacheEntry c{};
    c.kind = e.kind;
    std::memcpy(&c.frame, e.frame, sizeof e.frame);
    c.key = Handle{e.key};
    c.picture = Handle{e.picture};
    std::memcpy(c.buffer + kSlotWorld, &e.buffer, sizeof e.buffer);
    std::memcpy(c.buffer + kSlotBounds, &e.extent[0], 2 * sizeof(int32_t));
    const int16_t depth = int16_t(e.extent[2]);
    std::memcpy(c.buffer + kSlotDepth, &depth, sizeof depth);
    std::memcpy(&c.image, &e.extent[3], sizeof c.image);
    c.stamp = e.stamp;
    return c;
}

// Frees what an entry owns: its key, and its buffer (with the image over it) or its picture.
void freeentry(const PictBufferEntry& e) {
    if (HandleIsLive(Handle{e.key})) DisposeHandle(Handle{e.key});
    if (e.kind == kPictInBuffer) {
        PictCacheEntry c = tocache(e);
        // The image lies over the buffer's pixels, so it is released before the buffer is deleted.
        if (c.image) CGImageRelease(c.image);
        ::mainglobals.hooks.refs.deletebuffer(c.buffer);
    } else if (e.kind == kPictAsPicture && HandleIsLive(Handle{e.picture})) {
        DisposeHandle(Handle{e.picture});
    }
}

void dropentry(int32_t i) {
    freeentry(readentry(i));
    const Size n = GetHandleSize(list());
    // Dropping entry 1 of 5 moves 220 - 2 * 44 = 132 bytes from offset 88 to 44, overlapping,
    // hence memmove. Later entries shift down by one, so a position found earlier may no longer
    // hold.
    std::memmove(HandlePtr(list()) + size_t(i) * kEntry, HandlePtr(list()) + size_t(i + 1) * kEntry,
                 size_t(n - (i + 1) * kEntry));
    SetHandleSize(list(), n - kEntry);
}

int32_t findkey(ConstStr255Param key) {
    const int32_t n = pictbuffercount();
    for (int32_t i = 0; i < n; i++)
        if (pellamy::equalhand(Handle{readentry(i).key}, key)) return i;
    return -1;
}

void appendnumber(StringPtr key, int64_t v) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    const size_t n = size_t(r.ptr - digits);
    // A number that would push the string past 255 bytes is left out whole, since the length is a
    // single byte.
    if (key[0] + n > 255) return;
    std::memcpy(key + 1 + key[0], digits, n);
    key[0] = uint8_t(key[0] + n);
}

}  // namespace

int32_t pictbuffercount() {
    return HandleIsLive(list()) ? int32_t(GetHandleSize(list()) / kEntry) : 0;
}

int16_t get_id_from_spot(const SpotRecord* spot, StringPtr key) {
    key[0] = 0;
    const Handle alts{spot->altdata2};
    if (!HandleIsLive(alts)) return 0;
    const Handle info = getaltdata(alts, altpictinfo);
    const Handle data = getaltdata(alts, altpicture);
    if (!HandleIsLive(data)) return 0;
    const Size size = GetHandleSize(data);
    int32_t storage = 0;
    // Missing or short information leaves storage at 0, and the picture is then keyed as embedded
    // data.
    if (HandleIsLive(info) && GetHandleSize(info) >= 4) storage = peek32(HandlePtr(info), 0);
    if (storage == kStoredByPath) {
        const size_t n = size_t(size < 255 ? size : 255);
        std::memcpy(key + 1, HandlePtr(data), n);
        key[0] = uint8_t(n);
        return n > 0;
    }
    if (size <= 0) return 0;
    appendnumber(key, size);
    // The length grows first, so the separator lands in the new last byte: 512 on graphic 37 gives
    // 3 + 1 + 2 = 6 bytes.
    key[++key[0]] = kKeySeparator;
    appendnumber(key, spot->id);
    return 1;
}

int16_t findpictbuffer(const SpotRecord* spot, PictCacheEntry* entry) {
    Str255 key;
    if (!get_id_from_spot(spot, key)) return -1;
    const int32_t i = findkey(key);
    if (i < 0) return -1;
    PictBufferEntry e = readentry(i);
    // A negative stamp is left alone and so stays below every counted use, first in line for
    // eviction.
    if (e.stamp >= 0) {
        e.stamp = nextuse();
        writeentry(i, e);
    }
    // The handles are shared, not duplicated: the list still owns them, and dropping the entry
    // ends their use.
    if (entry) *entry = tocache(e);
    return int16_t(i);
}

int16_t addpictbuffer(PictCacheEntry* entry) {
    PictBufferEntry e = fromcache(*entry);
    e.stamp = nextuse();
    if (!HandleIsLive(list())) list() = NewHandle(0);
    const int32_t at = pictbuffercount();
    if (list()) SetHandleSize(list(), Size(at + 1) * kEntry);
    if (!list() || GetHandleSize(list()) != Size(at + 1) * kEntry) {
        // The entry is freed on failure too, so the caller gives up its handles whatever the
        // result.
        freeentry(e);
        return memFullErr;
    }
    writeentry(at, e);
    entry->stamp = e.stamp;
    // With 20 entries already there, the new one makes 21 and one goes. The new entry has the
    // latest stamp, so an older one is normally chosen.
    if (at >= kPictBufferLimit) cleanpicts();
    return 0;
}

int16_t cleanpicts() {
    int32_t chosen = -1, smallest = INT32_MAX;
    const int32_t n = pictbuffercount();
    for (int32_t i = 0; i < n; i++) {
        const int32_t stamp = readentry(i).stamp;
        // The strict comparison starts from the held value, so a held entry is never chosen.
        // Stamps 7, 3, 9 choose position 1.
        if (stamp < smallest) chosen = i, smallest = stamp;
    }
    if (chosen < 0) return 0;
    dropentry(chosen);
    return 1;
}

void purgepictbuffer() {
    // Each round shortens the list by one entry, so the loop ends when it is empty or only held
    // entries remain.
    while (cleanpicts()) {
    }
}

void killpictbuffer(const SpotRecord* spot) {
    const int16_t i = paint::findpictbuffer(spot, nullptr);
    if (i >= 0) dropentry(i);
}

}  // namespace pellamy::paint
