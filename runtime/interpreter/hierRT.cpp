// The message path and the compiled-script cache: making, sharing, releasing and evicting lexed scripts.
#include "runtime/interpreter/hierRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/secureRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_parse.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr Size kSlotSize = Size(sizeof(HierSlot));

HierSlot* entries() {
    return reinterpret_cast<HierSlot*>(HandlePtr(mainglobals.interpreter.scriptcache));
}

// The number of entries the cache handle really holds, never more than the count says.
int32_t entrycount() {
    if (!HandleIsLive(mainglobals.interpreter.scriptcache)) return 0;
    int32_t held = int32_t(GetHandleSize(mainglobals.interpreter.scriptcache) / kSlotSize);
    return interpreterown().scriptcachecount < held ? interpreterown().scriptcachecount : held;
}

bool ensurecache() {
    if (HandleIsLive(mainglobals.interpreter.scriptcache)) return true;
    interpreterown().scriptcachemoves += 1;
    mainglobals.interpreter.scriptcache = DebugNewHandle(0);
    interpreterown().scriptcachecount = 0;
    return HandleIsLive(mainglobals.interpreter.scriptcache);
}

// The entry's key is its level and its owner text, compared byte for byte; two absent texts are equal.
bool samekey(const HierSlot& e, int32_t level, Handle owner) {
    if (e.level != level) return false;
    if (!validhandle(owner)) return !validhandle(e.owner);
    return equalme(HandlePtr(owner), int32_t(GetHandleSize(owner)), e.owner);
}

void disposeifvalid(Handle h) {
    if (validhandle(h) || HandleIsLive(h)) DebugDisposeHandle(h);
}

// Closes the gap of entry i and shrinks the table by one, without releasing the entry's handles.
OSErr closegap(int32_t i) {
    int32_t n = entrycount();
    if (i < 0 || i >= n) return paramErr;
    HierSlot* e = entries();
    if (i + 1 < n) std::memmove(e + i, e + i + 1, size_t(n - i - 1) * sizeof(HierSlot));
    interpreterown().scriptcachemoves += 1;
    interpreterown().scriptcachecount = int16_t(n - 1);
    return DebugSetHandleSize(mainglobals.interpreter.scriptcache, Size(n - 1) * kSlotSize);
}

// Disposes entry i's three handles and removes it.
void removeentry(int32_t i) {
    HierSlot e = entries()[i];
    dropcompiled(e.atoms);
    disposeifvalid(e.script);
    disposeifvalid(e.atoms);
    disposeifvalid(e.owner);
    closegap(i);
}

// The slot of a script the cache refuses: the empty slot, at the requested level, of no entry.
void fillempty(int32_t level, HierSlot* slot) {
    *slot = mainglobals.interpreter.emptyhier;
    slot->level = level;
    slot->usecount = 0;
    slot->created = 0;
    slot->used = 0;
    slot->doomed = 0;
    slot->origin = nullptr;
}

// The index of the entry made at `stamp` by a scan of the whole cache, kept as the hint; -1 none.
// Kept out of line so that the hint's test below stays small.
[[gnu::noinline]] int32_t scanstamp(uint32_t stamp) {
    const int32_t n = entrycount();
    const HierSlot* const all = entries();
    for (int32_t i = 0; i < n; i++) {
        if (all[i].created != stamp) continue;
        interpreterown().scriptcachehint = i;
        return i;
    }
    return -1;
}

// The entry made at `stamp` (no two entries share one) and its index in *index, or nullptr. The index
// found last is tried first: a running handler holds and releases the same entry on every call, and an
// entry moves only when one before it leaves, so the scan is seldom needed.
HierSlot* findstamp(uint32_t stamp, int32_t* index) {
    const int32_t hint = interpreterown().scriptcachehint;
    if (hint >= 0 && hint < interpreterown().scriptcachecount) {
        // One look-up of the cache handle answers both its size and its address.
        uint8_t* p = HandlePtrAtLeast(mainglobals.interpreter.scriptcache, Size(hint + 1) * kSlotSize);
        HierSlot* e = p ? reinterpret_cast<HierSlot*>(p) + hint : nullptr;
        if (e && e->created == stamp) {
            *index = hint;
            return e;
        }
    }
    *index = scanstamp(stamp);
    return *index >= 0 ? entries() + *index : nullptr;
}

