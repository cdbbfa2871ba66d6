// The clear command and the deletions behind it (see clearRT.h).
#include "runtime/commands/clearRT.h"
#include "runtime/commands/clipRT.h"
#include "runtime/commands/findRT.h"

#include "runtime/commands/newRT.h"
#include "runtime/commands/spotlistRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowCommandSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kModule = "clearRT";
// The native-external event of a bare clear.
constexpr int16_t kEventClear = 2022;

// Offers the event to the native externals with the window: true when one took it. The native
// externals, built later with their calls and events, will take these offers; until then none is
// loaded and none is taken.
bool externaltakes(WindowRef, int16_t) {
    return false;
}

constexpr Size kSpot = Size(sizeof(SpotRecord));
// The level of a spot's compiled script in the script cache.
constexpr int32_t kSpotLevel = 2;

// The message a spot of the kind hears before it goes; null for a kind that hears none.
ConstStringPtr deletemessage(int16_t kind) {
    switch (kind) {
    case spotgraphic:
        return tokentostring(atom_deletegraphic);
    case spotbutton:
        return tokentostring(atom_deletebutton);
    case spotfieldkind:
        return tokentostring(atom_deletefield);
    default:
        return nullptr;
    }
}

// Drops the compiled script of the spot at i of a list of the window's card (owner) from the cache, so
// that a later spot with its id does not run it.
void doomspotscript(WindRecord* w, Handle list, int32_t owner, int32_t i) {
    ObjectDescriptor d{};
    d.kind = kObjectSpot;
    d.wind = *w;
    d.spotlist = list;
    d.spotindex = int16_t(i);
    d.spotowner = owner;
    Handle name = DebugNewHandle(0);
    if (!validhandle(name)) return;
    if (buildspotid(&d, atom_long, name) == 0) markhier(kSpotLevel, name);
    DebugDisposeHandle(name);
}

// clear with a spot reference: that spot alone is selected, then cleared.
int16_t clearspot(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    ObjectDescriptor desc{};
    if (int16_t err = scanlineobj(context, atom, text, vars, &desc)) return err;
    if (desc.kind == kObjectMenu || desc.kind == kObjectMenuItem) {
        return menubarseam().menuclear(&desc);
    }
    if (desc.kind != kObjectSpot) {
        writeobj(&desc);
        return errorword(kErrBadParameter, atom, text);
    }
    WindRecord w = desc.wind;
    for (Handle list : {w.cardspots, w.backspots})
        for (int32_t i = 0; i < spotlist::count(list); i++) poke16(spotlist::at(list, i), spotselectoff, 0);
    if (desc.spotindex >= 0 && desc.spotindex < spotlist::count(desc.spotlist))
        poke16(spotlist::at(desc.spotlist, desc.spotindex), spotselectoff, 1);
    // A spot of the background is cleared from the background's list even while the card is shown.
    if (desc.spotlist == w.backspots) w.theback = 0;
    // The descriptor holds the records of the spot's card and background (another card's too) until the
    // clear has marked them changed.
    const int16_t err = objectclear(&w);
    writeobj(&desc);
    return err;
}

// The number of cards of the window whose entry names the background record, counting no further than
// two.
int32_t cardsofback(ProjectContext* project, Handle windrecord, int32_t backrecord) {
    CardCursor cursor{project, windrecord};
    const int32_t n = windcardcount(windrecord);
    int32_t found = 0;
    for (int32_t k = 1; k <= n && found < 2; k++) {
        CardListEntry e{};
        if (cursorword(&cursor, k, &e) != 0) break;
        if (e.backrecord == backrecord) found++;
    }
    closecursor(&cursor);
    return found;
}

// Sends a delete message to the current card: 0 to go on, the message's error, or kErrMovedElsewhere
// when a handler went to another card.
int16_t sendtocard(int16_t message) {
    WindRecord& w = mainglobals.appshell.currwind;
    const int32_t shown = w.cardflip;
    if (int16_t err = cardsend(tokentostring(message), kSendPlain, w.window)) return err;
    return mainglobals.appshell.currwind.cardflip != shown ? kErrMovedElsewhere : int16_t(0);
}

}  // namespace

int16_t closeopenfield() {
    if (mainglobals.appshell.openfield < 0 || !mainglobals.seams.field) return 0;
    const int16_t stamp = mainglobals.appshell.changestamp;
    if (int16_t err = mainglobals.seams.field->putdownfield()) return err;
    if (stamp != mainglobals.appshell.changestamp || mainglobals.appshell.openfield >= 0)
        return kErrMovedElsewhere;
    return 0;
}

