// The directory and card-list accessors: one walk over the short page list, then a single page fetch.
#include "runtime/objectrefs/utilRT_dirs.h"

#include "runtime/core/fatalRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"

#include <cstring>

namespace {

const char kModule[] = "utilRT";

// Where a list of pages sits in its owner record: the 16-bit page count and the pairs after it.
struct ListShape {
    size_t countat, pairsat;
    int16_t pagekind;  // the kind word its pages carry
    int32_t entrysize;
};
constexpr ListShape kRacks{offsetof(LibRecord, racks), sizeof(LibRecord), int16_t(RecordKind::rack),
                           int32_t(sizeof(BookEntry))};
constexpr ListShape kPages{offsetof(WindObject, pages), sizeof(WindObject), int16_t(RecordKind::page),
                           int32_t(sizeof(CardListEntry))};

struct Place {
    int32_t page;   // record id of the rack or page
    int32_t slot;   // 0-based slot in it
    int32_t count;  // the entries the list gives that page
};

// Finds the n-th entry: 0 with its place, 1 when there is none, 105 when the list does not fit its
// record or a count is negative.
int16_t locate(Handle owner, const ListShape& shape, int32_t n, Place* at) {
    const Size size = GetHandleSize(owner);
    if (size < Size(shape.pairsat)) return kErrDamagedRecord;
    const uint8_t* p = HandlePtr(owner);
    const int16_t pages = peek16(p, shape.countat);
    if (n < 1 || pages <= 0) return 1;
    if (size < Size(shape.pairsat + size_t(pages) * sizeof(PageRef))) return kErrDamagedRecord;
    int32_t k = n - 1;
    for (int16_t i = 0; i < pages; i++) {
        const size_t pair = shape.pairsat + size_t(i) * sizeof(PageRef);
        const int16_t count = peek16(p, pair + offsetof(PageRef, count));
        if (count < 0) return kErrDamagedRecord;
        if (k < count) {
            *at = Place{peek32(p, pair + offsetof(PageRef, recordid)), k, count};
            return 0;
        }
        k -= count;
    }
    return 1;
}

// Holds the page and answers the address of the slot's entry in *entry; 105 (the page released again)
// when the page is missing, of another kind or too short for the slot.
int16_t holdpage(ProjectContext* project, const ListShape& shape, const Place& at, const char* function,
                 uint8_t** entry, Handle* held = nullptr) {
    Handle page;
    int16_t err = getvir(project, at.page, &page);
    if (err == kErrBadId || err == kErrDamagedRecord || err == kErrBadFile) return kErrDamagedRecord;
    if (err == kErrProjectNotFound) return err;  // busy: the script is told
    checkerr(err, kModule, function, __LINE__);
    if (err) return err;
    const Size need = Size(2 + (int64_t(at.slot) + 1) * shape.entrysize);
    if (GetHandleSize(page) < need || peek16(HandlePtr(page), 0) != shape.pagekind) {
        checkerr(putvir(project, at.page), kModule, function, __LINE__);
        return kErrDamagedRecord;
    }
    *entry = HandlePtr(page) + 2 + size_t(at.slot) * size_t(shape.entrysize);
    if (held) *held = page;
    return 0;
}

// Copies `bytes` bytes at `offset` of the n-th entry out (write false) or in (write true).
int16_t access(ProjectContext* project, Handle owner, const ListShape& shape, int32_t n, size_t offset,
               void* data, size_t bytes, bool write, const char* function) {
    Place at;
    if (int16_t r = locate(owner, shape, n, &at)) return r;
    uint8_t* entry;
    if (int16_t err = holdpage(project, shape, at, function, &entry)) return err;
    if (write) {
        std::memcpy(entry + offset, data, bytes);
        checkerr(changevir(project, at.page), kModule, function, __LINE__);
    } else {
        std::memcpy(data, entry + offset, bytes);
    }
    checkerr(putvir(project, at.page), kModule, function, __LINE__);
    return 0;
}

int32_t fieldof(Handle record, size_t offset) {
    return GetHandleSize(record) >= Size(offset + 4) ? peek32(HandlePtr(record), offset) : 0;
}

// The id (card or background, at `offset` in the entry) of entry n of a window's paged card list.
int16_t getwordid(ProjectContext* project, Handle windrecord, int32_t n, size_t offset, int32_t* id,
                  const char* function) {
    int32_t v;
    int16_t r = access(project, windrecord, kPages, n, offset, &v, sizeof v, false, function);
    if (r == 0) *id = v;
    return r;
}

}  // namespace