// A stamp for a new entry: the next one that is not 0 (no entry) and that no entry holds, so that an
// entry is found by its stamp alone even after the counter wraps.
uint32_t freshstamp() {
    for (;;) {
        const uint32_t stamp = uint32_t(nextstamp());
        if (stamp == 0) continue;
        bool taken = false;
        const int32_t n = entrycount();
        const HierSlot* const all = entries();
        for (int32_t i = 0; i < n && !taken; i++) taken = all[i].created == stamp;
        if (!taken) return stamp;
    }
}

// One hold less on the entry made at `stamp`: the last holder of a doomed entry removes it; an entry
// brought to 0 stays cached, unused.
void release(uint32_t stamp) {
    if (stamp == 0) return;
    int32_t i = -1;
    HierSlot* e = findstamp(stamp, &i);
    if (!e) return;
    e->usecount -= 1;
    settlerelease(e, i);
}

bool madehiers() {
    return HandleIsLive(mainglobals.interpreter.emptyhier.atoms);
}

int32_t lexedlength(Handle text) {
    Size size = validhandle(text) ? GetHandleSize(text) : 0;
    return size > kScriptTrailer ? int32_t(size - kScriptTrailer) : 0;
}

}  // namespace

int32_t nextstamp() {
    return newstamp();
}

void setscriptcache(int32_t limit) {
    mainglobals.interpreter.scriptcachelimit =
        limit > kScriptCacheMax - 1 ? kScriptCacheMax : (limit < kScriptCacheMin ? kScriptCacheMin : limit);
}

int16_t initface() {
    if (HandleIsLive(mainglobals.interpreter.targhand)) return 0;
    mainglobals.interpreter.targhand = DebugNewHandle(kTarghandSize);
    if (!HandleIsLive(mainglobals.interpreter.targhand)) return kErrNoMemory;
    DebugSetHandleSize(mainglobals.interpreter.targhand, 0);
    return 0;
}

void inithiers() {
    if (!HandleIsLive(mainglobals.interpreter.emptyscript))
        mainglobals.interpreter.emptyscript = DebugNewHandleClear(kScriptTrailer);
    HierSlot& e = mainglobals.interpreter.emptyhier;
    if (madehiers()) {
        dropcompiled(e.atoms);
        disposeifvalid(e.script);
        disposeifvalid(e.atoms);
        disposeifvalid(e.owner);
    }
    e = HierSlot{};
    e.script = mainglobals.interpreter.emptyscript;
    DebugHandToHand(&e.script);
    e.atoms = DebugNewHandle(4096);
    DebugSetHandleSize(e.atoms, Size(sizeof(Atom)));
    static const char kIndirect[] = "indirect";
    ptrtonewh(kIndirect, int32_t(sizeof kIndirect - 1), &e.owner);
    e.firstcommand = -1;
    e.firstfunction = -1;
    atomizetext(e.script, lexedlength(e.script), e.atoms, &e);
    e.text = HandlePtr(e.script);
    e.atomptr = reinterpret_cast<Atom*>(HandlePtr(e.atoms));
    interpreterown().usingstamp++;
    for (HierSlot* group : {mainglobals.interpreter.prehiers, mainglobals.interpreter.posthiers})
        for (int i = 0; i < 6; i++) {
            group[i] = e;
            group[i].origin = &group[i];
        }
    for (HierSlot* group : {mainglobals.interpreter.editprehiers, mainglobals.interpreter.editposthiers})
        for (int i = 0; i < 4; i++) {
            group[i] = e;
            group[i].origin = &group[i];
        }
}