// Disposes the selected spots of the list with everything they own and takes them out of it, the
// others keeping their order.
void dumpselectedspots(WindRecord* w, Handle list, int32_t owner) {
    if (!validhandle(list)) return;
    Handle gone = DebugNewHandle(0);
    if (!validhandle(gone)) checkerr(memFullErr, kModule, "dumpselectedspots", __LINE__);
    for (int32_t i = 0; i < spotlist::count(list);) {
        if (!spotlist::selected(list, i)) {
            i++;
            continue;
        }
        doomspotscript(w, list, owner, i);
        if (DebugPtrAndHand(spotlist::at(list, i), gone, kSpot) != noErr)
            checkerr(memFullErr, kModule, "dumpselectedspots", __LINE__);
        Munger(list, int32_t(i * kSpot), nullptr, int32_t(kSpot), "", 0);
    }
    checkerr(dumpspot(gone), kModule, "dumpselectedspots", __LINE__);
}

int16_t sendelete(WindowRef window, Handle list) {
    const int16_t stamp = mainglobals.appshell.changestamp;
    for (int32_t i = 0; i < spotlist::count(list); i++) {
        if (!spotlist::selected(list, i)) continue;
        const ConstStringPtr message = deletemessage(peek16(spotlist::at(list, i), spotkindoff));
        if (!message) continue;
        if (int16_t err = spotsend(kSendPlain, list, int16_t(i), message, window)) return err;
        if (stamp != mainglobals.appshell.changestamp) return kErrMovedElsewhere;
    }
    return 0;
}

int16_t deleteselected(WindRecord* w) {
    const bool cardtoo = w->theback == 0;
    if (w->window && !mainglobals.interpreter.lockmessages) {
        int16_t err = sendelete(w->window, w->backspots);
        if (!err && cardtoo) err = sendelete(w->window, w->cardspots);
        if (err) return err;
    }
    dumpselectedspots(w, w->backspots, w->backid);
    if (cardtoo) dumpselectedspots(w, w->cardspots, w->cardid);
    return 0;
}

int16_t objectclear(WindRecord* window) {
    mainglobals.appshell.changestamp++;
    if (int16_t err = closeopenfield()) return err == kErrMovedElsewhere ? int16_t(0) : err;
    WindRecord& w = *window;
    if (int16_t err = deleteselected(&w)) return err == kErrMovedElsewhere ? int16_t(0) : err;
    if (w.window) drawseam().drawedit(&w, nullptr);
    checkerr(changevir(w.path, w.cardid), kModule, "objectclear", __LINE__);
    checkerr(changevir(w.path, w.backid), kModule, "objectclear", __LINE__);
    return 0;
}

int16_t cardclear() {
    WindRecord& w = mainglobals.appshell.currwind;
    if (!w.path || !validhandle(w.windata) || !validhandle(w.cardata)) return kErrBadContext;
    if (windcardcount(w.windata) < 2) return kErrOnlyCard;
    if (peek32(HandlePtr(w.cardata), offsetof(CardObject, flags)) & cardcantdelete) return kErrCantDeleteCard;
    if (islocked(w.path)) return 0;
    mainglobals.appshell.cardlistchanges++;
    ProjectContext* project = w.path;
    const int32_t number = w.cardnum, cardrecord = w.cardid, backrecord = w.backid, windid = w.windid;
    const bool backgoes = cardsofback(project, w.windata, backrecord) == 1;
    if (backgoes && validhandle(w.backdata) &&
        (peek32(HandlePtr(w.backdata), offsetof(BackObject, flags)) & backcantdelete))
        return kErrCantDeleteBackground;
    if (!mainglobals.interpreter.lockmessages) {
        int16_t err = sendtocard(atom_deletecard);
        if (!err && backgoes) err = sendtocard(atom_deletebackground);
        if (err) return err == kErrMovedElsewhere ? int16_t(0) : err;
    }
    // The next card (the first after the last) is shown before this one goes.
    const uint8_t locked = mainglobals.interpreter.lockmessages;
    if (!mainglobals.appshell.allowDeleteCardMessages) mainglobals.interpreter.lockmessages = 1;
    const int16_t moved = bumpcard();
    mainglobals.interpreter.lockmessages = locked;
    if (moved == kErrMovedElsewhere) return 0;
    if (moved) return moved;
    WindRecord& now = mainglobals.appshell.currwind;
    if (now.cardid == cardrecord) return 0;  // nothing took the window elsewhere: the card stays
    checkerr(deletevir(project, cardrecord), kModule, "cardclear", __LINE__);
    Handle wind = now.windata;
    if (backgoes) {
        checkerr(deletevir(project, backrecord), kModule, "cardclear", __LINE__);
        poke32(HandlePtr(wind), offsetof(WindObject, backgrounds),
               peek32(HandlePtr(wind), offsetof(WindObject, backgrounds)) - 1);
    }
    checkerr(removecardentry(project, wind, windid, number - 1), kModule, "cardclear", __LINE__);
    poke32(HandlePtr(wind), offsetof(WindObject, cards),
           peek32(HandlePtr(wind), offsetof(WindObject, cards)) - 1);
    checkerr(changevir(project, windid), kModule, "cardclear", __LINE__);
    if (now.cardnum > number) {
        now.cardnum--;
        if (now.window && mainglobals.seams.window) mainglobals.seams.window->putwind(now.window, &now);
    }
    checkerr(savevir(project, windid), kModule, "cardclear", __LINE__);
    checkerr(flushstar(project), kModule, "cardclear", __LINE__);
    return 0;
}

