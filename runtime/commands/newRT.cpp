// The new command for spots, cards and backgrounds, and the paged lists it inserts into (newRT.h).
#include "runtime/commands/newRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/commands/formsRT.h"
#include "runtime/commands/goRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/WindowCommandSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/cardform.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Names this module in the checkerr calls, which also pass a routine name and the source line. Two
// kinds of failure run side by side below: a bad store write or lack of memory goes to checkerr,
// while a list table that does not fit its record comes back as kErrDamagedRecord for the caller
// to handle.
constexpr const char* kModule = "newRT";

// A new handle of n zero bytes; fatal when memory is gone (the record cache cannot go on without it).
Handle zeroed(Size n) {
    Handle h = DebugNewHandle(n);
    if (!validhandle(h)) checkerr(memFullErr, kModule, "zeroed", __LINE__);
    // A size of 0 gives a valid handle with no bytes. The code below uses such handles for empty
    // names, spot lists and background texts, so those fields hold a real handle and not nil.
    if (n > 0) std::memset(HandlePtr(h), 0, size_t(n));
    return h;
}

// The default script of a new object of the kind (the shell's), or an empty one when it gives none.
Handle defaultscript(int16_t kind) {
    Handle h = mainglobals.hooks.command.newscript(kind);
    return validhandle(h) ? h : zeroed(0);
}

// Stores a rectangle as four 16-bit words in the order top, left, bottom, right, 8 bytes in all.
// newback reads a window's rectangle back by the same offsets (+0, +2, +4, +6), so the order must
// stay the same in both.
void pokerect(uint8_t* base, size_t off, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    poke16(base, off, top);
    poke16(base, off + 2, left);
    poke16(base, off + 4, bottom);
    poke16(base, off + 6, right);
}

// The page (or rack) table of a list: where its count word sits in the owner and how it is laid out.
struct ListShape {
    // The page references follow directly after this word, so the one offset locates both the
    // count and the table.
    size_t countoff;    // the 16-bit page count in the owner record
    int16_t pagekind;   // the record kind word of a page
    int16_t entrysize;  // bytes per item
    int32_t maxitems;   // items a page holds before it is split
};
// A window's card list: the entries are cards, the owner is the window record.
constexpr ListShape kCardPages{offsetof(WindObject, pages), int16_t(RecordKind::page), sizeof(CardListEntry),
                               pagemaxentries};
// A directory's list of windows or menus, with racks in the role of pages. The same insert and
// remove code serves both lists; just the offsets, sizes and limits differ.
constexpr ListShape kRacks{offsetof(LibRecord, racks), int16_t(RecordKind::rack), sizeof(BookEntry),
                           rackmaxentries};

// Byte offset of table entry i in the owner: past the count word, then i references. With i equal
// to the number of pages it gives the first byte after the table, which is how pageat finds the
// end of an entry and where insertref appends.
size_t refoff(const ListShape& shape, int32_t i) {
    return shape.countoff + 2 + size_t(i) * sizeof(PageRef);
}

// Makes a page record holding the items given and answers its record id (fatal on a store failure).
int32_t newpage(ProjectContext* project, const ListShape& shape, const uint8_t* items, int32_t count) {
    // A page is its 2-byte kind word followed by the items packed end to end, with no item count
    // of its own. The count lives in the owner's PageRef, so the two must be changed together.
    Handle page = zeroed(2 + Size(count) * shape.entrysize);
    poke16(HandlePtr(page), 0, shape.pagekind);
    if (count > 0) std::memcpy(HandlePtr(page) + 2, items, size_t(count) * size_t(shape.entrysize));
    int32_t id = 0;
    checkerr(addvir(project, &id, page), kModule, "newpage", __LINE__);
    return id;
}

// Inserts a page reference at table index i of the owner.
void insertref(Handle owner, const ListShape& shape, int32_t i, int16_t count, int32_t recordid) {
    // Read before the resize and written back plus one at the end. The owner pointer is taken
    // after SetHandleSize because growing a handle may move its block.
    const int16_t pages = peek16(HandlePtr(owner), shape.countoff);
    const Size old = GetHandleSize(owner);
    SetHandleSize(owner, old + Size(sizeof(PageRef)));
    if (MemError() != noErr) checkerr(memFullErr, kModule, "insertref", __LINE__);
    uint8_t* p = HandlePtr(owner);
    const size_t at = refoff(shape, i);
    // Shifts all bytes from the insertion point to the old end of the record, so later references
    // and whatever follows the table are kept. Inserting at the end of the table works the same
    // way.
    std::memmove(p + at + sizeof(PageRef), p + at, size_t(old) - at);
    poke16(p, at, count);
    poke32(p, at + 2, recordid);
    poke16(p, shape.countoff, int16_t(pages + 1));
}

