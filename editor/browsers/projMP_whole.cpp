// Whole objects between projects (see projMP_whole.h).
#include "editor/browsers/projMP_whole.h"

#include "editor/browsers/cardMP_clip.h"
#include "editor/browsers/fourMP_list.h"
#include "editor/browsers/pagedMP.h"
#include "editor/browsers/projMP_list.h"
#include "editor/browsers/projMP_window.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/shell/fileMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/dupMP.h"
#include "editor/store/transMP.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace pellamy {
namespace {

constexpr size_t kKindSize = 2;

ProjectBrowserData& four() {
    return editorglobals.browsers.four;
}
BrowserClipboard& clip() {
    return editorglobals.browsers.fourclip;
}

void check(int16_t err, const char* step) {
    if (err) checkerr(err, "fourMP", step, __LINE__);
}

uint8_t* flags() {
    return HandlePtr(four().selflags);
}

// The place of page k's (count, record id) pair in a window record.
size_t pageref(int16_t k) {
    return offsetof(WindObject, pages) + 2 + sizeof(PageRef) * size_t(k);
}
int16_t pagecount(Handle wind) {
    return peek16(HandlePtr(wind), offsetof(WindObject, pages));
}
int32_t pagerecord(Handle wind, int16_t k) {
    return peek32(HandlePtr(wind), pageref(k) + 2);
}
// The card-list entries a page record holds.
int32_t pageentries(Handle page) {
    return int32_t((GetHandleSize(page) - Size(kKindSize)) / Size(sizeof(CardListEntry)));
}
// Entry e of a page (entries lie at odd multiples of two bytes: copied, not addressed).
CardListEntry pageentry(Handle page, int32_t e) {
    CardListEntry entry;
    std::memcpy(&entry, HandlePtr(page) + kKindSize + sizeof entry * size_t(e), sizeof entry);
    return entry;
}
void setpageentry(Handle page, int32_t e, const CardListEntry& entry) {
    std::memcpy(HandlePtr(page) + kKindSize + sizeof entry * size_t(e), &entry, sizeof entry);
}
// Each page of a window held from the project, in order: `visit(page)` while the page is held, released
// after.
template <typename Visit> void eachpage(ProjectContext* project, Handle wind, const char* step, Visit visit) {
    for (int16_t k = 0; k < pagecount(wind); k++) {
        const int32_t pageid = pagerecord(wind, k);
        Handle page{};
        check(getvir(project, pageid, &page), step);
        visit(page);
        check(putvir(project, pageid), step);
    }
}

ProjectContext* work() {
    return editorglobals.store.workfile;
}

// The counts of the last copy take a record of `size` bytes (records ids more of them).
void count(int32_t size, int32_t records) {
    EditorBrowsersState& s = editorglobals.browsers;
    s.fourmaxram = std::max(s.fourmaxram, size);
    s.fourtotal += int32_t(starslotsize(uint32_t(size)));
    s.fouraddir += records;
}

// What the selected entries take, into the counts of the last copy.
void estimate() {
    ProjectBrowserData& b = four();
    EditorBrowsersState& s = editorglobals.browsers;
    s.fourmaxram = s.fourtotal = s.fouraddir = 0;
    const int32_t n = bookentries();
    for (int32_t row = 0; row < n; row++) {
        if (!flags()[row]) continue;
        BookEntry e{};
        check(getbook(row, &e), "copylimits");
        if (b.listmode != kListWindows) {
            uint32_t size = 0;
            check(sizevir(b.project, e.recordid, &size), "copylimits");
            count(int32_t(size), 1);
            continue;
        }
        Handle wind{};
        check(getvir(b.project, e.recordid, &wind), "copylimits");
        count(getsize(wind), 1);
        eachpage(b.project, wind, "copylimits", [&](Handle page) {
            count(getsize(page), 1);
            for (int32_t c = 0; c < pageentries(page); c++) count(pageentry(page, c).memsize, 2);
        });
        check(putvir(b.project, e.recordid), "copylimits");
    }
}

// 0 when memory and the work file's volume hold what the last copy counted; else the alert of the
// check that failed and 1.
int16_t roomfor(int32_t memory, const char* step) {
    const EditorBrowsersState& s = editorglobals.browsers;
    if (nomemory(memory)) {
        domessage(kProjectMessages, kMsgNoMemoryForObjects, kStopAlert);
        return 1;
    }
    uint32_t extra = 0;
    check(totalstar(&work()->store, s.fouraddir, &extra), step);
    if (int64_t(s.fourtotal) + extra + kCopySpaceMargin >= editorglobals.hooks.store.availwork()) {
        domessage(kProjectMessages, kMsgNoRoomForObjects, kStopAlert);
        return 1;
    }
    return 0;
}

// A held object duplicated with all its handles and released: the copy, which the caller owns.
Handle duplicate(ProjectContext* project, int32_t id, const char* step) {
    Handle obj{};
    check(getvir(project, id, &obj), step);
    Handle copy = obj;
    const int16_t err = dupe(&copy);
    check(putvir(project, id), step);
    check(err, step);
    return copy;
}

// Packs a loose object into the work file and frees it: its id there.
int32_t storeinwork(Handle obj, const char* step) {
    check(pack(obj), step);
    int32_t id = 0;
    check(addendianstar(work(), &id, obj), step);
    DisposeHandle(obj);
    return id;
}

// A background of a window, once: the id its first occurrence was given.
using BackMap = std::vector<std::pair<int32_t, int32_t>>;
template <typename Make> int32_t mapped(BackMap* map, int32_t from, Make make) {
    auto it = std::find_if(map->begin(), map->end(), [&](const auto& m) { return m.first == from; });
    if (it != map->end()) return it->second;
    const int32_t to = make(from);
    map->push_back({from, to});
    return to;
}

// A copy of a window in the work file with its pages, cards and backgrounds, the references inside the
// copies naming the copies: the window copy's id.
int32_t copywindow(ProjectContext* project, int32_t id) {
    Handle wind = duplicate(project, id, "copyobj");
    BackMap backs;
    for (int16_t k = 0; k < pagecount(wind); k++) {
        Handle page = duplicate(project, pagerecord(wind, k), "copyobj");
        for (int32_t c = 0; c < pageentries(page); c++) {
            CardListEntry e = pageentry(page, c);
            e.cardrecord = copytowork(project, e.cardrecord, "copyobj");
            e.backrecord = mapped(&backs, e.backrecord,
                                  [&](int32_t from) { return copytowork(project, from, "copyobj"); });
            setpageentry(page, c, e);
        }
        poke32(HandlePtr(wind), pageref(k) + 2, storeinwork(page, "copyobj"));
    }
    return storeinwork(wind, "copyobj");
}

// Adds a loose object to the target project: its new id there.
int32_t addtoproject(Handle obj, const char* step) {
    int32_t id = 0;
    check(addvir(four().project, &id, obj), step);
    return id;
}

// A window's copy added to the target with its pages, cards and backgrounds, under new ids with the
// references rewritten; `pasted` counts the cards and pages added by the whole paste, and the target's
// cache is purged each time it passes a multiple of kPastePurgeStep.
int32_t pastewindow(int32_t workid, int32_t* pasted) {
    ProjectContext* project = four().project;
    Handle wind = readwork(workid, "pasteobj");
    BackMap backs;
    for (int16_t k = 0; k < pagecount(wind); k++) {
        Handle page = readwork(pagerecord(wind, k), "pasteobj");
        const int32_t n = pageentries(page);
        for (int32_t c = 0; c < n; c++) {
            CardListEntry e = pageentry(page, c);
            e.cardrecord = addtoproject(readwork(e.cardrecord, "pasteobj"), "pasteobj");
            e.backrecord = mapped(&backs, e.backrecord, [](int32_t from) {
                return addtoproject(readwork(from, "backmissing"), "backmissing");
            });
            setpageentry(page, c, e);
        }
        poke32(HandlePtr(wind), pageref(k) + 2, addtoproject(page, "pasteobj"));
        const int32_t before = *pasted;
        *pasted += n + 1;
        if (*pasted / kPastePurgeStep != before / kPastePurgeStep) purgevir(project, kPurgeEverything);
    }
    return addtoproject(wind, "pasteobj");
}

// Deletes a window's records from the project, each background once; the window, its pages and its
// cards are unheld.
void deletewindow(ProjectContext* project, int32_t id) {
    Handle wind{};
    check(getvir(project, id, &wind), "trashobj");
    std::vector<int32_t> backs;
    for (int16_t k = 0; k < pagecount(wind); k++) {
        const int32_t pageid = pagerecord(wind, k);
        Handle page{};
        check(getvir(project, pageid, &page), "trashobj");
        for (int32_t c = 0; c < pageentries(page); c++) {
            const CardListEntry e = pageentry(page, c);
            check(deletevir(project, e.cardrecord), "trashobj");
            if (std::find(backs.begin(), backs.end(), e.backrecord) != backs.end()) continue;
            backs.push_back(e.backrecord);
            check(deletevir(project, e.backrecord), "trashobj");
        }
        check(putvir(project, pageid), "trashobj");
        check(deletevir(project, pageid), "trashobj");
    }
    check(putvir(project, id), "trashobj");
    check(deletevir(project, id), "trashobj");
}

// Closes the first editor window of the kind on the project that shows the record.
void closeshowing(int16_t kind, int32_t record) {
    if (WindowRef w = haswind(kind, four().project, record, 0, 0)) runmain(kMsgClose, 0, w);
}

// Removes row j's entry from its rack and the directory's count; an emptied rack goes with its pair.
void removeentry(int32_t j) {
    ProjectBrowserData& b = four();
    PagedList l = racklist(b.project, b.curlib, b.listmode, "trashobj");
    check(removerow(l, j), "trashobj");
    uint8_t* lib = HandlePtr(b.curlib);
    poke32(lib, offsetof(LibRecord, entries), peek32(lib, offsetof(LibRecord, entries)) - 1);
    check(changevir(b.project, b.listmode), "trashobj");
    const int16_t racks = partcount(l);
    for (int16_t k = 0; k < racks; k++) {
        if (partentries(l, k) != 0) continue;
        check(deletevir(b.project, partrecord(l, k)), "cleanracks");
        uint8_t* p = HandlePtr(b.curlib);
        const size_t pair = offsetof(LibRecord, racks) + 2 + sizeof(PageRef) * size_t(k);
        std::memmove(p + pair, p + pair + sizeof(PageRef), sizeof(PageRef) * size_t(racks - k - 1));
        poke16(p, offsetof(LibRecord, racks), int16_t(racks - 1));
        mySetHandleSize(b.curlib, GetHandleSize(b.curlib) - Size(sizeof(PageRef)));
        check(MemError(), "cleanracks");
        check(changevir(b.project, b.listmode), "cleanracks");
        break;
    }
}

// The work file's records of one clipboard entry.
void deletecopy(int16_t kind, int32_t workid) {
    ProjectContext* w = work();
    if (kind == kListWindows) {
        Handle wind = myNewHandle(0);
        if (!wind) check(memFullErr, "killall");
        check(getstar(w, workid, wind), "killall");
        std::vector<int32_t> backs;
        for (int16_t k = 0; k < pagecount(wind); k++) {
            Handle page = myNewHandle(0);
            if (!page) check(memFullErr, "killall");
            check(getstar(w, pagerecord(wind, k), page), "killall");
            for (int32_t c = 0; c < pageentries(page); c++) {
                const CardListEntry e = pageentry(page, c);
                check(delstar(&w->store, e.cardrecord), "killall");
                if (std::find(backs.begin(), backs.end(), e.backrecord) != backs.end()) continue;
                backs.push_back(e.backrecord);
                check(delstar(&w->store, e.backrecord), "killall");
            }
            DisposeHandle(page);
            check(delstar(&w->store, pagerecord(wind, k)), "killall");
        }
        DisposeHandle(wind);
    }
    check(delstar(&w->store, workid), "killall");
}

BookEntry clipentry(int32_t k) {
    BookEntry e;
    std::memcpy(&e, HandlePtr(clip().entries) + sizeof(BookEntry) * size_t(k), sizeof e);
    return e;
}

}  // namespace

