// The card clipboard (see cardMP_clip.h).
#include "editor/browsers/cardMP_clip.h"

#include "editor/browsers/cardMP_list.h"
#include "editor/browsers/cardMP_window.h"
#include "editor/browsers/pagedMP.h"
#include "editor/browsers/projMP_whole.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/dupMP.h"
#include "editor/store/transMP.h"
#include "platform/text/TextCompare.h"
#include "runtime/recordstore/starRT.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pellamy {
namespace {

// Copying duplicates records out of the project's cache into the work file, and pasting adds them
// back as new records of whichever project is browsed. Both work through the shared card browser
// state, whose window handle, selection flags and insertion row must be loaded first. A copy
// leaves its size figures in the browsers' shared state, where the later paste reads them for its
// own room check. The clipboard's entries carry work file record ids but keep the card and
// background ids of the source window, which a paste compares with the target window and renumbers
// where they are taken.
CardBrowserData& card() {
    return editorglobals.browsers.card;
}
CardClipboard& clip() {
    return editorglobals.browsers.cardclip;
}

// The step name travels with the error and tells which stage of a command failed, so pass the
// stage's name on when calling a helper that takes one.
void check(int16_t err, const char* step) {
    if (err) checkerr(err, "cardMP", step, __LINE__);
}

uint8_t* flags() {
    return HandlePtr(card().selflags);
}

// The selection flags: one cleared byte a card.
void clearselection(const char* step) {
    // The flags must match the card count after cards come or go, so an existing handle is resized
    // and a missing or invalid one is made anew. All bytes are cleared after a resize, because old
    // flags would otherwise mark the wrong rows.
    CardBrowserData& c = card();
    const int32_t n = cardentries();
    if (!ishandlevalid(c.selflags)) {
        c.selflags = myNewHandleClear(Size(n));
        if (!c.selflags) check(memFullErr, step);
        return;
    }
    mySetHandleSize(c.selflags, Size(n));
    check(MemError(), step);
    if (n) std::memset(flags(), 0, size_t(n));
}

int32_t windfield(size_t off) {
    return peek32(HandlePtr(card().wind), off);
}
// Writes into the browser's working copy of the window, then reports the change to the cache. Code
// that edits the window's handle directly, as the page removal in cardclear does, has to call
// changevir itself.
void setwindfield(size_t off, int32_t v, const char* step) {
    CardBrowserData& c = card();
    poke32(HandlePtr(c.wind), off, v);
    check(changevir(c.project, c.windrecord), step);
}

// 0 when both checks pass; else the alert of the one that failed and 1.
int16_t roomfor(int32_t memory, const char* step) {
    if (nomemory(memory)) {
        browsermessage(kMsgNoMemoryToCopy);
        return 1;
    }
    // The disk need is not a parameter: total and addir are read from the shared state, so
    // cardcopy fills them before it calls. The sum is made in 64 bits and cannot overflow, and a
    // need exactly equal to the available room is refused.
    const EditorBrowsersState& s = editorglobals.browsers;
    uint32_t ids = 0;
    check(totalstar(&editorglobals.store.workfile->store, s.addir, &ids), step);
    if (int64_t(s.total) + ids + kCopySpaceMargin >= editorglobals.hooks.store.availwork()) {
        browsermessage(kMsgWorkFileFull);
        return 1;
    }
    return 0;
}

// A packed copy of a record of the project in the work file: its id there.
int32_t copytowork(int32_t id) {
    ProjectContext* project = card().project;
    Handle obj{};
    check(getvir(project, id, &obj), "copyobj");
    // dupe replaces the handle in copy with a duplicate, so that pack changes the duplicate and
    // not the cache's own record.
    Handle copy = obj;
    int16_t err = dupe(&copy);
    // The record is released before the duplication's error is looked at, so that a failed dupe
    // does not leave it held.
    check(putvir(project, id), "copyobj");
    check(err, "copyobj");
    check(pack(copy), "copyobj");
    int32_t workid = 0;
    check(addendianstar(editorglobals.store.workfile, &workid, copy), "copyobj");
    DisposeHandle(copy);
    return workid;
}

// A record of the work file unpacked and added to the project: its id there.
int32_t pastefromwork(int32_t workid, const char* step) {
    // The reverse of copytowork: read, unpack, add. Unlike there, the handle is not disposed of at
    // the end, since addvir has been given it as the project's record.
    Handle h = myNewHandle(0);
    if (!h) check(memFullErr, step);
    check(getstar(editorglobals.store.workfile, workid, h), step);
    check(unpack(h), step);
    int32_t id = 0;
    check(addvir(card().project, &id, h), step);
    return id;
}

// Whether any card of the browsed window has the id as its card id (field cardid) or background id.
bool idused(int32_t id, size_t field, int32_t* backrecord) {
    // The field is a byte offset into the entry, which lets one scan serve both kinds of id. The
    // first match wins, and backrecord, which may be null, is set only on a match.
    CardListEntry e{};
    for (int32_t p = 0; getword(p, &e) == 0; p++) {
        int32_t v;
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(&e) + field, 4);
        if (v == id) {
            if (backrecord) *backrecord = e.backrecord;
            return true;
        }
    }
    return false;
}

