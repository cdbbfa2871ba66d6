// The object and card clipboards and the copy, cut, paste, undo and redo commands (see clipRT.h).
#include "runtime/commands/clipRT.h"
#include "runtime/commands/commandsown.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/commands/clearRT.h"
#include "runtime/commands/goRT.h"
#include "runtime/commands/newRT.h"
#include "runtime/commands/spotlistRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowCommandSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kModule = "copyRT";
// The room a paste asks for beyond the clipboard's own size, and a card paste beyond twice the card's.
constexpr int32_t kPasteSlack = 40000, kCardPasteSlack = 60000;
// The records a card paste may add to the store, counted for the room it needs on the volume.
constexpr int32_t kCardPasteRecords = 20;
// Copy and cut ask for this many times the size of the selected spots.
constexpr int32_t kCopyFactor = 4;
// The native-external events of the bare edit commands and of a change of a window's spots.
constexpr int16_t kEventCut = 2018, kEventCopy = 2019, kEventPaste = 2020, kEventUndo = 2021,
                  kEventRedo = 2023, kEventSpotsChanged = 2034;
// The plain-text flavour a value is copied as unless the command names another.
constexpr OSType kFlavourText = 0x54455854;  // 'TEXT'
// The colour table cleanclut makes: seed, flags, size, then 256 entries of value, red, green, blue.
constexpr Size kClutBytes = 2064;
constexpr int32_t kClutEntries = 256;
constexpr size_t kClutSeed = 0, kClutFlags = 4, kClutSize = 6, kClutFirst = 8, kClutEntry = 8;
// The palette mode word of a card's or background's fixed part.
constexpr size_t kPaletteModeAt = offsetof(CardObject, reserved14);

// The card clipboard in memory: a header naming its two sizes, then the card's packed record and the
// background's. The header is checked against the block before a paste unpacks anything.
constexpr uint32_t kCardClipMagic = 0x54564343;  // 'TVCC'
struct CardClipHeader {
    uint32_t magic;
    int32_t cardsize;
    int32_t backsize;
};
constexpr Size kCardClipHeader = Size(sizeof(CardClipHeader));

bool chosen(Handle list, int32_t i, int16_t mode) {
    if (mode == kSpotsAll) return true;
    const bool sel = peek16(spotlist::at(list, i), spotselectoff) != 0;
    return mode == kSpotsSelected ? sel : !sel;
}

void beep() {
    messageboxseam().TVBeep(1);
}

// Offers a bare edit command to the native externals: true when one took it. The native externals,
// built later with their calls and events, will take these offers; until then none is loaded and none
// is taken.
bool external(int16_t) {
    return false;
}

// Asks the bitmap being painted to do the operation: true when it took it.
bool paintop(int16_t op) {
    return fieldseam().paintedit(op) != 0;
}

// Asks the text being edited to do the operation: true when a text target took it.
bool textop(int16_t op, int16_t styled = 1) {
    return fieldseam().textedit(op, styled) != 0;
}

Handle& objectclip() {
    Handle& h = mainglobals.commands.objectclip;
    if (!validhandle(h)) h = DebugNewHandle(0);
    return h;
}

void redraw(const WindRecord* w) {
    if (w->window) drawseam().drawedit(w, nullptr);
}

void deselect(Handle list) {
    if (list) drawseam().hilitespot(list, 1, 0);
    for (int32_t i = 0; i < spotlist::count(list); i++) poke16(spotlist::at(list, i), spotselectoff, 0);
}

// Empties the object clipboard and its colour table, and the card clipboard: what copy and cut do first.
void emptyclipboards() {
    killall();
}

// The selected spots of the window's lists onto the object clipboard after the put-down step: 0 with
// *go false when the step gave up, 37 when memory is short.
int16_t appendselected(WindRecord* w, bool* go) {
    *go = false;
    const int16_t err = putdownstuff();
    if (err == kErrMovedElsewhere) return 0;
    if (err) return err;
    const int64_t need =
        int64_t(kCopyFactor) * (int64_t(sizespot(w->backspots, 1)) + int64_t(sizespot(w->cardspots, 1)));
    if (nomemoryfor(need)) return kErrNoMemory;
    *go = true;
    Handle clip = objectclip();
    copyspots(w->backspots, clip, kSpotsSelected);
    if (w->theback == 0) copyspots(w->cardspots, clip, kSpotsSelected);
    return 0;
}