namespace {

// Deletes every record of a window: its cards, each of its backgrounds once, its card-list pages and the
// window record itself.
void trashobjects(ProjectContext* project, int32_t windid) {
    Handle wind{};
    checkerr(getvir(project, windid, &wind), kModule, "trashobjects", __LINE__);
    std::vector<int32_t> backs;
    const int16_t pages = peek16(HandlePtr(wind), offsetof(WindObject, pages));
    for (int16_t p = 0; p < pages; p++) {
        const size_t ref = offsetof(WindObject, pages) + 2 + size_t(p) * sizeof(PageRef);
        const int16_t count = peek16(HandlePtr(wind), ref);
        const int32_t pageid = peek32(HandlePtr(wind), ref + 2);
        Handle page{};
        checkerr(getvir(project, pageid, &page), kModule, "trashobjects", __LINE__);
        const int32_t fits = int32_t((GetHandleSize(page) - 2) / Size(sizeof(CardListEntry)));
        for (int32_t i = 0; i < std::min<int32_t>(count, fits); i++) {
            const uint8_t* e = HandlePtr(page) + 2 + size_t(i) * sizeof(CardListEntry);
            checkerr(deletevir(project, peek32(e, offsetof(CardListEntry, cardrecord))), kModule,
                     "trashobjects", __LINE__);
            const int32_t back = peek32(e, offsetof(CardListEntry, backrecord));
            if (std::find(backs.begin(), backs.end(), back) == backs.end()) {
                backs.push_back(back);
                checkerr(deletevir(project, back), kModule, "trashobjects", __LINE__);
            }
        }
        checkerr(putvir(project, pageid), kModule, "trashobjects", __LINE__);
        checkerr(deletevir(project, pageid), kModule, "trashobjects", __LINE__);
    }
    checkerr(putvir(project, windid), kModule, "trashobjects", __LINE__);
    checkerr(deletevir(project, windid), kModule, "trashobjects", __LINE__);
}

// Deletes the current window: its delete messages, then it closes and its records and directory entry
// leave the project; the project's later windows move up one number. The window directory stays held
// across the close so that the project stays open for the deletion even when this was its last window.
int16_t windowclear() {
    WindRecord& w = mainglobals.appshell.currwind;
    if (!w.path || !w.window) return kErrBadContext;
    if (islocked(w.path)) return 0;
    mainglobals.appshell.cardlistchanges++;
    ProjectContext* project = w.path;
    const int32_t windid = w.windid;
    const WindowRef window = w.window;
    if (!mainglobals.interpreter.lockmessages) {
        for (const int16_t message : {atom_deletecard, atom_deletebackground, atom_deletewindow}) {
            const int16_t err = sendtocard(message);
            if (err) return err == kErrMovedElsewhere ? int16_t(0) : err;
        }
    }
    Handle directory{};
    checkerr(getvir(project, windowsdirectoryid, &directory), kModule, "windowclear", __LINE__);
    const uint8_t locked = mainglobals.interpreter.lockmessages;
    mainglobals.interpreter.lockmessages = 1;
    // Closing the last open window would end the program before the records go: the quit waits for
    // the deletion.
    const int16_t held = mainglobals.appshell.holdquit;
    mainglobals.appshell.holdquit = 1;
    const int16_t closed = windowcommandseam().closewindowof(window);
    mainglobals.appshell.holdquit = held;
    mainglobals.interpreter.lockmessages = locked;
    const bool quits = !held && mainglobals.appshell.windcount == 0 && !mainglobals.recordstore.windowrebuild;
    if (closed) {
        checkerr(putvir(project, windowsdirectoryid), kModule, "windowclear", __LINE__);
        dumpfile(project);
        if (quits) windowcommandseam().shutdown(0);
        return closed;
    }
    int32_t index = -1;
    const int32_t n = bookcount(directory);
    for (int32_t k = 1; k <= n && index < 0; k++) {
        BookEntry e{};
        if (getbook(project, directory, k, &e) == 0 && e.recordid == windid) index = k - 1;
    }
    if (index >= 0) {
        trashobjects(project, windid);
        checkerr(dropbookentry(project, directory, windowsdirectoryid, index), kModule, "windowclear",
                 __LINE__);
    }
    checkerr(putvir(project, windowsdirectoryid), kModule, "windowclear", __LINE__);
    checkerr(savevir(project, windowsdirectoryid), kModule, "windowclear", __LINE__);
    checkerr(flushstar(project), kModule, "windowclear", __LINE__);
    if (index >= 0 && mainglobals.seams.window) {
        WindowSeam* seam = mainglobals.seams.window;
        for (int16_t i = 0; i < seam->windowcount(); i++) {
            const WindRecord* r = seam->windowrecord(i);
            if (!r || r->path != project || r->windnum <= index + 1) continue;
            WindRecord moved = *r;
            moved.windnum--;
            seam->putwind(moved.window, &moved);
        }
        WindRecord& now = mainglobals.appshell.currwind;
        if (now.path == project && now.windnum > index + 1) now.windnum--;
    }
    dumpfile(project);
    // With its last window gone the program ends, as closing that window would have ended it.
    if (quits) return windowcommandseam().shutdown(0);
    return 0;
}

}  // namespace