// The record of page i of an owner, checked against its table.
int16_t pageat(Handle owner, const ListShape& shape, int32_t i, int16_t* count, int32_t* recordid) {
    const Size size = GetHandleSize(owner);
    // Entry i must lie wholly inside the record, so the test is against the start of entry i + 1.
    // A page count larger than the record can hold is caught here, before anything is read past
    // its end.
    if (size < Size(refoff(shape, i + 1))) return kErrDamagedRecord;
    *count = peek16(HandlePtr(owner), refoff(shape, i));
    *recordid = peek32(HandlePtr(owner), refoff(shape, i) + 2);
    // A negative count would turn into a huge size in the copy arithmetic of the callers, so it is
    // reported as damage. Zero is accepted.
    return *count < 0 ? kErrDamagedRecord : int16_t(0);
}

// Inserts one item at a position of a paged list (the number of items before it), making the first
// page when there is none, and splits an over-full page afterwards (`bumprack`): its last item goes to
// the front of the next page when that one has room, else to a new page after it. The owner's record
// is marked changed; the page records are written through the record cache.
int16_t addutil(ProjectContext* project, Handle owner, int32_t ownerid, const ListShape* shapeptr,
                int32_t position, const void* item) {
    // The order matters throughout: the page's bytes are changed first, then its count in the
    // owner, then both records are marked changed. Callers hold the owner handle and must fetch
    // its pointer again afterwards, since a new page reference resizes it.
    const ListShape& shape = *shapeptr;
    if (!validhandle(owner) || GetHandleSize(owner) < Size(shape.countoff + 2)) return kErrDamagedRecord;
    const int16_t pages = peek16(HandlePtr(owner), shape.countoff);
    if (pages < 0) return kErrDamagedRecord;
    // With no pages there is nothing to search, and the position is ignored: the item becomes the
    // sole entry of page 0.
    if (pages == 0) {
        const int32_t id = newpage(project, shape, static_cast<const uint8_t*>(item), 1);
        insertref(owner, shape, 0, 1, id);
        return changevir(project, ownerid);
    }
    // The page that takes the item: the first whose end reaches the position (so a position equal to a
    // page's count appends to that page), the last page for a position past the end.
    int32_t page = 0, before = 0;
    int16_t count = 0;
    int32_t recordid = 0;
    for (;; page++) {
        if (int16_t err = pageat(owner, shape, page, &count, &recordid)) return err;
        // With pages of 3 and 4 items, position 3 stops at page 0 (3 <= 3) and appends there;
        // position 5 passes it and stops at page 1 with before = 3, so the item goes in at index
        // 2.
        if (position <= before + count || page == pages - 1) break;
        before += count;
    }
    // Brings a position outside the list to its nearest end. With pages of 3 and 4 items, position
    // 99 picks the last page and 96 is cut to 4, an append; a negative position becomes index 0 of
    // the first page.
    int32_t at = std::clamp(position - before, int32_t(0), int32_t(count));
    Handle h{};
    if (int16_t err = getvir(project, recordid, &h)) return err;
    const Size need = 2 + Size(count + 1) * shape.entrysize;
    // need already includes the new item, so one entry is taken off to get the size the page
    // should have now. A shorter record disagrees with the count in the table, and the move below
    // would read past its end.
    if (GetHandleSize(h) < need - shape.entrysize) {
        putvir(project, recordid);
        return kErrDamagedRecord;
    }
    SetHandleSize(h, need);
    if (MemError() != noErr) checkerr(memFullErr, kModule, "addutil", __LINE__);
    uint8_t* p = HandlePtr(h) + 2;
    // Opens a gap of one entry at index at. When at equals count nothing is moved and the item is
    // simply appended.
    std::memmove(p + size_t(at + 1) * size_t(shape.entrysize), p + size_t(at) * size_t(shape.entrysize),
                 size_t(count - at) * size_t(shape.entrysize));
    std::memcpy(p + size_t(at) * size_t(shape.entrysize), item, size_t(shape.entrysize));
    count++;
    // The new item goes in before the limit is tested, so a page briefly holds maxitems + 1
    // entries. If the item was appended to a full page, it is itself the one that moves on.
    if (count > shape.maxitems) {
        // The overflow: the page's last item.
        std::vector<uint8_t> last(p + size_t(count - 1) * size_t(shape.entrysize),
                                  p + size_t(count) * size_t(shape.entrysize));
        // The overflowing item was copied out above because this shrink cuts its bytes off the
        // page.
        count--;
        SetHandleSize(h, 2 + Size(count) * shape.entrysize);
        int16_t nextcount = 0;
        int32_t nextid = 0;
        // Moving the last item to the front of the following page keeps the list order, as nothing
        // lies between them. A following page that is full, absent or damaged leads to a new page,
        // so a split never ripples further down the list.
        if (page + 1 < pages && pageat(owner, shape, page + 1, &nextcount, &nextid) == 0 &&
            nextcount < shape.maxitems) {
            Handle n{};
            if (int16_t err = getvir(project, nextid, &n)) return err;
            SetHandleSize(n, 2 + Size(nextcount + 1) * shape.entrysize);
            if (MemError() != noErr) checkerr(memFullErr, kModule, "bumprack", __LINE__);
            uint8_t* q = HandlePtr(n) + 2;
            std::memmove(q + shape.entrysize, q, size_t(nextcount) * size_t(shape.entrysize));
            std::memcpy(q, last.data(), last.size());
            checkerr(changevir(project, nextid), kModule, "bumprack", __LINE__);
            putvir(project, nextid);
            // The next page's count is raised in the owner's table to match the entry just put in
            // front.
            poke16(HandlePtr(owner), refoff(shape, page + 1), int16_t(nextcount + 1));
        } else {
            // The new reference goes in at page + 1, behind the current one, so index page still
            // means the same entry when its count is written below. If a full page of maxitems
            // gets one more, it ends with maxitems entries and the new page has 1.
            insertref(owner, shape, page + 1, 1, newpage(project, shape, last.data(), 1));
        }
    }
    // The owner pointer is taken anew here because insertref may have resized the owner. count is
    // the final value, already lowered again if an item overflowed.
    poke16(HandlePtr(owner), refoff(shape, page), count);
    checkerr(changevir(project, recordid), kModule, "addutil", __LINE__);
    putvir(project, recordid);
    return changevir(project, ownerid);
}

