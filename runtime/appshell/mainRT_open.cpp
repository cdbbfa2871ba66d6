// Opening, going, closing and quitting (see mainRT_open.h).
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/appshellown.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/rendering/cardwindRT.h"

#include "runtime/appshell/mainRT_layout.h"
#include "runtime/rendering/pdfcacheRT.h"

#include "platform/cf/CFBundle.h"
#include "platform/cf/CFPreferences.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/DateText.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/effectRT.h"
#include "runtime/rendering/mainRT_clut.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_mouse.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/appshell/mainRT_save.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/commands/recentRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/cardresolveRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <climits>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>
#include <string>

namespace {

constexpr uint8_t kTransientFlagBit = 7;      // window object flag the drag-image builder sets while drawing
constexpr int32_t kMemoryFactor = 3;          // a card needs this many times its packed size free
constexpr uint8_t kKeepToBackgroundBit = 14;  // window object flag: keep within the background's size
constexpr int16_t kScrollingStyle = 1, kPaletteStyle = 6, kCustomPaletteStyle = 9;

// Items of message list 1000 and the trailer of a new script.
constexpr const char* kCloneOnLaunchKey = "CloneOnLaunch";
constexpr int32_t kColourReserve = 120000, kPlainReserve = 60000;  // bytes availmem keeps back
constexpr int16_t kProjectToOpenItem = 18;                         // list 1001: what the open dialog asks for
constexpr int16_t kUntitledItem = 4, kButtonScriptItem = 7, kMenuItemScriptItem = 8;
constexpr int16_t kButtonInsertion = 11, kMenuItemInsertion = 14;  // the insertion points of those texts
constexpr int16_t kScriptTailMark = 13;
constexpr int16_t kScriptWindowTop = 60, kScriptWindowLeft = 20, kScriptWindowBottom = 322,
                  kScriptWindowRight = 492;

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
    return mainglobals.appshell.currwind.cardflip == s && getwind(mainglobals.appshell.currwind.window, &r) &&
           r.cardflip == s;
}

// Sends a message to the current window's card (mode 0: nothing while messages are locked); the
// error, or -991 when the card is no longer the one stamped s.
int16_t sendchecked(const char* message, int32_t s, bool check = true) {
    const Message m(message);
    if (int16_t err = senderror(cardsend(m.text, 0, mainglobals.appshell.currwind.window))) return err;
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
    return nomemoryfor(int64_t(kMemoryFactor) * entry.memsize) != 0;
}

void clearflagbit(const WindRecord& w) {
    if (!validhandle(w.windata)) return;
    const int32_t flags = peek32(HandlePtr(w.windata), offsetof(WindObject, flags));
    poke32(HandlePtr(w.windata), offsetof(WindObject, flags), flags & ~(int32_t(1) << kTransientFlagBit));
}

// Fetches the card (and, with newback, the background) of the entry into the record, and gives the
// background fields the card's texts and extras.
// The object's colour table (by the id at the offset) as a new private copy in *clut, the old copy
// disposed.
void takeclut(ProjectContext* project, Handle object, size_t offset, Handle* clut) {
    if (validhandle(*clut)) DisposeHandle(*clut);
    *clut = nilhandle;
    if (!validhandle(object)) return;
    getclut(project, int16_t(peek32(HandlePtr(object), offset)), clut);
}

void fetchcard(WindRecord* w, int32_t card, const CardListEntry& entry, bool newback, const char* function) {
    // The renderings of the card left (and of its background, when that is left too) go.
    pdqdump(w->cardspots);
    if (newback) pdqdump(w->backspots);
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
    // With colour the record keeps private copies of the card's and the background's colour tables.
    if (mainglobals.rendering.hascolor) {
        takeclut(w->path, w->cardata, offsetof(CardObject, clutid), &w->cardclut);
        if (newback) takeclut(w->path, w->backdata, offsetof(BackObject, clutid), &w->backclut);
    }
    checkerr(putbacktext(w->backspots, block(w->cardata, offsetof(CardObject, backtexts))), "mainRT",
             function, __LINE__);
    Handle alt = block(w->cardata, offsetof(CardObject, altdata));
    checkerr(putbacktextextras(w->backspots, &alt), "mainRT", function, __LINE__);
    pokehandle(HandlePtr(w->cardata), offsetof(CardObject, altdata), alt);
    resetbgfields(w->backspots);
}

// Disposes the record's colour-table copies.
void dropcluts(WindRecord* w) {
    for (Handle* h : {&w->cardclut, &w->backclut}) {
        if (validhandle(*h)) DisposeHandle(*h);
        *h = nilhandle;
    }
}

// Shows the record's window, or hides it; a palette stays hidden while the program is in the background
// (it shows when the program comes to the front).
void setinvis(const WindRecord& w, bool hidden) {
    const int16_t style =
        validhandle(w.windata) ? peek16(HandlePtr(w.windata), offsetof(WindObject, style)) : 0;
    const bool palette = style == kPaletteStyle || style == kCustomPaletteStyle;
    if (hidden || (palette && mainglobals.appshell.inbackground))
        HideWindow(w.window);
    else
        ShowWindow(w.window);
}

