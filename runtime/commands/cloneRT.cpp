// The clone and layering commands (see cloneRT.h).
#include "runtime/commands/cloneRT.h"

#include "runtime/commands/clearRT.h"
#include "runtime/commands/moveRT.h"
#include "runtime/commands/newRT.h"
#include "runtime/commands/spotlistRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kModule = "cloneRT";
constexpr Size kSpot = Size(sizeof(SpotRecord));
// Clones placed on the layer they came from move this far right and down, so that both show.
constexpr int16_t kCloneNudge = 5;
constexpr uint8_t kReturnChar = 13;

Rect spotbounds(const uint8_t* s) {
    return Rect{peek16(s, spotboundsoff), peek16(s, spotboundsoff + 2), peek16(s, spotboundsoff + 4),
                peek16(s, spotboundsoff + 6)};
}

void deselect(Handle list) {
    for (int32_t i = 0; i < spotlist::count(list); i++) poke16(spotlist::at(list, i), spotselectoff, 0);
}

void selectspot(Handle list, int32_t i) {
    drawseam().selone(list, int16_t(i));
}

// The window drawn again, with the knobs of its selected spots (the clones among them).
void redraw(const WindRecord* w) {
    if (!w->window) return;
    drawseam().drawedit(w, nullptr);
    drawseam().paintknobs(w, nilhandle, 0);
}

// The current layer: the background's spots while the background is edited, else the card's; with it
// the record to mark changed.
Handle currentlayer(const WindRecord& w, int32_t* owner) {
    *owner = w.theback ? w.backid : w.cardid;
    return w.theback ? w.backspots : w.cardspots;
}

