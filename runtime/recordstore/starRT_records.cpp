// The project store, record level: the id table through a four-page LRU cache, reading, adding,
// rewriting and deleting records, the free list (best fit, merging, making room for one more entry),
// growth of the id table, compaction and the space estimate.
//
// Every slot header read from the file is checked before it is trusted: a slot must lie in the slot
// area, name the id that led to it and fit the store, so a damaged table or a deleted id's chain link
// answers 100 instead of handing out header or id-table bytes as a record. Walks over the store
// (growth, growfree, compaction, totalstar) stop with 100 at a slot that does not tile the store.
#include "runtime/recordstore/starRT.h"
#include "runtime/types/errors.h"

#include "runtime/recordstore/endianswapMP_store.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/recordstore/starRT_io.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kMoveChunk = 8u << 20;  // the largest move buffer filemove and the run mover take
constexpr uint32_t kMinChunk = 4096;

// ---- free list in the header copy ----

void removefree(StarHeader& h, int32_t i) {
    std::memmove(&h.freelist[i], &h.freelist[i + 1], size_t(h.freecount - i - 1) * sizeof(FreeBlock));
    h.freecount--;
    h.freelist[h.freecount] = FreeBlock{0, 0};
}

// Joins neighbours that touch. (An overlap, which only a damaged store can show, joins to the union.)
void mergepass(StarHeader& h) {
    int32_t i = 0;
    while (i < h.freecount - 1) {
        FreeBlock& a = h.freelist[i];
        const FreeBlock& b = h.freelist[i + 1];
        uint64_t aend = uint64_t(a.offset) + a.size;
        if (aend >= b.offset) {
            uint64_t bend = uint64_t(b.offset) + b.size;
            uint64_t end = aend > bend ? aend : bend;
            uint32_t merged = uint32_t(end - a.offset);
            h.freetotal = h.freetotal - a.size - b.size + merged;
            a.size = merged;
            removefree(h, i + 1);
        } else {
            i++;
        }
    }
}

int16_t insertfree(StarHeader& h, uint32_t offset, uint32_t size) {
    if (h.freecount >= kStarMaxFree) return kErrBadFile;  // growfree always makes room first
    int32_t i = 0;
    while (i < h.freecount && h.freelist[i].offset <= offset) i++;
    std::memmove(&h.freelist[i + 1], &h.freelist[i], size_t(h.freecount - i) * sizeof(FreeBlock));
    h.freelist[i] = FreeBlock{offset, size};
    h.freecount++;
    h.freetotal += size;
    mergepass(h);
    return 0;
}

// Best fit: the smallest free block that holds s bytes (the first of equal ones), else the store's end.
int16_t placeslot(StarHeader& h, uint32_t s, uint32_t* offset) {
    int32_t best = -1;
    for (int32_t i = 0; i < h.freecount; i++)
        if (h.freelist[i].size >= s && (best < 0 || h.freelist[i].size < h.freelist[best].size)) best = i;
    if (best >= 0) {
        FreeBlock& b = h.freelist[best];
        *offset = b.offset;
        h.freetotal -= s;
        if (b.size > s) {
            b.offset += s;
            b.size -= s;
        } else {
            removefree(h, best);
        }
        return 0;
    }
    if (uint64_t(h.storesize) + s > UINT32_MAX) return dskFulErr;  // the store's positions are 32-bit
    *offset = h.storesize;
    h.storesize += s;
    return 0;
}

// ---- slots ----

int16_t readdir(ProjectContext* ctx, uint32_t offset, StarDirEntry* d) {
    uint8_t b[kStarDirSize];
    int16_t err = starread(ctx, offset, b, kStarDirSize);
    if (err) return err;
    endianswapstardir(b);
    std::memcpy(d, b, kStarDirSize);
    return 0;
}

// The header's fields are consistent and the slot lies inside [offset, limit).
bool slotfits(const StarHeader& h, uint64_t offset, const StarDirEntry& d, uint64_t limit) {
    return d.id >= 0 && d.id < h.idcount && d.slotsize >= kStarDirSize &&
           d.datasize <= d.slotsize - kStarDirSize && d.datasize <= uint32_t(INT32_MAX) &&
           offset + d.slotsize <= limit;
}

