// Message senders: the path builders, the send bracket, owner texts cut from one text, and the
// message-box line.
#include "runtime/interpreter/senderRT.h"

#include "platform/toolbox/MessageWindow.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstddef>
#include <cstring>

namespace {

// The script handle in a record's field; the empty script when there is none.
Handle scriptat(Handle record, size_t offset, size_t size) {
    if (!validhandle(record) || Size(offset + 4) > GetHandleSize(record) ||
        Size(size) > GetHandleSize(record))
        return mainglobals.interpreter.emptyscript;
    Handle h = peekhandle(HandlePtr(record), offset);
    return validhandle(h) ? h : mainglobals.interpreter.emptyscript;
}

// A script handle held inside an entry of a list (spots, menu items).
Handle listscript(Handle list, int32_t index, size_t entry, size_t offset) {
    if (!validhandle(list) || index < 0) return mainglobals.interpreter.emptyscript;
    const size_t at = size_t(index) * entry;
    if (Size(at + entry) > GetHandleSize(list)) return mainglobals.interpreter.emptyscript;
    Handle h = peekhandle(HandlePtr(list) + at, offset);
    return validhandle(h) ? h : mainglobals.interpreter.emptyscript;
}

WindRecord currentrecord() {
    const WindRecord* r = windowseam().currentwindowrecord();
    return r ? *r : WindRecord{};
}
int32_t currentflip() {
    const WindRecord* r = windowseam().currentwindowrecord();
    return r ? r->windflip : 0;
}

// Makes the table entry that `match` picks the current window record: false when there is none.
template <typename Match> bool makecurrent(Match match) {
    WindowSeam& w = windowseam();
    for (int16_t i = 0, n = w.windowcount(); i < n; i++) {
        const WindRecord* r = w.windowrecord(i);
        if (!r || !match(*r)) continue;
        const WindRecord copy = *r;
        WindRecord saved{};
        w.swapcurrentwindow(&copy, &saved);
        return true;
    }
    return false;
}

void cleartarghand() {
    if (HandleIsLive(mainglobals.interpreter.targhand))
        DebugSetHandleSize(mainglobals.interpreter.targhand, 0);
}
Handle copyoftarghand() {
    Handle h = nilhandle;
    if (HandleIsLive(mainglobals.interpreter.targhand)) handtonewh(mainglobals.interpreter.targhand, &h);
    return h;
}

ObjectDescriptor descof(uint16_t kind) {
    ObjectDescriptor d{};
    d.kind = kind;
    d.wind = currentrecord();
    return d;
}

// The path half of the send bracket: a new zero-filled path made current, the target text kept.
struct Bracket {
    HierSlot* keptpath = nullptr;
    Handle kepttarget{};
    HierPath* path = nullptr;

    void open() {
        keptpath = mainglobals.interpreter.hierpath;
        path = reinterpret_cast<HierPath*>(DebugNewPtrClear(Size(sizeof(HierPath))));
        if (!path) CHECKERR(kErrNoMemory, "senderRT");
        mainglobals.interpreter.hierpath = path ? path->slots : nullptr;
        kepttarget = interpreterown().targettext;
        interpreterown().targettext = nilhandle;
    }
    void settarget(Handle text) {
        if (HandleIsLive(interpreterown().targettext)) DebugDisposeHandle(interpreterown().targettext);
        interpreterown().targettext = text;
    }
    void close() {
        if (path) {
            dumphier(path);
            DebugDisposePtr(reinterpret_cast<Ptr>(path));
        }
        mainglobals.interpreter.hierpath = keptpath;
        if (HandleIsLive(interpreterown().targettext)) DebugDisposeHandle(interpreterown().targettext);
        interpreterown().targettext = kepttarget;
    }
};

// The object's long reference, built by `build` into targhand; the object's place is marked read.
using RefBuilder = int16_t (*)(const ObjectDescriptor* desc, int16_t form, Handle text);
void buildref(const ObjectDescriptor* d, RefBuilder build) {
    cleartarghand();
    build(d, atom_long, mainglobals.interpreter.targhand);
    setranloctoread(d);
}

// The same, and the reference made the send's target text.
void targetref(Bracket& b, const ObjectDescriptor* d, RefBuilder build) {
    buildref(d, build);
    b.settarget(copyoftarghand());
}

// The window half: the noted flip, the window made current, the depth raised; undone in reverse, with
// the outermost send reporting its result.
struct WindowBracket {
    int32_t flip = 0;
    bool enter(WindowRef window) {
        flip = currentflip();
        if (!getwind(window)) return false;
        mainglobals.interpreter.senddepth++;
        return true;
    }
    int16_t leave(int16_t result) {
        getflip(flip);
        mainglobals.interpreter.senddepth--;
        if (mainglobals.interpreter.senddepth == 0) doerror(result);
        return result;
    }
};

bool atend(const Atom* a) {
    return a->id == atom_endofline || a->id == atom_endofhand;
}

}  // namespace

