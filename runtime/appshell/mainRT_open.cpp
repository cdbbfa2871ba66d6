// Opening, going, closing and quitting (see mainRT_open.h).
#include "runtime/appshell/mainRT_open.h"

#include "platform/files/Files.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/fatalRT.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/appshell/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/cardresolveRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t kTransientFlagBit = 7;  // window object flag the drag-image builder sets while drawing
constexpr int32_t kMemoryFactor = 3;      // a card needs this many times its packed size free

QuitHook gQuitHook = nullptr;

// A message text as the senders take it.
struct Message {
    Str255 text;
    explicit Message(const char* s) {
        const size_t n = std::strlen(s);
        text[0] = uint8_t(n);
        std::memcpy(text + 1, s, n);
    }
};

// Only positive answers of a send are errors: "not handled" and the run results are not.
int16_t senderror(int16_t r) {
    return r > 0 ? r : int16_t(0);
}

// The stamp check: the current window still shows the card it arrived at with stamp s, and its record
// is still in the table (a handler may have closed the window or its project).
bool stillhere(int32_t s) {
    WindRecord r{};
    return mainglobals.currwind.cardflip == s && getwind(mainglobals.currwind.window, &r) && r.cardflip == s;
}

// Sends a message to the current window's card (mode 0: nothing while messages are locked); the
// error, or -991 when the card is no longer the one stamped s.
int16_t sendchecked(const char* message, int32_t s, bool check = true) {
    const Message m(message);
    if (int16_t err = senderror(cardsend(m.text, 0, mainglobals.currwind.window))) return err;
    if (check && !stillhere(s)) return kErrMovedElsewhere;
    return 0;
}

void fetch(ProjectContext* project, int32_t id, Handle* out, const char* function) {
    checkerr(getvir(project, id, out), "mainRT", function, __LINE__);
}
void release(ProjectContext* project, int32_t id, const char* function) {
    checkerr(putvir(project, id), "mainRT", function, __LINE__);
}

Handle block(Handle object, size_t offset) {
    return validhandle(object) ? peekhandle(HandlePtr(object), offset) : nilhandle;
}

// The card-list entry of a card of the record's window: 0, or a resolving error.
int16_t cardentry(const WindRecord& w, int32_t card, CardListEntry* entry) {
    const int16_t err = getword(w.path, w.windata, card, entry);
    return err == 1 ? kErrNoSuchCard : err;
}

bool memoryshort(const CardListEntry& entry) {
    return nomemory(kMemoryFactor * entry.memsize) != 0;
}

void clearflagbit(const WindRecord& w) {
    if (!validhandle(w.windata)) return;
    const int32_t flags = peek32(HandlePtr(w.windata), offsetof(WindObject, flags));
    poke32(HandlePtr(w.windata), offsetof(WindObject, flags), flags & ~(int32_t(1) << kTransientFlagBit));
}

// Fetches the card (and, with newback, the background) of the entry into the record, and gives the
// background fields the card's texts and extras.
void fetchcard(WindRecord* w, int32_t card, const CardListEntry& entry, bool newback, const char* function) {
    w->cardnum = card;
    w->cardid = entry.cardrecord;
    w->carduser = entry.cardid;
    fetch(w->path, w->cardid, &w->cardata, function);
    w->cardspots = block(w->cardata, offsetof(CardObject, spots));
    if (newback) {
        w->backid = entry.backrecord;
        w->backuser = entry.backid;
        fetch(w->path, w->backid, &w->backdata, function);
        w->backspots = block(w->backdata, offsetof(BackObject, spots));
    }
    checkerr(putbacktext(w->backspots, block(w->cardata, offsetof(CardObject, backtexts))), "mainRT",
             function, __LINE__);
    Handle alt = block(w->cardata, offsetof(CardObject, altdata));
    checkerr(putbacktextextras(w->backspots, &alt), "mainRT", function, __LINE__);
    pokehandle(HandlePtr(w->cardata), offsetof(CardObject, altdata), alt);
}