// The colour table of the copied spots goes with them onto the clipboard: the card's, or the
// background's when the card's palette mode is the greater (the 16-bit word after the card's rectangle).
void copyclut(const WindRecord* w) {
    if (!mainglobals.rendering.hascolor) return;
    const auto mode = [](Handle record) {
        return validhandle(record) && GetHandleSize(record) >= Size(kPaletteModeAt + 2)
                   ? peek16(HandlePtr(record), kPaletteModeAt)
                   : int16_t(0);
    };
    const Handle from = mode(w->cardata) > mode(w->backdata) ? w->backclut : w->cardclut;
    if (!validhandle(from) || GetHandleSize(from) < kCTabHeader) return;
    Handle& clut = mainglobals.commands.clipclut;
    if (!validhandle(clut)) clut = DebugNewHandle(0);
    if (!validhandle(clut) || DebugSetHandleSize(clut, kClutBytes) != noErr) return;
    std::memset(HandlePtr(clut), 0, size_t(kClutBytes));
    std::memcpy(HandlePtr(clut), HandlePtr(from), size_t(std::min(GetHandleSize(from), kClutBytes)));
}

void spotschanged(const WindRecord* w) {
    if (w->path == mainglobals.appshell.currwind.path) external(kEventSpotsChanged);
}

}  // namespace

int16_t copyspots(Handle source, Handle dest, int16_t mode) {
    if (!validhandle(source) || !validhandle(dest)) return 0;
    if (nomemory(sizespot(source, mode))) return kErrNoMemory;
    for (int32_t i = 0; i < spotlist::count(source); i++) {
        if (!chosen(source, i, mode)) continue;
        if (int16_t err = clonespot(source, i, dest)) return err;
    }
    return 0;
}

int16_t putdownstuff() {
    if (int16_t err = fieldseam().putdownbmap()) return err;
    fieldseam().putdowngraph();
    const int16_t stamp = mainglobals.appshell.changestamp;
    if (mainglobals.appshell.openfield >= 0 && mainglobals.seams.field) {
        if (int16_t err = mainglobals.seams.field->putdownfield()) return err;
    }
    if (stamp != mainglobals.appshell.changestamp || mainglobals.appshell.openfield >= 0)
        return kErrMovedElsewhere;
    return 0;
}

int16_t objectcopy(WindRecord* window, bool* done) {
    *done = false;
    bool go = false;
    if (int16_t err = appendselected(window, &go)) return err;
    if (!go || spotlist::count(objectclip()) == 0) return 0;
    *done = true;
    redraw(window);
    copyclut(window);
    clipboardseam().writedesk(window);
    return 0;
}

int16_t objectcut(WindRecord* window, bool* done) {
    *done = false;
    mainglobals.appshell.changestamp++;
    bool go = false;
    if (int16_t err = appendselected(window, &go)) return err;
    if (!go || spotlist::count(objectclip()) == 0) return 0;
    *done = true;
    WindRecord& w = *window;
    if (int16_t err = deleteselected(&w)) return err == kErrMovedElsewhere ? int16_t(0) : err;
    redraw(&w);
    checkerr(changevir(w.path, w.cardid), kModule, "objectcut", __LINE__);
    checkerr(changevir(w.path, w.backid), kModule, "objectcut", __LINE__);
    // Only spots that were cut go to the system clipboard: a delete handler that moved elsewhere kept
    // them, and the clipboard as it was.
    copyclut(&w);
    clipboardseam().writedesk(&w);
    spotschanged(&w);
    return 0;
}