int16_t messageboxline(HierPath* path, Atom* atom, const uint8_t* text) {
    if (atend(atom)) return 0;
    Handle globals = mainglobals.valuecore.globalvars;
    const int16_t bare = mainglobals.interpreter.barewords;
    fred value{};
    int32_t used = 0;
    int16_t evalerr = expression(&path->slots[0], atom, text, globals, &used, &value);
    if (evalerr == 0) {
        if (mainglobals.interpreter.barewords != bare && used == 1) {
            evalerr = errorword(kErrBadParameter, atom, text);
        } else if (atend(atom + used)) {
            mainglobals.hooks.sender.drawmessage(&value, 1);
            disposfred(&value);
            return 0;
        } else {
            evalerr = errorword(kErrExpectedEndOfLine, atom + used, text);
        }
        disposfred(&value);
    }
    // The evaluation's words wait while the line is sent: they are told only if it is told.
    ErrorWords evalwords;
    keeperrorwords(&evalwords);
    clearerrorwords();
    // So is the place an evaluation posted (an error inside a function handler it called): the send
    // posts its own, and tells by it whether its 1 came from a handler's statement.
    InterpreterState& in = mainglobals.interpreter;
    const int32_t evaloffset = in.erroroffset;
    const int16_t evalsecure = interpreterown().errorsecure;
    Handle evalobject = nilhandle;
    if (evaloffset >= 0) {
        evalobject = in.errorobject;
        in.errorobject = nilhandle;
        in.erroroffset = -1;
    }
    int16_t r = sendmes(&path->slots[0], atom, text, globals, nullptr, kLevelMessageBox);
    localtoglobal();
    const bool evalsplace = r == kErrUnknownCommand && evaloffset >= 0 && in.erroroffset < 0;
    if (evalsplace) {
        if (validhandle(in.errorobject)) DebugDisposeHandle(in.errorobject);
        in.errorobject = evalobject;
        in.erroroffset = evaloffset;
        interpreterown().errorsecure = evalsecure;
    } else if (validhandle(evalobject)) {
        DebugDisposeHandle(evalobject);
    }
    // The built-in dispatcher answers 1 for a word that is no command at all (a message word that
    // nobody handles answers 0): the line was meant as an expression, and its error (with its words) is
    // the one to tell. A 1 from inside a built-in command (a do of a text that is no command), from a
    // handler's statement (posted with its place) or whose words name a word further in is that
    // command's own error and stays.
    if (r == kErrUnknownCommand && !isatomcommand(atom->id) && (evalsplace || in.erroroffset < 0) &&
        !errornamesanother(r, atom, text)) {
        r = evalerr;
        restoreerrorwords(&evalwords);
    }
    // A line sent as a message clears the result line of the message box window while it is shown, so
    // that it no longer shows the value of an earlier line (the terminal prints only what a line shows).
    if (MessageWindowVisible()) SetMessageWindowStatus(std::string());
    return r;
}