// The offset that centres the union of the clones' bounds on (h, v). A line lying flat along an axis
// counts one pixel thick, so that its centre is where it is drawn.
void centreoffset(Handle clones, int32_t h, int32_t v, int16_t* dh, int16_t* dv) {
    Rect u{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    for (int32_t i = 0; i < spotlist::count(clones); i++) {
        const uint8_t* s = spotlist::at(clones, i);
        Rect r = spotbounds(s);
        if (peek16(s, spottypeoff) == spotline) {
            if (r.left == r.right) r.right++;
            if (r.top == r.bottom) r.bottom++;
        }
        u.top = std::min(u.top, r.top);
        u.left = std::min(u.left, r.left);
        u.bottom = std::max(u.bottom, r.bottom);
        u.right = std::max(u.right, r.right);
    }
    *dh = int16_t(h - (int32_t(u.left) + u.right) / 2);
    *dv = int16_t(v - (int32_t(u.top) + u.bottom) / 2);
}

// Releases the clones from the index on (those before it belong to a layer now) and the list.
void dropclones(Handle clones, int32_t from) {
    if (!validhandle(clones)) return;
    const int32_t n = spotlist::count(clones);
    from = std::min(from, n);
    std::memmove(HandlePtr(clones), spotlist::at(clones, from), size_t(n - from) * sizeof(SpotRecord));
    DebugSetHandleSize(clones, Size(n - from) * kSpot);
    dumpspot(clones);
}

// Moves the clones to the end of the list, each with an id new in it, its live control reference
// cleared, moved by the offset and selected (every other spot of the record's card and background
// deselected first), and its reference appended to the result text. 0, or 37 when the list cannot grow
// (the clones placed so far stay). The clones' list is released either way.
int16_t placeclones(Handle clones, const WindRecord* record, Handle list, int16_t dh, int16_t dv,
                    Handle result) {
    deselect(record->cardspots);
    deselect(record->backspots);
    const int32_t n = spotlist::count(clones);
    for (int32_t i = 0; i < n; i++) {
        uint8_t s[sizeof(SpotRecord)];
        std::memcpy(s, spotlist::at(clones, i), sizeof s);
        poke32(s, spotidoff, uniqueid(list, peek32(s, spotidoff)));
        if (peek16(s, spotkindoff) == spotbutton && (peek32(s, spotflagsoff) & spotflagversion4))
            poke32(s, spotcontroloff, 0);
        const int32_t at = spotlist::count(list);
        if (DebugSetHandleSize(list, Size(at + 1) * kSpot) != noErr) {
            dropclones(clones, i);
            return kErrNoMemory;
        }
        std::memcpy(spotlist::at(list, at), s, sizeof s);
        if ((dh || dv) && mainglobals.seams.draw) {
            Rect r = spotbounds(s);
            r.left = int16_t(r.left + dh);
            r.right = int16_t(r.right + dh);
            r.top = int16_t(r.top + dv);
            r.bottom = int16_t(r.bottom + dv);
            mainglobals.seams.draw->mapspot(list, int16_t(at), &r, 0);
        }
        selectspot(list, at);
        if (appendidtohand(record, list, result)) {
            dropclones(clones, i + 1);
            return kErrNoMemory;
        }
    }
    DebugSetHandleSize(clones, 0);
    DebugDisposeHandle(clones);
    return 0;
}

void setresult(Handle text) {
    Handle r = mainglobals.valuecore.resulttext;
    if (HandleIsLive(r) && DebugSetHandleSize(r, GetHandleSize(text)) == noErr)
        std::memcpy(HandlePtr(r), HandlePtr(text), size_t(GetHandleSize(text)));
    DebugDisposeHandle(text);
}

void emptyresult() {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
}

// Reads "H,V" at the atom: exactly one point. 0, 2 for another count, or the reading's error.
int16_t readloc(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used, int32_t* h,
                int32_t* v) {
    Handle points{};
    if (int16_t err = getloclist(context, atom, text, vars, used, &points)) return err;
    const bool one = GetHandleSize(points) == Size(sizeof(Point));
    Point p{};
    if (one) std::memcpy(&p, HandlePtr(points), sizeof p);
    DebugDisposeHandle(points);
    if (!one) return errorword(kErrBadParameter, atom, text);
    *h = p.h;
    *v = p.v;
    return 0;
}

bool withmessage(const Atom* a) {
    return a[0].id == atom_with && a[1].id == atom_message;
}

// What the words after the spots ask for: a location, a destination (its atom), the new-spot message.
struct CloneTail {
    bool hasloc = false;
    int32_t h = 0, v = 0;
    Atom* dest = nullptr;
    bool message = false;
};

// Reads "at H,V [with message]" or "to ..." (the destination read later) or nothing; `single` allows
// "with message" (the one-spot form). 2 for other words.
int16_t readtail(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, bool single, CloneTail* t) {
    if (single && withmessage(a)) {
        t->message = true;
        a += 2;
    }
    if (a->id == atom_to) {
        t->dest = a + 1;
        return 0;
    }
    if (a->id == atom_at) {
        int32_t used = 0;
        if (int16_t err = readloc(context, a + 1, text, vars, &used, &t->h, &t->v)) return err;
        t->hasloc = true;
        a += 1 + used;
        if (single && withmessage(a)) a += 2, t->message = true;
        return a->id == atom_endofline ? int16_t(0) : errorword(kErrBadParameter, a, text);
    }
    // After one spot another word stands where "to" and a destination must.
    if (a->id != atom_endofline) return errorword(single ? kErrChunkBadIndex : kErrBadParameter, a, text);
    return 0;
}

int16_t sendnewspot(const WindRecord* record, Handle list) {
    if (mainglobals.interpreter.lockmessages) return 0;
    return mainglobals.hooks.command.sendnewspotmessage(record, list);
}

// Places the clones onto the destination at the atom: its card's or background's list, or a window's
// current layer. The offset is the location's, or 5 and 5 onto the layer the one spot came from (source
// list) or onto the current window, else none.
int16_t clonetodest(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, Handle clones,
                    const CloneTail& tail, Handle source, bool single, Handle result) {
    ObjectDescriptor dest{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, a, text, vars, &used, &dest)) {
        dropclones(clones, 0);
        return err;
    }
    CloneTail more = tail;
    a += used;
    if (a->id == atom_at) {
        int32_t n = 0;
        if (int16_t err = readloc(context, a + 1, text, vars, &n, &more.h, &more.v)) {
            writeobj(&dest);
            dropclones(clones, 0);
            return err;
        }
        more.hasloc = true;
        a += 1 + n;
    }
    if (single && withmessage(a)) more.message = true;
    WindRecord& w = dest.wind;
    Handle list{};
    std::vector<int32_t> owners;
    bool nudge = false;
    switch (dest.kind) {
    case kObjectCard:
        list = w.cardspots;
        owners = {w.cardid};
        nudge = single && list == source;
        break;
    case kObjectBackground:
        list = w.backspots;
        owners = {w.backid};
        nudge = single && list == source;
        break;
    case kObjectWindow:
        list = w.theback ? w.backspots : w.cardspots;
        owners = {w.cardid, w.backid, w.windid};
        nudge = w.window && w.window == mainglobals.appshell.currwind.window;
        break;
    default:
        writeobj(&dest);
        dropclones(clones, 0);
        return errorword(kErrBadParameter, tail.dest, text);
    }
    int16_t dh = nudge ? kCloneNudge : int16_t(0), dv = dh;
    if (more.hasloc) centreoffset(clones, more.h, more.v, &dh, &dv);
    int16_t err = placeclones(clones, &w, list, dh, dv, result);
    for (int32_t id : owners) checkerr(changevir(w.path, id), kModule, "comclone", __LINE__);
    if (!err && more.message) err = sendnewspot(&w, list);
    const WindRecord shown = w;
    writeobj(&dest);
    redraw(&shown);
    return err;
}