// The platform window of a record, made by the style table from its window object (0 when none); the
// record takes the window's scroll bars.
WindowRef makewindow(WindRecord* w) {
    const WindRecord saved = mainglobals.currwind;
    mainglobals.currwind = *w;
    setprocid();
    const WindowRef made = mainglobals.currwind.window;
    w->horcontrol = mainglobals.currwind.horcontrol, w->vercontrol = mainglobals.currwind.vercontrol;
    mainglobals.currwind = saved;
    return made;
}

// Puts down the field open for editing with its messages; the error, or -991 when a handler moved.
int16_t putdownopenfield(int32_t s) {
    if (mainglobals.openfield < 0) return 0;
    if (int16_t err = fieldseam().putdownfield()) return err;
    return stillhere(s) ? int16_t(0) : kErrMovedElsewhere;
}

// Leaves the current card of the current window for another card of the same window (sameback: of
// the same background) or for another window: the closing messages.
int16_t leavecard(bool sameback, bool otherwindow, int32_t s) {
    if (int16_t err = putdownopenfield(s)) return err;
    if (mainglobals.lockmessages) return 0;
    if (int16_t err = sendchecked("closeCard", s)) return err;
    if (!sameback || otherwindow)
        if (int16_t err = sendchecked("closeBackground", s)) return err;
    if (otherwindow)
        if (int16_t err = sendchecked("closeWindow", s)) return err;
    return 0;
}

// Arrival at another card of the current window (the card already left): the records swapped, the
// new stamp, and "openBackground" (another background) and "openCard".
int16_t arrive(int32_t card, bool keeptool, const char* function) {
    WindRecord& c = mainglobals.currwind;
    CardListEntry entry{};
    if (int16_t err = cardentry(c, card, &entry)) return err;
    if (memoryshort(entry)) return kErrNoMemory;
    const int16_t editingback = c.theback;
    updateword(&c);
    const int32_t oldcard = c.cardid, oldback = c.backid;
    const bool sameback = entry.backrecord == oldback;
    fetchcard(&c, card, entry, !sameback, function);
    c.theback = 0;
    if (!keeptool) c.thetool = kBrowseTool;
    clearflagbit(c);
    c.cardflip = newflip();
    const int32_t s = c.cardflip;
    putwind(c.window, &c);
    if (sameback) {
        if (islocked(c.path)) clearvir(c.path);
        release(c.path, oldcard, function);
        checkerr(savevir(c.path, c.backid), "mainRT", function, __LINE__);
    } else {
        release(c.path, oldcard, function);
        release(c.path, oldback, function);
    }
    checkerr(flushstar(c.path), "mainRT", function, __LINE__);
    cleanvir(c.path);
    if (editingback) {
        const Message m("editBackgroundChange false");
        if (int16_t err = senderror(cardsend(m.text, kSendUnlocked, c.window))) return err;
        if (!stillhere(s)) return kErrMovedElsewhere;
    }
    if (mainglobals.lockmessages) return 0;
    if (!sameback)
        if (int16_t err = sendchecked("openBackground", s)) return err;
    return sendchecked("openCard", s);
}

// Fills a new record for window `windnum` of the project at `card` (records held). 0, a resolving
// error or 37 (nothing held then).
int16_t newrecord(ProjectContext* project, int32_t windnum, int32_t card, WindRecord* w,
                  const char* function) {
    *w = WindRecord{};
    w->path = project;
    fetch(project, headrecordid, &w->headata, function);
    fetch(project, windowsdirectoryid, &w->windlib, function);
    w->windnum = windnum;
    BookEntry book{};
    int16_t err = getbook(project, w->windlib, windnum, &book);
    if (err == 0) {
        w->windid = book.recordid;
        w->winduser = book.objectid;
        fetch(project, w->windid, &w->windata, function);
        CardListEntry entry{};
        err = cardentry(*w, card, &entry);
        if (err == 0 && memoryshort(entry)) err = kErrNoMemory;
        if (err == 0) {
            fetchcard(w, card, entry, true, function);
            return 0;
        }
        release(project, w->windid, function);
    } else if (err == 1) {
        err = kErrNoSuchWindow;
    }
    release(project, windowsdirectoryid, function);
    release(project, headrecordid, function);
    dumpfile(project);
    return err;
}