namespace {

int16_t slotok(int16_t err, int16_t sofar) {
    return sofar ? sofar : (err ? kErrNoMemory : 0);
}

// The shared project's slot at `at`: visited when one is open and is not the current window's project.
int16_t sharedslot(HierPath* path, int32_t at) {
    const WindRecord rec = currentrecord();
    ProjectContext* shared = mainglobals.recordstore.sharedproject;
    if (shared && shared != rec.path) {
        cleartarghand();
        buildfilename(shared, atom_long, mainglobals.interpreter.targhand);
        Handle script =
            scriptat(mainglobals.recordstore.sharedhead, offsetof(HeadObject, script), sizeof(HeadObject));
        return makehier(script, kHierLastLevel, mainglobals.interpreter.targhand, &path->slots[at])
                   ? kErrNoMemory
                   : 0;
    }
    makehier(mainglobals.interpreter.emptyscript, kHierLastLevel, nilhandle, &path->slots[at]);
    return 0;
}

// From `stage` on (0 card, 1 background, 2 window, 3 project) the slots of the current window record's
// objects, the back scripts and the shared project, starting at slot `at`. targhand holds the long text
// of the stage's object (the background's: of its window).
int16_t ownerslots(HierPath* path, int32_t at, int stage) {
    const WindRecord rec = currentrecord();
    int16_t err = 0;
    if (stage <= 0) {
        err =
            slotok(makehier(cardscript(&rec), 3, mainglobals.interpreter.targhand, &path->slots[at++]), err);
        stripwords(4);
    }
    if (stage <= 1) err = slotok(buildback(&path->slots[at++]), err);
    if (stage <= 2) {
        err =
            slotok(makehier(windscript(&rec), 5, mainglobals.interpreter.targhand, &path->slots[at++]), err);
        stripwords(4);
    }
    err = slotok(makehier(filescript(&rec), 6, mainglobals.interpreter.targhand, &path->slots[at++]), err);
    copybacks(path, at);
    at += 10;
    return slotok(sharedslot(path, at), err);
}

// The common send of the object builders: front slots, then `fill` for the object slots, then sendmes
// (in mode kSendMessageBoxLine, the text run as a message-box line along the path instead).
template <typename Fill>
int16_t objectsend(Atom* atom, const uint8_t* text, Handle vars, fred* result, WindowRef window, int16_t kind,
                   Fill fill, int16_t mode = kSendPlain) {
    WindowBracket wb;
    if (!wb.enter(window)) return kErrUnknownError;
    Bracket b;
    b.open();
    int16_t r = kErrNoMemory;
    if (b.path) {
        copyfronts(b.path);
        r = fill(b);
        if (r == 0)
            r = mode == kSendMessageBoxLine ? messageboxline(b.path, atom, text)
                                            : sendmes(&b.path->slots[0], atom, text, vars, result, kind);
    }
    b.close();
    return wb.leave(r);
}

// The front card window, to which menus and items are sent.
WindowRef topwindow() {
    const WindRecord* r = windowseam().topwindowrecord();
    return r ? r->window : windowseam().currentcardwindow();
}

}  // namespace

int16_t objecteval(Atom* atom, const uint8_t* text, Handle vars, fred* value, ObjectDescriptor* desc) {
    const WindowRef w = desc->wind.window;
    switch (desc->kind) {
    case kObjectSpot:
        return spoteval(desc->spotlist, desc->spotindex, atom, text, vars, value, w, kLevelFunction);
    case kObjectCard:
        return cardeval(atom, text, vars, value, w, kLevelFunction, kSendPlain);
    case kObjectBackground:
        return backeval(atom, text, vars, value, w, kLevelFunction);
    case kObjectWindow:
        return windeval(atom, text, vars, value, w, kLevelFunction);
    case kObjectProject:
        return fileval(atom, text, vars, value, w, kLevelFunction);
    case kObjectSharedProject:
        return shareval(atom, text, vars, value, kLevelFunction);
    case kObjectMenu:
        return menueval(desc->menuline.menudata, atom, text, vars, value, topwindow(), kLevelFunction);
    case kObjectMenuItem:
        return itemeval(desc->menuline.menudata, desc->index, atom, text, vars, value, topwindow(),
                        kLevelFunction);
    default:
        return kErrBadParameter;
    }
}