// Removes item `position` (from 0) of a paged list: the later items of its page move up and the page
// shrinks; a page left empty is deleted with its table entry (`cleanpages`). The owner is marked
// changed. kErrDamagedRecord for a table that does not fit its record or a position past its items.
int16_t removeutil(ProjectContext* project, Handle owner, int32_t ownerid, const ListShape& shape,
                   int32_t position) {
    if (!validhandle(owner) || GetHandleSize(owner) < Size(shape.countoff + 2)) return kErrDamagedRecord;
    // A count of zero or less fails on the first pass of the loop, so removing from an empty list
    // reports a damaged record.
    const int16_t pages = peek16(HandlePtr(owner), shape.countoff);
    int32_t page = 0, before = 0;
    int16_t count = 0;
    int32_t recordid = 0;
    for (;; page++) {
        if (page >= pages) return kErrDamagedRecord;
        if (int16_t err = pageat(owner, shape, page, &count, &recordid)) return err;
        // The comparison is strict, unlike the one in addutil, because here the position names an
        // existing item. With pages of 3 and 4 items, position 3 is index 0 of page 1, where an
        // insertion at 3 would append to page 0. Empty pages are passed over.
        if (position < before + count) break;
        before += count;
    }
    const int32_t at = position - before;
    Handle h{};
    if (int16_t err = getvir(project, recordid, &h)) return err;
    if (GetHandleSize(h) < 2 + Size(count) * shape.entrysize) {
        putvir(project, recordid);
        return kErrDamagedRecord;
    }
    uint8_t* p = HandlePtr(h) + 2;
    // Closes the gap before the handle is shrunk, since SetHandleSize cuts from the end. For index
    // 1 of 4 items, two entries move down; for the last item none do.
    std::memmove(p + size_t(at) * size_t(shape.entrysize), p + size_t(at + 1) * size_t(shape.entrysize),
                 size_t(count - at - 1) * size_t(shape.entrysize));
    SetHandleSize(h, 2 + Size(count - 1) * shape.entrysize);
    checkerr(changevir(project, recordid), kModule, "removeutil", __LINE__);
    putvir(project, recordid);
    // The table count must follow the page size at once: the next pageat reads it and later size
    // checks compare the page against it.
    poke16(HandlePtr(owner), refoff(shape, page), int16_t(count - 1));
    if (count - 1 <= 0) {
        // cleanpages: the emptied page goes, and its entry leaves the table.
        checkerr(deletevir(project, recordid), kModule, "cleanpages", __LINE__);
        const Size old = GetHandleSize(owner);
        uint8_t* o = HandlePtr(owner);
        const size_t ref = refoff(shape, page);
        // The entry is squeezed out before the record shrinks, for the same reason as the items
        // above. The bytes after the table move too, so the rest of the owner stays intact.
        std::memmove(o + ref, o + ref + sizeof(PageRef), size_t(old) - ref - sizeof(PageRef));
        SetHandleSize(owner, old - Size(sizeof(PageRef)));
        poke16(HandlePtr(owner), shape.countoff, int16_t(pages - 1));
    }
    return changevir(project, ownerid);
}

// A new card's or background's name and spot list, empty, and the plain new script.
template <class Object> void emptyparts(Handle object) {
    // Serves both cards and backgrounds, whose name, script and spots fields may sit at different
    // offsets. Every field gets a handle of its own; none is shared between fields or objects.
    pokehandle(HandlePtr(object), offsetof(Object, name), zeroed(0));
    pokehandle(HandlePtr(object), offsetof(Object, script), defaultscript(kNewScriptPlain));
    pokehandle(HandlePtr(object), offsetof(Object, spots), zeroed(0));
}

}  // namespace

// Hands out the window's next object id and raises the count at countoffset in the same record.
// Cards and backgrounds draw on one counter: if nextid is 200, newback gives 200 to the background
// and 201 to its card. The record is not marked changed here, so the caller must see to it.
int32_t takenextid(Handle windrecord, size_t countoffset) {
    uint8_t* w = HandlePtr(windrecord);
    const int32_t id = peek32(w, offsetof(WindObject, nextid));
    poke32(w, offsetof(WindObject, nextid), id + 1);
    poke32(w, countoffset, peek32(w, countoffset) + 1);
    return id;
}