// Makes an id unique in the window against the given entry field; the window's counter moves past it.
void uniqueid(int32_t* id, size_t field, const char* step) {
    // Cards and backgrounds draw on one counter, though each is compared only with its own kind.
    // With the counter at 6, a taken id 3 becomes 6 and the counter 7; a free id 9 stays and the
    // counter becomes 10; a free id 2 changes nothing. Call it before the entry is inserted, or
    // the entry would find its own id taken.
    const int32_t next = windfield(offsetof(WindObject, nextid));
    if (idused(*id, field, nullptr)) {
        *id = next;
        setwindfield(offsetof(WindObject, nextid), next + 1, step);
    } else if (*id >= next) {
        setwindfield(offsetof(WindObject, nextid), *id + 1, step);
    }
}

// True only for the very window the cards came from, not just the same project. It compares the
// window record, volume and file name instead of a pointer, so it still holds after the project
// was closed and opened again. RelString ignores case here.
bool sameproject(const CardClipboard& cc) {
    CardBrowserData& c = card();
    return cc.sourcewind == c.windrecord && cc.sourcevol == c.project->store.vrefnum &&
           RelString(cc.sourcename, c.project->name, false, false) == 0;
}

}  // namespace

void killcardclip() {
    CardClipboard& cc = clip();
    if (ishandlevalid(cc.entries)) {
        // Cards that share a background name the same work file record, so the ids are gathered
        // without duplicates and each record is deleted once.
        std::vector<int32_t> gone;
        const auto* e = reinterpret_cast<const CardListEntry*>(HandlePtr(cc.entries));
        for (int32_t k = 0; k < cc.count; k++) {
            for (int32_t id : {e[k].cardrecord, e[k].backrecord})
                if (std::find(gone.begin(), gone.end(), id) == gone.end()) gone.push_back(id);
        }
        for (int32_t id : gone) check(delstar(&editorglobals.store.workfile->store, id), "killall");
        DisposeHandle(cc.entries);
    }
    cc = CardClipboard{};
}