// The slot of a live id: its offset lies in the slot area, its header names the id, it fits the store.
int16_t findslot(ProjectContext* ctx, int32_t id, uint32_t* offset, StarDirEntry* d) {
    int16_t err = idtoffset(ctx, id, offset);
    if (err) return err;
    const StarHeader& h = ctx->head;
    if (*offset < startableend(&h) || uint64_t(*offset) + kStarDirSize > h.storesize) return kErrBadId;
    err = readdir(ctx, *offset, d);
    if (err) return err;
    if (d->id != id || !slotfits(h, *offset, *d, h.storesize)) return kErrBadId;
    return 0;
}

// Writes a whole slot: its header, the data and zero filler up to the slot size.
int16_t writeslot(ProjectContext* ctx, uint32_t offset, int32_t id, const uint8_t* data, uint32_t n,
                  uint32_t s) {
    StarDirEntry d{id, n, s};
    uint8_t small[4096];
    if (s <= sizeof small) {
        std::memcpy(small, &d, kStarDirSize);
        endianswapstardir(small);
        if (n) std::memcpy(small + kStarDirSize, data, n);
        std::memset(small + kStarDirSize + n, 0, s - kStarDirSize - n);
        return starwrite(ctx, offset, small, s);
    }
    std::memcpy(small, &d, kStarDirSize);
    endianswapstardir(small);
    int16_t err = starwrite(ctx, offset, small, kStarDirSize);
    if (!err) err = starwrite(ctx, offset + kStarDirSize, data, n);
    uint32_t filler = s - kStarDirSize - n;  // below 64
    std::memset(small, 0, filler);
    if (!err && filler) err = starwrite(ctx, offset + kStarDirSize + n, small, filler);
    return err;
}

// A move buffer of at most `want` bytes (fewer when memory is short); nullptr when none can be had.
Ptr movebuffer(uint32_t want, uint32_t* got) {
    uint32_t n = want < kMoveChunk ? want : kMoveChunk;
    for (;;) {
        Ptr p = NewPtr(Size(n));
        if (p) {
            *got = n;
            return p;
        }
        if (n <= kMinChunk) return nullptr;
        n /= 2;
    }
}

// Moves the slots that tile [start, end) down to dest, keeping their order, and points their ids at the
// new places. The run is copied in large chunks; the slot headers are read from the chunk itself.
int16_t moverun(ProjectContext* ctx, uint32_t start, uint32_t end, uint32_t dest) {
    if (start >= end) return 0;
    const StarHeader& h = ctx->head;
    uint32_t len = end - start, delta = start - dest;
    uint32_t chunk = 0;
    Ptr buf = movebuffer(len, &chunk);
    if (!buf) return memFullErr;
    // Room for the (id, old offset) pairs of one chunk: a slot takes at least 12 bytes.
    uint32_t maxpending = chunk / kStarDirSize + 2;
    auto* pending = static_cast<uint32_t*>(static_cast<void*>(NewPtr(Size(maxpending * 8))));
    if (!pending) {
        DisposePtr(buf);
        return memFullErr;
    }
    int16_t err = 0;
    uint64_t next = start;  // the next slot header
    for (uint32_t at = 0; at < len && !err;) {
        uint32_t n = len - at < chunk ? len - at : chunk;
        err = starread(ctx, start + at, buf, n);
        if (err) break;
        uint64_t chunkend = uint64_t(start) + at + n;
        uint32_t count = 0;
        while (next < chunkend) {
            StarDirEntry d;
            if (next + kStarDirSize <= chunkend) {
                std::memcpy(&d, buf + (next - start - at), kStarDirSize);
                endianswapstardir(&d);
            } else if ((err = readdir(ctx, uint32_t(next), &d))) {
                break;
            }
            if (!slotfits(h, next, d, end) || count >= maxpending) {
                err = kErrBadId;
                break;
            }
            pending[2 * count] = uint32_t(d.id);
            pending[2 * count + 1] = uint32_t(next);
            count++;
            next += d.slotsize;
        }
        if (err) break;
        err = starwrite(ctx, dest + at, buf, n);
        if (err) break;
        // Every id must have pointed at its slot here; one that did not is a stray copy, reported as 100
        // once the others have their new offsets.
        for (uint32_t i = 0; i < count; i++) {
            uint32_t old;
            int16_t e = idtoffset(ctx, int32_t(pending[2 * i]), &old);
            if (!e && old != pending[2 * i + 1]) e = kErrBadId;
            if (!e) e = newoffset(ctx, int32_t(pending[2 * i]), pending[2 * i + 1] - delta);
            if (e && !err) err = e;
        }
        at += n;
    }
    DisposePtr(reinterpret_cast<Ptr>(pending));
    DisposePtr(buf);
    if (!err) ctx->bytesmoved += len;
    return err;
}