// The position is the number of cards before the new one. The window's card total is not touched
// here; newcard raises it through takenextid.
int16_t addcardentry(ProjectContext* project, Handle windrecord, int32_t windid, int32_t position,
                     const CardListEntry* entry) {
    return addutil(project, windrecord, windid, &kCardPages, position, entry);
}

// Takes the entry out of the card list alone: the card's own record and the window's card total
// are left as they are.
int16_t removecardentry(ProjectContext* project, Handle windrecord, int32_t windid, int32_t position) {
    return removeutil(project, windrecord, windid, kCardPages, position);
}

// Leaves the directory's entries total unchanged; dropbookentry is the form that lowers it as
// well.
int16_t removebookentry(ProjectContext* project, Handle directory, int32_t directoryid, int32_t position) {
    return removeutil(project, directory, directoryid, kRacks, position);
}

int16_t dropbookentry(ProjectContext* project, Handle directory, int32_t directoryid, int32_t position) {
    if (int16_t err = removebookentry(project, directory, directoryid, position)) return err;
    // The pointer is taken after the removal because an emptied rack shrinks the directory. The
    // total is held at 0 or above, and the directory is marked changed a second time since this
    // write comes after removeutil's own mark.
    uint8_t* d = HandlePtr(directory);
    poke32(d, offsetof(LibRecord, entries), std::max(0, peek32(d, offsetof(LibRecord, entries)) - 1));
    return changevir(project, directoryid);
}

// Like the removal, this does not count the entry. newind and newmenucommand raise the entries
// total themselves before calling it.
int16_t addbookentry(ProjectContext* project, Handle directory, int32_t directoryid, int32_t position,
                     const BookEntry* entry) {
    return addutil(project, directory, directoryid, &kRacks, position, entry);
}

// Builds the card record, stores it to get its record id, then lists it in the window at the
// position. A valid backtexts handle becomes part of the card, so the caller must not dispose of
// it afterwards; without one the card gets an empty handle.
int16_t newcard(ProjectContext* project, Handle windrecord, int32_t windid, int32_t position,
                int32_t backrecord, int32_t backid, Handle backtexts) {
    mainglobals.appshell.cardlistchanges++;
    Handle card = zeroed(sizeof(CardObject));
    uint8_t* c = HandlePtr(card);
    poke16(c, offsetof(CardObject, kind), int16_t(RecordKind::card));
    // Top, left, bottom, right: a fixed starting rectangle 293 high and 496 wide.
    pokerect(c, offsetof(CardObject, rect), 44, 4, 337, 500);
    emptyparts<CardObject>(card);
    pokehandle(HandlePtr(card), offsetof(CardObject, backtexts),
               validhandle(backtexts) ? backtexts : zeroed(0));
    // The id is what the card list shows as cardid, while record below is the place in the store.
    // The two are separate numbers and are not interchangeable.
    const int32_t cardid = takenextid(windrecord, offsetof(WindObject, cards));
    int32_t record = 0;
    checkerr(addvir(project, &record, card), kModule, "newcard", __LINE__);
    CardListEntry entry{};
    entry.cardrecord = record;
    entry.backrecord = backrecord;
    entry.cardid = cardid;
    entry.backid = backid;
    Handle back{};
    // The list entry carries a key made from the background's name. An unnamed background, or one
    // that cannot be fetched, leaves the key at 0 and the card is still added.
    if (getvir(project, backrecord, &back) == 0) {
        const Handle name = peekhandle(HandlePtr(back), offsetof(BackObject, name));
        if (validhandle(name) && GetHandleSize(name) > 0) {
            Str255 s;
            // A Str255 has a single length byte, so a longer name gives its key from the first 255
            // characters.
            s[0] = uint8_t(std::min<Size>(GetHandleSize(name), 255));
            std::memcpy(s + 1, HandlePtr(name), s[0]);
            uint32_t key = 0;
            getkey(s, &key);
            entry.backkey = int32_t(key);
        }
        putvir(project, backrecord);
    }
    return checkerr(addcardentry(project, windrecord, windid, position, &entry), kModule, "newcard",
                    __LINE__);
}

// Creates a background the size of the window and, through newcard, the first card on it. The
// stored rectangle gives the size: 120, 100, 300, 350 makes a height of 180 and a width of 250.
int16_t newback(ProjectContext* project, Handle windrecord, int32_t windid, int32_t position) {
    mainglobals.appshell.cardlistchanges++;
    const uint8_t* w = HandlePtr(windrecord);
    const int16_t height =
        int16_t(peek16(w, offsetof(WindObject, rect) + 4) - peek16(w, offsetof(WindObject, rect)));
    const int16_t width =
        int16_t(peek16(w, offsetof(WindObject, rect) + 6) - peek16(w, offsetof(WindObject, rect) + 2));
    Handle back = zeroed(sizeof(BackObject));
    poke16(HandlePtr(back), offsetof(BackObject, kind), int16_t(RecordKind::back));
    poke16(HandlePtr(back), offsetof(BackObject, height), height);
    poke16(HandlePtr(back), offsetof(BackObject, width), width);
    emptyparts<BackObject>(back);
    const int32_t backid = takenextid(windrecord, offsetof(WindObject, backgrounds));
    int32_t record = 0;
    checkerr(addvir(project, &record, back), kModule, "newback", __LINE__);
    // takenextid has altered the window record, so it is marked here; newcard then alters it again
    // and marks it through the list insertion.
    checkerr(changevir(project, windid), kModule, "newback", __LINE__);
    return newcard(project, windrecord, windid, position, record, backid, nilhandle);
}