bool cardcopy() {
    CardBrowserData& c = card();
    EditorBrowsersState& s = editorglobals.browsers;
    s.total = s.addir = s.maxram = 0;
    const int32_t n = cardentries();
    // A card that does not read whole is refused before the clipboard is touched.
    for (int32_t p = 0; p < n; p++)
        if (flags()[p] && unreadablerow(p)) return false;
    CardListEntry e{};
    for (int32_t p = 0; p < n; p++) {
        if (!flags()[p]) continue;
        check(getword(p, &e), "copylimits");
        // Rounds the size plus 12 up to a multiple of 64: a memsize of 52 counts as 64, and 53 as
        // 128.
        s.total += (e.memsize + 75) / 64 * 64;
        // Two records a card is an upper bound, as shared backgrounds are copied once: three cards
        // on two backgrounds count 6 here but add 5 records.
        s.addir += 2;
        s.maxram = std::max(s.maxram, e.memsize);
    }
    if (roomfor(3 * s.maxram + 64 * s.addir, "copylimits")) return false;

    // The old clipboard goes only now, after every check that can refuse the copy.
    killall();
    // Texts still being typed in a layout window of the project go into their spots first, so that the
    // copies carry them.
    DeskEntry open;
    for (int16_t i = 0; windat(i, &open); i++)
        if (open.kind == kLayoutEditor && open.project == c.project &&
            editorglobals.hooks.browsers.putdowntexts)
            editorglobals.hooks.browsers.putdowntexts(open.window);
    CardClipboard& cc = clip();
    // What sameproject later compares. The name is a Pascal string, so its length byte plus one
    // bytes are copied.
    cc.sourcewind = c.windrecord;
    cc.sourcevol = c.project->store.vrefnum;
    std::memcpy(cc.sourcename, c.project->name, size_t(c.project->name[0]) + 1);
    cc.entries = myNewHandle(0);
    if (!cc.entries) check(memFullErr, "copyobj");

    std::vector<std::pair<int32_t, int32_t>> backs;  // source background record, its copy
    for (int32_t p = 0; p < n; p++) {
        if (!flags()[p]) continue;
        check(getword(p, &e), "copyobj");
        // Only the record ids are redirected to the work file; cardid and backid stay those of the
        // source window.
        e.cardrecord = copytowork(e.cardrecord);
        auto it = std::find_if(backs.begin(), backs.end(), [&](auto b) { return b.first == e.backrecord; });
        if (it != backs.end()) {
            e.backrecord = it->second;
        } else {
            const int32_t copy = copytowork(e.backrecord);
            backs.push_back({e.backrecord, copy});
            e.backrecord = copy;
        }
        mySetHandleSize(cc.entries, Size(sizeof(CardListEntry)) * (cc.count + 1));
        check(MemError(), "copyobj");
        std::memcpy(HandlePtr(cc.entries) + sizeof(CardListEntry) * size_t(cc.count), &e, sizeof e);
        // The count rises only once the entry is in place, so it never covers an entry that has
        // not been written.
        cc.count++;
    }
    return true;
}

void cardclear() {
    CardBrowserData& c = card();
    const int32_t n = cardentries();
    // A snapshot in the original row order, since the rows move up as cards are deleted while the
    // flags would not.
    std::vector<uint8_t> selected(flags(), flags() + n);
    std::vector<int32_t> backs;
    int32_t deleted = 0;
    for (int32_t p = 0; p < n; p++) {
        if (!selected[size_t(p)]) continue;
        // The row's present position. With rows 0 and 2 selected, the second card is found at row
        // 1, because one card above it has gone.
        const int32_t at = p - deleted;
        // The insertion row keeps its place between the remaining cards: at 2, with rows 0 and 2
        // deleted, it ends at 1.
        if (at < c.insertrow) c.insertrow--;
        CardListEntry e{};
        check(getword(at, &e), "trashobj");
        // No editor may hold the card as it goes.
        closecardeditors(e.cardrecord, e.backrecord);
        check(deletevir(c.project, e.cardrecord), "trashobj");
        PagedList l = pagelist(c.project, c.wind, c.windrecord, "trashobj");
        check(removerow(l, at), "trashobj");
        // removerow leaves the window's card count alone, so it is lowered here, before anything
        // else asks for the number of cards.
        setwindfield(offsetof(WindObject, cards), cardentries() - 1, "trashobj");
        deleted++;
        // An emptied page goes with its directory entry.
        l.step = "cleanpages";
        // One removed card can empty one page at most, so the loop stops after the first it drops.
        for (int16_t k = 0; k < partcount(l); k++) {
            if (partentries(l, k) != 0) continue;
            check(deletevir(c.project, partrecord(l, k)), "cleanpages");
            uint8_t* w = HandlePtr(c.wind);
            // The directory is a 16-bit count followed by the page pairs. Later pairs close the
            // gap and the handle loses one pair at its end, which relies on the directory being
            // the last part of the window record.
            const size_t pair = offsetof(WindObject, pages) + 2 + sizeof(PageRef) * size_t(k);
            const int16_t pagecount = peek16(w, offsetof(WindObject, pages));
            std::memmove(w + pair, w + pair + sizeof(PageRef), sizeof(PageRef) * size_t(pagecount - k - 1));
            poke16(w, offsetof(WindObject, pages), int16_t(pagecount - 1));
            mySetHandleSize(c.wind, GetHandleSize(c.wind) - Size(sizeof(PageRef)));
            check(MemError(), "cleanpages");
            check(changevir(c.project, c.windrecord), "cleanpages");
            break;
        }
        if (std::find(backs.begin(), backs.end(), e.backrecord) == backs.end()) backs.push_back(e.backrecord);
    }
    clearselection("trashobj");
    const int32_t left = cardentries();
    // Keeps the last page of rows full: with 30 cards left, 10 visible rows and a top row of 25,
    // the top row becomes 20.
    if (left - c.visrows < c.toprow) c.toprow = std::max(0, left - c.visrows);
    // Backgrounds are judged only after all the selected cards are gone, since two deleted cards
    // may have shared one that no remaining card uses.
    for (int32_t back : backs) {
        CardListEntry e{};
        bool used = false;
        for (int32_t p = 0; !used && getword(p, &e) == 0; p++) used = e.backrecord == back;
        if (used) continue;
        check(deletevir(c.project, back), "trashbacks");
        setwindfield(offsetof(WindObject, backgrounds), windfield(offsetof(WindObject, backgrounds)) - 1,
                     "trashbacks");
    }
}