// The platform window of a record, made by the style table from its window object (0 when none); the
// record takes the window's scroll bars.
WindowRef makewindow(WindRecord* w) {
    const WindRecord saved = mainglobals.appshell.currwind;
    mainglobals.appshell.currwind = *w;
    setprocid();
    const WindowRef made = mainglobals.appshell.currwind.window;
    w->horcontrol = mainglobals.appshell.currwind.horcontrol,
    w->vercontrol = mainglobals.appshell.currwind.vercontrol;
    mainglobals.appshell.currwind = saved;
    return made;
}

// Puts down the field open for editing with its messages; the error, or -991 when a handler moved.
int16_t putdownopenfield(int32_t s) {
    if (mainglobals.appshell.openfield < 0) return 0;
    if (int16_t err = fieldseam().putdownfield()) return err;
    return stillhere(s) ? int16_t(0) : kErrMovedElsewhere;
}

// Leaves the current card of the current window for another card of the same window (sameback: of
// the same background) or for another window: the closing messages.
int16_t leavecard(bool sameback, bool otherwindow, int32_t s) {
    mainglobals.hooks.loop.GetRidOfThatSheetNow(&mainglobals.appshell.currwind);
    if (int16_t err = putdownopenfield(s)) return err;
    if (int16_t err = putdownmodes()) return err;
    if (int16_t err = sendmous(atom_mouseleave)) return err;
    if (!stillhere(s)) return kErrMovedElsewhere;
    if (!mainglobals.interpreter.lockmessages) {
        if (int16_t err = sendchecked("closeCard", s)) return err;
        if (!sameback || otherwindow)
            if (int16_t err = sendchecked("closeBackground", s)) return err;
        if (otherwindow)
            if (int16_t err = sendchecked("closeWindow", s)) return err;
    }
    // The window's movies and the queued effects do not outlive the window that is left.
    if (otherwindow) {
        mediaseam().dumpmoovs(mainglobals.appshell.currwind.window, 0);
        cleareffect(1);
    }
    return 0;
}

// The user property of an object's list as a C text (empty when missing).
std::string propertytext(Handle owner, size_t listoffset, const char* name) {
    if (!validhandle(owner)) return std::string();
    const Handle list = peekhandle(HandlePtr(owner), listoffset);
    Str255 n;
    n[0] = uint8_t(std::strlen(name));
    std::memcpy(n + 1, name, n[0]);
    int16_t index = -1;
    if (!validhandle(list) || !findprop(list, &index, n)) return std::string();
    const Handle value =
        peekhandle(HandlePtr(list), size_t(index) * sizeof(UserPropEntry) + offsetof(UserPropEntry, value));
    if (!validhandle(value)) return std::string();
    return std::string(reinterpret_cast<const char*>(HandlePtr(value)), size_t(GetHandleSize(value)));
}

// On arrival at another background: the window's content grows to the "minimumSize" of the background
// (or else of the window object), within the offscreen buffer and the background, and shrinks to the
// background's size while the window is held to it. A changed rectangle is stored in the window
// object (its record marked changed) and given to the platform window.
void minimumsize(WindRecord* w, const char* function) {
    if (!validhandle(w->windata) || !validhandle(w->backdata)) return;
    uint8_t* obj = HandlePtr(w->windata);
    const size_t at = offsetof(WindObject, rect);
    Rect r{peek16(obj, at), peek16(obj, at + 2), peek16(obj, at + 4), peek16(obj, at + 6)};
    const Rect before = r;
    const int16_t style = peek16(obj, offsetof(WindObject, style));
    const int32_t flags = peek32(obj, offsetof(WindObject, flags));
    const uint8_t* back = HandlePtr(w->backdata);
    const int16_t scroll = style == kScrollingStyle ? mainglobals.appshell.scrollbarwidth : int16_t(0);
    const int32_t backwidth = peek16(back, offsetof(BackObject, width)) + scroll;
    const int32_t backheight = peek16(back, offsetof(BackObject, height)) + scroll;
    // Within the background's size and the offscreen buffer's.
    auto limit = [&](Rect* q) {
        const Rect& buffer = mainglobals.rendering.offscreen.gLimitBounds;
        int32_t width = q->right - q->left, height = q->bottom - q->top;
        if (buffer.right > buffer.left) width = std::min<int32_t>(width, buffer.right - buffer.left);
        if (buffer.bottom > buffer.top) height = std::min<int32_t>(height, buffer.bottom - buffer.top);
        if (backwidth > 0) width = std::min(width, backwidth);
        if (backheight > 0) height = std::min(height, backheight);
        q->right = int16_t(q->left + width);
        q->bottom = int16_t(q->top + height);
    };
    std::string text = propertytext(w->backdata, offsetof(BackObject, userprops), "minimumSize");
    if (text.size() <= 2) text = propertytext(w->windata, offsetof(WindObject, userprops), "minimumSize");
    Point least{};
    if (text.size() > 2 && textopoint(text.data(), &least) &&
        (r.right - r.left < least.h || r.bottom - r.top < least.v)) {
        r.right = int16_t(r.left + std::max<int32_t>(r.right - r.left, least.h));
        r.bottom = int16_t(r.top + std::max<int32_t>(r.bottom - r.top, least.v));
        limit(&r);
    }
    const bool held =
        !mainglobals.appshell.dontLimitWindows || (flags & (int32_t(1) << kKeepToBackgroundBit));
    if (held && (r.right - r.left > backwidth || r.bottom - r.top > backheight)) limit(&r);
    if (std::memcmp(&r, &before, sizeof r) == 0) return;
    obj = HandlePtr(w->windata);
    poke16(obj, at, r.top), poke16(obj, at + 2, r.left), poke16(obj, at + 4, r.bottom),
        poke16(obj, at + 6, r.right);
    checkerr(changevir(w->path, w->windid), "mainRT", function, __LINE__);
    if (IsValidWindowRef(w->window)) SetWindowBounds(w->window, &r);
}