// Adds a window record without cards to the window directory; the caller has to add a background
// and card, as newwindcommand does. The directory must be held by the caller, and writing it to
// the file is also left to the caller.
int16_t newind(ProjectContext* project, Handle directory, int32_t position, const Rect* screen) {
    // A wide screen takes the larger window; either is centred on the screen.
    const int16_t sw = int16_t(screen->right - screen->left), sh = int16_t(screen->bottom - screen->top);
    const bool wide = sw > kNarrowScreen;
    const int16_t ww = wide ? kWideWindowWidth : kNarrowWindowWidth;
    const int16_t wh = wide ? kWideWindowHeight : kNarrowWindowHeight;
    // Half of the spare room goes before the window. On a screen from 0 to 600, a window 400 high
    // starts at 100. A window larger than the screen gives a negative difference and starts before
    // the screen's edge.
    const int16_t top = int16_t(screen->top + (sh - wh) / 2), left = int16_t(screen->left + (sw - ww) / 2);
    mainglobals.appshell.cardlistchanges++;
    Handle wind = zeroed(sizeof(WindObject));
    uint8_t* w = HandlePtr(wind);
    poke16(w, offsetof(WindObject, kind), int16_t(RecordKind::wind));
    poke32(w, offsetof(WindObject, flags), kNewWindowFlags);
    poke32(w, offsetof(WindObject, nextid), kFirstObjectId);
    pokerect(w, offsetof(WindObject, rect), top, left, int16_t(top + wh), int16_t(left + ww));
    pokerect(w, offsetof(WindObject, rect2), 120, 100, 300, 350);
    pokehandle(HandlePtr(wind), offsetof(WindObject, name), zeroed(0));
    pokehandle(HandlePtr(wind), offsetof(WindObject, script), defaultscript(kNewScriptPlain));
    int32_t record = 0;
    checkerr(addvir(project, &record, wind), kModule, "newind", __LINE__);
    uint8_t* d = HandlePtr(directory);
    // A directory whose next id is still below kFirstObjectId starts from that value; otherwise
    // the stored one is used. The next id is then one past the id taken.
    const int32_t windid = std::max(peek32(d, offsetof(LibRecord, nextid)), kFirstObjectId);
    poke32(d, offsetof(LibRecord, entries), peek32(d, offsetof(LibRecord, entries)) + 1);
    poke32(d, offsetof(LibRecord, nextid), windid + 1);
    const BookEntry entry{record, windid, 0, 0};
    return checkerr(addbookentry(project, directory, windowsdirectoryid, position, &entry), kModule, "newind",
                    __LINE__);
}

// Gives back the wanted id if it is not 0 and no spot has it, else one more than the highest in
// use. With ids 100 and 104, wanted 102 gives 102, while 104 or 0 gives 105. As high starts at 99,
// an empty list gives 100.
int32_t uniqueid(Handle spots, int32_t wanted) {
    int32_t high = 99;
    bool taken = false;
    const int32_t n = validhandle(spots) ? int32_t(GetHandleSize(spots) / int32_t(sizeof(SpotRecord))) : 0;
    for (int32_t i = 0; i < n; i++) {
        const int32_t id = peek32(HandlePtr(spots) + size_t(i) * sizeof(SpotRecord), spotidoff);
        high = std::max(high, id);
        if (id == wanted) taken = true;
    }
    if (wanted != 0 && !taken) return wanted;
    return high + 1;
}

// Goes to the card after the current one. The card commands insert at position cardnum, directly
// behind the current card, so the next card is the one just made.
int16_t bumpcard() {
    CardForm form{};
    form.card.how = hownext;
    form.card.value = mainglobals.appshell.currwind.cardnum;
    const int16_t err = gotocard(&form);
    disposeform(&form);
    return err;
}