// kErrBadId when `id`, taken from the deleted-id chain with table entry `entry`, is live: the entry leads
// to a slot outside the free list that names the id.
int16_t chainidlive(ProjectContext* ctx, int32_t id, uint32_t entry) {
    const StarHeader& h = ctx->head;
    if (entry < startableend(&h) || uint64_t(entry) + kStarDirSize > h.storesize) return 0;
    for (int32_t i = 0; i < h.freecount; i++)
        if (entry >= h.freelist[i].offset && entry - h.freelist[i].offset < h.freelist[i].size) return 0;
    StarDirEntry d;
    int16_t err = readdir(ctx, entry, &d);
    if (err) return err;
    return d.id == id && slotfits(h, entry, d, h.storesize) ? kErrBadId : 0;
}

// Makes the 512 bytes after the id table free by moving the slots there, and grows the table by 128.
int16_t growtable(ProjectContext* ctx) {
    StarHeader& h = ctx->head;
    uint32_t tableend = startableend(&h);
    uint64_t pos = tableend;
    uint32_t cleared = 0;
    while (cleared < kStarPageBytes) {
        if (pos >= h.storesize) return kErrBadId;  // no slots where the table must grow: damaged counts
        if (h.freecount == 0 || h.freelist[0].offset > pos) {
            StarDirEntry d;
            int16_t err = readdir(ctx, uint32_t(pos), &d);
            if (err) return err;
            uint64_t limit = h.freecount ? h.freelist[0].offset : h.storesize;
            uint32_t at;
            if (!slotfits(h, pos, d, limit)) return kErrBadId;
            if ((err = idtoffset(ctx, d.id, &at))) return err;
            if (at != pos) return kErrBadId;
            uint32_t dest;
            if ((err = placeslot(h, d.slotsize, &dest))) return err;
            if ((err = newoffset(ctx, d.id, dest))) return err;
            if ((err = filemove(ctx, uint32_t(pos), dest, d.slotsize))) return err;
            pos += d.slotsize;
            cleared += d.slotsize;
        } else if (h.freelist[0].offset == pos) {
            uint32_t size = h.freelist[0].size;
            h.freetotal -= size;
            removefree(h, 0);
            pos += size;
            cleared += size;
        } else {
            return kErrBadId;  // a free block that starts inside a slot
        }
    }
    h.capacity += kStarPageIds;
    if (cleared > kStarPageBytes) return insertfree(h, tableend + kStarPageBytes, cleared - kStarPageBytes);
    return 0;
}

// The page of the id table that holds `id`, loaded (replacing the least recently used) when missing.
int16_t pagewalk(ProjectContext* ctx, int32_t id, bool setting, IdTablePage** out) {
    if (id < 0 || id >= ctx->head.idcount) return kErrBadId;
    int32_t first = id & ~(kStarPageIds - 1);
    int victim = 0;
    for (int i = 0; i < ctx->pagecount; i++) {
        IdTablePage& p = ctx->pages[i];
        if (p.firstid == first) {
            p.stamp = ctx->pagestamp++;
            *out = &p;
            return 0;
        }
        if (p.stamp < ctx->pages[victim].stamp) victim = i;
    }
    int slot = ctx->pagecount < kStarPages ? ctx->pagecount : victim;
    int16_t err;
    if (slot == victim && ctx->pagecount == kStarPages && ctx->pages[slot].dirty) {
        if ((err = starwritepage(ctx, &ctx->pages[slot]))) return err;
    }
    // Read into a scratch page first: a failed read leaves the cache as it was.
    uint32_t offsets[kStarPageIds];
    if ((err = starread(ctx, kStarHeadSize + 4 * uint32_t(first), offsets, kStarPageBytes))) return err;
    endianswaplongs(offsets, kStarPageIds);
    ctx->pagereads++;
    IdTablePage& p = ctx->pages[slot];
    p.firstid = first;
    p.stamp = ctx->pagestamp++;
    p.dirty = setting ? 1 : 0;
    std::memcpy(p.offsets, offsets, sizeof offsets);
    if (slot == ctx->pagecount) ctx->pagecount++;
    *out = &p;
    return 0;
}

}  // namespace

