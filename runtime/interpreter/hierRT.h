// The message path and the compiled-script cache.
//
// A message path (`HierPath`) is 27 HierSlots, one per script that may handle a message, filled from
// slot 0: the editor's and the project's front scripts, the target and its owners up to its project,
// the back scripts, and the shared project's level-7 slot, which ends every walk. A slot carries its
// script already lexed; lexed scripts are kept in the cache (`mainglobals.interpreter.scriptcache`), keyed by
// level and owner text. A path slot is a copy of a cache entry; the entry counts its holders (use count) and
// leaves the cache only when nobody holds it. An entry whose script changes while held is doomed (its
// doomed flag set): it is shared as before and removed by the release that lets its last holder go.
//
// The cache owns each entry's three handles (script text, atom list, owner text); slots borrow them.
// A slot's text and atom pointers are taken when an entry is made and whenever an unused entry is taken
// up again; nothing resizes those handles while the entry lives, so the pointers stay good.
//
// Scripts are lexed without their 24-byte trailer. A secured script is cached with its header in front
// of its restored plain text; the header lexes as empty lines. When memory is short for a script's
// copy its entry is made from an empty text (no handlers) and cached all the same, the answer 37. A
// script secured with an unknown variant, or one whose entry cannot be made at all, is not cached: the
// slot becomes the empty slot of the requested level, which holds no handlers, never ends a walk early
// and is released by nobody.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

inline constexpr int32_t kHierPathSlots = 27;
inline constexpr int32_t kHierLastLevel = 7;  // the shared project: the last slot of a path
inline constexpr int32_t kHierSpotLevel = 2;  // the level of a spot's own script
inline constexpr int32_t kScriptCacheMin = 8;
inline constexpr int32_t kScriptCacheMax = 31;
inline constexpr int32_t kScriptTrailer = 24;    // bytes at the end of every script handle
inline constexpr int32_t kTarghandSize = 4096;   // the owner-text work handle's first allocation
inline constexpr Size kNewAtomListSize = 51200;  // room for 1,024 atoms

struct HierPath {
    HierSlot slots[kHierPathSlots];
};

// Start-up. initface allocates targhand (0, or kErrNoMemory); inithiers makes the empty script (when
// the shell has not), the empty slot, and empties the twenty front and back script entries.
int16_t initface();
void inithiers();

// Fills *slot from the cache, making the entry on a miss, and gives the caller one hold on it. The
// script is only read and the owner text copied. 0, or kErrNoMemory when memory was short for the
// script's copy (the slot then holds the entry made from an empty text) or no entry could be made (the
// slot is then the empty slot of that level, uncached).
int16_t makehier(Handle script, int32_t level, Handle owner, HierSlot* slot);
// Closes the gap of entry `index` (0-based) and shrinks the table by one, without releasing the entry's
// handles: the resize's answer (paramErr for an index out of range). Nothing calls it.
OSErr killhier(int32_t index);
// Gives back the holds of a path's object slots (slots copied from front or back script entries hold
// nothing); stops after the level-7 slot.
void dumphier(HierPath* path);
// The script of the object at (level, owner) changed: an unused entry goes at once, a held one is doomed.
// With refreshInsertedScripts the front and back script entries of that owner are flagged stale. 0.
int16_t markhier(int32_t level, Handle owner);
// Evicts the unused entry with the oldest use stamp: 1, or 0 when every entry is held. This is the
// cache's `cleanhier`: the record store's memory-pressure purge and every other caller reach it through
// the record store's `cleanhier` (mainglobals.hooks.store.cleanhier).
int16_t evicthier();
// Removes every unused entry: 1 when the cache exists and held entries, else 0.
int16_t cleanhiers();
// A background slot (level 4) of the current window: the owner text is "bkgnd ID n of " and the text
// the caller left in targhand.
int16_t buildback(HierSlot* slot);
// A slot of the wrapper script that runs a handler body on behalf of an external (level 1, owner text
// "XCMD/XFCN Run Handler Script"); the entry is doomed at once and leaves with the send that runs it.
int16_t buildhandle(HierSlot* slot, Handle body);

// One more hold on, or one hold less from, the cache entry a slot was copied from (found by its creation
// stamp). A handler that runs holds its slot's entry, so a script that changes or removes itself while it
// runs keeps its atoms until it returns. A slot of no entry (the empty slot) does nothing.
// Both are inline: the entry is first looked for at the index found last (the cache's hint), as the
// full search tries it, and only a miss scans the cache, out of line; a release that lets the last
// holder go finishes out of line too.
// scanhier answers the index of the entry made at `stamp` (-1 none) and makes it the hint; holdhierat
// and releasehierat take a hold from, or give one back to, the entry it found (nothing for -1);
// settlerelease finishes a release that brought entry `index`'s count to 0 or below.
int32_t scanhier(uint32_t stamp);
void holdhierat(int32_t index);
void releasehierat(int32_t index);
void settlerelease(HierSlot* entry, int32_t index);