int16_t sendscripterror(int16_t where, const uint8_t* message, int32_t length) {
    if (where != kErrorToShared && !windowseam().currentcardwindow()) return kErrNotHandled;
    Handle h = nilhandle;
    if (ptrtonewh(message, length, &h) != 0 || !HandleIsLive(h)) return kErrNoMemory;
    int16_t r = where == kErrorToShared ? sharesendlong(h)
                                        : cardsendlong(h, kSendUnlocked, windowseam().currentcardwindow());
    DebugDisposeHandle(h);
    return r;
}

void currentbackground(int32_t* backid, Handle* script) {
    // The current window record as it stands, also when it has no window: while the script of a
    // background is inserted it is the descriptor's copy, which may be of a card that no window shows.
    const WindRecord* live = windowseam().currentwindowrecord();
    const WindRecord& rec = live ? *live : mainglobals.appshell.currwind;
    *backid = rec.backuser;
    *script = scriptat(rec.backdata, offsetof(BackObject, script), sizeof(BackObject));
}

int16_t targetvalue(fred* value) {
    if (!HandleIsLive(interpreterown().targettext)) return charstonewfred("", 0, value);
    return handtonewfred(interpreterown().targettext, value);
}

namespace {

// The menu builders' common part: the line of the menu in the current set (or the Dock menu's), the
// menu's or item's text in targhand, then the low builder.
int16_t menuobjectsend(Handle menu, int16_t item, bool isitem, bool dock, Atom* atom, const uint8_t* text,
                       Handle vars, fred* result, WindowRef window, int16_t kind) {
    WindowBracket wb;
    if (!wb.enter(window)) return kErrUnknownError;
    ObjectDescriptor d{};
    d.kind = isitem ? kObjectMenuItem : kObjectMenu;
    d.index = item;
    d.wind = currentrecord();
    bool found = false;
    if (dock) {
        found = mainglobals.hooks.sender.dockmenuline(&d.menuline);
    } else {
        MessageBoxSeam& m = messageboxseam();
        for (int16_t i = 0, n = m.menulinecount(); i < n && !found; i++) {
            const MenuLine* line = m.menulineat(i);
            if (line && line->menudata.id == menu.id) {
                d.menuline = *line;
                d.flag = 1;
                found = true;
            }
        }
    }
    cleartarghand();
    if (!found) {
        d.menuline = MenuLine{};
        d.menuline.menudata = menu;
    } else if (isitem) {
        builditemid(&d, atom_long, mainglobals.interpreter.targhand);
    } else {
        buildmenuid(&d, atom_long, mainglobals.interpreter.targhand);
    }
    int16_t r = isitem ? lowitemeval(&d, atom, text, vars, result, kind)
                       : lowmenueval(&d, atom, text, vars, result, kind);
    return wb.leave(r);
}

// The low menu builders: menu (and item) slots from slot 10, then the current card's part.
int16_t lowsend(const ObjectDescriptor* desc, bool isitem, Atom* atom, const uint8_t* text, Handle vars,
                fred* result, int16_t kind) {
    Bracket b;
    b.open();
    int16_t r = kErrNoMemory;
    if (b.path) {
        b.settarget(copyoftarghand());
        copyfronts(b.path);
        int32_t at = 10;
        int16_t err = 0;
        if (isitem) {
            err = slotok(makehier(itemscript(&desc->menuline, desc->index), 1,
                                  mainglobals.interpreter.targhand, &b.path->slots[at++]),
                         err);
            stripwords(4);
        }
        err = slotok(
            makehier(menuscript(&desc->menuline), 2, mainglobals.interpreter.targhand, &b.path->slots[at++]),
            err);
        ObjectDescriptor card = descof(kObjectCard);
        buildref(&card, buildcardid);
        err = slotok(ownerslots(b.path, at, 0), err);
        r = err ? err : sendmes(&b.path->slots[0], atom, text, vars, result, kind);
    }
    b.close();
    return r;
}

}  // namespace

bool getwind(WindowRef window) {
    return window != 0 && makecurrent([&](const WindRecord& r) { return r.window == window; });
}
void getflip(int32_t flip) {
    makecurrent([&](const WindRecord& r) { return r.windflip == flip; });
}