// ---- id lookup ----

int16_t idtoffset(ProjectContext* ctx, int32_t id, uint32_t* offset) {
    IdTablePage* p;
    int16_t err = starbeginread(ctx);
    if (!err) err = pagewalk(ctx, id, false, &p);
    if (!err) *offset = p->offsets[id - p->firstid];
    starendread(ctx);
    return err;
}

int16_t newoffset(ProjectContext* ctx, int32_t id, uint32_t offset) {
    IdTablePage* p;
    int16_t err = pagewalk(ctx, id, true, &p);
    if (err) return err;
    p->offsets[id - p->firstid] = offset;
    p->dirty = 1;
    return 0;
}

// ---- reading ----

// Each read below is one read of the store (starbeginread): the slot's header and its data come from
// the same commit. `read` is given the slot's offset and header and answers an error.
namespace {
template <class Read> int16_t readslot(ProjectContext* ctx, int32_t id, Read read) {
    uint32_t offset;
    StarDirEntry d;
    int16_t err = starbeginread(ctx);
    if (!err) err = findslot(ctx, id, &offset, &d);
    if (!err) err = read(offset, d);
    starendread(ctx);
    return err;
}
}  // namespace

int16_t getstar(ProjectContext* ctx, int32_t id, Handle h) {
    return readslot(ctx, id, [&](uint32_t offset, const StarDirEntry& d) -> int16_t {
        if (!validhandle(h)) return 0;
        int16_t err = DebugSetHandleSize(h, Size(d.datasize));
        if (!err && d.datasize) err = starread(ctx, offset + kStarDirSize, HandlePtr(h), d.datasize);
        if (!err && d.datasize >= 2) err = endianswapackedstar(h, 0);
        return err;
    });
}

int16_t sizestar(ProjectContext* ctx, int32_t id, uint32_t* size) {
    return readslot(ctx, id, [&](uint32_t, const StarDirEntry& d) -> int16_t {
        *size = d.datasize;
        return 0;
    });
}

int16_t namestar(ProjectContext* ctx, int32_t id, uint8_t* buffer) {
    return readslot(ctx, id, [&](uint32_t offset, const StarDirEntry& d) -> int16_t {
        if (d.datasize >= kStarNameBytes)
            return starread(ctx, offset + kStarDirSize + d.datasize - kStarNameBytes, buffer, kStarNameBytes);
        if (d.datasize)
            return starread(ctx, offset + kStarDirSize, buffer + kStarNameBytes - d.datasize, d.datasize);
        return 0;
    });
}

// ---- writing ----

int16_t addstar(ProjectContext* ctx, int32_t* id, Handle h) {
    if (!validhandle(h)) return 0;
    int16_t err = growfree(ctx);
    if (err) return err;
    StarHeader& head = ctx->head;
    int32_t newid;
    if (head.delcount > 0) {
        uint32_t link;
        if ((err = idtoffset(ctx, head.delfirst, &link))) return err;
        // The chain is tested as it is used: a link but the last names an issued id, and the id taken is
        // not live (a loop or a chain into a live id would hand out a live id twice). The last link may
        // hold any value, an old chain head or an offset.
        if (head.delcount > 1 && link >= uint32_t(head.idcount)) return kErrBadId;
        if ((err = chainidlive(ctx, head.delfirst, link))) return err;
        newid = head.delfirst;
        head.delcount--;
        head.delfirst = int32_t(link);
    } else {
        if (head.idcount >= head.capacity && (err = growtable(ctx))) return err;
        newid = head.idcount++;
    }
    uint32_t n = uint32_t(GetHandleSize(h));
    uint32_t s = starslotsize(n), offset;
    if ((err = placeslot(head, s, &offset))) return err;
    if ((err = writeslot(ctx, offset, newid, HandlePtr(h), n, s))) return err;
    if ((err = newoffset(ctx, newid, offset))) return err;
    *id = newid;
    return 0;
}