int16_t getbook(ProjectContext* project, Handle directory, int32_t n, BookEntry* entry) {
    BookEntry copy;
    int16_t r = access(project, directory, kRacks, n, 0, &copy, sizeof copy, false, "getbook");
    if (r == 0) *entry = copy;
    return r;
}

int16_t putbook(ProjectContext* project, Handle directory, int32_t n, const BookEntry* entry) {
    BookEntry copy = *entry;
    return access(project, directory, kRacks, n, 0, &copy, sizeof copy, true, "putbook");
}

int16_t getword(ProjectContext* project, Handle windrecord, int32_t n, CardListEntry* entry) {
    CardListEntry copy{};
    int16_t r = access(project, windrecord, kPages, n, 0, &copy, sizeof copy, false, "getword");
    *entry = r == 0 ? copy : CardListEntry{};
    return r;
}

int16_t putword(ProjectContext* project, Handle windrecord, int32_t n, const CardListEntry* entry) {
    CardListEntry copy = *entry;
    return access(project, windrecord, kPages, n, 0, &copy, sizeof copy, true, "putword");
}

int16_t getcardwordusernum(ProjectContext* project, Handle windrecord, int32_t n, int32_t* id) {
    return getwordid(project, windrecord, n, offsetof(CardListEntry, cardid), id, "getcardwordusernum");
}

int16_t getbackwordusernum(ProjectContext* project, Handle windrecord, int32_t n, int32_t* id) {
    return getwordid(project, windrecord, n, offsetof(CardListEntry, backid), id, "getbackwordusernum");
}

int32_t bookcount(Handle directory) {
    return fieldof(directory, offsetof(LibRecord, entries));
}
int16_t findbook(ProjectContext* project, int32_t directoryid,
                 const std::function<bool(const BookEntry&)>& match, BookEntry* entry) {
    Handle directory{};
    checkerr(getvir(project, directoryid, &directory), kModule, "findbook", __LINE__);
    const int32_t total = bookcount(directory);
    int16_t found = 0;
    for (int32_t n = 1; n <= total && !found; n++) {
        BookEntry e{};
        if (getbook(project, directory, n, &e) != 0) break;
        if (!match(e)) continue;
        *entry = e;
        found = 1;
    }
    checkerr(putvir(project, directoryid), kModule, "findbook", __LINE__);
    return found;
}

int32_t windcardcount(Handle windrecord) {
    return fieldof(windrecord, offsetof(WindObject, cards));
}
int32_t windbackcount(Handle windrecord) {
    return fieldof(windrecord, offsetof(WindObject, backgrounds));
}

int16_t cursorword(CardCursor* c, int32_t n, CardListEntry* entry) {
    *entry = CardListEntry{};
    if (c->page && n >= c->first && n < c->first + c->count) {
        const int32_t slot = n - c->first;
        if (GetHandleSize(c->held) < Size(2 + int64_t(slot + 1) * kPages.entrysize)) return kErrDamagedRecord;
        std::memcpy(entry, HandlePtr(c->held) + 2 + size_t(slot) * sizeof(CardListEntry),
                    sizeof(CardListEntry));
        return 0;
    }
    closecursor(c);
    Place at;
    if (int16_t r = locate(c->windrecord, kPages, n, &at)) return r;
    uint8_t* p;
    Handle page;
    if (int16_t err = holdpage(c->project, kPages, at, "getword", &p, &page)) return err;
    std::memcpy(entry, p, sizeof(CardListEntry));
    c->page = at.page;
    c->held = page;
    c->first = n - at.slot;
    c->count = at.count;
    return 0;
}

void closecursor(CardCursor* c) {
    if (c->page) checkerr(putvir(c->project, c->page), kModule, "getword", __LINE__);
    c->page = 0;
    c->held = nilhandle;
    c->count = 0;
}