Handle spotscript(Handle spots, int32_t index) {
    return listscript(spots, index, sizeof(SpotRecord), offsetof(SpotRecord, script));
}
Handle menuscript(const MenuLine* line) {
    return scriptat(line->menudata, offsetof(MenuObject, script), sizeof(MenuObject));
}
Handle itemscript(const MenuLine* line, int32_t index) {
    return listscript(line->items, index, sizeof(MenuItemEntry), offsetof(MenuItemEntry, script));
}

Handle cardscript(const WindRecord* record) {
    return record ? scriptat(record->cardata, offsetof(CardObject, script), sizeof(CardObject))
                  : mainglobals.interpreter.emptyscript;
}
Handle windscript(const WindRecord* record) {
    return record ? scriptat(record->windata, offsetof(WindObject, script), sizeof(WindObject))
                  : mainglobals.interpreter.emptyscript;
}
Handle filescript(const WindRecord* record) {
    return record ? scriptat(record->headata, offsetof(HeadObject, script), sizeof(HeadObject))
                  : mainglobals.interpreter.emptyscript;
}

void stripwords(int16_t words) {
    Handle h = mainglobals.interpreter.targhand;
    if (!HandleIsLive(h)) return;
    const Size n = GetHandleSize(h);
    if (n < 2) return;
    uint8_t* p = HandlePtr(h);
    int16_t seen = 0;
    for (Size i = 0; i < n; i++) {
        if (p[i] != ' ' || ++seen < words) continue;
        std::memmove(p, p + i + 1, size_t(n - i - 1));
        DebugSetHandleSize(h, n - i - 1);
        return;
    }
}

void copyfronts(HierPath* path) {
    int32_t at = 0;
    for (HierSlot& e : mainglobals.interpreter.editprehiers)
        path->slots[at++] = e, path->slots[at - 1].origin = &e;
    for (HierSlot& e : mainglobals.interpreter.prehiers)
        path->slots[at++] = e, path->slots[at - 1].origin = &e;
}
void copybacks(HierPath* path, int32_t first) {
    int32_t at = first;
    for (HierSlot& e : mainglobals.interpreter.editposthiers)
        path->slots[at++] = e, path->slots[at - 1].origin = &e;
    for (HierSlot& e : mainglobals.interpreter.posthiers)
        path->slots[at++] = e, path->slots[at - 1].origin = &e;
}

int16_t buildcardpart(HierPath* path, int32_t first) {
    return ownerslots(path, first, 0);
}

int16_t cardeval(Atom* atom, const uint8_t* text, Handle vars, fred* result, WindowRef window, int16_t kind,
                 int16_t mode) {
    return objectsend(
        atom, text, vars, result, window, kind,
        [&](Bracket& b) {
            ObjectDescriptor d = descof(kObjectCard);
            targetref(b, &d, buildcardid);
            return ownerslots(b.path, 10, 0);
        },
        mode);
}

int16_t spoteval(Handle spots, int16_t index, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                 WindowRef window, int16_t kind, const WindRecord* owner) {
    return objectsend(atom, text, vars, result, window, kind, [&](Bracket& b) {
        ObjectDescriptor d = descof(kObjectSpot);
        if (owner && owner->cardid != d.wind.cardid && spots.id == owner->cardspots.id) {
            // A spot of another card of the window: its reference names that card.
            d.wind.cardid = owner->cardid, d.wind.carduser = owner->carduser, d.wind.cardnum = owner->cardnum;
            d.wind.cardata = owner->cardata, d.wind.cardspots = owner->cardspots;
        }
        d.spotlist = spots;
        d.spotindex = index;
        d.spotowner = spots.id == d.wind.cardspots.id ? d.wind.cardid : d.wind.backid;
        targetref(b, &d, buildspotid);
        int16_t err = slotok(
            makehier(spotscript(spots, index), 2, mainglobals.interpreter.targhand, &b.path->slots[10]), 0);
        const uint8_t* t = HandlePtr(mainglobals.interpreter.targhand);
        if (t && GetHandleSize(mainglobals.interpreter.targhand) > 0 && t[0] == 'c') {
            stripwords(5);
        } else {
            ObjectDescriptor card = descof(kObjectCard);
            buildref(&card, buildcardid);
        }
        return slotok(ownerslots(b.path, 11, 0), err);
    });
}