// The selected spots (form A): those of the background, and of the card unless the background is
// edited, onto the current layer or the destination.
int16_t cloneselected(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, Handle result) {
    WindRecord& w = mainglobals.appshell.currwind;
    if (!w.path) return kErrBadContext;
    CloneTail tail;
    if (int16_t err = readtail(context, a, text, vars, false, &tail)) return err;
    Handle clones = DebugNewHandle(0);
    if (!validhandle(clones)) return kErrNoMemory;
    for (Handle list : {w.backspots, w.theback ? nilhandle : w.cardspots})
        for (int32_t i = 0; i < spotlist::count(list); i++)
            if (spotlist::selected(list, i)) {
                if (int16_t err = clonespot(list, i, clones)) {
                    dropclones(clones, 0);
                    return err;
                }
            }
    if (spotlist::count(clones) == 0) {
        DebugDisposeHandle(clones);
        return 0;
    }
    if (tail.dest) return clonetodest(context, tail.dest, text, vars, clones, tail, nilhandle, false, result);
    int16_t dh = kCloneNudge, dv = kCloneNudge;
    if (tail.hasloc) centreoffset(clones, tail.h, tail.v, &dh, &dv);
    int32_t owner = 0;
    Handle layer = currentlayer(w, &owner);
    const int16_t err = placeclones(clones, &w, layer, dh, dv, result);
    checkerr(changevir(w.path, owner), kModule, "comclone", __LINE__);
    redraw(&w);
    return err;
}

// One spot (form B), onto its own list or the destination.
int16_t clonespotref(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, Handle result) {
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanspot(context, a, text, vars, &used, &desc)) return err;
    CloneTail tail;
    if (int16_t err = readtail(context, a + used, text, vars, true, &tail)) {
        writeobj(&desc);
        return err;
    }
    if (size1spot(desc.spotlist, desc.spotindex) == 0) {
        writeobj(&desc);
        return errorword(kErrBadParameter, a, text);
    }
    Handle clones = DebugNewHandle(0);
    if (!validhandle(clones)) {
        writeobj(&desc);
        return kErrNoMemory;
    }
    if (int16_t err = clonespot(desc.spotlist, desc.spotindex, clones)) {
        writeobj(&desc);
        DebugDisposeHandle(clones);
        return err;
    }
    if (tail.dest) {
        const Handle source = desc.spotlist;
        // The source stays held while the destination is resolved, so that the same card is recognised.
        const int16_t err = clonetodest(context, tail.dest, text, vars, clones, tail, source, true, result);
        writeobj(&desc);
        return err;
    }
    Rect from = spotbounds(spotlist::at(clones, 0)), to = from;
    if (tail.hasloc)
        loctorect(int16_t(tail.h), int16_t(tail.v), &to);
    else
        to = Rect{int16_t(from.top + kCloneNudge), int16_t(from.left + kCloneNudge),
                  int16_t(from.bottom + kCloneNudge), int16_t(from.right + kCloneNudge)};
    WindRecord& w = desc.wind;
    int16_t err = placeclones(clones, &w, desc.spotlist, int16_t(to.left - from.left),
                              int16_t(to.top - from.top), result);
    checkerr(changevir(w.path, desc.spotowner), kModule, "comclone", __LINE__);
    if (!err && tail.message) err = sendnewspot(&w, desc.spotlist);
    const WindRecord shown = w;
    writeobj(&desc);
    redraw(&shown);
    return err;
}

// The put-down step before the selected spots are reordered: painting and text-graphic editing end and
// the open field closes. kErrMovedElsewhere when the spots changed under it or a field stayed open.
int16_t putdownstuff() {
    if (int16_t err = fieldseam().putdownbmap()) return err;
    fieldseam().putdowngraph();
    return closeopenfield();
}

