// Front and back scripts: inserting, removing, emptying, refreshing and listing the four groups.
#include "runtime/interpreter/usingRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_store.h"

#include <initializer_list>

namespace {

// Keeps four fixed groups of script entries, each identified by the long reference text of its
// object. Level 0 marks an empty slot; new entries take the highest free index, and removal shifts
// the lower ones up, so used slots gather at the end. Inserting or removing swaps the object's
// window record in, builds the key in the shared targhand, lets modifyusing search the group,
// fills the chosen slot and swaps the window back. A stale entry is only flagged at first;
// checkhier later resolves its key text again and refills or drops it.
struct Group {
    HierSlot* entries;
    int16_t* stale;
    int16_t count;
};

// The groups by kind; a kind outside 0 to 3 has none.
bool groupof(int16_t kind, Group* g) {
    // The counts bound the loops and the address test in groupofentry, so they must fit the arrays
    // beside them. For an unknown kind *g is left as it was.
    switch (kind) {
    case kUsingFront:
        *g = {mainglobals.interpreter.prehiers, interpreterown().prehierstale, 6};
        return true;
    case kUsingEditFront:
        *g = {mainglobals.interpreter.editprehiers, interpreterown().editprehierstale, 4};
        return true;
    case kUsingBack:
        *g = {mainglobals.interpreter.posthiers, interpreterown().posthierstale, 6};
        return true;
    case kUsingEditBack:
        *g = {mainglobals.interpreter.editposthiers, interpreterown().editposthierstale, 4};
        return true;
    default:
        return false;
    }
}
// The group an entry belongs to, and its index.
bool groupofentry(const HierSlot* e, Group* g, int16_t* index) {
    // Finds the group by address alone, so a pointer to a slot anywhere else gives false; *g then
    // still holds the last group tried and must not be used.
    for (int16_t k = 0; k < 4; k++) {
        groupof(k, g);
        if (e >= g->entries && e < g->entries + g->count) {
            *index = int16_t(e - g->entries);
            return true;
        }
    }
    return false;
}

void emptyentry(Group& g, int16_t i) {
    // The stamp goes up whenever entries change. One removal raises it more than once, so it shows
    // that something changed, not how many entries did.
    interpreterown().usingstamp++;
    g.entries[i] = mainglobals.interpreter.emptyhier;
    // The assignment above also copied the origin of emptyhier, so the slot must be pointed back
    // at itself.
    g.entries[i].origin = &g.entries[i];
    g.stale[i] = 0;
}

// Closes the gap at `index`: the entries below move up by one (keeping the origin of their new place,
// bringing their stale flags), entry 0 becomes empty. The entry's cache use is the caller's.
void closegap(Group& g, int16_t index) {
    interpreterown().usingstamp++;
    // Works downwards so that each entry is copied before it is overwritten. For index 3, entry 2
    // goes to 3, 1 to 2 and 0 to 1, and then slot 0 is emptied; slots 4 and up stay put.
    for (int16_t i = index; i > 0; i--) {
        g.entries[i] = g.entries[i - 1];
        g.entries[i].origin = &g.entries[i];
        g.stale[i] = g.stale[i - 1];
    }
    emptyentry(g, 0);
}

// The key (the long reference text) of the object into targhand, over the descriptor's window record
// (the current one while the entry is made). That record may be a copy for a card that no window shows,
// which has no window of its own. False for a kind that has no entry.
bool buildkey(const ObjectDescriptor* d) {
    Handle t = mainglobals.interpreter.targhand;
    if (HandleIsLive(t)) DebugSetHandleSize(t, 0);
    // Only the fields set here reach the reference text for spots, cards, backgrounds and windows;
    // whatever else the caller's descriptor holds is left out.
    ObjectDescriptor o{};
    o.kind = d->kind;
    o.wind = d->wind;
    switch (d->kind) {
    case kObjectMenuItem:
        builditemid(d, atom_long, t);
        return true;
    case kObjectMenu:
        buildmenuid(d, atom_long, t);
        return true;
    case kObjectSpot:
        o.spotindex = d->spotindex;
        o.spotlist = d->spotlist;
        o.spotowner = d->spotowner;
        buildspotid(&o, atom_long, t);
        return true;
    case kObjectCard:
        buildcardid(&o, atom_long, t);
        return true;
    case kObjectBackground:
        buildbackid(&o, atom_long, t);
        return true;
    case kObjectWindow:
        buildwindid(&o, atom_long, t);
        return true;
    case kObjectProject:
        buildfilename(o.wind.path, atom_long, t);
        return true;
    default:
        return false;
    }
}

// Fills the entry with the object's script at its kind's level, targhand holding the key; its origin
// becomes itself.
void fillentry(HierSlot* e, const ObjectDescriptor* d) {
    // Needs the state usingscript and checkhier set up: the key in targhand and the descriptor's
    // window swapped in. The old contents of the slot are not released here.
    interpreterown().usingstamp++;
    ObjectDescriptor o{};
    o.kind = d->kind;
    o.wind = d->wind;
    const WindRecord* cur = &d->wind;
    switch (d->kind) {
    case kObjectMenuItem:
        makehier(itemscript(&d->menuline, d->index), 1, mainglobals.interpreter.targhand, e);
        break;
    case kObjectMenu:
        makehier(menuscript(&d->menuline), 2, mainglobals.interpreter.targhand, e);
        break;
    case kObjectSpot:
        o.spotindex = d->spotindex;
        o.spotlist = d->spotlist;
        o.spotowner = d->spotowner;
        setranloctoread(&o);
        makehier(spotscript(d->spotlist, d->spotindex), 2, mainglobals.interpreter.targhand, e);
        break;
    case kObjectCard:
        setranloctoread(&o);
        makehier(cardscript(cur), 3, mainglobals.interpreter.targhand, e);
        break;
    case kObjectBackground: {
        setranloctoread(&o);
        ObjectDescriptor w = o;
        w.kind = kObjectWindow;
        // The background's key is replaced by its window's reference before buildback runs. After
        // this case targhand no longer holds the entry's own key, so callers must not reuse it.
        DebugSetHandleSize(mainglobals.interpreter.targhand, 0);
        buildwindid(&w, atom_long, mainglobals.interpreter.targhand);
        buildback(e);
        break;
    }
    case kObjectWindow:
        setranloctoread(&o);
        makehier(windscript(cur), 5, mainglobals.interpreter.targhand, e);
        break;
    case kObjectProject:
        setranloctoread(&o);
        makehier(filescript(cur), 6, mainglobals.interpreter.targhand, e);
        break;
    default:
        return;
    }
    e->origin = e;
}

// Lets the window record stand in for the current one until the returned record is put back.
WindRecord swapin(const WindRecord* record) {
    // Each swapin needs its swapback on every path, or the descriptor's window would stay the
    // current one.
    WindRecord saved{};
    windowseam().swapcurrentwindow(record, &saved);
    return saved;
}
void swapback(const WindRecord& saved) {
    // Receives the record being swapped out, which is no longer needed.
    WindRecord dummy{};
    windowseam().swapcurrentwindow(&saved, &dummy);
}

}  // namespace