// The cache entry at the hint when it was made at `stamp`, else nullptr. One look-up of the cache
// handle answers both its size and its address.
inline HierSlot* hintedentry(uint32_t stamp, int32_t hint) {
    if (hint < 0 || hint >= interpreterown().scriptcachecount) return nullptr;
    uint8_t* p =
        HandlePtrAtLeast(mainglobals.interpreter.scriptcache, Size(hint + 1) * Size(sizeof(HierSlot)));
    HierSlot* e = p ? reinterpret_cast<HierSlot*>(p) + hint : nullptr;
    return e && e->created == stamp ? e : nullptr;
}

inline void holdhier(const HierSlot* slot) {
    if (!slot || slot->created == 0) return;
    if (HierSlot* e = hintedentry(slot->created, interpreterown().scriptcachehint)) {
        e->usecount += 1;
        return;
    }
    holdhierat(scanhier(slot->created));
}

// releasehier, answering whether the entry is known to stay cached with a holder left, holding the
// slot's atom list and text: an entry's handles are its own and go only with it, so both are then live.
// False when that is not known.
inline bool releasehierheld(const HierSlot* slot) {
    if (!slot || slot->created == 0) return false;
    const int32_t hint = interpreterown().scriptcachehint;
    if (HierSlot* e = hintedentry(slot->created, hint)) {
        e->usecount -= 1;
        if (e->usecount <= 0) {
            settlerelease(e, hint);
            return false;
        }
        return e->atoms == slot->atoms && e->script == slot->script;
    }
    releasehierat(scanhier(slot->created));
    return false;
}

inline void releasehier(const HierSlot* slot) {
    releasehierheld(slot);
}

// A hold taken through holdhierkept: the entry's address and index, and the cache's count of moves
// when it was taken (no entry when the hold was not taken at the hint).
struct KeptHold {
    HierSlot* entry = nullptr;
    int32_t index = -1;
    uint32_t moves = 0;
};

// holdhier, answering where the entry lies. The entry the last such hold found is taken at its address
// while the cache has not moved since, the hint left at its index as the look-up would leave it.
inline KeptHold holdhierkept(const HierSlot* slot) {
    if (!slot || slot->created == 0) return KeptHold{};
    InterpreterOwn& own = interpreterown();
    const InterpreterOwn::LastHold& last = own.lasthold;
    if (last.entry && last.created == slot->created && last.moves == own.scriptcachemoves) {
        own.scriptcachehint = last.index;
        last.entry->usecount += 1;
        return KeptHold{last.entry, last.index, last.moves};
    }
    // A miss scans the cache, out of line, which leaves the hint at the entry it finds: the hold is then
    // taken there as well, so that it too answers where the entry lies (and a handler the running one
    // calls from its own script shares it).
    // The scan looks only among the entries the cache counts and holds, so the hint it leaves always
    // answers the entry it found.
    HierSlot* e = hintedentry(slot->created, own.scriptcachehint);
    if (!e && scanhier(slot->created) >= 0) e = hintedentry(slot->created, own.scriptcachehint);
    if (!e) return KeptHold{};
    e->usecount += 1;
    own.lasthold = InterpreterOwn::LastHold{slot->created, own.scriptcachemoves, own.scriptcachehint, e};
    return KeptHold{e, own.scriptcachehint, own.scriptcachemoves};
}

// releasehierheld for a hold taken by holdhierkept: while the cache has not moved since, its entries
// lie where they lay, so the entry is released at its address without a look-up, and the hint is left
// at its index as the look-up would leave it.
inline bool releasehierkept(const HierSlot* slot, const KeptHold& hold) {
    HierSlot* const e = hold.entry;
    InterpreterOwn& own = interpreterown();
    if (!e || hold.moves != own.scriptcachemoves || e->created != slot->created) return releasehierheld(slot);
    own.scriptcachehint = hold.index;
    e->usecount -= 1;
    if (e->usecount <= 0) {
        settlerelease(e, hold.index);
        return false;
    }
    return e->atoms == slot->atoms && e->script == slot->script;
}

// Sets the scriptCache property: above 30 stores 31, below 8 stores 8.
void setscriptcache(int32_t limit);

// The flag of a front or back script entry the main loop must rebuild comes from the front and back
// script code (`mainglobals.hooks.interpreter.staleentry`). The current window's background for
// buildback, its id and its script, comes from the senders (`currentbackground`); a background without
// a script takes the empty script.

// The next value of the global stamp counter shared with the record cache.
int32_t nextstamp();
