// The project browser's list model (see fourMP_list.h).
#include "editor/browsers/fourMP_list.h"

#include "editor/browsers/pagedMP.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/shell/fileMP.h"
#include "editor/store/cacheMP.h"

#include <cstring>

namespace pellamy {
namespace {

ProjectBrowserData& four() {
    return editorglobals.browsers.four;
}

// Built anew on each call from the working copy, so after switchsee it addresses the directory now
// shown.
PagedList racks(const char* step) {
    ProjectBrowserData& b = four();
    return racklist(b.project, b.curlib, b.listmode, step);
}

void setentries(int32_t n) {
    poke32(HandlePtr(four().curlib), offsetof(LibRecord, entries), n);
}

int32_t nextid() {
    return peek32(HandlePtr(four().curlib), offsetof(LibRecord, nextid));
}

// listmode is also the record id of the shown LibRecord, which is why changevir takes it: the new
// counter is written into the record, then the record is marked as changed.
void setnextid(int32_t id) {
    ProjectBrowserData& b = four();
    poke32(HandlePtr(b.curlib), offsetof(LibRecord, nextid), id);
    checkerr(changevir(b.project, b.listmode), "fourMP", "uniqueuser", __LINE__);
}

// Sets the selection flags to one cleared byte an entry.
void clearflags() {
    ProjectBrowserData& b = four();
    const int32_t n = bookentries();
    if (!ishandlevalid(b.selflags)) {
        b.selflags = myNewHandleClear(Size(n));
        if (!b.selflags) checkerr(memFullErr, "fourMP", "switchsee", __LINE__);
        // A new handle comes cleared; only a resized one still carries old flags and needs the
        // memset below.
        return;
    }
    mySetHandleSize(b.selflags, Size(n));
    checkerr(MemError(), "fourMP", "switchsee", __LINE__);
    if (n) std::memset(HandlePtr(b.selflags), 0, size_t(n));
}

}  // namespace

int32_t bookentries() {
    return peek32(HandlePtr(four().curlib), offsetof(LibRecord, entries));
}

int16_t getbook(int32_t row, BookEntry* entry) {
    return getrow(racks("getbook"), row, entry);
}

// The entry is reset first because getbook leaves it untouched for a row past the end; the check
// below would otherwise read a stale record id.
bool readablerow(int32_t row, RecordKind kind, BookEntry* entry) {
    ProjectBrowserData& b = four();
    *entry = BookEntry{};
    getbook(row, entry);
    return !unreadablerecord(b.project, checkvir(b.project, entry->recordid, kind));
}

int16_t putbook(int32_t row, const BookEntry* entry) {
    return putrow(racks("putbook"), row, entry);
}

void insertbook(const BookEntry* entry) {
    ProjectBrowserData& b = four();
    insertrow(racks("insertbook"), b.insertrow, entry);
    setentries(bookentries() + 1);
    // Moving on keeps successive inserts in order: from row 2, two entries land at rows 2 and 3.
    b.insertrow++;
}

// insertbook can leave a rack one entry too long, such as 401, until this runs.
void bumprack() {
    bumpparts(racks("bumprack"));
}

// Scans rack by rack, each put back before the next is fetched, even when a match ends the search.
// With ids 1 to 4 and next id 5, id 3 becomes 5 and the counter 6.
void uniqueuser(int32_t* id) {
    PagedList l = racks("uniqueuser");
    const int16_t parts = partcount(l);
    for (int16_t k = 0; k < parts; k++) {
        const int32_t rackid = partrecord(l, k);
        Handle rack{};
        checkerr(getvir(l.project, rackid, &rack), "fourMP", "uniqueuser", __LINE__);
        const int32_t n = partentries(l, k);
        bool taken = false;
        for (int32_t e = 0; e < n && !taken; e++)
            taken = peek32(HandlePtr(rack),
                           2 + sizeof(BookEntry) * size_t(e) + offsetof(BookEntry, objectid)) == *id;
        checkerr(putvir(l.project, rackid), "fourMP", "uniqueuser", __LINE__);
        if (taken) {
            *id = nextid();
            setnextid(*id + 1);
            return;
        }
    }
    if (*id >= nextid()) setnextid(*id + 1);
}

void switchsee(int16_t mode) {
    ProjectBrowserData& b = four();
    if (mode == b.listmode) return;
    // Must come before listmode changes, since listmode names the record being released.
    if (ishandlevalid(b.curlib)) checkerr(putvir(b.project, b.listmode), "fourMP", "switchsee", __LINE__);
    b.listmode = mode;
    checkerr(getvir(b.project, mode, &b.curlib), "fourMP", "switchsee", __LINE__);
    clearflags();
    const int32_t n = bookentries();
    // With 30 entries and 10 visible rows, a top row of 25 drops to 20; a list shorter than the
    // window starts at 0.
    if (n - b.visrows < b.toprow) b.toprow = n - b.visrows > 0 ? n - b.visrows : 0;
    b.insertrow = n;
}

void rangelist(int32_t first, int32_t last) {
    ProjectBrowserData& b = four();
    const int32_t n = int32_t(GetHandleSize(b.selflags));
    uint8_t* flags = HandlePtr(b.selflags);
    // The flag count bounds the loop, so rows of the range beyond the list are ignored.
    for (int32_t r = 0; r < n; r++) flags[r] = (r >= first && r <= last) ? 1 : 0;
}

}  // namespace pellamy