// Makes the platform window of a filled record, stamps it and appends it to the table as the current
// window; then the opening messages (with startUp while start-up messages are due).
int16_t newwindow(WindRecord* w, int16_t hidden, bool startup) {
    w->window = makewindow(w);
    if (!w->window) CHECKERR(kErrNoMemory, "mainRT");
    w->theback = 0;
    w->thetool = kBrowseTool;
    w->hilitecolor = 0;
    clearflagbit(*w);
    w->windflip = w->cardflip = newflip();
    const int32_t s = w->cardflip;
    mainglobals.currwind = *w;
    addwind(w);
    if (!hidden) ShowWindow(w->window);
    if (mainglobals.lockmessages) return 0;
    ProjectContext* project = w->path;
    if (startup && mainglobals.startupstate != 0) {
        if (mainglobals.sharedproject && mainglobals.startupstate != 2) {
            mainglobals.startupstate = 2;
            const Message m("shareInit");
            if (int16_t err = senderror(sharesend(m.text))) return err;
            if (!stillhere(s)) return kErrMovedElsewhere;
        }
        mainglobals.startupstate = 0;
        if (int16_t err = sendchecked("startUp", s)) return err;
    }
    if (totwind(project) == 1)
        if (int16_t err = sendchecked("openProject", s)) return err;
    if (int16_t err = sendchecked("openWindow", s)) return err;
    if (int16_t err = sendchecked("openBackground", s)) return err;
    return sendchecked("openCard", s);
}

// The card a resolved form names in a window showing `shown` (the current-object marker: that card).
int32_t targetcard(int32_t card, int32_t shown) {
    return card == currentmarker ? (shown > 0 ? shown : 1) : card;
}

void releasewindow(const WindRecord& w, const char* function) {
    release(w.path, w.cardid, function);
    release(w.path, w.backid, function);
    release(w.path, w.windid, function);
    release(w.path, windowsdirectoryid, function);
    release(w.path, headrecordid, function);
    checkerr(flushstar(w.path), "mainRT", function, __LINE__);
}

}  // namespace

std::string windowname(Handle windata) {
    const Handle name = block(windata, offsetof(WindObject, name));
    if (!validhandle(name)) return std::string();
    return std::string(reinterpret_cast<const char*>(HandlePtr(name)), size_t(GetHandleSize(name)));
}

QuitHook setquithook(QuitHook hook) {
    QuitHook old = gQuitHook;
    gQuitHook = hook;
    return old;
}

int16_t openwindow(CardForm* form, int16_t shared, int16_t hidden) {
    mainglobals.changestamp++;
    ProjectContext* project = nullptr;
    int32_t card = 0, windnum = 0;
    if (int16_t err = formtonums(form, &project, &card, &windnum, shared)) return err;
    WindRecord r{};
    if (haswind(project, windnum, &r)) {
        card = targetcard(card, r.cardnum);
        const int16_t editingback = mainglobals.currwind.theback;
        mainglobals.currwind = r;
        if (r.cardnum == card) {
            WindRecord& c = mainglobals.currwind;
            if (hidden)
                HideWindow(c.window);
            else
                ShowWindow(c.window);
            c.theback = 0;
            c.thetool = kBrowseTool;
            clearflagbit(c);
            putwind(c.window, &c);
            if (editingback) {
                const Message m("editBackgroundChange false");
                return senderror(cardsend(m.text, kSendUnlocked, c.window));
            }
            return 0;
        }
        CardListEntry entry{};
        if (int16_t err = cardentry(r, card, &entry)) return err;
        const int32_t here = r.cardflip;
        if (int16_t err = leavecard(entry.backrecord == r.backid, false, here)) return err;
        if (hidden)
            HideWindow(r.window);
        else
            ShowWindow(r.window);
        return arrive(card, false, "opensecond");
    }
    WindRecord w{};
    if (int16_t err = newrecord(project, windnum, targetcard(card, 1), &w, "opensecond")) return err;
    return newwindow(&w, hidden, true);
}