void markstale(HierSlot* entry) {
    Group g{};
    int16_t i;
    // Only sets the flag; the entry keeps its script until checkhier visits it. Pointers outside
    // the four groups are ignored.
    if (groupofentry(entry, &g, &i)) g.stale[i] = 1;
}

int16_t modifyusing(HierSlot* entries, int16_t count, HierSlot* context, int16_t insert, Handle key) {
    Group g{};
    int16_t ignored;
    // `entries` must be the start of its group: the index found below is counted from it but
    // handed to closegap, which counts from g.entries.
    if (!groupofentry(entries, &g, &ignored)) return -1;
    // A raw pointer into the key's block, used only in the search below and not after releasehier.
    const uint8_t* k = validhandle(key) ? HandlePtr(key) : nullptr;
    const int32_t kn = k ? int32_t(GetHandleSize(key)) : 0;
    int16_t found = -1, free = -1;
    // Searching from the end makes the first empty slot seen the highest one. With 5 and 4 in use
    // in a group of six, free becomes 3.
    for (int16_t i = int16_t(count - 1); i >= 0; i--) {
        if (entries[i].level != 0 && equalme(k, kn, entries[i].owner)) {
            found = i;
            break;
        }
        if (free < 0 && entries[i].level == 0) free = i;
    }
    if (!insert) {
        // The entry passed as context is never removed. The others are released before closegap,
        // which overwrites the slot.
        if (found >= 0 && &entries[found] != context && entries[found].level != 0) {
            releasehier(&entries[found]);
            closegap(g, found);
        }
        return -1;
    }
    // An object already listed keeps its place and is not added again. A full group gives -1 as
    // well, since free was never set.
    return found >= 0 ? int16_t(-1) : free;
}

