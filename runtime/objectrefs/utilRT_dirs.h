// The paged directories of a project: the two-level directories of windows, menus and resources
// (a `LibRecord` naming `RackRecord`s of 16-byte `BookEntry`s) and each window's card list (the page
// list at the end of its `WindObject`, naming `PageRecord`s of 64-byte `CardListEntry`s).
//
// The accessors read or overwrite the n-th entry, n counted from 1 across the whole directory or card
// list. They neither insert nor remove entries: the counts and page ids of the directory or window record
// never change here. The caller holds the directory or window record for the call; the accessors hold
// the rack or page themselves, only for the copy.
//
// Results: 0 the entry exists, 1 it does not (n below 1, beyond the total, or an empty list; no page is
// fetched), 105 (kErrDamagedRecord) the directory is damaged: a count or page id that does not fit the
// record holding it, or a page that is missing, of another kind or too short for the slot. Any other
// failure of the record cache is fatal (`checkerr`, module utilRT).
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <functional>

struct ProjectContext;

// Most entries a rack and a page hold (the writers keep them so).
inline constexpr int32_t rackmaxentries = 400;
inline constexpr int32_t pagemaxentries = 100;

int16_t getbook(ProjectContext* project, Handle directory, int32_t n, BookEntry* entry);
int16_t putbook(ProjectContext* project, Handle directory, int32_t n, const BookEntry* entry);
// On 1 (and 105) the 64 bytes of entry are zero.
int16_t getword(ProjectContext* project, Handle windrecord, int32_t n, CardListEntry* entry);
int16_t putword(ProjectContext* project, Handle windrecord, int32_t n, const CardListEntry* entry);
// The card id / the background id of the n-th card; left alone unless the answer is 0.
int16_t getcardwordusernum(ProjectContext* project, Handle windrecord, int32_t n, int32_t* id);
int16_t getbackwordusernum(ProjectContext* project, Handle windrecord, int32_t n, int32_t* id);

// The entry count a directory's record keeps (its total of windows, menus or resources); 0 for a
// record too short to hold it.
int32_t bookcount(Handle directory);
// Looks through the directory record `directoryid` from its first entry: 1 with the first entry that
// `match` accepts copied to *entry, 0 when none does. A damaged directory ends the look there; the
// directory is held for the look and given back.
int16_t findbook(ProjectContext* project, int32_t directoryid,
                 const std::function<bool(const BookEntry&)>& match, BookEntry* entry);
// A window record's card count and background count; 0 for a record too short to hold them.
int32_t windcardcount(Handle windrecord);
int32_t windbackcount(Handle windrecord);

// Sequential reads of a card list: `cursorword` answers as `getword` does, but keeps the page of the
// last entry held until the next entry lies on another page, so a walk over the cards fetches each page
// once. `closecursor` releases the page the cursor holds; call it on every path once done.
struct CardCursor {
    ProjectContext* project;
    Handle windrecord;
    int32_t page = 0;   // record id of the held page (0 none)
    int32_t first = 0;  // card number of its slot 0
    int32_t count = 0;  // its entries
    Handle held{};
};
int16_t cursorword(CardCursor* cursor, int32_t n, CardListEntry* entry);
void closecursor(CardCursor* cursor);