int16_t lowopen(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t shared) {
    CardForm form{};
    form.card.how = hownumber, form.card.value = 1;
    form.wind.how = hownumber, form.wind.value = 1;
    form.proj.how = vrefnum;
    form.proj.folder = dirid;
    form.proj.name = NewHandle(name[0]);
    if (!form.proj.name) return kErrNoMemory;
    std::memcpy(HandlePtr(form.proj.name), name + 1, name[0]);
    int16_t err = openwindow(&form, shared, 0);
    disposeform(&form);
    if (err == kErrMovedElsewhere && mainglobals.windcount > 0) err = 0;
    return err;
}

int16_t openpath(const char* path, int16_t shared) {
    const std::string p(path);
    const size_t slash = p.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? p : p.substr(slash + 1);
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    if (leaf.empty() || leaf.size() > 255 || FSFolderForPath(folder.c_str(), &vrefnum, &dirid) != 0)
        return kErrFileNotFound;
    Str255 name;
    name[0] = uint8_t(leaf.size());
    std::memcpy(name + 1, leaf.data(), leaf.size());
    return lowopen(name, vrefnum, dirid, shared);
}

int16_t openfile() {
    // No dialog can be answered without a screen: the choice is cancelled.
    if (fatalservices().dumpglobs) fatalservices().dumpglobs(1);
    if (gQuitHook) {
        gQuitHook();
        return 0;
    }
    myExitToShell(0);
}

int16_t gotowindow(CardForm* form) {
    mainglobals.changestamp++;
    if (mainglobals.windcount == 0 || !IsValidWindowRef(mainglobals.currwind.window))
        return openwindow(form, 0, 0);
    ProjectContext* project = nullptr;
    int32_t card = 0, windnum = 0;
    if (int16_t err = formtonums(form, &project, &card, &windnum, 0)) return err;
    WindRecord& c = mainglobals.currwind;
    const int32_t s = c.cardflip;
    if (project != c.path) {
        WindRecord other{};
        card = targetcard(card, haswind(project, windnum, &other) ? other.cardnum : 1);
        if (int16_t err = closefirst()) return err;
        return gotosecond(project, card, windnum);
    }
    WindRecord other{};
    const bool otherwindow = windnum != c.windnum;
    card =
        targetcard(card, otherwindow ? (haswind(project, windnum, &other) ? other.cardnum : 1) : c.cardnum);
    if (!otherwindow && card == c.cardnum) return gotosecond(project, card, windnum);
    bool sameback = false;
    if (!otherwindow) {
        CardListEntry entry{};
        if (int16_t err = cardentry(c, card, &entry)) return err;
        sameback = entry.backrecord == c.backid;
    }
    if (int16_t err = leavecard(sameback, otherwindow, s)) return err;
    return gotosecond(project, card, windnum);
}