void clearfourflags() {
    ProjectBrowserData& b = four();
    const int32_t n = bookentries();
    if (!ishandlevalid(b.selflags)) {
        b.selflags = myNewHandleClear(Size(n));
        if (!b.selflags) check(memFullErr, "flags");
        return;
    }
    mySetHandleSize(b.selflags, Size(n));
    check(MemError(), "flags");
    if (n) std::memset(flags(), 0, size_t(n));
}

void showfourlist(bool reveal) {
    const WindowRef window = four().window;
    if (!window) return;
    fixbar();
    if (reveal) revealinsertion();
    drawinterior();
    QDFlushPortBuffer(GetWindowPort(window), nilhandle);
}

int32_t copytowork(ProjectContext* project, int32_t id, const char* step) {
    return storeinwork(duplicate(project, id, step), step);
}

Handle readwork(int32_t workid, const char* step) {
    Handle h = myNewHandle(0);
    if (!h) check(memFullErr, step);
    check(getstar(work(), workid, h), step);
    check(unpack(h), step);
    return h;
}

void killfourclip() {
    BrowserClipboard& fc = clip();
    if (ishandlevalid(fc.entries)) {
        for (int32_t k = 0; k < fc.count; k++) deletecopy(fc.kind, clipentry(k).recordid);
        DisposeHandle(fc.entries);
    }
    fc = BrowserClipboard{};
}