int16_t makehier(Handle script, int32_t level, Handle owner, HierSlot* slot) {
    if (!slot) return kErrNoMemory;
    if (!madehiers()) inithiers();
    if (!validhandle(script) && !HandleIsLive(script)) script = mainglobals.interpreter.emptyscript;
    if (!ensurecache()) {
        fillempty(level, slot);
        return kErrNoMemory;
    }

    // Lookup: a hit is shared, doomed or not.
    int32_t n = entrycount();
    for (int32_t i = 0; i < n; i++) {
        HierSlot* e = entries() + i;
        if (!samekey(*e, level, owner)) continue;
        if (e->usecount == 0) {
            e->text = HandlePtr(e->script);
            e->atomptr = reinterpret_cast<Atom*>(HandlePtr(e->atoms));
        }
        e->usecount += 1;
        if (!e->doomed) e->used = uint32_t(nextstamp());
        *slot = *e;
        return 0;
    }

    // Miss. When memory is short the entry is made from an empty text: it is cached and handed out,
    // holding no handlers, and the answer is 37; it stays under this key until it is evicted or the
    // object's script changes.
    Size size = GetHandleSize(script);
    const bool shortage = nomemory(int32_t(size > INT32_MAX / 3 ? INT32_MAX : size * 3)) != 0;
    HierSlot s{};
    s.level = level;
    if (shortage) {
        s.script = DebugNewHandle(0);
    } else {
        s.script = script;
        if (DebugHandToHand(&s.script) != noErr) s.script = nilhandle;
    }
    if (!HandleIsLive(s.script)) {
        fillempty(level, slot);
        return kErrNoMemory;
    }
    size = GetHandleSize(s.script);

    // The atom list: room for 1,024 atoms, one atom for the empty script or an empty text.
    bool isempty = script == mainglobals.interpreter.emptyscript || shortage;
    s.atoms = DebugNewHandle(isempty ? Size(sizeof(Atom)) : kNewAtomListSize);

    // A secured script is lexed from its restored plain text, its header read as line ends.
    uint8_t header[secureheadersize] = {};
    bool kept = size >= secureheadersize;
    if (kept) std::memcpy(header, HandlePtr(s.script), secureheadersize);
    int16_t cls = securescript(s.script);
    if (cls == kScriptUnknown) {
        DebugDisposeHandle(s.script);
        DebugDisposeHandle(s.atoms);
        fillempty(level, slot);
        return 0;
    }
    if (cls == kScriptSecured || cls == kScriptChained) {
        uint8_t* p = HandlePtr(s.script);
        std::memset(p, 13, secureheadersize);
        if (size > secureheadersize + securetrailersize)
            restorebody(p + secureheadersize, int32_t(size - secureheadersize - securetrailersize),
                        cls == kScriptSecured ? kCodePlain : kCodeChained);
    }

    // Lex the text without its trailer; the lexer fills the chain heads.
    s.firstcommand = -1;
    s.firstfunction = -1;
    atomizetext(s.script, lexedlength(s.script), s.atoms, &s);
    s.text = HandlePtr(s.script);
    s.atomptr = reinterpret_cast<Atom*>(HandlePtr(s.atoms));

    // The header goes back in front of the plain text.
    if (kept) std::memcpy(HandlePtr(s.script), header, secureheadersize);

    // Owner, holds and stamps.
    if (validhandle(owner)) {
        s.owner = owner;
        DebugHandToHand(&s.owner);
    }
    s.usecount = 1;
    s.created = freshstamp();
    s.used = s.created;
    s.origin = nullptr;

    // Append.
    interpreterown().scriptcachemoves += 1;
    if (DebugPtrAndHand(&s, mainglobals.interpreter.scriptcache, kSlotSize) != noErr) {
        disposeifvalid(s.script);
        disposeifvalid(s.atoms);
        disposeifvalid(s.owner);
        fillempty(level, slot);
        return kErrNoMemory;
    }
    interpreterown().scriptcachecount = int16_t(entrycount() + 1);
    *slot = s;

    // At most one eviction per new entry.
    if (interpreterown().scriptcachecount > mainglobals.interpreter.scriptcachelimit) evicthier();
    return shortage ? kErrNoMemory : 0;
}

OSErr killhier(int32_t index) {
    return closegap(index);
}

// While holders are left nothing more; else the entry is removed when doomed, or kept unused with
// its count at 0.
void settlerelease(HierSlot* e, int32_t index) {
    if (e->usecount > 0) return;
    if (e->doomed) {
        removeentry(index);
        return;
    }
    e->usecount = 0;
}

int32_t scanhier(uint32_t stamp) {
    return scanstamp(stamp);
}

void holdhierat(int32_t index) {
    if (index >= 0) entries()[index].usecount += 1;
}

void releasehierat(int32_t index) {
    if (index < 0) return;
    HierSlot* e = entries() + index;
    e->usecount -= 1;
    settlerelease(e, index);
}

void dumphier(HierPath* path) {
    if (!path) return;
    for (HierSlot& s : path->slots) {
        if (s.origin) continue;
        release(s.created);
        if (s.level >= kHierLastLevel) break;
    }
}