void usingscript(int16_t kind, HierSlot* context, const ObjectDescriptor* desc, int16_t insert) {
    Group g{};
    if (!desc || !groupof(kind, &g)) return;
    const WindRecord saved = swapin(&desc->wind);
    if (buildkey(desc)) {
        // A result of 0 or more comes only from an insertion that found a free slot; a removal has
        // done its work by then and gives -1.
        const int16_t i = modifyusing(g.entries, g.count, context, insert, mainglobals.interpreter.targhand);
        if (i >= 0) {
            fillentry(&g.entries[i], desc);
            g.stale[i] = 0;
        }
    }
    swapback(saved);
}

int16_t killusings(int16_t kind, HierSlot* context) {
    Group g{};
    if (!groupof(kind, &g)) return kind;
    // The order must be ascending. closegap moves lower entries up, and those have already been
    // visited. Going down, another entry could slide into the slot context points at and be
    // skipped by the address test.
    for (int16_t i = 0; i < g.count; i++) {
        if (&g.entries[i] == context || g.entries[i].level == 0) continue;
        releasehier(&g.entries[i]);
        closegap(g, i);
    }
    return g.count;
}

void checkhier(int16_t group, int16_t index) {
    Group g{};
    if (!groupof(group, &g) || index < 0 || index >= g.count || !g.stale[index]) return;
    HierSlot* e = &g.entries[index];
    Handle copy = nilhandle;
    // The key text is copied first because the entry is released next, and the text is all that is
    // left to find the object again.
    if (validhandle(e->owner)) handtonewstoph(e->owner, &copy);
    releasehier(e);
    Handle list = HandleIsLive(copy) ? DebugNewHandle(kNewAtomListSize) : nilhandle;
    ObjectDescriptor desc{};
    // Starts as a failure, so running out of memory or failing to atomize the key drops the entry
    // just as an unresolved reference does.
    int16_t err = kErrNoMemory;
    if (HandleIsLive(list) && atomize(copy, list, nullptr) == 0) {
        int32_t used = 0;
        err = scanobj(&mainglobals.interpreter.emptyhier, reinterpret_cast<Atom*>(HandlePtr(list)),
                      HandlePtr(copy), nilhandle, &used, &desc);
    }
    if (err) {
        // The object is gone: the entry leaves its group.
        closegap(g, index);
    } else {
        const WindRecord saved = swapin(&desc.wind);
        if (buildkey(&desc)) fillentry(e, &desc);
        // Runs while the object's window is still swapped in, after the entry has been refilled.
        writeobj(&desc);
        swapback(saved);
        g.stale[index] = 0;
    }
    if (HandleIsLive(copy)) DebugDisposeHandle(copy);
    if (HandleIsLive(list)) DebugDisposeHandle(list);
}

void checkusings() {
    for (int16_t k : {kUsingFront, kUsingBack, kUsingEditFront, kUsingEditBack}) {
        Group g{};
        groupof(k, &g);
        // When checkhier drops entry i, the one moved into its place came from a lower index and
        // was already checked, so the loop misses none.
        for (int16_t i = 0; i < g.count; i++) checkhier(k, i);
    }
}

int16_t hiertofred(int16_t front, fred* cell) {
    Group g{};
    // Only the two plain groups can be listed; the edit groups are not reachable from here.
    groupof(front ? kUsingFront : kUsingBack, &g);
    Handle text = DebugNewHandle(0);
    static const uint8_t kReturn = 13;
    for (int16_t i = 0; i < g.count && HandleIsLive(text); i++) {
        const HierSlot& e = g.entries[i];
        // Empty slots add no line. Each used one adds its key and a return, the last one too, so
        // keys A and B give A, return, B, return.
        if (e.level == 0) continue;
        if (validhandle(e.owner)) DebugHandAndHand(e.owner, text);
        DebugPtrAndHand(&kReturn, text, 1);
    }
    // Without memory for the text the cell gets an empty string, and the answer is whatever making
    // that string returns.
    if (!HandleIsLive(text)) return charstonewfred("", 0, cell);
    givehandtonewfred(text, cell);
    return 0;
}
