// The card browser's card list and new cards (see cardMP_list.h).
#include "editor/browsers/cardMP_list.h"

#include "editor/browsers/cardMP_window.h"
#include "editor/browsers/pagedMP.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/fileMP.h"
#include "editor/store/bgtextMP.h"
#include "editor/store/cacheMP.h"
#include "platform/toolbox/Dialogs.h"

#include <algorithm>
#include <cstring>

namespace pellamy {
namespace {

CardBrowserData& card() {
    return editorglobals.browsers.card;
}

// Built anew from the working copy at each call, so a list always refers to the project and window
// now being browsed. The step goes along as the name for error reports.
PagedList pages(const char* step) {
    CardBrowserData& c = card();
    return pagelist(c.project, c.wind, c.windrecord, step);
}

void windchanged(const char* step) {
    CardBrowserData& c = card();
    checkerr(changevir(c.project, c.windrecord), "cardMP", step, __LINE__);
}

// One more in the window's count at the offset (its cards or backgrounds); the window is changed.
void countup(size_t count, const char* step) {
    // The count lies unaligned in the raw window record, so it goes through peek32 and poke32.
    // Marking the record as changed comes last and is what lets a later save write the new count.
    uint8_t* w = HandlePtr(card().wind);
    poke32(w, count, peek32(w, count) + 1);
    windchanged(step);
}

// Takes the window's next id; the counter rises.
int32_t takeid() {
    // Cards and backgrounds draw from this one counter, so within a window no card shares an id
    // with a background. The window is not marked as changed here: both callers go on to countup,
    // which does that.
    uint8_t* w = HandlePtr(card().wind);
    int32_t id = peek32(w, offsetof(WindObject, nextid));
    poke32(w, offsetof(WindObject, nextid), id + 1);
    return id;
}

Handle emptyhandle(const char* step) {
    Handle h = myNewHandle(0);
    if (!h) checkerr(memFullErr, "cardMP", step, __LINE__);
    return h;
}

// The object stores the handle's id, not a pointer. The pointer into the object is taken in here,
// after the caller's argument has been allocated, so none is held across an allocation.
void setslot(Handle obj, size_t off, Handle h) {
    poke32(HandlePtr(obj), off, int32_t(h.id));
}

// The selection: one cleared flag a card, but for `selected` (-1 none).
void resetselection(int32_t selected) {
    // The flags are sized from the window's card count, so the count must already include a new
    // card when this runs; addcard raises it well before.
    CardBrowserData& c = card();
    const int32_t n = cardentries();
    if (!ishandlevalid(c.selflags)) {
        c.selflags = myNewHandleClear(Size(n));
        if (!c.selflags) checkerr(memFullErr, "cardMP", "addcard", __LINE__);
    } else {
        mySetHandleSize(c.selflags, Size(n));
        checkerr(MemError(), "cardMP", "addcard", __LINE__);
        // Resizing keeps the old flags, unlike the cleared allocation above, so they are wiped by
        // hand. With no cards there is nothing to wipe.
        if (n) std::memset(HandlePtr(c.selflags), 0, size_t(n));
    }
    if (selected >= 0 && selected < n) HandlePtr(c.selflags)[selected] = 1;
}

}  // namespace

int32_t cardentries() {
    return peek32(HandlePtr(card().wind), offsetof(WindObject, cards));
}

namespace {
// Message `item` of the browsers' list in the core's alert, split at its first return into text and
// explanation: the button chosen.
int16_t browseralert(int16_t item, int16_t icon, int16_t buttons) {
    // The strings carry their length in byte 0. For "AB", a return and "CDE" the length is 6 and
    // cut stops at 2: first gets "AB", rest gets 6 - 2 - 1 = 3 characters starting at text + 4.
    // With no return, cut reaches the length and rest stays empty.
    Str255 text;
    messagetext(kBrowserMessages, item, text);
    Str255 first{}, rest{};
    uint8_t cut = 0;
    while (cut < text[0] && text[cut + 1] != '\r') cut++;
    first[0] = cut;
    std::memcpy(first + 1, text + 1, cut);
    if (cut < text[0]) {
        rest[0] = uint8_t(text[0] - cut - 1);
        std::memcpy(rest + 1, text + 2 + cut, rest[0]);
    }
    return editorglobals.hooks.core.alert(icon, first, rest, buttons, nullptr, nullptr);
}
}  // namespace

void browsermessage(int16_t item) {
    browseralert(item, kDialogIconStop, 1);
}

// Button 1 alone counts as consent; whatever else the alert returns is a refusal.
bool browserwarning(int16_t item) {
    return browseralert(item, kDialogIconCaution, 2) == 1;
}

// A position past the end gives false, as there is no record to check. The background is checked
// only when the card passed, so the error reported is the first one met.
bool unreadablerow(int32_t position) {
    CardListEntry e{};
    if (getword(position, &e)) return false;
    ProjectContext* project = card().project;
    int16_t err = checkvir(project, e.cardrecord, RecordKind::card);
    if (!err) err = checkvir(project, e.backrecord, RecordKind::back);
    return unreadablerecord(project, err);
}

bool openablerow(int32_t position, const char* step, CardListEntry* entry) {
    if (unreadablerow(position)) return false;
    *entry = entryat(position, step);
    // Room is asked for twice the size the entry records: a new card's 108 makes it 216. The entry
    // is already filled in when this fails, so callers must go by the result.
    if (nomemory(2 * entry->memsize)) {
        browsermessage(kMsgNoMemoryToOpen);
        return false;
    }
    return true;
}

int16_t getword(int32_t position, CardListEntry* entry) {
    return getrow(pages("getword"), position, entry);
}

CardListEntry entryat(int32_t position, const char* step) {
    CardListEntry e{};
    if (getword(position, &e)) checkerr(paramErr, "cardMP", step, __LINE__);
    return e;
}

int16_t putword(int32_t position, const CardListEntry* entry) {
    return putrow(pages("putword"), position, entry);
}

void insertword(const CardListEntry* entry) {
    PagedList l = pages("addutil");
    insertrow(l, card().insertrow, entry);
}

void bumpage() {
    bumpparts(pages("bumpage"));
}

// The order matters: the object goes into the project first because the entry needs its record
// number, then the id is taken and the count raised, then the entry is inserted and the pages
// evened out, and only then are the selection and the bar brought up to date.
void addcard(int32_t backrecord, int32_t backid, Handle backtexts) {
    CardBrowserData& c = card();
    const EditorPrefs& prefs = editorglobals.shell.prefs;
    const Rect& grow = editorglobals.shell.growlimits;
    Handle obj = myNewHandleClear(Size(sizeof(CardObject)));
    if (!obj) checkerr(memFullErr, "cardMP", "addcard", __LINE__);
    CardObject fixed{};
    fixed.kind = int16_t(RecordKind::card);
    fixed.rect.left = 4;
    fixed.rect.top = 44;
    // The window is the preferred card size plus a margin, cut to the growth limits: a preferred
    // width of 512 gives a right edge of 582, or grow.right if that is smaller.
    fixed.rect.right = int16_t(std::min<int32_t>(grow.right, prefs.cardwidth + 70));
    fixed.rect.bottom = int16_t(std::min<int32_t>(grow.bottom, prefs.cardheight + 87));
    fixed.clutid = prefs.defaultclut;
    // This copy covers the whole object, handle slots included, so it has to come before the slots
    // are set; afterwards it would clear them.
    std::memcpy(HandlePtr(obj), &fixed, sizeof fixed);
    setslot(obj, offsetof(CardObject, name), emptyhandle("addcard"));
    setslot(obj, offsetof(CardObject, script), newscript(0));
    setslot(obj, offsetof(CardObject, spots), emptyhandle("addcard"));
    setslot(obj, offsetof(CardObject, backtexts), backtexts);
    int32_t cardrecord = 0;
    checkerr(addvir(c.project, &cardrecord, obj), "cardMP", "addcard", __LINE__);

    const int32_t cardid = takeid();
    countup(offsetof(WindObject, cards), "addcard");

    CardListEntry e{};
    e.cardrecord = cardrecord;
    e.backrecord = backrecord;
    e.cardid = cardid;
    e.backid = backid;
    e.memsize = kNewCardSize;
    insertword(&e);
    bumpage();

    // Done while the insertion row is still the new card's own row. Raising it first would select
    // the card after, or none at the end of the list.
    resetselection(c.insertrow);
    c.insertrow++;
    cardfixbar();
    revealrow(c.insertrow);
    carddrawinterior();
}

int16_t newcard() {
    CardBrowserData& c = card();
    if (nomemory(kNewCardMemory)) {
        browsermessage(kMsgNoMemoryForCard);
        return 1;
    }
    // Without cards there is no background to take over. The new background brings its first card
    // with it, so no second card is added here.
    if (cardentries() == 0) {
        newback();
        return 0;
    }
    // With the insertion row at 4 the card before is at 3; at row 0 there is none before, so the
    // card at 0 serves.
    const CardListEntry e = entryat(c.insertrow > 0 ? c.insertrow - 1 : 0, "newcard");
    // The new card takes the texts of the card before it: one damaged in the file makes none.
    if (unreadablerow(c.insertrow > 0 ? c.insertrow - 1 : 0)) return 1;
    Handle obj{};
    checkerr(getvir(c.project, e.cardrecord, &obj), "cardMP", "newcard", __LINE__);
    Handle texts = emptyhandle("newcard");
    // The old card's texts may be read only between getvir and putvir. The result goes into a
    // handle of its own, which addcard then places in the new card.
    cleanbacktext(peekhandle(HandlePtr(obj), offsetof(CardObject, backtexts)), texts);
    checkerr(putvir(c.project, e.cardrecord), "cardMP", "newcard", __LINE__);
    addcard(e.backrecord, e.backid, texts);
    return 0;
}

void newback() {
    CardBrowserData& c = card();
    if (nomemory(kNewCardMemory)) {
        browsermessage(kMsgNoMemoryForCard);
        return;
    }
    const uint8_t* w = HandlePtr(c.wind);
    RectBE r;
    // The rectangle is copied out at once, so the pointer into the window record is not needed
    // after the allocations below.
    std::memcpy(&r, w + offsetof(WindObject, rect), sizeof r);
    Handle obj = myNewHandleClear(Size(sizeof(BackObject)));
    if (!obj) checkerr(memFullErr, "cardMP", "newback", __LINE__);
    BackObject fixed{};
    fixed.kind = int16_t(RecordKind::back);
    fixed.height = int16_t(r.bottom - r.top);
    fixed.width = int16_t(r.right - r.left);
    fixed.clutid = editorglobals.shell.prefs.defaultclut;
    std::memcpy(HandlePtr(obj), &fixed, sizeof fixed);
    setslot(obj, offsetof(BackObject, name), emptyhandle("newback"));
    setslot(obj, offsetof(BackObject, script), newscript(0));
    setslot(obj, offsetof(BackObject, spots), emptyhandle("newback"));
    int32_t backrecord = 0;
    checkerr(addvir(c.project, &backrecord, obj), "cardMP", "newback", __LINE__);
    // The background takes its id before addcard takes the card's: in a window whose counter
    // stands at 1, the background gets 1 and the card 2.
    const int32_t backid = takeid();
    countup(offsetof(WindObject, backgrounds), "newback");
    addcard(backrecord, backid, emptyhandle("newback"));
}

}  // namespace pellamy