// Arrival at another card of the current window (the card already left): the records swapped, the
// new stamp, and "openBackground" (another background) and "openCard".
// Widens `area` by the drawn extent of every spot of the list, or only of those that may look otherwise
// on another card: the fields (each card's own text) and the buttons whose hilite is each card's own.
void addextents(Handle list, Rect* area, bool all) {
    const int16_t n = spotcount(list);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!getspotat(list, i, &s)) break;
        if (!all && spotkind(&s) != spotfieldkind &&
            !(spotkind(&s) == spotbutton && spothasflag(&s, spotflagpercardhilite)))
            continue;
        Rect r;
        lowcalc(&s, &r);
        area->top = std::min(area->top, r.top), area->left = std::min(area->left, r.left);
        area->bottom = std::max(area->bottom, r.bottom), area->right = std::max(area->right, r.right);
    }
}

// A card's colour table id and palette mode, and the window's tool: what a change of card must keep for
// the rest of the window to look as it did.
std::array<int32_t, 3> leftcolours(const WindRecord& c) {
    const int32_t clut = GetHandleSize(c.cardata) >= Size(sizeof(CardObject))
                             ? peek32(HandlePtr(c.cardata), offsetof(CardObject, clutid))
                             : 0;
    return {clut, palettemode(c.cardata), c.thetool};
}

// What a change to another card of the same background draws differently from the card left, as a local
// rectangle in *area: the drawn extents of the spots of both cards and of the background's spots that
// may look otherwise on each card (addextents), and what of the window is still to be drawn. False when the
// whole window is to be drawn: the browse tool is not the tool (a tool's knobs), or the two cards' colours
// differ (another colour table or palette mode). `left` is the card left's colours and tool (leftcolours).
bool changedarea(const WindRecord& c, const Rect& before, const std::array<int32_t, 3>& left, Rect* area) {
    if (c.thetool != kToolBrowse || left != leftcolours(c)) return false;
    *area = before;
    addextents(c.cardspots, area, true);
    addextents(c.backspots, area, false);
    Rect due;
    if (GetWindowUpdateRect(c.window, &due)) {
        area->top = std::min(area->top, due.top), area->left = std::min(area->left, due.left);
        area->bottom = std::max(area->bottom, due.bottom), area->right = std::max(area->right, due.right);
    }
    if (duearea(c.window, &due)) {
        area->top = std::min(area->top, due.top), area->left = std::min(area->left, due.left);
        area->bottom = std::max(area->bottom, due.bottom), area->right = std::max(area->right, due.right);
    }
    if (area->bottom <= area->top || area->right <= area->left) *area = Rect{};
    return true;
}