int16_t backeval(Atom* atom, const uint8_t* text, Handle vars, fred* result, WindowRef window, int16_t kind) {
    return objectsend(atom, text, vars, result, window, kind, [&](Bracket& b) {
        ObjectDescriptor d = descof(kObjectBackground);
        targetref(b, &d, buildbackid);
        ObjectDescriptor w = descof(kObjectWindow);
        buildref(&w, buildwindid);
        return ownerslots(b.path, 10, 1);
    });
}

int16_t windeval(Atom* atom, const uint8_t* text, Handle vars, fred* result, WindowRef window, int16_t kind) {
    return objectsend(atom, text, vars, result, window, kind, [&](Bracket& b) {
        ObjectDescriptor d = descof(kObjectWindow);
        targetref(b, &d, buildwindid);
        return ownerslots(b.path, 10, 2);
    });
}

int16_t fileval(Atom* atom, const uint8_t* text, Handle vars, fred* result, WindowRef window, int16_t kind) {
    return objectsend(atom, text, vars, result, window, kind, [&](Bracket& b) {
        ObjectDescriptor d = descof(kObjectProject);
        cleartarghand();
        buildfilename(d.wind.path, atom_long, mainglobals.interpreter.targhand);
        setranloctoread(&d);
        b.settarget(copyoftarghand());
        return ownerslots(b.path, 10, 3);
    });
}

int16_t shareval(Atom* atom, const uint8_t* text, Handle vars, fred* result, int16_t kind) {
    ProjectContext* shared = mainglobals.recordstore.sharedproject;
    if (!shared) return kErrWindowNotOpen;
    const int32_t flip = currentflip();
    mainglobals.interpreter.senddepth++;
    Bracket b;
    b.open();
    int16_t r = kErrNoMemory;
    if (b.path) {
        mainglobals.interpreter.transitionloc = Point{0, 0};
        Handle target = nilhandle;
        if (validhandle(shared->pathtext)) handtonewh(shared->pathtext, &target);
        b.settarget(target);
        cleartarghand();
        buildfilename(shared, atom_long, mainglobals.interpreter.targhand);
        Handle script =
            scriptat(mainglobals.recordstore.sharedhead, offsetof(HeadObject, script), sizeof(HeadObject));
        r = makehier(script, kHierLastLevel, mainglobals.interpreter.targhand, &b.path->slots[0])
                ? kErrNoMemory
                : 0;
        if (r == 0) r = sendmes(&b.path->slots[0], atom, text, vars, result, kind);
    }
    b.close();
    getflip(flip);
    mainglobals.interpreter.senddepth--;
    if (mainglobals.interpreter.senddepth == 0) doerror(r);
    return r;
}

int16_t menueval(Handle menu, Atom* atom, const uint8_t* text, Handle vars, fred* result, WindowRef window,
                 int16_t kind) {
    return menuobjectsend(menu, 0, false, false, atom, text, vars, result, window, kind);
}
int16_t itemeval(Handle menu, int16_t item, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                 WindowRef window, int16_t kind) {
    return menuobjectsend(menu, item, true, false, atom, text, vars, result, window, kind);
}
int16_t dockmenueval(Handle menu, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                     WindowRef window, int16_t kind) {
    return menuobjectsend(menu, 0, false, true, atom, text, vars, result, window, kind);
}
int16_t dockitemeval(Handle menu, int16_t item, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                     WindowRef window, int16_t kind) {
    return menuobjectsend(menu, item, true, true, atom, text, vars, result, window, kind);
}
int16_t lowmenueval(const ObjectDescriptor* desc, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                    int16_t kind) {
    return lowsend(desc, false, atom, text, vars, result, kind);
}
int16_t lowitemeval(const ObjectDescriptor* desc, Atom* atom, const uint8_t* text, Handle vars, fred* result,
                    int16_t kind) {
    return lowsend(desc, true, atom, text, vars, result, kind);
}