int16_t objectpaste(bool* done) {
    *done = false;
    // A clipboard another program changed is read back first (a picture becomes graphic spots): by
    // checkscrap, and when that leaves the object clipboard empty, by reading the system clipboard
    // here, so that a picture another program copied pastes as spots wherever checkscrap stays idle.
    ClipboardSeam& system = clipboardseam();
    system.clipobjectcount();
    if (spotlist::count(objectclip()) == 0 && system.scrapreference() != mainglobals.appshell.scrapref) {
        system.readesk();
        mainglobals.appshell.scrapref = system.scrapreference();
    }
    Handle clip = objectclip();
    const int32_t count = spotlist::count(clip);
    WindRecord& w = mainglobals.appshell.currwind;
    if (count == 0 || !w.path) return 0;
    *done = true;
    if (nomemoryfor(int64_t(sizespot(clip, kSpotsAll)) + kPasteSlack)) return kErrNoMemory;
    Handle target = w.theback ? w.backspots : w.cardspots;
    const int32_t owner = w.theback ? w.backid : w.cardid;
    if (!validhandle(target)) return kErrBadContext;
    deselect(w.backspots);
    deselect(w.cardspots);
    if (int16_t err = copyspots(clip, target, kSpotsAll)) return err;
    const int32_t first = spotlist::count(target) - count;
    // Spots that would land outside the window's content are moved, all by one offset, to its centre.
    Rect inside{0, 0, 0, 0};
    if (w.window && mainglobals.seams.window) mainglobals.seams.window->getinterior(w.window, &inside);
    Rect u{32767, 32767, -32768, -32768};
    for (int32_t i = 0; i < count; i++) {
        const uint8_t* s = spotlist::at(clip, i);
        u.top = std::min(u.top, peek16(s, spotboundsoff));
        u.left = std::min(u.left, peek16(s, spotboundsoff + 2));
        u.bottom = std::max(u.bottom, peek16(s, spotboundsoff + 4));
        u.right = std::max(u.right, peek16(s, spotboundsoff + 6));
    }
    const bool meets = inside.bottom > inside.top && inside.right > inside.left && u.top < inside.bottom &&
                       u.bottom > inside.top && u.left < inside.right && u.right > inside.left;
    if (!meets && inside.bottom > inside.top && mainglobals.seams.draw) {
        const int16_t dh = int16_t((inside.left + inside.right) / 2 - (u.left + u.right) / 2);
        const int16_t dv = int16_t((inside.top + inside.bottom) / 2 - (u.top + u.bottom) / 2);
        for (int32_t i = first; i < spotlist::count(target); i++) {
            const uint8_t* s = spotlist::at(target, i);
            Rect r{int16_t(peek16(s, spotboundsoff) + dv), int16_t(peek16(s, spotboundsoff + 2) + dh),
                   int16_t(peek16(s, spotboundsoff + 4) + dv), int16_t(peek16(s, spotboundsoff + 6) + dh)};
            mainglobals.seams.draw->mapspot(target, int16_t(i), &r, 0);
        }
    }
    // Each pasted spot takes one more than the highest id of the list: it is in the list already, so
    // its own id is always taken.
    for (int32_t i = first; i < spotlist::count(target); i++) {
        const int32_t id = uniqueid(target, peek32(spotlist::at(target, i), spotidoff));
        poke32(spotlist::at(target, i), spotidoff, id);
    }
    // Pasted bitmaps take the colours they had through the clipboard's colour table.
    const Handle clut = mainglobals.commands.clipclut;
    if (mainglobals.rendering.hascolor && validhandle(clut) && GetHandleSize(clut) > 0)
        drawseam().remapcolors(target, int16_t(first), int16_t(spotlist::count(target)), clut,
                               w.theback ? w.backclut : w.cardclut);
    redraw(&w);
    checkerr(changevir(w.path, owner), kModule, "objectpaste", __LINE__);
    external(kEventSpotsChanged);
    return 0;
}

void cleanclut(Handle clut, int32_t seed) {
    if (!validhandle(clut)) return;
    if (DebugSetHandleSize(clut, kClutBytes) != noErr) return;
    uint8_t* c = HandlePtr(clut);
    poke32(c, kClutSeed, seed);
    poke16(c, kClutFlags, int16_t(uint16_t(peek16(c, kClutFlags)) & 0x7FFF));
    poke16(c, kClutSize, int16_t(kClutEntries - 1));
    for (int32_t i = 0; i < kClutEntries; i++) poke16(c, kClutFirst + size_t(i) * kClutEntry, int16_t(i));
    for (size_t k = 1; k <= 3; k++) {
        poke16(c, kClutFirst + k * 2, int16_t(-1));
        poke16(c, kClutFirst + size_t(kClutEntries - 1) * kClutEntry + k * 2, 0);
    }
}

// ---- the card clipboard ----