int16_t savestar(ProjectContext* ctx, int32_t id, Handle h) {
    if (!validhandle(h)) return 0;
    int16_t err = growfree(ctx);
    if (err) return err;
    uint32_t offset;
    StarDirEntry d;
    if ((err = findslot(ctx, id, &offset, &d))) return err;
    uint32_t n = uint32_t(GetHandleSize(h));
    // Converted before anything changes, so a record of no known kind leaves the store as it was.
    if (n >= 2 && (err = endianswapackedstar(h, 1))) return err;
    if (n == d.datasize) return starwrite(ctx, offset + kStarDirSize, HandlePtr(h), n);
    StarHeader& head = ctx->head;
    if ((err = insertfree(head, offset, d.slotsize))) return err;
    uint32_t s = starslotsize(n), dest;
    if ((err = placeslot(head, s, &dest))) return err;
    if ((err = writeslot(ctx, dest, id, HandlePtr(h), n, s))) return err;
    return newoffset(ctx, id, dest);
}

int16_t delstar(ProjectContext* ctx, int32_t id) {
    int16_t err = growfree(ctx);
    if (err) return err;
    uint32_t offset;
    StarDirEntry d;
    if ((err = findslot(ctx, id, &offset, &d))) return err;
    StarHeader& head = ctx->head;
    // The chain's last link has no meaning; a value that could pass for a slot offset is never stored.
    uint32_t link = head.delfirst >= 0 && head.delfirst < head.idcount ? uint32_t(head.delfirst) : 0;
    if ((err = newoffset(ctx, id, link))) return err;
    head.delcount++;
    head.delfirst = id;
    return insertfree(head, offset, d.slotsize);
}

// ---- free list room, moves, compaction ----

int16_t growfree(ProjectContext* ctx) {
    StarHeader& h = ctx->head;
    if (h.freecount < kStarMaxFree) return 0;
    // The narrowest gap between neighbouring blocks (the first of equal ones).
    int32_t gap = 0;
    uint64_t narrowest = UINT64_MAX;
    for (int32_t i = 0; i < kStarMaxFree - 1; i++) {
        uint64_t width =
            uint64_t(h.freelist[i + 1].offset) - (uint64_t(h.freelist[i].offset) + h.freelist[i].size);
        if (width < narrowest) {
            narrowest = width;
            gap = i;
        }
    }
    FreeBlock& a = h.freelist[gap];
    FreeBlock& b = h.freelist[gap + 1];
    int16_t err = moverun(ctx, a.offset + a.size, b.offset, a.offset);
    if (err) return err;
    b.offset -= a.size;
    b.size += a.size;
    removefree(h, gap);
    return 0;
}

int16_t filemove(ProjectContext* ctx, uint32_t from, uint32_t to, uint32_t length) {
    if (length == 0) return 0;
    uint32_t chunk = 0;
    Ptr buf = movebuffer(length, &chunk);
    if (!buf) return memFullErr;
    int16_t err = 0;
    // Start to end: a move to a lower offset stays correct when the stretches overlap.
    for (uint32_t done = 0; done < length && !err; done += chunk) {
        uint32_t n = length - done < chunk ? length - done : chunk;
        err = starread(ctx, from + done, buf, n);
        if (!err) err = starwrite(ctx, to + done, buf, n);
    }
    DisposePtr(buf);
    if (!err) ctx->bytesmoved += length;
    return err;
}