int16_t markhier(int32_t level, Handle owner) {
    int32_t n = entrycount();
    for (int32_t i = 0; i < n; i++) {
        HierSlot* e = entries() + i;
        if (!samekey(*e, level, owner)) continue;
        if (e->usecount < 1)
            removeentry(i);
        else
            e->doomed = 1;
        break;
    }
    const StaleEntryHook stalehook = mainglobals.hooks.interpreter.staleentry;
    if (mainglobals.interpreter.refreshinsertedscripts) {
        const uint8_t* k = validhandle(owner) ? HandlePtr(owner) : nullptr;
        int32_t kn = k ? int32_t(GetHandleSize(owner)) : 0;
        auto look = [&](HierSlot* group, int count) {
            for (int i = 0; i < count; i++) {
                HierSlot* e = group + i;
                if (!validhandle(e->script)) continue;
                bool gone = e->owner.id != 0 && !HandleIsLive(e->owner);
                if (gone || equalme(k, kn, e->owner)) stalehook(e);
            }
        };
        look(mainglobals.interpreter.prehiers, 6);
        look(mainglobals.interpreter.posthiers, 6);
        look(mainglobals.interpreter.editprehiers, 4);
        look(mainglobals.interpreter.editposthiers, 4);
    }
    return 0;
}

int16_t evicthier() {
    // An entry's age is how far the shared counter has moved since its last use, taken modulo 2^32, so
    // that the order stays right when the counter wraps between two uses.
    const uint32_t now = uint32_t(mainglobals.recordstore.virstamp);
    int32_t n = entrycount();
    int32_t best = -1;
    uint32_t oldest = 0;
    for (int32_t i = 0; i < n; i++) {
        const HierSlot& e = entries()[i];
        const uint32_t age = now - e.used;
        if (e.usecount <= 0 && (best < 0 || age > oldest)) {
            oldest = age;
            best = i;
        }
    }
    if (best < 0) return 0;
    removeentry(best);
    return 1;
}

int16_t cleanhiers() {
    if (!HandleIsLive(mainglobals.interpreter.scriptcache) || entrycount() <= 0) return 0;
    for (int32_t i = entrycount() - 1; i >= 0; i--)
        if (entries()[i].usecount <= 0) removeentry(i);
    return 1;
}

int16_t buildback(HierSlot* slot) {
    int32_t backid = 0;
    Handle script = nilhandle;
    mainglobals.hooks.interpreter.currentbackground(&backid, &script);
    if (!validhandle(script)) script = mainglobals.interpreter.emptyscript;
    char head[40];
    int len = std::snprintf(head, sizeof head, "bkgnd ID %d of ", int(backid));
    Handle owner = nilhandle;
    if (ptrtonewh(head, len, &owner) != 0 || !HandleIsLive(owner)) return kErrNoMemory;
    if (HandleIsLive(mainglobals.interpreter.targhand) &&
        DebugHandAndHand(mainglobals.interpreter.targhand, owner) != noErr) {
        DebugDisposeHandle(owner);
        return kErrNoMemory;
    }
    int16_t err = makehier(script, 4, owner, slot);
    DebugDisposeHandle(owner);
    return err;
}

int16_t buildhandle(HierSlot* slot, Handle body) {
    if (!slot) return kErrNoMemory;
    Size bodysize = validhandle(body) ? GetHandleSize(body) : 0;
    if (nomemory(int32_t(bodysize > INT32_MAX / 3 ? INT32_MAX : bodysize * 3)) != 0) {
        if (!madehiers()) inithiers();
        fillempty(1, slot);
        return kErrNoMemory;
    }
    static const char kHead[] = "On XcomRunHandler\r";
    static const char kTail[] = "End XcomRunHandler\r\r\r";
    static const char kOwner[] = "XCMD/XFCN Run Handler Script";
    static const uint8_t kTrailer[kScriptTrailer] = {};
    Handle script = nilhandle;
    if (ptrtonewh(kHead, int32_t(sizeof kHead - 1), &script) != 0) return kErrNoMemory;
    if ((bodysize > 0 && DebugHandAndHand(body, script) != noErr) ||
        DebugPtrAndHand(kTail, script, Size(sizeof kTail - 1)) != noErr ||
        DebugPtrAndHand(kTrailer, script, kScriptTrailer) != noErr) {
        DebugDisposeHandle(script);
        return kErrNoMemory;
    }
    Handle owner = nilhandle;
    if (ptrtonewh(kOwner, int32_t(sizeof kOwner - 1), &owner) != 0) {
        DebugDisposeHandle(script);
        return kErrNoMemory;
    }
    int16_t err = makehier(script, 1, owner, slot);
    DebugDisposeHandle(script);
    markhier(1, owner);
    DebugDisposeHandle(owner);
    return err;
}