namespace {

// The clipboard card's packed records, after the header has been checked against the block: false
// when the block is missing or its sizes do not add up.
bool cardclipparts(int32_t* cardsize, int32_t* backsize) {
    const Handle h = commandsown().cardclip;
    if (!commandsown().hascard || !validhandle(h) || GetHandleSize(h) < kCardClipHeader) return false;
    CardClipHeader head{};
    std::memcpy(&head, HandlePtr(h), sizeof head);
    if (head.magic != kCardClipMagic || head.cardsize <= 0 || head.backsize <= 0) return false;
    if (int64_t(kCardClipHeader) + head.cardsize + head.backsize != int64_t(GetHandleSize(h))) return false;
    *cardsize = head.cardsize;
    *backsize = head.backsize;
    return true;
}

// A new handle holding `size` bytes of the card clipboard from `at`, unpacked into its object.
Handle unpackpart(Size at, int32_t size) {
    Handle h = DebugNewHandle(size);
    if (!validhandle(h)) return nilhandle;
    std::memcpy(HandlePtr(h), HandlePtr(commandsown().cardclip) + at, size_t(size));
    if (unpack(h) != 0) {
        DebugDisposeHandle(h);
        return nilhandle;
    }
    return h;
}

// Whether the window's card list still has a card of the background record.
bool windowhasback(ProjectContext* project, Handle windrecord, int32_t backrecord) {
    CardCursor cursor{project, windrecord};
    const int32_t n = windcardcount(windrecord);
    bool found = false;
    for (int32_t k = 1; k <= n && !found; k++) {
        CardListEntry e{};
        if (cursorword(&cursor, k, &e) != 0) break;
        found = e.backrecord == backrecord;
    }
    closecursor(&cursor);
    return found;
}

bool sameproject(ProjectContext* project) {
    Handle now = DebugNewHandle(0);
    const Handle then = commandsown().cardproj;
    bool same = false;
    if (validhandle(now) && validhandle(then) && buildfilename(project, atom_long, now) == 0)
        same = GetHandleSize(now) == GetHandleSize(then) &&
               std::memcmp(HandlePtr(now), HandlePtr(then), size_t(GetHandleSize(now))) == 0;
    if (validhandle(now)) DebugDisposeHandle(now);
    return same;
}

}  // namespace

int16_t cardcopy(WindRecord* window) {
    WindRecord& w = *window;
    if (!w.path || !validhandle(w.cardata) || !validhandle(w.backdata)) return kErrBadContext;
    putdownstuff();
    const WindRecord& now = mainglobals.appshell.currwind;
    if (w.window == now.window && w.cardid == now.cardid) {
        // The current card's fields hold typed text the records do not have yet: the card's save puts
        // it into its spots and its card-list entry before the records are written (a project that
        // cannot be written keeps its changes in memory, and the copy is made from them all the same).
        windowcommandseam().save(savecard);
        w.cardata = now.cardata;
        w.backdata = now.backdata;
    }
    checkerr(savevir(w.path, w.cardid), kModule, "cardcopy", __LINE__);
    checkerr(savevir(w.path, w.backid), kModule, "cardcopy", __LINE__);
    checkerr(savevir(w.path, w.windid), kModule, "cardcopy", __LINE__);
    const int32_t size = getsize(w.cardata) + getsize(w.backdata);
    Handle card = DebugNewHandle(0), back = DebugNewHandle(0);
    if (!validhandle(card) || !validhandle(back)) checkerr(memFullErr, kModule, "cardcopy", __LINE__);
    checkerr(fast(w.cardata, card), kModule, "cardcopy", __LINE__);
    checkerr(fast(w.backdata, back), kModule, "cardcopy", __LINE__);
    const CardClipHeader head{kCardClipMagic, int32_t(GetHandleSize(card)), int32_t(GetHandleSize(back))};
    CommandsOwn& c = commandsown();
    Handle& clip = c.cardclip;
    if (!validhandle(clip)) clip = DebugNewHandle(0);
    if (!validhandle(clip) || DebugSetHandleSize(clip, 0) != noErr ||
        DebugPtrAndHand(&head, clip, kCardClipHeader) != noErr ||
        DebugPtrAndHand(HandlePtr(card), clip, GetHandleSize(card)) != noErr ||
        DebugPtrAndHand(HandlePtr(back), clip, GetHandleSize(back)) != noErr) {
        DebugDisposeHandle(card);
        DebugDisposeHandle(back);
        return kErrNoMemory;
    }
    DebugDisposeHandle(card);
    DebugDisposeHandle(back);
    commandsown().hascard = 1;
    c.cardwin = w.windid;
    c.cardback = w.backid;
    c.cardsave = w.backuser;
    c.carduser = w.carduser;
    c.winduser = w.winduser;
    c.cardtotal = size;
    if (!validhandle(c.cardproj)) c.cardproj = DebugNewHandle(0);
    if (validhandle(c.cardproj)) {
        DebugSetHandleSize(c.cardproj, 0);
        buildfilename(w.path, atom_long, c.cardproj);
    }
    CardListEntry e{};
    CardCursor cursor{w.path, w.windata};
    if (cursorword(&cursor, w.cardnum, &e) == 0) c.cardword = e;
    closecursor(&cursor);
    return 0;
}