int16_t cardpaste() {
    CardBrowserData& c = card();
    EditorBrowsersState& s = editorglobals.browsers;
    // The memory need comes from the largest card of the last copy; roomfor also reads the total
    // and addir which that copy left.
    if (roomfor(3 * s.maxram, "pastelimits")) return 1;
    const CardClipboard& cc = clip();
    // Nothing is pasted of a clipboard whose copy is damaged.
    for (int32_t k = 0; k < cc.count; k++) {
        CardListEntry e;
        std::memcpy(&e, HandlePtr(cc.entries) + sizeof(CardListEntry) * size_t(k), sizeof e);
        int16_t err = checkvir(editorglobals.store.workfile, e.cardrecord, RecordKind::card);
        if (!err) err = checkvir(editorglobals.store.workfile, e.backrecord, RecordKind::back);
        if (unpastablecopy(err)) return 1;
    }
    const int32_t first = c.insertrow;
    check(purgevir(c.project, kPurgeEverything), "pastelimits");
    EditorStoreState& store = editorglobals.store;
    store.bulkindex = 0;
    // Raised for the insertions only and lowered after the loop. The returns for a refused paste
    // are above this line, so they cannot leave it set.
    store.bulkcards = 1;

    struct Mapped {
        int32_t from, backrecord, backid;
    };
    std::vector<Mapped> map;
    const bool samewindow = sameproject(cc);
    for (int32_t k = 0; k < cc.count; k++) {
        CardListEntry e;
        std::memcpy(&e, HandlePtr(cc.entries) + sizeof(CardListEntry) * size_t(k), sizeof e);
        // Kept before backrecord is overwritten, because the map is keyed by the work file's id.
        const int32_t from = e.backrecord;
        e.cardrecord = pastefromwork(e.cardrecord, "cardpaste");
        auto it = std::find_if(map.begin(), map.end(), [&](const Mapped& m) { return m.from == from; });
        if (it != map.end()) {
            e.backrecord = it->backrecord;
            e.backid = it->backid;
        } else {
            int32_t existing = 0;
            // Back in its source window, a card joins the background that still has its id there,
            // and no record is added. If no card uses that id any more, the background is pasted
            // like any other.
            if (samewindow && idused(e.backid, offsetof(CardListEntry, backid), &existing)) {
                e.backrecord = existing;
            } else {
                e.backrecord = pastefromwork(from, "backmissing");
                uniqueid(&e.backid, offsetof(CardListEntry, backid), "uniqueback");
                setwindfield(offsetof(WindObject, backgrounds),
                             windfield(offsetof(WindObject, backgrounds)) + 1, "uniqueback");
            }
            // Holds the final record and id, so that later cards on the same background follow it
            // even when it was renumbered.
            map.push_back({from, e.backrecord, e.backid});
        }
        uniqueid(&e.cardid, offsetof(CardListEntry, cardid), "uniquecard");
        insertword(&e);
        setwindfield(offsetof(WindObject, cards), cardentries() + 1, "insertword");
        // Moving on by one puts the next card after this one and keeps the clipboard's order.
        c.insertrow++;
        bumpage();
    }
    store.bulkcards = 0;

    clearselection("cardpaste");
    // The flags were resized to the new count just above, so these rows exist. An empty clipboard
    // gives last = first - 1 and selects nothing.
    const int32_t last = first + cc.count - 1;
    for (int32_t p = first; p <= last; p++) flags()[p] = 1;
    return 0;
}

}  // namespace pellamy