namespace {

// Whether a selected entry, or a record its copy takes (a window's pages, cards and backgrounds), does
// not read whole from the project: true after the damaged-record message.
bool unreadableentry(const BookEntry& e) {
    ProjectBrowserData& b = four();
    ProjectContext* p = b.project;
    if (b.listmode != kListWindows)
        return unreadablerecord(
            p, checkvir(p, e.recordid, b.listmode == kListMenus ? RecordKind::menu : RecordKind::xres));
    if (unreadablerecord(p, checklistvir(p, e.recordid, RecordKind::wind, offsetof(WindObject, pages),
                                         RecordKind::page, sizeof(CardListEntry))))
        return true;
    std::vector<int32_t> cards, backs;
    Handle wind{};
    check(getvir(p, e.recordid, &wind), "copylimits");
    eachpage(p, wind, "copylimits", [&](Handle page) {
        for (int32_t c = 0; c < pageentries(page); c++) {
            const CardListEntry entry = pageentry(page, c);
            cards.push_back(entry.cardrecord);
            if (std::find(backs.begin(), backs.end(), entry.backrecord) == backs.end())
                backs.push_back(entry.backrecord);
        }
    });
    check(putvir(p, e.recordid), "copylimits");
    int16_t err = 0;
    for (size_t i = 0; !err && i < cards.size(); i++) err = checkvir(p, cards[i], RecordKind::card);
    for (size_t i = 0; !err && i < backs.size(); i++) err = checkvir(p, backs[i], RecordKind::back);
    return unreadablerecord(p, err);
}

}  // namespace