namespace {

constexpr uint64_t kCompactInPlace = 1u << 20;  // a compaction that moves at most this goes in place
constexpr uint32_t kCompactChunk = 1u << 20;    // the new file's slots go out in writes of this size

// Removes all free space by sliding the slots down, in place through the journal.
int16_t compactinplace(ProjectContext* ctx) {
    StarHeader& h = ctx->head;
    while (h.freecount > 0) {
        FreeBlock& first = h.freelist[0];
        uint64_t firstend = uint64_t(first.offset) + first.size;
        if (firstend >= h.storesize) {
            // The block reaches the store's end: cut it off.
            h.storesize = first.offset;
            h.freetotal -= first.size;
            int16_t err = starsetend(ctx, uint64_t(h.base) + h.storesize);
            if (err) return err;
            removefree(h, 0);
            continue;
        }
        // Slide the slots between the first block and the next (or the store's end) down into it; the
        // block travels up and joins its neighbour.
        uint32_t runend = h.freecount > 1 ? h.freelist[1].offset : h.storesize;
        if (runend <= firstend) return kErrBadFile;  // blocks that touch or overlap: never left by merging
        int16_t err = moverun(ctx, uint32_t(firstend), runend, first.offset);
        if (err) return err;
        first.offset += runend - uint32_t(firstend);
        mergepass(h);
    }
    return 0;
}

// The new file's slots, gathered in a buffer and written in large writes at `dest` on (from base).
struct SlotWriter {
    int16_t fork;
    Ptr buf;
    uint32_t chunk;
    uint32_t fill;
    uint32_t dest;
};

int16_t writeslots(ProjectContext* ctx, SlotWriter* w) {
    if (!w->fill) return 0;
    int16_t err =
        FSWriteFork(w->fork, fsFromStart, int64_t(ctx->head.base) + w->dest, w->fill, w->buf, nullptr);
    w->dest += w->fill;
    w->fill = 0;
    return err;
}

// Copies the slots that tile [start, end) of the store to the new file after what `w` holds, keeping their
// order, and points their ids at the new places in `table`. Every slot's id must have pointed at it.
int16_t copyrun(ProjectContext* ctx, uint32_t start, uint32_t end, uint32_t* table, SlotWriter* w) {
    const StarHeader& h = ctx->head;
    uint64_t next = start;  // the next slot header
    for (uint32_t at = start; at < end;) {
        uint32_t n = end - at < w->chunk - w->fill ? end - at : w->chunk - w->fill;
        uint8_t* part = reinterpret_cast<uint8_t*>(w->buf) + w->fill;
        int16_t err = starread(ctx, at, part, n);
        if (err) return err;
        // Where this part lands in the new store: the slots' new offsets.
        uint64_t newat = uint64_t(w->dest) + w->fill;
        uint64_t partend = uint64_t(at) + n;
        while (next < partend) {
            StarDirEntry d;
            if (next + kStarDirSize <= partend) {
                std::memcpy(&d, part + (next - at), kStarDirSize);
                endianswapstardir(&d);
            } else if ((err = readdir(ctx, uint32_t(next), &d))) {
                return err;
            }
            if (!slotfits(h, next, d, end) || table[d.id] != next) return kErrBadId;
            table[d.id] = uint32_t(newat + (next - at));
            next += d.slotsize;
        }
        w->fill += n;
        at += n;
        if (w->fill == w->chunk && (err = writeslots(ctx, w))) return err;
    }
    ctx->bytesmoved += end - start;
    return 0;
}

// Writes the compacted store into the new file: the header (the next commit's, its free list empty), what
// lies between the header and a store that does not begin the file, the id table with the new offsets (in
// `table`, host order) and the slots in their order, gathered into large writes.
int16_t compactcopy(ProjectContext* ctx, int16_t fork, StarHeader* out, uint32_t* table) {
    const StarHeader& h = ctx->head;
    uint32_t tableend = startableend(&h);
    uint32_t tablebytes = tableend - kStarHeadSize;
    int16_t err = starread(ctx, kStarHeadSize, table, tablebytes);
    if (err) return err;
    endianswaplongs(table, uint32_t(h.capacity));
    for (int32_t i = 0; i < ctx->pagecount; i++)
        std::memcpy(table + ctx->pages[i].firstid, ctx->pages[i].offsets, sizeof ctx->pages[i].offsets);
    SlotWriter w{fork, nullptr, 0, 0, tableend};
    w.buf = movebuffer(kCompactChunk, &w.chunk);
    if (!w.buf) return memFullErr;
    for (uint64_t at = kStarHeadSize; at < uint64_t(h.base) + kStarHeadSize && !err; at += w.chunk) {
        uint64_t stop = uint64_t(h.base) + kStarHeadSize;
        uint32_t n = uint32_t(stop - at < w.chunk ? stop - at : w.chunk);
        err = starfileread(ctx, at, w.buf, n);
        if (!err) err = FSWriteFork(fork, fsFromStart, int64_t(at), n, w.buf, nullptr);
    }
    uint32_t pos = tableend;
    int32_t next = 0;  // the next free block
    while (!err && pos < h.storesize) {
        if (next < h.freecount && h.freelist[next].offset == pos) {
            pos += h.freelist[next++].size;
            continue;
        }
        uint32_t end = next < h.freecount ? h.freelist[next].offset : h.storesize;
        if (end <= pos) {
            err = kErrBadFile;  // a free block inside a slot: never left by merging
            break;
        }
        err = copyrun(ctx, pos, end, table, &w);
        pos = end;
    }
    if (!err) err = writeslots(ctx, &w);
    DisposePtr(w.buf);
    if (!err && (next != h.freecount || pos != h.storesize)) err = kErrBadFile;
    if (err) return err;

    *out = h;
    out->storesize = w.dest;
    out->freetotal = 0;
    out->freecount = 0;
    std::memset(out->freelist, 0, sizeof out->freelist);
    out->writerversion = kStarWriterVersion;
    starstamphead(ctx, out);
    std::vector<uint32_t> filetable(table, table + h.capacity);
    endianswaplongs(filetable.data(), uint32_t(h.capacity));
    err = FSWriteFork(fork, fsFromStart, int64_t(h.base) + kStarHeadSize, tablebytes, filetable.data(),
                      nullptr);
    uint8_t bytes[kStarHeadSize];
    starheadbytes(out, bytes);
    if (!err) err = FSWriteFork(fork, fsFromStart, 0, kStarHeadSize, bytes, nullptr);
    if (!err) err = FSSetForkSize(fork, fsFromStart, int64_t(h.base) + w.dest);
    return err;
}

// Compacts into a new file renamed over the project. *inplace is set, with nothing done, when the project
// cannot be replaced so.
int16_t compactinto(ProjectContext* ctx, bool* inplace) {
    *inplace = false;
    // Changes already spilled to the file are committed first, so that no live journal of the old file is
    // left beside the new one.
    int16_t err = 0;
    if (starjournallive(ctx)) {
        ctx->headchanged = 1;
        if ((err = flushstar(ctx))) return err;
    }
    FSRef ref;
    int16_t fork = 0;
    if (starreplacebegin(ctx, &ref, &fork)) {
        *inplace = true;
        return 0;
    }
    const StarHeader& h = ctx->head;
    auto* table = reinterpret_cast<uint32_t*>(NewPtr(Size(h.capacity) * 4));
    StarHeader compacted;
    err = table ? compactcopy(ctx, fork, &compacted, table) : memFullErr;
    bool renamed = false;
    if (err)
        starreplacecancel(&ref, fork);
    else
        err = starreplaceend(ctx, &ref, fork, &compacted, &renamed);
    // The new file holds every id-table page: the cached ones take its offsets, clean.
    if (renamed)
        for (int32_t i = 0; i < ctx->pagecount; i++) {
            IdTablePage& p = ctx->pages[i];
            std::memcpy(p.offsets, table + p.firstid, sizeof p.offsets);
            p.dirty = 0;
        }
    if (table) DisposePtr(reinterpret_cast<Ptr>(table));
    return err;
}

}  // namespace