int16_t cardpaste() {
    WindRecord& w = mainglobals.appshell.currwind;
    int32_t cardsize = 0, backsize = 0;
    if (!commandsown().hascard || !w.path || islocked(w.path)) return 0;
    // A clipboard whose sizes do not match its block is not unpacked: it is dropped.
    if (!cardclipparts(&cardsize, &backsize)) {
        commandsown().hascard = 0;
        return 0;
    }
    // The card, its background and the records the store may add for them must fit on the project's
    // volume; too little room warns once and pastes nothing.
    uint32_t grow = 0;
    checkerr(totalstar(w.path, kCardPasteRecords, &grow), kModule, "cardpaste", __LINE__);
    if (nodiskspace(w.path, grow + uint32_t(cardsize) + uint32_t(backsize) + uint32_t(kCardPasteSlack)))
        return 0;
    const CommandsOwn& c = commandsown();
    if (nomemoryfor(int64_t(2) * c.cardtotal + kCardPasteSlack)) return kErrNoMemory;
    mainglobals.appshell.cardlistchanges++;
    Handle card = unpackpart(kCardClipHeader, cardsize);
    Handle back = unpackpart(kCardClipHeader + cardsize, backsize);
    if (!validhandle(card) || !validhandle(back)) {
        if (validhandle(card)) dump(card);
        if (validhandle(back)) dump(back);
        return kErrDamagedRecord;
    }
    ProjectContext* project = w.path;
    Handle wind = w.windata;
    int32_t backrecord = c.cardback, backid = c.cardsave;
    if (w.windid == c.cardwin && sameproject(project) && windowhasback(project, wind, c.cardback)) {
        dump(back);
    } else {
        checkerr(addvir(project, &backrecord, back), kModule, "cardpaste", __LINE__);
        backid = takenextid(wind, offsetof(WindObject, backgrounds));
        checkerr(changevir(project, w.windid), kModule, "cardpaste", __LINE__);
    }
    int32_t cardrecord = 0;
    checkerr(addvir(project, &cardrecord, card), kModule, "cardpaste", __LINE__);
    const int32_t cardid = takenextid(wind, offsetof(WindObject, cards));
    checkerr(changevir(project, w.windid), kModule, "cardpaste", __LINE__);
    CardListEntry entry = c.cardword;
    entry.cardrecord = cardrecord;
    entry.backrecord = backrecord;
    entry.cardid = cardid;
    entry.backid = backid;
    checkerr(addcardentry(project, wind, w.windid, w.cardnum, &entry), kModule, "cardpaste", __LINE__);
    checkerr(savevir(project, w.windid), kModule, "cardpaste", __LINE__);
    checkerr(flushstar(project), kModule, "cardpaste", __LINE__);
    const int16_t err = bumpcard();
    return err == kErrMovedElsewhere ? int16_t(0) : err;
}

int16_t cardclipref(Handle* out) {
    *out = nilhandle;
    if (!commandsown().hascard) return 0;
    const CommandsOwn& c = commandsown();
    char head[96];
    const int n = std::snprintf(head, sizeof head, "Card ID %ld of window ID %ld of ", long(c.carduser),
                                long(c.winduser));
    Handle h = DebugNewHandle(0);
    if (!validhandle(h) || DebugPtrAndHand(head, h, Size(n)) != noErr) return kErrNoMemory;
    if (validhandle(c.cardproj) && DebugPtrAndHand(HandlePtr(c.cardproj), h, GetHandleSize(c.cardproj)))
        return kErrNoMemory;
    *out = h;
    return 0;
}

void killall() {
    Handle& clip = mainglobals.commands.objectclip;
    if (validhandle(clip)) {
        dumpspot(clip);
        clip = nilhandle;
    }
    if (validhandle(mainglobals.commands.clipclut)) DebugSetHandleSize(mainglobals.commands.clipclut, 0);
    if (commandsown().hascard) {
        if (const Handle card = commandsown().cardclip; validhandle(card)) DebugSetHandleSize(card, 0);
        commandsown().hascard = 0;
    }
}