namespace {

// The values in which the three kinds of new spot differ. bottom and right are also its height and
// width, since newspot places the rectangle at 0, 0.
struct SpotKind {
    int16_t style, kind;
    int16_t bottom, right;
    int32_t flags;
    int32_t message;  // the atom of the message sent to the new spot
};
constexpr SpotKind kNewButton{201, 1, 20, 80, 0x8000000, atom_newbutton};
constexpr SpotKind kNewField{300, 2, 100, 150, 0x100000, atom_newfield};
constexpr SpotKind kNewGraphic{100, 0, 100, 150, 0x8000000, atom_newgraphic};
// Spot indexes travel as int16_t in the message call, so a list stops at 32767 spots and the
// highest index is 32766.
constexpr int32_t kMaxSpots = 32767;
constexpr int32_t kVisibleFlag = 0x1;
constexpr int16_t kCentreAlign = 1;
constexpr int16_t kRoundCorner = 15;

// Adds a spot to the list of the background when that is being edited, else to the card's. The
// record is put together in a local buffer and copied into the list whole once there is room for
// it.
int16_t newspot(const SpotKind& k, bool invisible) {
    WindRecord& w = mainglobals.appshell.currwind;
    const bool onback = w.theback != 0;
    Handle spots = onback ? w.backspots : w.cardspots;
    const int32_t owner = onback ? w.backid : w.cardid;
    if (!validhandle(spots)) return kErrDamagedRecord;
    if (GetHandleSize(spots) / Size(sizeof(SpotRecord)) >= kMaxSpots) return kErrTooManySpots;
    uint8_t s[sizeof(SpotRecord)] = {};
    defaultspot(s);
    // Wanted id 0 asks for a fresh one, one above the highest in this list.
    poke32(s, spotidoff, uniqueid(spots, 0));
    int32_t flags = peek32(s, spotflagsoff) | k.flags;
    // Applied after the kind's flags are merged in, so the visible bit is off whichever of the two
    // sources set it.
    if (invisible) flags &= ~kVisibleFlag;
    poke32(s, spotflagsoff, flags);
    poke16(s, spottypeoff, k.style);
    poke16(s, spotkindoff, k.kind);
    pokerect(s, spotboundsoff, 0, 0, k.bottom, k.right);
    pokehandle(s, spotnameoff, zeroed(0));
    if (k.kind == kNewButton.kind) {
        pokehandle(s, spotscriptoff, defaultscript(kNewScriptButton));
        poke16(s, spottextfontoff, 0);
        poke16(s, spottextsizeoff, 12);
        poke16(s, spottextfaceoff, 0);
        poke16(s, spottextalignoff, kCentreAlign);
        poke32(s, spoticonidoff, 0);
    } else {
        pokehandle(s, spotscriptoff, defaultscript(kNewScriptPlain));
    }
    if (k.kind == kNewField.kind) {
        uint8_t packed[16];
        emptypackedtext(packed);
        // The trailer takes the global text settings.
        const size_t trailer = sizeof(packed) - sizeof(TextTrailer);
        poke16(packed, trailer + offsetof(TextTrailer, just), mainglobals.appshell.textalign);
        poke16(packed, trailer + offsetof(TextTrailer, font), mainglobals.rendering.textfont);
        poke16(packed, trailer + offsetof(TextTrailer, size), mainglobals.rendering.textsize);
        poke16(packed, trailer + offsetof(TextTrailer, face), mainglobals.rendering.textstyle);
        Handle h = zeroed(sizeof(packed));
        std::memcpy(HandlePtr(h), packed, sizeof(packed));
        pokehandle(s, spotdataoff, h);
    }
    if (k.kind == kNewGraphic.kind) {
        poke16(s, spotmodeoff, 0);
        poke16(s, spotcornerwidthoff, kRoundCorner);
        poke16(s, spotcornerheightoff, kRoundCorner);
    }
    // Twice the limit lies past the end of any list allowed here, so the spot is appended behind
    // the others. The variable is passed by address and afterwards used as the new spot's index.
    int32_t at = kMaxSpots * 2;
    if (qadd(spots, &at, int16_t(sizeof(SpotRecord))) != noErr) return kErrNoMemory;
    std::memcpy(HandlePtr(spots) + size_t(at) * sizeof(SpotRecord), s, sizeof(s));
    // The owner is the record that holds the list, so it is the background or the card that gets
    // marked, matching the choice at the top.
    checkerr(changevir(w.path, owner), kModule, "newspot", __LINE__);
    if (!invisible && w.window) drawseam().drawedit(&w, nullptr);
    return spotsend(kSendPlain, spots, int16_t(at), tokentostring(int16_t(k.message)), w.window);
}

// Writes the window record and the file's header now, so that the new card outlives a crash.
void storewindow() {
    WindRecord& w = mainglobals.appshell.currwind;
    checkerr(savevir(w.path, w.windid), kModule, "storewindow", __LINE__);
    checkerr(flushstar(w.path), kModule, "storewindow", __LINE__);
}

// Shows the new card, then sends the creation messages, newBackground ahead of newCard. A move
// that ended elsewhere counts as success but sends nothing, and kErrNotHandled from the move does
// not stop the messages. Locked messages end it after the card is shown.
int16_t showandsend(bool background) {
    int16_t err = bumpcard();
    if (err == kErrMovedElsewhere) return 0;
    if (err && err != kErrNotHandled) return err;
    if (mainglobals.interpreter.lockmessages) return 0;
    WindRecord& w = mainglobals.appshell.currwind;
    if (background) {
        // w refers to the global window record, so the later comparison sees a card change made by
        // the handler.
        const int32_t shown = w.cardflip;
        if ((err = cardsend(tokentostring(atom_newbackground), kSendPlain, w.window))) return err;
        // A handler of newBackground that went to another card keeps newCard from being sent.
        if (w.cardflip != shown) return 0;
    }
    return cardsend(tokentostring(atom_newcard), kSendPlain, w.window);
}

int16_t newcardcommand() {
    WindRecord& w = mainglobals.appshell.currwind;
    // texts takes the background's field texts and clean the version prepared for a new card.
    // texts is disposed of on either outcome; clean is disposed of just on failure, because
    // newcard puts it into the card record.
    Handle texts = zeroed(0), clean = zeroed(0);
    if (getbacktext(w.backspots, texts) != 0) checkerr(kErrDamagedRecord, kModule, "newcard", __LINE__);
    const int16_t err = cleanbacktext(texts, clean);
    DebugDisposeHandle(texts);
    if (err) {
        DebugDisposeHandle(clean);
        return err;
    }
    // backid is the background's record id, the same number newspot marks as changed, and backuser
    // is the id that goes into the list entry. With cardnum 3 the card is inserted behind three
    // others.
    newcard(w.path, w.windata, w.windid, w.cardnum, w.backid, w.backuser, clean);
    storewindow();
    return showandsend(false);
}

int16_t newbackcommand() {
    WindRecord& w = mainglobals.appshell.currwind;
    // The position is the same as for a new card: the background's first card comes directly after
    // the current one.
    newback(w.path, w.windata, w.windid, w.cardnum);
    storewindow();
    return showandsend(true);
}

// The new window is complete in the file, with a background and a card, before it is opened. The
// directory stays held from the first getvir until the entry has been added and the window filled.
int16_t newwindcommand(bool invisible) {
    WindRecord& cw = mainglobals.appshell.currwind;
    ProjectContext* project = cw.path;
    Handle directory{};
    checkerr(getvir(project, windowsdirectoryid, &directory), kModule, "newwindow", __LINE__);
    const int32_t n = bookcount(directory);
    Rect screen{0, 0, kDefaultScreenHeight, kDefaultScreenWidth};
    // The default size set above stands when there is no main device.
    if (GDHandle main = GetMainDevice()) GetDeviceRect(main, &screen);
    newind(project, directory, n, &screen);
    BookEntry entry{};
    // Insertion counts the entries before it, while getbook and openwindow number from 1. With 2
    // windows, the new one is inserted at 2, fetched as 3 and opened as 3.
    int16_t err = getbook(project, directory, n + 1, &entry);
    if (err == 0) {
        Handle wind{};
        checkerr(getvir(project, entry.recordid, &wind), kModule, "newwindow", __LINE__);
        newback(project, wind, entry.recordid, 0);
        // newback altered the window record after newind had stored it, so it is written again
        // with its card list before it is released.
        checkerr(savevir(project, entry.recordid), kModule, "newwindow", __LINE__);
        putvir(project, entry.recordid);
    }
    putvir(project, windowsdirectoryid);
    checkerr(savevir(project, windowsdirectoryid), kModule, "newwindow", __LINE__);
    checkerr(flushstar(project), kModule, "newwindow", __LINE__);
    // An error from getbook is returned after the directory has been released and written, so the
    // hold taken at the start is always given back on this path.
    if (err) return err;
    CardForm form{};
    form.card.how = hownumber;
    form.card.value = 1;
    form.wind.how = hownumber;
    form.wind.value = n + 1;
    // From here on currwind is read through mainglobals, since opening the window can change which
    // one is current.
    err = windowcommandseam().openwindow(&form, 0, invisible ? 1 : 0);
    disposeform(&form);
    if (err == kErrMovedElsewhere) return 0;
    if (err) return err;
    if (mainglobals.interpreter.lockmessages) return 0;
    // Each message goes only while its handlers left the new card shown.
    const int32_t flip = mainglobals.appshell.currwind.cardflip;
    for (const int32_t message : {atom_newwindow, atom_newbackground, atom_newcard}) {
        if (mainglobals.appshell.currwind.cardflip != flip) break;
        if ((err =
                 cardsend(tokentostring(int16_t(message)), kSendPlain, mainglobals.appshell.currwind.window)))
            return err;
    }
    return 0;
}

// "new menu [name]": a menu record with the name, entered at the end of the menu directory with the
// directory's next id; the directory is written and the file flushed at once. "newMenu" goes to the card.
int16_t newmenucommand(HierSlot* context, Atom* word, const uint8_t* text, Handle vars) {
    Str255 name{};
    if (word[1].id != atom_endofline) {
        fred v{};
        int32_t used = 0;
        if (int16_t err = expression(context, word + 1, text, vars, &used, &v)) return err;
        // used is the number of atoms the name took, so word[1 + used] is the first one after it.
        // For a name of one atom that is word[2]. Anything but the end of the line there is an
        // error, and the value is disposed of first.
        if (word[1 + used].id != atom_endofline) {
            disposfred(&v);
            return errorword(kErrExpectedEndOfLine, word + 1 + used, text);
        }
        const int16_t err = fredtostring(&v, name);
        disposfred(&v);
        if (err) return err;
    }
    ProjectContext* project = mainglobals.appshell.currwind.path;
    Handle menu = zeroed(sizeof(MenuObject));
    uint8_t* m = HandlePtr(menu);
    poke16(m, offsetof(MenuObject, kind), int16_t(RecordKind::menu));
    pokerect(m, offsetof(MenuObject, rect), 60, 40, 256, 290);
    Handle namehandle = zeroed(0);
    checkerr(stringtohand(name, namehandle), kModule, "mynewmenu", __LINE__);
    pokehandle(HandlePtr(menu), offsetof(MenuObject, name), namehandle);
    pokehandle(HandlePtr(menu), offsetof(MenuObject, script), defaultscript(kNewScriptPlain));
    pokehandle(HandlePtr(menu), offsetof(MenuObject, items), zeroed(0));
    int32_t record = 0;
    checkerr(addvir(project, &record, menu), kModule, "mynewmenu", __LINE__);
    Handle directory{};
    checkerr(getvir(project, menusdirectoryid, &directory), kModule, "mynewmenu", __LINE__);
    uint8_t* d = HandlePtr(directory);
    // The old total is also the position of the new entry, which puts it at the end. It is read
    // before being raised.
    const int32_t n = peek32(d, offsetof(LibRecord, entries));
    const int32_t menuid = std::max(peek32(d, offsetof(LibRecord, nextid)), kFirstObjectId);
    poke32(d, offsetof(LibRecord, entries), n + 1);
    poke32(d, offsetof(LibRecord, nextid), menuid + 1);
    uint32_t key = 0;
    // The key is made from the same name that went into the menu record, so the directory entry
    // and the record agree.
    getkey(name, &key);
    const BookEntry entry{record, menuid, int32_t(key), 0};
    // This may resize the directory, so d must not be used after this call.
    checkerr(addbookentry(project, directory, menusdirectoryid, n, &entry), kModule, "mynewmenu", __LINE__);
    putvir(project, menusdirectoryid);
    checkerr(savevir(project, menusdirectoryid), kModule, "mynewmenu", __LINE__);
    checkerr(flushstar(project), kModule, "mynewmenu", __LINE__);
    if (mainglobals.interpreter.lockmessages) return 0;
    return cardsend(tokentostring(atom_newmenu), kSendPlain, mainglobals.appshell.currwind.window);
}

}  // namespace