int16_t compactstar(ProjectContext* ctx) {
    const StarHeader& h = ctx->head;
    if (h.freecount <= 0) return 0;
    // The slots after the first free block move; where they are few, they move in place.
    uint64_t after = uint64_t(h.storesize) - h.freelist[0].offset;
    uint64_t moves = after > h.freetotal ? after - h.freetotal : 0;
    if (moves > kCompactInPlace) {
        bool inplace = false;
        int16_t err = compactinto(ctx, &inplace);
        if (!inplace) return err;
    }
    return compactinplace(ctx);
}

int16_t totalstar(ProjectContext* ctx, int32_t n, uint32_t* bytes) {
    *bytes = 0;
    const StarHeader& h = ctx->head;
    int64_t missing = int64_t(n) + h.idcount - h.capacity - h.delcount;
    if (missing <= 0) return 0;
    uint64_t pos = startableend(&h), answer = 0;
    for (;;) {
        if (pos >= h.storesize) {
            answer += 500000;
            break;
        }
        uint32_t size = 0;
        for (int32_t i = 0; i < h.freecount; i++)
            if (h.freelist[i].offset == pos) size = h.freelist[i].size;
        if (size == 0) {
            StarDirEntry d;
            int16_t err = readdir(ctx, uint32_t(pos), &d);
            if (err) return err;
            if (d.slotsize < kStarDirSize || pos + d.slotsize > h.storesize) return kErrBadId;
            size = d.slotsize;
        }
        answer += size;
        missing -= size / 4;
        if (missing <= 0) break;
        pos += size;
    }
    *bytes = answer > UINT32_MAX ? UINT32_MAX : uint32_t(answer);
    return 0;
}