int16_t setobjectclip(Handle spots) {
    Handle& clip = mainglobals.commands.objectclip;
    if (validhandle(clip)) {
        dumpspot(clip);
        clip = nilhandle;
    }
    return copyspots(spots, objectclip(), kSpotsAll);
}

// ---- the commands ----

namespace {

bool objecttool() {
    return mainglobals.appshell.currwind.path && mainglobals.appshell.currwind.thetool >= kToolUniversal;
}

int16_t alone(Atom* word, const uint8_t* text, int16_t result) {
    return word[1].id == atom_endofline ? result : errorword(kErrBadParameter, word + 1, text);
}

// The spot or card a reference names, selected alone when a spot (for copy and cut by reference).
int16_t byreference(HierSlot* context, Atom* word, const uint8_t* text, Handle vars, bool cut) {
    ObjectDescriptor desc{};
    if (int16_t err = scanlineobj(context, word, text, vars, &desc)) return err;
    int16_t err = 0;
    if (desc.kind == kObjectCard && !cut) {
        WindRecord w = desc.wind;
        err = cardcopy(&w);
    } else if (desc.kind == kObjectSpot) {
        WindRecord w = desc.wind;
        deselect(w.cardspots);
        deselect(w.backspots);
        if (desc.spotindex >= 0 && desc.spotindex < spotlist::count(desc.spotlist))
            drawseam().selone(desc.spotlist, desc.spotindex);
        if (desc.spotlist == w.backspots) w.theback = 0;
        bool done = false;
        err = cut ? objectcut(&w, &done) : objectcopy(&w, &done);
    } else {
        err = errorword(kErrBadParameter, word, text);
    }
    writeobj(&desc);
    return err;
}

// copy text value [as flavour], at the words after "value": the value's text onto the system clipboard
// under the flavour.
int16_t copyvalue(HierSlot* context, Atom* word, const uint8_t* text, Handle vars) {
    int32_t used = 0;
    fred v{};
    if (int16_t err = expression(context, word, text, vars, &used, &v)) return err;
    Handle bytes = nilhandle;
    fredtotexthand(&v, &bytes);
    disposfred(&v);
    if (!validhandle(bytes)) return kErrNoMemory;
    OSType flavour = kFlavourText;
    int16_t err = 0;
    if (word[used].id == atom_as) {
        int32_t more = 0;
        fred f{};
        err = expression(context, word + used + 1, text, vars, &more, &f);
        if (!err) {
            Handle t = nilhandle;
            fredtotexthand(&f, &t);
            disposfred(&f);
            if (!validhandle(t) || GetHandleSize(t) != 4) {
                err = kErrBadFlavourType;
            } else {
                const uint8_t* p = HandlePtr(t);
                flavour = OSType(p[0]) << 24 | OSType(p[1]) << 16 | OSType(p[2]) << 8 | OSType(p[3]);
            }
            if (validhandle(t)) DebugDisposeHandle(t);
            used += 1 + more;
        }
    }
    if (!err && word[used].id != atom_endofline) err = errorword(kErrBadParameter, word + used, text);
    if (!err) {
        ClipboardSeam& clip = clipboardseam();
        err = clip.ClearCurrentScrap();
        if (!err) err = clip.PutScrapFlavor(flavour, HandlePtr(bytes), int32_t(GetHandleSize(bytes)));
    }
    DebugDisposeHandle(bytes);
    return err;
}

// The bare command: an external takes it, else the text being edited, else the selected spots under
// an object tool; a beep when nothing took it.
int16_t bareedit(int16_t event, int16_t op, int16_t (*edit)(WindRecord*, bool*)) {
    if (external(event)) return 0;
    if (textop(op)) return 0;
    if (paintop(op)) return 0;
    if (!objecttool()) {
        beep();
        return 0;
    }
    bool done = false;
    const int16_t err = edit(&mainglobals.appshell.currwind, &done);
    if (!err && !done) beep();
    return err;
}

// The "objects" form: the selected spots of the current window, whatever the tool.
int16_t objectsedit(Atom* word, const uint8_t* text, int16_t (*edit)(WindRecord*, bool*)) {
    if (word[1].id != atom_endofline) return errorword(kErrBadParameter, word + 1, text);
    if (!mainglobals.appshell.currwind.path) return kErrBadContext;
    bool done = false;
    return edit(&mainglobals.appshell.currwind, &done);
}

}  // namespace