bool fourcopy() {
    ProjectBrowserData& b = four();
    EditorBrowsersState& s = editorglobals.browsers;
    // Every record the copy takes is read before the clipboard is touched.
    for (int32_t row = 0; row < bookentries(); row++) {
        if (!flags()[row]) continue;
        BookEntry e{};
        check(getbook(row, &e), "copylimits");
        if (unreadableentry(e)) return false;
    }
    estimate();
    if (roomfor(3 * s.fourmaxram + 16 * s.fouraddir, "copylimits")) return false;

    killcardclip();
    killfourclip();
    BrowserClipboard& fc = clip();
    fc.kind = b.listmode;
    fc.entries = myNewHandle(0);
    if (!fc.entries) check(memFullErr, "copyobj");
    const int32_t n = bookentries();
    for (int32_t row = 0; row < n; row++) {
        if (!flags()[row]) continue;
        BookEntry e{};
        check(getbook(row, &e), "copyobj");
        e.recordid = b.listmode == kListWindows ? copywindow(b.project, e.recordid)
                                                : copytowork(b.project, e.recordid, "copyobj");
        mySetHandleSize(fc.entries, Size(sizeof(BookEntry)) * (fc.count + 1));
        check(MemError(), "copyobj");
        std::memcpy(HandlePtr(fc.entries) + sizeof(BookEntry) * size_t(fc.count), &e, sizeof e);
        fc.count++;
    }
    return true;
}