int16_t gotosecond(ProjectContext* project, int32_t card, int32_t windnum) {
    WindRecord& c = mainglobals.currwind;
    const int16_t editingback = c.theback;
    if (project == c.path && windnum == c.windnum) {
        if (card != c.cardnum) return arrive(card, true, "gotosecond");
        c.theback = 0;
        c.thetool = kBrowseTool;
        clearflagbit(c);
        putwind(c.window, &c);
        if (editingback) {
            const Message m("editBackgroundChange false");
            return senderror(cardsend(m.text, kSendUnlocked, c.window));
        }
        return 0;
    }
    WindRecord open{};
    if (haswind(project, windnum, &open)) {
        // The target window is open elsewhere: the current one closes and the target takes over.
        dumpcurrent();
        if (!getwind(open.window, &mainglobals.currwind)) return kErrMovedElsewhere;
        return gotosecond(project, card, windnum);
    }
    if (project == c.path) {
        // Another window of the same project: the current window's slot shows the other window object.
        WindRecord w = c;
        BookEntry book{};
        const int16_t berr = getbook(project, w.windlib, windnum, &book);
        if (berr) return berr == 1 ? kErrNoSuchWindow : berr;
        Handle windata{};
        fetch(project, book.recordid, &windata, "gotosecond");
        WindRecord probe = w;
        probe.windata = windata;
        CardListEntry entry{};
        const int16_t err = cardentry(probe, card, &entry);
        release(project, book.recordid, "gotosecond");
        if (err) return err;
        if (memoryshort(entry)) return kErrNoMemory;
        updateword(&w);
        release(project, w.cardid, "gotosecond");
        release(project, w.backid, "gotosecond");
        release(project, w.windid, "gotosecond");
        checkerr(flushstar(project), "mainRT", "gotosecond", __LINE__);
        w.windnum = windnum;
        w.windid = book.recordid;
        w.winduser = book.objectid;
        fetch(project, w.windid, &w.windata, "gotosecond");
        fetchcard(&w, card, entry, true, "gotosecond");
        const WindowRef old = w.window;
        w.window = makewindow(&w);
        if (!w.window) CHECKERR(kErrNoMemory, "mainRT");
        putwindowref(old, w.window);
        HideWindow(old);
        DisposeWindow(old);
        ShowWindow(w.window);
        w.theback = 0;
        w.thetool = kBrowseTool;
        clearflagbit(w);
        w.windflip = w.cardflip = newflip();
        const int32_t s = w.cardflip;
        mainglobals.currwind = w;
        putwind(w.window, &w);
        if (mainglobals.lockmessages) return 0;
        if (int16_t err2 = sendchecked("openWindow", s)) return err2;
        if (int16_t err2 = sendchecked("openBackground", s)) return err2;
        return sendchecked("openCard", s);
    }
    // Another project whose window is not open: the current window (already left) gives way to it.
    WindRecord w{};
    if (int16_t err = newrecord(project, windnum, card, &w, "gotosecond")) return err;
    dumpcurrent();
    return newwindow(&w, 0, false);
}

int16_t closefirst() {
    const int32_t s = mainglobals.currwind.cardflip;
    if (int16_t err = putdownopenfield(s)) return err;
    if (!mainglobals.lockmessages) {
        if (int16_t err = sendchecked("closeCard", s)) return err;
        if (int16_t err = sendchecked("closeBackground", s)) return err;
        if (int16_t err = sendchecked("closeWindow", s)) return err;
        if (!mainglobals.windowrebuild && totwind(mainglobals.currwind.path) == 1)
            if (int16_t err = sendchecked("closeProject", s, false)) return err;
    }
    return 0;
}

void dumpcurrent() {
    WindRecord c = mainglobals.currwind;
    if (!validcontext(c.path)) return;
    updateword(&c);
    releasewindow(c, "dumpcurrent");
    if (IsValidWindowRef(c.window)) {
        HideWindow(c.window);
        dumpwind(c.window);
        dumpfile(c.path);
        if (!mainglobals.windowrebuild) DisposeWindow(c.window);
    } else {
        dumpwind(c.window);
    }
    // The closed window's record must not stay current: its records are released and its project may
    // be closed. The front remaining window (the last added) becomes current, or none.
    WindRecord front{};
    if (!windat(int16_t(mainglobals.windcount - 1), &front)) front = WindRecord{};
    mainglobals.currwind = front;
}

int16_t closewindow() {
    const bool last = mainglobals.windcount == 1 && !mainglobals.windowrebuild;
    if (last) {
        const Message m("quitTolvane");
        if (cardsend(m.text, 0, mainglobals.currwind.window) == kRunExitToTop) return 0;
    }
    if (int16_t err = closefirst()) return err;
    dumpcurrent();
    if (last) quitfile();
    return 0;
}

int16_t quitall() {
    while (mainglobals.windcount > 0) {
        WindRecord first{};
        windat(0, &first);
        mainglobals.currwind = first;
        if (mainglobals.windcount == 1) {
            const Message m("quitTolvane");
            if (cardsend(m.text, 0, first.window) == kRunExitToTop) return 0;
        }
        const int16_t err = closefirst();
        if (err && err != kErrMovedElsewhere) return err;
        WindRecord still{};
        if (getwind(first.window, &still)) {
            mainglobals.currwind = still;
            dumpcurrent();
        }
    }
    quitfile();
    return 0;
}

void quitfile() {
    if (gQuitHook) {
        gQuitHook();
        return;
    }
    if (fatalservices().dumpglobs) fatalservices().dumpglobs(0);
    myExitToShell(0);
}