int16_t arrive(int32_t card, bool keeptool, const char* function) {
    WindRecord& c = mainglobals.appshell.currwind;
    CardListEntry entry{};
    if (int16_t err = cardentry(c, card, &entry)) return err;
    if (memoryshort(entry)) return kErrNoMemory;
    const int16_t editingback = c.theback;
    putdowncardwerecs(&c, 1);    // the fields' typed text into the records that are left
    std::optional<bool> locked;  // whether the project can be written, as the card left was stored
    updateword(&c, &locked);
    const int32_t oldcard = c.cardid, oldback = c.backid;
    const bool sameback = entry.backrecord == oldback;
    // The card left: its spots' drawn extent and whether it had colour tables, for drawing only what the
    // change changes (changedarea).
    Rect before = kInvertedRect;
    addextents(c.cardspots, &before, true);
    const std::array<int32_t, 3> left = leftcolours(c);
    // A visual effect starts from the card left as the window shows it: what is due is drawn first.
    if (effectsqueued()) drawleftdue();
    fetchcard(&c, card, entry, !sameback, function);
    c.theback = 0;
    if (!keeptool) c.thetool = kToolBrowse;
    clearflagbit(c);
    c.cardflip = newflip();
    const int32_t s = c.cardflip;
    putwind(c.window, &c);
    buildpalette();
    if (!sameback) minimumsize(&c, function);
    resizespots(&c, kLayoutBoth, 0, 0);  // the card's spots follow the window's size
    Rect changed;
    const bool partial = sameback && changedarea(c, before, left, &changed);
    if (partial && toolbox().headless() && !effectsqueued()) {
        // No screen shows the window: what the change changes is left due, drawn by the window's next
        // draw, before the next command that may read or draw over the card (drawleftdue) or when its
        // pixels are read, so that an area the card's scripts change again at once is drawn once.
        leavedue(c.window, changed);
    } else {
        drawarrived(c, partial ? &changed : nullptr);
    }
    addrecent();
    if (sameback) {
        // What the arrival changed is given up too on a project that cannot be written.
        if (locked ? *locked : islocked(c.path)) clearvir(c.path);
        release(c.path, oldcard, function);
        checkerr(savevir(c.path, c.backid), "mainRT", function, __LINE__);
    } else {
        release(c.path, oldcard, function);
        release(c.path, oldback, function);
    }
    checkerr(flushstar(c.path), "mainRT", function, __LINE__);
    cleanvir(c.path);
    purgepictbuffer();
    if (editingback) {
        const Message m("editBackgroundChange false");
        if (int16_t err = senderror(cardsend(m.text, kSendUnlocked, c.window))) return err;
        if (!stillhere(s)) return kErrMovedElsewhere;
    }
    if (mainglobals.interpreter.lockmessages) return 0;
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
    w->thetool = kToolBrowse;
    w->hilitecolor = 0;
    clearflagbit(*w);
    w->windflip = w->cardflip = newflip();
    const int32_t s = w->cardflip;
    mainglobals.appshell.currwind = *w;
    addwind(w);
    if (!hidden) {
        // Shown: a palette comes back with the others when the program comes to the front again.
        setwindowlatentvis(w->window, 1);
        checkwindowalpha(w);
        setinvis(*w, false);
    }
    buildpalette();
    // A new window draws through its update event; only the effects a script queued are played now.
    if (!hidden && effectsqueued()) drawarrived(mainglobals.appshell.currwind);
    addrecent();
    // A dialog window takes the editing from the windows behind it: the painting, the text graphic and
    // the open field are put down (the field with its messages).
    int16_t result = 0;
    const int16_t style =
        validhandle(w->windata) ? peek16(HandlePtr(w->windata), offsetof(WindObject, style)) : 0;
    if (style == kStyleDialog || style == kStyleMovable) {
        result = putdownmodes();
        if (result == 0) result = putdownopenfield(s);
    }
    ProjectContext* project = w->path;
    // The native externals hear that the project's first window opened.
    if (totwind(project) == 1) {
        const auto& t = mainglobals.appshell.theevent;
        EventRecord e{uint16_t(t.what), uint32_t(t.message), t.when, t.where, uint16_t(t.modifiers)};
        if (int16_t taken = externalsseam().sendxrtnevent(w->window, kXWindowOpened, &e)) return taken;
        if (!stillhere(s)) return kErrMovedElsewhere;
    }
    if (mainglobals.interpreter.lockmessages) return result;
    if (startup && mainglobals.appshell.startupstate != 0) {
        if (mainglobals.recordstore.sharedproject && mainglobals.appshell.startupstate != 2) {
            mainglobals.appshell.startupstate = 2;
            const Message m("shareInit");
            if (int16_t err = senderror(sharesend(m.text))) return err;
            if (!stillhere(s)) return kErrMovedElsewhere;
        }
        mainglobals.appshell.startupstate = 0;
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

void drawarrived(const WindRecord& record, const Rect* changed) {
    if (effectsqueued()) {
        drawleftdue();  // the effect starts from what the window shows
        draweffect(1, nilhandle);
        changed = nullptr;
    }
    drawedit(&record, changed);
}

void checkname(StringPtr name) {
    if (name[0] == 0) GetIndString(name, kMessageList, kUntitledItem);
}

Handle newscript(int16_t kind) {
    Str255 text;
    text[0] = 0;
    int16_t insertion = 0;
    if (kind == kNewScriptButton) {
        GetIndString(text, kMessageList, kButtonScriptItem);
        insertion = kButtonInsertion;
    } else if (kind == kNewScriptMenuItem) {
        GetIndString(text, kMessageList, kMenuItemScriptItem);
        insertion = kMenuItemInsertion;
    }
    auto word = [](int16_t n) {
        const Handle s = mainglobals.recordstore.settings;
        int16_t w = 0;
        if (HandleIsLive(s) && GetHandleSize(s) >= Size(2 * n + 2)) std::memcpy(&w, HandlePtr(s) + 2 * n, 2);
        return w;
    };
    const ScriptTail tail{{kScriptTailMark, word(2), word(3), word(4), insertion, 0, 0, 0, kScriptWindowTop,
                           kScriptWindowLeft, kScriptWindowBottom, kScriptWindowRight}};
    Handle h = DebugNewHandle(text[0] + Size(sizeof tail));
    if (!validhandle(h)) return nilhandle;
    std::memcpy(HandlePtr(h), text + 1, text[0]);
    std::memcpy(HandlePtr(h) + text[0], &tail, sizeof tail);
    return h;
}

std::string windowname(Handle windata) {
    const Handle name = block(windata, offsetof(WindObject, name));
    if (!validhandle(name)) return std::string();
    return std::string(reinterpret_cast<const char*>(HandlePtr(name)), size_t(GetHandleSize(name)));
}

namespace {

// The window staying on its card, taken back to the browse tool: the background no longer edited (and
// "editBackgroundChange false" sent when it was), the flag bit cleared, the record put back, the card
// drawn when asked and the window noted as recent. 0, or the error of the handler.
int16_t browseagain(WindRecord& c, bool draw, int16_t editingback) {
    c.theback = 0;
    c.thetool = kToolBrowse;
    clearflagbit(c);
    putwind(c.window, &c);
    if (draw) drawarrived(c);
    addrecent();
    if (editingback) {
        const Message m("editBackgroundChange false");
        return senderror(cardsend(m.text, kSendUnlocked, c.window));
    }
    return 0;
}

}  // namespace

int16_t openwindow(CardForm* form, int16_t shared, int16_t hidden) {
    mainglobals.appshell.changestamp++;
    ProjectContext* project = nullptr;
    int32_t card = 0, windnum = 0;
    if (int16_t err = formtonums(form, &project, &card, &windnum, shared)) return err;
    WindRecord r{};
    if (haswind(project, windnum, &r)) {
        card = targetcard(card, r.cardnum);
        const int16_t editingback = mainglobals.appshell.currwind.theback;
        mainglobals.appshell.currwind = r;
        if (r.cardnum == card) {
            WindRecord& c = mainglobals.appshell.currwind;
            setinvis(c, hidden != 0);
            return browseagain(c, !hidden, editingback);
        }
        CardListEntry entry{};
        if (int16_t err = cardentry(r, card, &entry)) return err;
        const int32_t here = r.cardflip;
        cleartooltip();
        if (int16_t err = leavecard(entry.backrecord == r.backid, false, here)) return err;
        setinvis(r, hidden != 0);
        return arrive(card, false, "opensecond");
    }
    WindRecord w{};
    if (int16_t err = newrecord(project, windnum, targetcard(card, 1), &w, "opensecond")) return err;
    return newwindow(&w, hidden, true);
}

int16_t openfirstcard(Handle name, int16_t vrefnum, int32_t dirid, int16_t shared, int16_t hidden) {
    CardForm form{};
    form.card.how = hownumber, form.card.value = 1;
    form.wind.how = hownumber, form.wind.value = 1;
    form.proj.how = vrefnum;
    form.proj.folder = dirid;
    form.proj.name = name;
    const int16_t err = openwindow(&form, shared, hidden);
    disposeform(&form);
    return err;
}

int16_t lowopen(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t shared) {
    Handle h = NewHandle(name[0]);
    if (!h) return kErrNoMemory;
    std::memcpy(HandlePtr(h), name + 1, name[0]);
    int16_t err = openfirstcard(h, vrefnum, dirid, shared, 0);
    if (err == kErrMovedElsewhere && mainglobals.appshell.windcount > 0) err = 0;
    return err;
}

int16_t openpath(const char* path, int16_t shared) {
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name;
    if (!splitposixpath(path, &vrefnum, &dirid, name)) return kErrFileNotFound;
    return lowopen(name, vrefnum, dirid, shared);
}

int16_t openfile() {
    Str255 what;
    GetIndString(what, kFatalList, kProjectToOpenItem);
    const std::string prompt =
        "Where is " + std::string(reinterpret_cast<const char*>(what + 1), what[0]) + "?";
    std::string path;
    if (dialogseam().myNavGetProjectDialogReply(prompt, &path) != 0) {
        // A cancelled choice ends the program, the open files flushed and closed.
        if (fatalservices().dumpglobs) fatalservices().dumpglobs(1);
        if (quitcaught()) return kUserCanceled;
        myExitToShell(0);
    }
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name;
    if (!splitposixpath(path, &vrefnum, &dirid, name)) return kErrBadFileReference;
    return lowopen(name, vrefnum, dirid, 0);
}

namespace {

// Card 1 of window 1 of the file at the path as the shared project; -991 with a window open is done.
int16_t openshared(const std::string& path) {
    int16_t err = openpath(path.c_str(), 1);
    if (err == kErrMovedElsewhere && mainglobals.appshell.windcount > 0) err = 0;
    return err;
}

// The temporary copy of the bundle's project, fresh for this run: its path, or empty when the copy
// cannot be made.
std::string makeproxy(const std::string& project) {
    std::string copy;
    if (!proxypath(true, &copy)) return std::string();
    std::error_code ec;
    if (std::filesystem::exists(copy, ec) && !std::filesystem::remove(copy, ec)) return std::string();
    FSRef source{}, folder{}, made{};
    Boolean isfolder = false;
    const size_t slash = copy.rfind('/');
    const std::string leaf = copy.substr(slash + 1);
    Str255 name;
    name[0] = uint8_t(leaf.size());
    std::memcpy(name + 1, leaf.data(), leaf.size());
    if (FSPathMakeRef(project.c_str(), &source, &isfolder) != 0 ||
        FSPathMakeRef(copy.substr(0, slash).c_str(), &folder, &isfolder) != 0 ||
        FSCopyFile(&source, &folder, name, &made) != 0 || FSCopyFileMgrAttributes(&source, &made, 0) != 0)
        return std::string();
    return copy;
}

bool cloneonlaunch() {
    const CFInfoValue* v = CFBundleGetValueForInfoDictionaryKey(kCloneOnLaunchKey);
    return v && ((v->kind == CFInfoValue::kBoolean && v->boolean) ||
                 (v->kind == CFInfoValue::kString && v->text == "true"));
}

}  // namespace

void setuptran(int16_t withplace) {
    const WindRecord& c = mainglobals.appshell.currwind;
    if (!validcontext(c.path)) return;
    std::string path;
    if (FSRefMakePath(&c.path->fsref, &path) != 0 || path.empty()) return;
    // The alias is the file's whole path: the editor finds the project again from it alone.
    const std::string& alias = path;
    uint32_t now = 0;
    GetDateTime(&now);
    const int64_t values[] = {int64_t(now), withplace ? c.windnum : 0, withplace ? c.cardnum : 0};
    const char* keys[] = {"trantime", "tranwind", "trancard"};
    CFStringRef domain = CFStringCreateWithCString(nullptr, kEditorPrefsDomain, kCFStringEncodingUTF8);
    for (size_t i = 0; i < std::size(keys); i++) {
        CFStringRef key = CFStringCreateWithCString(nullptr, keys[i], kCFStringEncodingUTF8);
        CFNumberRef number = CFNumberCreate(nullptr, kCFNumberLongLongType, &values[i]);
        CFPreferencesSetAppValue(key, number, domain);
        CFRelease(number);
        CFRelease(key);
    }
    // The alias goes last: storing it writes the domain.
    CFStringRef key = CFStringCreateWithCString(nullptr, "tranfile", kCFStringEncodingUTF8);
    if (Handle h = DebugNewHandle(Size(alias.size()))) {
        std::memcpy(HandlePtr(h), alias.data(), alias.size());
        CFPreferencesSetAppHandleValue(key, h, domain);
        DebugDisposeHandle(h);
    } else {
        CFPreferencesAppSynchronize(domain);
    }
    CFRelease(key);
    CFRelease(domain);
}

int32_t availmem() {
    // The address space left under the process's limit (none set: more than a 32-bit count holds).
    int64_t free = INT32_MAX;
    rlimit lim{};
    if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        free = int64_t(lim.rlim_cur) - int64_t(pages) * sysconf(_SC_PAGESIZE);
    }
    free = std::min<int64_t>(free, INT32_MAX);
    return int32_t(free - (mainglobals.rendering.hascolor ? kColourReserve : kPlainReserve));
}

int16_t amialone() {
    const Handle s = mainglobals.recordstore.settings;
    if (!HandleIsLive(s) || GetHandleSize(s) < 2) return 0;
    int16_t word;
    std::memcpy(&word, HandlePtr(s), 2);
    return word;
}

void finderfile() {
    if (!amialone()) return;
    mainglobals.appshell.allowInterrupts = 0;
    mainglobals.appshell.editScripts = 0;
    const std::string bundle =
        mainglobals.appshell.mainbundle ? mainglobals.appshell.mainbundle : CFBundleGetBundlePath();
    const std::string resources = bundle + "/" + kBundleResources;
    const std::string project = resources + "/main.tv45";
    int16_t err = 1;
    if (cloneonlaunch()) {
        const std::string copy = makeproxy(project);
        if (!copy.empty()) err = openshared(copy);
    }
    if (err != 0) err = openshared(project);
    if (err > 0) startuperror(err);
}

// What the closing messages' handlers began again is ended before the arrival: the painting, the text
// graphic and a field opened again (with its messages; a field opened once more, or a go or an open on
// the way, stops the go).
int16_t endleftopen() {
    if (int16_t err = putdownmodes()) return err;
    if (mainglobals.appshell.openfield < 0) return 0;
    const int16_t stamp = mainglobals.appshell.changestamp;
    if (int16_t err = fieldseam().putdownfield()) return err;
    if (stamp != mainglobals.appshell.changestamp || mainglobals.appshell.openfield >= 0)
        return kErrMovedElsewhere;
    return 0;
}

int16_t gotowindow(CardForm* form) {
    mainglobals.appshell.changestamp++;
    if (mainglobals.appshell.windcount == 0 || !IsValidWindowRef(mainglobals.appshell.currwind.window))
        return openwindow(form, 0, 0);
    ProjectContext* project = nullptr;
    int32_t card = 0, windnum = 0;
    if (int16_t err = formtonums(form, &project, &card, &windnum, 0)) return err;
    WindRecord& c = mainglobals.appshell.currwind;
    const int32_t s = c.cardflip;
    cleartooltip();
    if (project != c.path) {
        WindRecord other{};
        card = targetcard(card, haswind(project, windnum, &other) ? other.cardnum : 1);
        if (int16_t err = closefirst()) return err;
        if (int16_t err = endleftopen()) return err;
        return gotosecond(project, card, windnum);
    }
    WindRecord other{};
    const bool otherwindow = windnum != c.windnum;
    card =
        targetcard(card, otherwindow ? (haswind(project, windnum, &other) ? other.cardnum : 1) : c.cardnum);
    if (!otherwindow && card == c.cardnum) {
        if (int16_t err = endleftopen()) return err;
        return gotosecond(project, card, windnum);
    }
    bool sameback = false;
    if (!otherwindow) {
        CardListEntry entry{};
        if (int16_t err = cardentry(c, card, &entry)) return err;
        sameback = entry.backrecord == c.backid;
    }
    if (int16_t err = leavecard(sameback, otherwindow, s)) return err;
    if (int16_t err = endleftopen()) return err;
    return gotosecond(project, card, windnum);
}

int16_t gotosecond(ProjectContext* project, int32_t card, int32_t windnum) {
    WindRecord& c = mainglobals.appshell.currwind;
    const int16_t editingback = c.theback;
    if (project == c.path && windnum == c.windnum) {
        if (card != c.cardnum) return arrive(card, true, "gotosecond");
        return browseagain(c, true, editingback);
    }
    WindRecord open{};
    if (haswind(project, windnum, &open)) {
        // The target window is open elsewhere: the current one closes and the target takes over.
        dumpcurrent();
        if (!getwind(open.window, &mainglobals.appshell.currwind)) return kErrMovedElsewhere;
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
        putdowncardwerecs(&w, 1);
        updateword(&w);
        release(project, w.cardid, "gotosecond");
        release(project, w.backid, "gotosecond");
        release(project, w.windid, "gotosecond");
        checkerr(flushstar(project), "mainRT", "gotosecond", __LINE__);
        cleanvir(project);
        purgepictbuffer();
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
        setinvis(w, false);
        w.theback = 0;
        w.thetool = kToolBrowse;
        clearflagbit(w);
        w.windflip = w.cardflip = newflip();
        const int32_t s = w.cardflip;
        mainglobals.appshell.currwind = w;
        putwind(w.window, &w);
        addrecent();
        if (mainglobals.interpreter.lockmessages) return 0;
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
    const int32_t s = mainglobals.appshell.currwind.cardflip;
    mainglobals.hooks.loop.GetRidOfThatSheetNow(&mainglobals.appshell.currwind);
    if (int16_t err = putdownopenfield(s)) return err;
    if (int16_t err = putdownmodes()) return err;
    // What a handler of those messages opened again is ended without messages.
    {
        uint8_t& locked = mainglobals.interpreter.lockmessages;
        const uint8_t saved = locked;
        locked = 1;
        if (mainglobals.appshell.openfield >= 0) fieldseam().putdownfield();
        const int16_t err = putdownmodes();
        locked = saved;
        if (err) return err;
        if (mainglobals.appshell.openfield >= 0) dumpfield();
    }
    if (int16_t err = sendmous(atom_mouseleave)) return err;
    if (!stillhere(s)) return kErrMovedElsewhere;
    const bool lastofproject =
        !mainglobals.recordstore.windowrebuild && totwind(mainglobals.appshell.currwind.path) == 1;
    if (!mainglobals.interpreter.lockmessages) {
        if (int16_t err = sendchecked("closeCard", s)) return err;
        if (int16_t err = sendchecked("closeBackground", s)) return err;
        if (int16_t err = sendchecked("closeWindow", s)) return err;
        if (lastofproject)
            if (int16_t err = sendchecked("closeProject", s, false)) return err;
    }
    // The native externals hear that the project's last window closes.
    if (lastofproject) {
        const auto& t = mainglobals.appshell.theevent;
        EventRecord e{uint16_t(t.what), uint32_t(t.message), t.when, t.where, uint16_t(t.modifiers)};
        if (int16_t taken =
                externalsseam().sendxrtnevent(mainglobals.appshell.currwind.window, kXWindowClosing, &e))
            return taken;
        if (!stillhere(s)) return kErrMovedElsewhere;
    }
    return 0;
}

void dumpcurrent() {
    WindRecord c = mainglobals.appshell.currwind;
    if (!validcontext(c.path)) return;
    putdowncardwerecs(&c, 1);
    updateword(&c);
    releasewindow(c, "dumpcurrent");
    dropcluts(&c);
    if (IsValidWindowRef(c.window)) {
        HideWindow(c.window);
        dumpwind(c.window);
        // A window being rebuilt keeps its project open, with what it holds in memory, for the new one.
        if (!mainglobals.recordstore.windowrebuild) dumpfile(c.path);
        if (!mainglobals.recordstore.windowrebuild) {
            cleanhiers();
            purgepictbuffer();
            DisposeWindow(c.window);
        }
    } else {
        dumpwind(c.window);
    }
    // The closed window's record must not stay current: its records are released and its project may
    // be closed. The front remaining window (the last added) becomes current, or none.
    WindRecord front{};
    if (!windat(int16_t(mainglobals.appshell.windcount - 1), &front)) front = WindRecord{};
    mainglobals.appshell.currwind = front;
}

int16_t closewindow() {
    const bool last = mainglobals.appshell.windcount == 1 && !mainglobals.recordstore.windowrebuild;
    if (last) {
        const Message m("quitTolvane");
        if (cardsend(m.text, 0, mainglobals.appshell.currwind.window) == kRunExitToTop) return 0;
    }
    if (int16_t err = closefirst()) return err;
    if (last) {
        const auto& t = mainglobals.appshell.theevent;
        EventRecord e{uint16_t(t.what), uint32_t(t.message), t.when, t.where, uint16_t(t.modifiers)};
        externalsseam().sendxrtnevent(0, kXQuitting, &e);  // the program quits with this window
    }
    if (last && mainglobals.appshell.fromeditor && !amialone()) setuptran(0);
    dumpcurrent();
    if (last && !mainglobals.appshell.holdquit) quitfile();
    return 0;
}

int16_t quitall() {
    return shutdown(1);
}

int16_t comquit(HierSlot*, Atom*, const uint8_t*, Handle) {
    return quitall();
}

int16_t shutdown(int16_t withplace) {
    if (mainglobals.appshell.fromeditor && !amialone()) setuptran(withplace);
    while (mainglobals.appshell.windcount > 0) {
        WindRecord first{};
        windat(0, &first);
        mainglobals.appshell.currwind = first;
        if (mainglobals.appshell.windcount == 1) {
            const Message m("quitTolvane");
            if (cardsend(m.text, 0, first.window) == kRunExitToTop) return 0;
        }
        const int16_t err = closefirst();
        if (err && err != kErrMovedElsewhere) return err;
        WindRecord still{};
        if (getwind(first.window, &still)) {
            mainglobals.appshell.currwind = still;
            dumpcurrent();
        }
    }
    quitfile();
    return 0;
}

namespace {

// The kept window (by its windflip stamp) current again when it is still open, else the front one.
void currentagain(int32_t kept) {
    WindRecord back{};
    if (kept && getflip(kept, &back)) {
        mainglobals.appshell.currwind = back;
        return;
    }
    if (!windat(int16_t(mainglobals.appshell.windcount - 1), &back)) back = WindRecord{};
    mainglobals.appshell.currwind = back;
}

// Writes the current window's record back into the table before another window becomes current.
void keepcurrent() {
    const WindRecord& c = mainglobals.appshell.currwind;
    if (c.window) putwind(c.window, &c);
}

}  // namespace

int16_t closewindowof(WindowRef window) {
    WindRecord target{};
    if (!getwind(window, &target)) return 0;
    keepcurrent();
    const int32_t kept = mainglobals.appshell.currwind.windflip;
    mainglobals.appshell.currwind = target;
    int16_t err = closewindow();
    if (err == kErrMovedElsewhere) err = 0;
    currentagain(kept == target.windflip ? 0 : kept);
    return err;
}

namespace {

// The card the window shows, as a form parsed from its long name: 0, or a parsing error.
int16_t cardformof(const WindRecord& record, CardForm* form) {
    ObjectDescriptor d{};
    d.kind = kObjectCard;
    d.wind = record;
    Handle text = DebugNewHandle(0);
    if (!validhandle(text)) return kErrNoMemory;
    int16_t err = buildcardname(&d, atom_long, text);
    if (!err) err = parseform(nullptr, nilhandle, text, form);
    DebugDisposeHandle(text);
    return err;
}

}  // namespace

int16_t rebuildwindow(WindowRef window, bool restyled) {
    WindRecord old{};
    if (!window || !IsValidWindowRef(window) || !getwind(window, &old)) return 0;
    MainGlobals& g = mainglobals;
    keepcurrent();
    const WindRecord kept = g.appshell.currwind;
    // The window directly in front of the old one (none: it is the front window).
    const std::vector<WindowRef> order = WindowsFrontToBack();
    const auto at = std::find(order.begin(), order.end(), window);
    appshellown().rebuildbehind = at != order.end() && at != order.begin() ? *(at - 1) : WindowRef(0);
    const int16_t lock = g.interpreter.lockmessages;
    g.interpreter.lockmessages = 1;
    GrafPtr saved = 0;
    GetPort(&saved);
    const GrafPtr oldport = GetWindowPort(window);
    if (saved != oldport) SetPort(oldport);
    g.appshell.currwind = old;
    CardForm form{};
    int16_t err = cardformof(old, &form);
    if (!err) {
        g.recordstore.windowrebuild = 1;
        const bool shown = IsWindowShown(window);
        HideWindow(window);
        err = closewindow();
        if (!err) err = openwindow(&form, 0, shown ? 0 : 1);
        if (err == kErrMovedElsewhere) err = 0;
        WindRecord& now = g.appshell.currwind;
        if (now.window && now.window != window) {
            now.thetool = old.thetool;
            now.windflip = old.windflip;
            now.cardflip = old.cardflip;
            if (restyled) {
                Rect content;
                windtorect(now.window, &content);
                setwindrect(now.windata, &content);
            }
            putwind(now.window, &now);
        }
        // The old window goes only now that the new one stands in its place.
        if (IsValidWindowRef(window)) {
            SetPort(oldport);
            const Rect none{};
            ClipRect(&none);
            if (!restyled) HidePen();
            DisposeWindow(window);
        }
        g.recordstore.windowrebuild = 0;
    }
    disposeform(&form);
    appshellown().rebuildbehind = 0;
    orderwindows();
    // The new window's frame at once, its scroll bars ranged over its card.
    if (g.appshell.currwind.window && g.appshell.currwind.window != window)
        drawframe(g.appshell.currwind.window);
    WindRecord still{};
    if (kept.window != window && kept.window && getwind(kept.window, &still)) g.appshell.currwind = kept;
    SetPort(saved && saved != oldport ? saved : windowport());
    g.interpreter.lockmessages = lock;
    return err;
}

int16_t closeprojectwindows(ProjectContext* project) {
    keepcurrent();
    const int32_t kept = mainglobals.appshell.currwind.windflip;
    int16_t err = 0;
    for (int16_t i = int16_t(mainglobals.appshell.windcount - 1); i >= 0 && !err; i--) {
        WindRecord w{};
        if (!windat(i, &w) || w.path != project) continue;
        mainglobals.appshell.currwind = w;
        err = closewindow();
        if (err == kErrMovedElsewhere) {
            err = 0;
            break;
        }
    }
    currentagain(kept);
    return err;
}

void quitfile() {
    if (quitcaught()) return;
    if (fatalservices().dumpglobs) fatalservices().dumpglobs(0);
    myExitToShell(0);
}