// Clears the result, sorts out the word after "new" and passes the work on. Checks run from the
// wording to the project, so a badly formed command reports its error even when no cards are open
// or the project is locked.
int16_t comnew(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    Atom* word = atom + 1;
    // These words are tested before "invisible" is looked for. After "invisible" they match none
    // of the object words and end as a bad parameter.
    if (word->id == atom_folder || word->id == atom_calendar || word->id == atom_event ||
        word->id == atom_task || word->id == atom_alarm)
        return runform({atom_new, int16_t(word->id)}, context, word, text, vars);
    const bool invisible = word->id == atom_invisible;
    if (invisible) word++;
    const int32_t w = word->id;
    if (w == atom_project) return runform({atom_new, atom_project}, context, word, text, vars);
    const bool spot = w == atom_button || w == atom_field || w == atom_graphic;
    const bool object = spot || w == atom_card || w == atom_background || w == atom_window;
    if (!object && w != atom_menu) return errorword(kErrBadParameter, word, text);
    // Spots and windows can be made invisible. For a card, background or menu the error points at
    // word - 1, which is "invisible" itself and not the object's name.
    if (!spot && w != atom_window && invisible) return errorword(kErrBadParameter, word - 1, text);
    WindRecord& cw = mainglobals.appshell.currwind;
    if (!cw.path || !validhandle(cw.windata)) return kErrNoCards;
    // A locked project or too little room ends the command with 0, so the script goes on although
    // nothing was made. The test comes before any record is created.
    if (islocked(cw.path) || nodiskspace(cw.path, kNewRoomBytes)) return 0;
    if (w == atom_menu) return newmenucommand(context, word, text, vars);
    if (w == atom_button) return newspot(kNewButton, invisible);
    if (w == atom_field) return newspot(kNewField, invisible);
    if (w == atom_graphic) return newspot(kNewGraphic, invisible);
    // The menu word has already been sent off because a name may follow it; windows, cards and
    // backgrounds take nothing more.
    if (word[1].id != atom_endofline) return errorword(kErrExpectedEndOfLine, word + 1, text);
    if (w == atom_window) return newwindcommand(invisible);
    return w == atom_card ? newcardcommand() : newbackcommand();
}

// Takes no arguments. Without a project, or with a locked one, it does nothing and reports
// success.
int16_t compact(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    if (atom[1].id != atom_endofline) return errorword(kErrExpectedEndOfLine, atom + 1, text);
    ProjectContext* project = mainglobals.appshell.currwind.path;
    if (!project || islocked(project)) return 0;
    checkerr(compactstar(project), kModule, "compact", __LINE__);
    // Set between the compaction and the flush, so that the flush meets the header already marked
    // as changed.
    project->headchanged = 1;
    checkerr(flushstar(project), kModule, "compact", __LINE__);
    return 0;
}