namespace {

// Whether a copy in the work file reads whole: a window's with its pages and every card and background
// they name. 0, or the first record's error.
int16_t checkcopy(int16_t kind, int32_t workid) {
    if (kind != kListWindows)
        return checkvir(work(), workid, kind == kListMenus ? RecordKind::menu : RecordKind::xres);
    if (int16_t err = checklistvir(work(), workid, RecordKind::wind, offsetof(WindObject, pages),
                                   RecordKind::page, sizeof(CardListEntry)))
        return err;
    Handle wind = readwork(workid, "pastelimits");
    int16_t err = 0;
    for (int16_t k = 0; !err && k < pagecount(wind); k++) {
        Handle page = readwork(pagerecord(wind, k), "pastelimits");
        for (int32_t c = 0; !err && c < pageentries(page); c++) {
            const CardListEntry e = pageentry(page, c);
            err = checkvir(work(), e.cardrecord, RecordKind::card);
            if (!err) err = checkvir(work(), e.backrecord, RecordKind::back);
        }
        DisposeHandle(page);
    }
    dump(wind);
    return err;
}

}  // namespace

int16_t fourpaste() {
    ProjectBrowserData& b = four();
    const BrowserClipboard& fc = clip();
    if (fc.count == 0 || fc.kind != b.listmode) return 0;
    if (roomfor(3 * editorglobals.browsers.fourmaxram, "pastelimits")) return 1;
    // Nothing is pasted of a clipboard whose copy is damaged.
    for (int32_t k = 0; k < fc.count; k++)
        if (unpastablecopy(checkcopy(fc.kind, clipentry(k).recordid))) return 1;
    const int32_t first = b.insertrow;
    purgevir(b.project, kPurgeEverything);
    EditorStoreState& store = editorglobals.store;
    store.bulkindex = 0;
    store.bulkproject = 1;
    int32_t pasted = 0;
    for (int32_t k = 0; k < fc.count; k++) {
        BookEntry e = clipentry(k);
        e.recordid = fc.kind == kListWindows ? pastewindow(e.recordid, &pasted)
                                             : addtoproject(readwork(e.recordid, "pasteobj"), "pasteobj");
        uniqueuser(&e.objectid);
        insertbook(&e);
        bumprack();
    }
    store.bulkproject = 0;
    clearfourflags();
    rangelist(first, b.insertrow - 1);
    showfourlist(true);
    return 0;
}

void fourclear() {
    ProjectBrowserData& b = four();
    const int32_t n = bookentries();
    std::vector<uint8_t> selected(flags(),
                                  flags() + std::min<int32_t>(n, int32_t(GetHandleSize(b.selflags))));
    // A window's pages are read to delete its cards: one damaged in the file deletes nothing.
    if (b.listmode == kListWindows)
        for (int32_t row = 0; row < int32_t(selected.size()); row++) {
            BookEntry e{};
            if (!selected[size_t(row)] || getbook(row, &e)) continue;
            if (unreadablerecord(b.project, checklistvir(b.project, e.recordid, RecordKind::wind,
                                                         offsetof(WindObject, pages), RecordKind::page,
                                                         sizeof(CardListEntry))))
                return;
        }
    int32_t removed = 0;
    for (int32_t row = 0; row < int32_t(selected.size()); row++) {
        if (!selected[size_t(row)]) continue;
        const int32_t j = row - removed;
        if (j < b.insertrow) b.insertrow--;
        BookEntry e{};
        if (getbook(j, &e)) continue;  // no such entry: nothing to delete
        closeshowing(kScriptEditor, e.recordid);
        if (b.listmode == kListWindows) {
            closeshowing(kCardBrowser, e.recordid);
            deletewindow(b.project, e.recordid);
        } else {
            closeshowing(kMenuEditor, e.recordid);
            check(deletevir(b.project, e.recordid), "trashobj");
        }
        removeentry(j);
        removed++;
    }
    clearfourflags();
    const int32_t left = bookentries();
    if (b.toprow > left - b.visrows) b.toprow = std::max(0, left - b.visrows);
    showfourlist(false);
}

}  // namespace pellamy