// The common start of the layering commands: nothing after the word, the put-down step done. 0 to go
// on with the layer, kErrMovedElsewhere to end with 0, or an error.
int16_t layerstart(Atom* atom, const uint8_t* text) {
    mainglobals.appshell.changestamp++;
    if (atom[1].id != atom_endofline) return errorword(kErrBadParameter, atom + 1, text);
    if (!mainglobals.appshell.currwind.path) return kErrBadContext;
    return putdownstuff();
}

void layerdone(const char* function, int line) {
    WindRecord& w = mainglobals.appshell.currwind;
    int32_t owner = 0;
    currentlayer(w, &owner);
    redraw(&w);
    checkerr(changevir(w.path, owner), kModule, function, line);
}

}  // namespace

int16_t appendidtohand(const WindRecord* record, Handle list, Handle text) {
    if (!validhandle(text)) return 1;
    ObjectDescriptor d = spotdescriptor(*record, list, int16_t(spotlist::count(list) - 1));
    Handle id = DebugNewHandle(0);
    if (!validhandle(id)) return kErrNoMemory;
    int16_t err = buildspotid(&d, atom_long, id);
    if (!err && GetHandleSize(text) > 0 && DebugPtrAndHand(&kReturnChar, text, 1) != noErr)
        err = kErrNoMemory;
    if (!err && DebugPtrAndHand(HandlePtr(id), text, GetHandleSize(id)) != noErr) err = kErrNoMemory;
    DebugDisposeHandle(id);
    return err ? int16_t(kErrNoMemory) : int16_t(0);
}

int16_t comclone(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    Handle result = DebugNewHandle(0);
    if (!validhandle(result)) return kErrNoMemory;
    int16_t err = 0;
    if (a->id == atom_selected || a->id == atom_objects) {
        a += a->id == atom_selected && a[1].id == atom_objects ? 2 : 1;
        err = cloneselected(context, a, text, vars, result);
    } else {
        err = clonespotref(context, a, text, vars, result);
    }
    if (err && err != kErrNoMemory) {
        DebugDisposeHandle(result);
        return err == kErrMovedElsewhere ? int16_t(0) : err;
    }
    setresult(result);
    return err;
}

int16_t combring(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    emptyresult();
    if (int16_t err = layerstart(atom, text)) return err == kErrMovedElsewhere ? int16_t(0) : err;
    int32_t owner = 0;
    Handle layer = currentlayer(mainglobals.appshell.currwind, &owner);
    const int32_t n = spotlist::count(layer);
    if (n == 0) return 0;
    // bringFront puts the unselected first (at the back), sendBack the selected.
    const bool front = atom->id == atom_bringfront;
    std::vector<uint8_t> order;
    order.reserve(size_t(n) * sizeof(SpotRecord));
    for (const bool wantselected : {!front, front})
        for (int32_t i = 0; i < n; i++)
            if (spotlist::selected(layer, i) == wantselected)
                order.insert(order.end(), spotlist::at(layer, i),
                             spotlist::at(layer, i) + sizeof(SpotRecord));
    std::memcpy(HandlePtr(layer), order.data(), order.size());
    layerdone("combring", __LINE__);
    return 0;
}

int16_t comshuffle(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    if (int16_t err = layerstart(atom, text)) return err == kErrMovedElsewhere ? int16_t(0) : err;
    int32_t owner = 0;
    Handle layer = currentlayer(mainglobals.appshell.currwind, &owner);
    const int32_t n = spotlist::count(layer);
    if (n == 0) return 0;
    const auto swap = [&](int32_t i, int32_t j) {
        uint8_t t[sizeof(SpotRecord)];
        std::memcpy(t, spotlist::at(layer, i), sizeof t);
        std::memcpy(spotlist::at(layer, i), spotlist::at(layer, j), sizeof t);
        std::memcpy(spotlist::at(layer, j), t, sizeof t);
    };
    if (atom->id == atom_shuffleforward) {
        for (int32_t i = n - 1; i >= 0; i--) {
            if (!spotlist::selected(layer, i)) continue;
            int32_t j = i + 1;
            while (j < n && spotlist::selected(layer, j)) j++;
            if (j < n) swap(i, j);
        }
    } else {
        for (int32_t i = 0; i < n; i++) {
            if (!spotlist::selected(layer, i)) continue;
            int32_t j = i - 1;
            while (j >= 0 && spotlist::selected(layer, j)) j--;
            if (j >= 0) swap(i, j);
        }
    }
    layerdone("comshuffle", __LINE__);
    return 0;
}
