// The parts of the browsers' two-level lists: lookup, insertion, removal and the bump that keeps each
// part within its limit.
#include "editor/browsers/pagedMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/subsystemsMP.h"
#include "editor/store/cacheMP.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/types/layouts.h"

#include <cstring>

namespace pellamy {
namespace {

// The table after the count is an array of these pairs: the part's 16-bit entry count at offset 0
// and its record id at offset 2.
constexpr size_t kPairSize = sizeof(PageRef);
// The kind word that opens a part record; its entries start right after it.
constexpr size_t kKindSize = 2;

// Byte offset of a part's pair from the start of the directory record, the 2 skipping the count
// itself. Passing the part count gives the end of the table, which newpart uses as the record's
// new size, so the table must be the last thing in the record.
size_t pairoff(const PagedList& l, int16_t part) {
    return l.countoff + 2 + kPairSize * size_t(part);
}

// Callers go on as if the failed step had worked, so they rely on checkerr not returning for a
// nonzero error. The line passed is this one for them all; the module and step tell the cases
// apart.
void fatal(const PagedList& l, int16_t err) {
    checkerr(err, l.module, l.step, __LINE__);
}

// Resizes a handle through the wrappers; a failure is fatal.
void resize(const PagedList& l, Handle h, Size n) {
    // Resizing may move the block, so a pointer taken from the handle before this call must be
    // fetched again afterwards.
    mySetHandleSize(h, n);
    if (OSErr err = MemError()) fatal(l, err);
}

// Gets a part's record from the cache for use. Each hold needs one releasepart, and a pointer into
// the record is good only between the two.
Handle holdpart(const PagedList& l, int16_t part) {
    Handle h{};
    if (int16_t err = getvir(l.project, partrecord(l, part), &h)) fatal(l, err);
    return h;
}

void releasepart(const PagedList& l, int16_t part, bool changed) {
    // The id is looked up in the table again, so the part's pair must not have shifted since
    // holdpart.
    int32_t id = partrecord(l, part);
    if (changed)
        if (int16_t err = changevir(l.project, id)) fatal(l, err);
    if (int16_t err = putvir(l.project, id)) fatal(l, err);
}

void dirchanged(const PagedList& l) {
    if (int16_t err = changevir(l.project, l.dirid)) fatal(l, err);
}

// Writes only the count in the table. The caller resizes the part record to match and calls
// dirchanged; findrow trusts this count and never looks at the record's size.
void setpartentries(const PagedList& l, int16_t part, int16_t n) {
    poke16(HandlePtr(l.dir), pairoff(l, part), n);
}

// Opens a gap at pos of a held part record of n entries and puts entry there.
void putin(const PagedList& l, Handle rec, int32_t n, int32_t pos, const void* entry) {
    // Growing comes first, since the shifted tail needs the room and the base must be taken after
    // a possible move. With 16-byte entries, n 3 and pos 1, the record goes from 50 to 66 bytes,
    // two entries move from offset 18 to 34, and the new one lands at 18.
    resize(l, rec, Size(kKindSize + size_t(l.entrysize) * size_t(n + 1)));
    uint8_t* base = HandlePtr(rec) + kKindSize;
    std::memmove(base + size_t(l.entrysize) * size_t(pos + 1), base + size_t(l.entrysize) * size_t(pos),
                 size_t(l.entrysize) * size_t(n - pos));
    std::memcpy(base + size_t(l.entrysize) * size_t(pos), entry, size_t(l.entrysize));
}

// Removes the entry at pos of a held part record of n entries, copying it out first when out is set.
void takeout(const PagedList& l, Handle rec, int32_t n, int32_t pos, void* out) {
    uint8_t* base = HandlePtr(rec) + kKindSize;
    if (out) std::memcpy(out, base + size_t(l.entrysize) * size_t(pos), size_t(l.entrysize));
    // The tail closes the gap before the record shrinks, or the shrink would cut off its last
    // entry. Taking the only entry moves nothing and leaves just the kind word.
    std::memmove(base + size_t(l.entrysize) * size_t(pos), base + size_t(l.entrysize) * size_t(pos + 1),
                 size_t(l.entrysize) * size_t(n - pos - 1));
    resize(l, rec, Size(kKindSize + size_t(l.entrysize) * size_t(n - 1)));
}

// Adds a part record holding the given entries (count of them) to the project and inserts its pair at
// table position at.
void newpart(const PagedList& l, int16_t at, const void* entries, int32_t count) {
    Handle rec = myNewHandle(Size(kKindSize + size_t(l.entrysize) * size_t(count)));
    if (!rec) fatal(l, memFullErr);
    poke16(HandlePtr(rec), 0, l.partkind);
    if (count) std::memcpy(HandlePtr(rec) + kKindSize, entries, size_t(l.entrysize) * size_t(count));
    int32_t id = 0;
    // The record joins the project before the table is touched, because its pair needs the id that
    // addvir hands back.
    if (int16_t err = addvir(l.project, &id, rec)) fatal(l, err);
    int16_t parts = partcount(l);
    resize(l, l.dir, Size(pairoff(l, int16_t(parts + 1))));
    uint8_t* p = HandlePtr(l.dir);
    // Pairs from position at onward move up one; with 3 parts and at 1, pairs 1 and 2 become 2 and
    // 3. The count is still the old one here and is raised only after the new pair is filled in.
    std::memmove(p + pairoff(l, int16_t(at + 1)), p + pairoff(l, at), kPairSize * size_t(parts - at));
    poke16(p, pairoff(l, at), int16_t(count));
    poke32(p, pairoff(l, at) + 2, id);
    poke16(p, l.countoff, int16_t(parts + 1));
    dirchanged(l);
}

}  // namespace

PagedList racklist(ProjectContext* project, Handle lib, int32_t libid, const char* step) {
    return {project,
            lib,
            libid,
            offsetof(LibRecord, racks),
            int32_t(sizeof(BookEntry)),
            int16_t(RecordKind::rack),
            rackmaxentries,
            "fourMP",
            step};
}

PagedList pagelist(ProjectContext* project, Handle wind, int32_t windid, const char* step) {
    return {project,
            wind,
            windid,
            offsetof(WindObject, pages),
            int32_t(sizeof(CardListEntry)),
            int16_t(RecordKind::page),
            pagemaxentries,
            "cardMP",
            step};
}

int16_t partcount(const PagedList& l) {
    return peek16(HandlePtr(l.dir), l.countoff);
}
int16_t partentries(const PagedList& l, int16_t part) {
    return peek16(HandlePtr(l.dir), pairoff(l, part));
}
int32_t partrecord(const PagedList& l, int16_t part) {
    return peek32(HandlePtr(l.dir), pairoff(l, part) + 2);
}

// Takes each part's count off the row until the row falls inside one. With parts of 3, 0 and 4
// entries, row 5 becomes 2, passes the empty part, and is found in part 2 at position 2. On 1 the
// outputs are left alone.
int16_t findrow(const PagedList& l, int32_t row, int16_t* part, int32_t* pos) {
    if (row < 0) return 1;
    const int16_t parts = partcount(l);
    for (int16_t k = 0; k < parts; k++) {
        int32_t n = partentries(l, k);
        if (row < n) {
            *part = k;
            *pos = row;
            return 0;
        }
        row -= n;
    }
    return 1;
}

// The entry is copied out whole, so the caller's buffer must hold entrysize bytes and stays good
// after the part is released.
int16_t getrow(const PagedList& l, int32_t row, void* entry) {
    int16_t part;
    int32_t pos;
    if (findrow(l, row, &part, &pos)) return 1;
    Handle rec = holdpart(l, part);
    std::memcpy(entry, HandlePtr(rec) + kKindSize + size_t(l.entrysize) * size_t(pos), size_t(l.entrysize));
    releasepart(l, part, false);
    return 0;
}

int16_t putrow(const PagedList& l, int32_t row, const void* entry) {
    int16_t part;
    int32_t pos;
    if (findrow(l, row, &part, &pos)) return 1;
    Handle rec = holdpart(l, part);
    std::memcpy(HandlePtr(rec) + kKindSize + size_t(l.entrysize) * size_t(pos), entry, size_t(l.entrysize));
    // Only the part is marked changed: overwriting an entry alters neither the table nor any
    // count.
    releasepart(l, part, true);
    return 0;
}

void insertrow(PagedList l, int32_t row, const void* entry) {
    if (partcount(l) == 0) newpart(l, 0, nullptr, 0);
    const int16_t parts = partcount(l);
    int16_t part = 0;
    // Stops at the first part whose count is at least row, so a row on a boundary goes to the end
    // of the earlier part. With parts of 3 and 4 entries, row 3 is appended to part 0, while row 4
    // becomes position 1 of part 1. The last part is never passed, which leaves a row beyond the
    // list to the check below.
    while (part < parts - 1 && partentries(l, part) < row) {
        row -= partentries(l, part);
        part++;
    }
    const int32_t n = partentries(l, part);
    if (row > n) fatal(l, paramErr);  // past the end of the list
    Handle rec = holdpart(l, part);
    // The limit is not checked here, so the part may end up one entry over; bumpparts deals with
    // that.
    putin(l, rec, n, row, entry);
    releasepart(l, part, true);
    setpartentries(l, part, int16_t(n + 1));
    dirchanged(l);
}

int16_t removerow(PagedList l, int32_t row) {
    int16_t part;
    int32_t pos;
    if (findrow(l, row, &part, &pos)) return 1;
    const int32_t n = partentries(l, part);
    Handle rec = holdpart(l, part);
    takeout(l, rec, n, pos, nullptr);
    releasepart(l, part, true);
    // A part that loses its last entry keeps its record and its pair with a count of 0, and
    // lookups step over it.
    setpartentries(l, part, int16_t(n - 1));
    dirchanged(l);
    return 0;
}

// A part over its limit gives up its last entry: to the front of the next part when that holds fewer
// than the limit (and the bump ends), else to a new part right after it (and the walk goes on after the
// new part).
void bumpparts(PagedList l) {
    // Sized for a card entry, the larger of the two kinds, so it also holds a rack's entry.
    uint8_t moved[sizeof(CardListEntry)];
    // The part count is read afresh each time round because newpart raises it. Each part gives up
    // one entry at most, so this suits a list where a single insertion has put a part one over the
    // limit.
    for (int16_t k = 0; k < partcount(l); k++) {
        const int32_t n = partentries(l, k);
        if (n <= l.limit) continue;
        Handle rec = holdpart(l, k);
        takeout(l, rec, n, n - 1, moved);
        releasepart(l, k, true);
        setpartentries(l, k, int16_t(n - 1));
        dirchanged(l);
        // Either way the moved entry stays directly after the part it left, so row order is kept.
        // With a limit of 4, parts 5, 3 become 4, 4, while parts 5, 4 become 4, 1, 4.
        if (k + 1 < partcount(l) && partentries(l, int16_t(k + 1)) < l.limit) {
            const int16_t next = int16_t(k + 1);
            const int32_t m = partentries(l, next);
            Handle nrec = holdpart(l, next);
            putin(l, nrec, m, 0, moved);
            releasepart(l, next, true);
            setpartentries(l, next, int16_t(m + 1));
            dirchanged(l);
            return;
        }
        newpart(l, int16_t(k + 1), moved, 1);
        k++;
    }
}

int16_t getcardwordusernum(ProjectContext* project, Handle windrecord, int32_t n, int32_t* id) {
    // A window id of 0 will do because getrow never marks the window record changed. The module is
    // replaced so that a cache failure is reported under utilMP.
    PagedList l = pagelist(project, windrecord, 0, "getcardwordusernum");
    l.module = "utilMP";
    CardListEntry e{};
    // Card 0 or less becomes a negative row, which findrow refuses like one past the end.
    if (getrow(l, n - 1, &e) != 0) return 1;
    *id = e.cardid;
    return 0;
}

void colourtables(ProjectContext* project, const char* module, const char* step,
                  std::vector<std::pair<std::string, int32_t>>* rows) {
    constexpr OSType kClutType = 0x636C7574;  // 'clut'
    Handle lib{};
    checkerr(getvir(project, kListResources, &lib), module, step, __LINE__);
    const PagedList l = racklist(project, lib, kListResources, step);
    BookEntry e{};
    // The directory stays held for the whole walk, which ends at the first row that does not
    // exist. It is only read, so it is put back unmarked.
    for (int32_t row = 0; getrow(l, row, &e) == 0; row++) {
        if (e.restype != kClutType) continue;
        Str255 name;
        checkerr(namevir(project, e.recordid, name), module, step, __LINE__);
        // The name is a Pascal string: its first byte is the length and the text follows.
        rows->push_back({name[0] ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : "Untitled",
                         e.objectid});
    }
    checkerr(putvir(project, kListResources), module, step, __LINE__);
}

}  // namespace pellamy