namespace {

// Takes the focus hilite off every spot of the current card and background at once.
int16_t focusclear() {
    WindRecord& w = mainglobals.appshell.currwind;
    if (!w.path) return kErrBadContext;
    for (Handle list : {w.cardspots, w.backspots})
        for (int32_t i = 0; i < spotlist::count(list); i++)
            poke32(spotlist::at(list, i), spotflagsoff,
                   peek32(spotlist::at(list, i), spotflagsoff) & ~spotflagfocushilite);
    if (w.window) drawseam().drawedit(&w, nullptr);
    checkerr(changevir(w.path, w.cardid), kModule, "focusclear", __LINE__);
    checkerr(changevir(w.path, w.backid), kModule, "focusclear", __LINE__);
    return 0;
}

}  // namespace

int16_t comclear(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    WindRecord& w = mainglobals.appshell.currwind;
    const auto alone = [&](int16_t (*work)()) {
        return atom[1].id == atom_endofline ? work() : errorword(kErrExpectedEndOfLine, atom + 1, text);
    };
    // What lies under a shown find frame may go: the frame goes first, and the next find starts afresh.
    if (atom->id != atom_result) clearfind();
    switch (atom->id) {
    case atom_endofline: {
        // The native externals have the first look; then a bare clear takes the text being edited,
        // else the selected spots while an object tool is chosen; with nothing to clear it beeps.
        if (externaltakes(w.window, kEventClear)) return 0;
        if (fieldseam().textedit(kTextClear, 1)) return 0;
        if (w.path && w.thetool >= kToolUniversal) return objectclear(&w);
        messageboxseam().TVBeep(1);
        return 0;
    }
    case atom_text:
        return alone([] {
            fieldseam().textedit(kTextClear, 1);
            return int16_t(0);
        });
    case atom_paint:
        return alone([] { return int16_t(0); });
    case atom_result:
        return alone([] {
            if (HandleIsLive(mainglobals.valuecore.resulttext))
                DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
            return int16_t(0);
        });
    case atom_objects:
        return alone([] {
            WindRecord& cw = mainglobals.appshell.currwind;
            return cw.path ? objectclear(&cw) : int16_t(kErrBadContext);
        });
    case atom_card:
        if (atom[1].id == atom_endofline) return cardclear();
        break;
    case atom_window:
        if (atom[1].id == atom_endofline) return windowclear();
        break;
    case atom_find:
        // The find state went above.
        return alone([] { return int16_t(0); });
    case atom_focushilite:
        return alone(focusclear);
    default:
        break;
    }
    return clearspot(context, atom, text, vars);
}