int16_t comcopy(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* word = atom + 1;
    emptyclipboards();
    switch (word->id) {
    case atom_endofline:
        return bareedit(kEventCopy, kTextCopy, objectcopy);
    case atom_objects:
        return objectsedit(word, text, objectcopy);
    case atom_text:
    case atom_data:
        if (word[1].id == atom_endofline) {
            textop(kTextCopy);
            return 0;
        }
        // The word "value" names the form (copy text value "hi"); the value function comes with "(" or
        // "of", and the value may follow "text" directly too.
        if (word[1].id == atom_value && word[2].id != atom_leftparn && word[2].id != atom_of)
            return copyvalue(context, word + 2, text, vars);
        return copyvalue(context, word + 1, text, vars);
    case atom_paint:
        if (word[1].id == atom_endofline) paintop(kTextCopy);
        return alone(word, text, 0);
    case atom_card:
        if (word[1].id == atom_endofline) {
            if (!mainglobals.appshell.currwind.path) return kErrBadContext;
            return cardcopy(&mainglobals.appshell.currwind);
        }
        break;
    default:
        break;
    }
    return byreference(context, word, text, vars, false);
}

int16_t comcut(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* word = atom + 1;
    emptyclipboards();
    switch (word->id) {
    case atom_endofline:
        return bareedit(kEventCut, kTextCut, objectcut);
    case atom_objects:
        return objectsedit(word, text, objectcut);
    case atom_empty:
        if (word[1].id != atom_endofline) return errorword(kErrBadParameter, word + 1, text);
        clipboardseam().ClearCurrentScrap();
        return 0;
    case atom_paint:
        if (word[1].id == atom_endofline) paintop(kTextCut);
        return alone(word, text, 0);
    case atom_text:
        if (word[1].id != atom_endofline) return errorword(kErrBadParameter, word + 1, text);
        textop(kTextCut);
        return 0;
    case atom_card:
        if (word[1].id == atom_endofline) {
            if (!mainglobals.appshell.currwind.path) return kErrBadContext;
            if (int16_t err = cardcopy(&mainglobals.appshell.currwind)) return err;
            return cardclear();
        }
        break;
    default:
        break;
    }
    return byreference(context, word, text, vars, true);
}

int16_t compaste(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    Atom* word = atom + 1;
    switch (word->id) {
    case atom_endofline: {
        if (external(kEventPaste)) return 0;
        if (textop(kTextPaste)) return 0;
        if (paintop(kTextPaste)) return 0;
        if (objecttool()) {
            bool done = false;
            const int16_t err = objectpaste(&done);
            if (err || done) return err;
        }
        beep();
        return 0;
    }
    case atom_objects: {
        if (word[1].id != atom_endofline) return errorword(kErrBadParameter, word + 1, text);
        bool done = false;
        return objectpaste(&done);
    }
    case atom_paint:
        if (word[1].id == atom_endofline) paintop(kTextPaste);
        return alone(word, text, 0);
    case atom_text:
        if (word[1].id == atom_endofline) {
            textop(kTextPaste, 1);
            return 0;
        }
        if (word[1].id == atom_without && word[2].id == atom_style && word[3].id == atom_endofline) {
            textop(kTextPaste, 0);
            return 0;
        }
        return errorword(kErrBadParameter, word + 1, text);
    case atom_utxt:
        if (word[1].id != atom_endofline) return errorword(kErrBadParameter, word + 1, text);
        textop(kTextPasteUnicode, 0);
        return 0;
    case atom_card:
        if (word[1].id != atom_endofline) return errorword(kErrBadParameter, word + 1, text);
        return cardpaste();
    default:
        return errorword(kErrBadParameter, word, text);
    }
}

int16_t comundo(HierSlot*, Atom* atom, const uint8_t*, Handle) {
    if (atom[1].id == atom_endofline && external(kEventUndo)) return 0;
    if (!textop(kTextUndo)) beep();
    return 0;
}

int16_t comredo(HierSlot*, Atom* atom, const uint8_t*, Handle) {
    if (atom[1].id == atom_endofline && external(kEventRedo)) return 0;
    if (!textop(kTextRedo)) beep();
    return 0;
}
