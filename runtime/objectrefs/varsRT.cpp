// Variable tables, the variable "it" and variables' own value cells.
#include "runtime/objectrefs/varsRT.h"
#include "runtime/objectrefs/objectrefsown.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/atom.h"
#include "runtime/objectrefs/cellsRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/chartables.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/types/fred.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"
#include "runtime/valuecore/errorwordsRT.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr Size kRecSize = Size(sizeof(VarRecord));
constexpr int16_t kFlagGlobal = kVarFlagGlobal;
constexpr int16_t kFlagVariable = kVarFlagVariable;

// Keyword ranges that may never name a variable: operator words, commands, functions, properties,
// constants, ordinals, chunk types, name forms and control words.
struct IdRange {
    int16_t first, last;
};
constexpr IdRange kReserved[] = {
    {1001, 1028}, {2000, 2247}, {3000, 3282}, {4000, 4367},   {5000, 5038},
    {7000, 7014}, {8000, 8005}, {9000, 9005}, {10000, 10027},
};
constexpr IdRange kObjectWords = {11000, 11454};  // reserved while strictVariableNames is set

inline bool inrange(int16_t id, IdRange r) {
    return id >= r.first && id <= r.last;
}

int32_t countvars(Handle table) {
    return validhandle(table) ? GetHandleSize(table) / kRecSize : 0;
}

VarRecord recordat(Handle table, int32_t i) {
    VarRecord r;
    std::memcpy(&r, HandlePtr(table) + size_t(i) * kRecSize, sizeof r);
    return r;
}

bool nameisit(Handle name) {
    if (!validhandle(name) || GetHandleSize(name) != 2) return false;
    const uint8_t* p = HandlePtr(name);
    return lowertable[p[0]] == 'i' && lowertable[p[1]] == 't';
}

// A new handle holding the name's characters; nil when the memory-pressure hook refuses its size.
// A block that never grows (a name, a value cell) is made at its size: a handler call makes several,
// and a block without the allocator's growth reserve costs a fraction of one with it. When that fails,
// the allocator's own path (purge, retry, the fatal error) is taken.
Handle fixedhandle(Size n) {
    Handle h = NewHandle(n);
    return validhandle(h) ? h : DebugNewHandle(n);
}

Handle newname(ConstStr255Param name) {
    if (nomemory(name[0]) != 0) return nilhandle;
    Handle h = fixedhandle(name[0]);
    if (uint8_t* p = HandlePtr(h)) std::memcpy(p, name + 1, name[0]);
    return h;
}

// Fills the parts of a new record that do not depend on its cell.
int16_t fillnamed(ConstStr255Param name, VarRecord* rec) {
    VarRecord r{};
    if (name) {
        if (int16_t err = badname(name)) return err;
        r.key = namekey(name);
        r.name = newname(name);
    } else {
        r.name = fixedhandle(0);
    }
    r.flag = kFlagVariable;
    r.readonly = rec->readonly;
    *rec = r;
    return 0;
}

bool samename(const VarRecord& r, uint32_t key, ConstStr255Param name) {
    if (r.key != key || !validhandle(r.name) || GetHandleSize(r.name) != name[0]) return false;
    return name[0] == 0 || equalchars(HandlePtr(r.name), name + 1, name[0]);
}

// Writes the cell of the table's record at `index` into the record's place among the running handlers'
// slot cells, when the table is a running handler's and the record one of its slots.
void noteslotcell(Handle table, int32_t index, Handle cell) {
    for (SlotCells* s = objectrefsown().slots; s; s = s->outer) {
        if (s->table != table.id) continue;
        if (index >= 0 && index < s->count)
            s->cells[index] = SlotCell{cell == nilhandle ? nullptr : handfred(cell), cell};
        return;
    }
}

void removerecord(Handle table, int32_t i) {
    const int32_t n = countvars(table);
    if (i < 0 || i >= n) return;
    uint8_t* p = HandlePtr(table);
    std::memmove(p + size_t(i) * kRecSize, p + size_t(i + 1) * kRecSize, size_t(n - i - 1) * kRecSize);
    SetHandleSize(table, (n - 1) * kRecSize);
}

// The index of the record without a cell (a variable not made yet) of that name, -1 when none.
int32_t unmadeindex(Handle table, uint32_t key, ConstStr255Param name) {
    for (int32_t i = countvars(table) - 1; i >= 0; i--) {
        const VarRecord r = recordat(table, i);
        if (r.cell == nilhandle && samename(r, key, name)) return i;
    }
    return -1;
}

// Removes from the table every record bound to the global's cell, disposing the names that are not
// the global's own.
struct GlobalRelease {
    Handle cell;
    Handle name;
};
void dropglobal(Handle table, void* data) {
    const GlobalRelease* g = static_cast<const GlobalRelease*>(data);
    for (int32_t i = countvars(table) - 1; i >= 0; i--)
        if (recordat(table, i).cell == g->cell) unmakevar(table, i);
}

void releaseglobal(Handle table, const VarRecord& global) {
    GlobalRelease g{global.cell, global.name};
    dropglobal(table, &g);
    mainglobals.hooks.refs.levelwalker(dropglobal, &g);
    Handle globals = mainglobals.valuecore.globalvars;
    for (int32_t i = 0, n = countvars(globals); i < n; i++) {
        VarRecord r = recordat(globals, i);
        if (r.cell != global.cell) continue;
        DebugDisposeHandle(r.name);
        killfred(r.cell);
        removerecord(globals, i);
        break;
    }
}

}  // namespace

Handle itcell(Handle table) {
    VarRecord r;
    getitvars(table, &r);
    return r.cell;
}

Handle newvarcell(bool readonly) {
    // The cell never grows: it is made at its 64 bytes and cleared.
    Handle h = fixedhandle(Size(sizeof(fred)));
    fred* c = handfred(h);
    if (!c) return nilhandle;
    *c = fred{};
    c->kind = readonly ? kFredConstant : kFredBound;
    c->type = kFredShortText;
    c->target = h;
    return h;
}

void getitvars(Handle table, VarRecord* out) {
    static const uint8_t kIt[] = {2, 'i', 't'};
    // The name key of "it", taken on first use and kept in the record.
    ObjectRefsOwn& st = objectrefsown();
    if (!st.itkeytaken) {
        getkey(kIt, &st.itkey);
        st.itkeytaken = 1;
    }
    const uint32_t itkey = st.itkey;
    // The answer depends only on the table's bytes: while nobody has taken its address or resized it
    // since the last search found "it" there, that record stands and the table is not searched.
    if (st.ittable == table && HandleIsLive(table) && HandleTouches(table) == st.ittouches) {
        *out = st.itrecord;
        return;
    }
    int32_t n = countvars(table);
    for (int32_t i = 0; i < n; i++) {
        VarRecord r = recordat(table, i);
        if (r.key == itkey && nameisit(r.name) && r.cell != nilhandle) {
            st.ittable = table;
            st.ittouches = HandleTouches(table);
            st.itrecord = r;
            *out = r;
            return;
        }
    }
    VarRecord r{};
    r.flag = -1;
    r.key = itkey;
    if (nomemory(2) == 0) {
        r.name = DebugNewHandle(2);
        if (uint8_t* p = HandlePtr(r.name)) std::memcpy(p, kIt + 1, 2);
    }
    if (!validhandle(r.name)) {
        // A record without its name would never be found again: each call would add another "it".
        *out = VarRecord{};
        return;
    }
    r.cell = newvarcell(false);
    if (placevar(table, &r) != 0) {
        // Not recorded: nothing would own the variable, so it is not handed out.
        DebugDisposeHandle(r.name);
        killfred(r.cell);
        r.name = r.cell = nilhandle;
    }
    *out = r;
}

Handle newvartable(int32_t records) {
    // A block made at its full size keeps that room when emptied, so growing back into it neither
    // allocates nor moves the block out of the small-block pool.
    Handle h = fixedhandle(records > 0 ? Size(records) * kRecSize : 0);
    if (validhandle(h)) SetHandleSize(h, 0);
    return h;
}

int16_t addvars(Handle table, const VarRecord* rec) {
    if (!validhandle(table)) return nilHandleErr;
    if (int16_t refused = nomemory(kRecSize)) return refused;
    Size old = GetHandleSize(table);
    SetHandleSize(table, old + kRecSize);
    if (OSErr err = MemError()) return err;
    std::memcpy(HandlePtr(table) + old, rec, sizeof *rec);
    return 0;
}

int16_t placevar(Handle table, const VarRecord* rec) {
    if (!validhandle(table)) return nilHandleErr;
    uint8_t name[256];
    const Size n = validhandle(rec->name) ? GetHandleSize(rec->name) : 0;
    name[0] = uint8_t(n > 255 ? 255 : n);
    if (name[0]) std::memcpy(name + 1, HandlePtr(rec->name), name[0]);
    const int32_t at = n <= 255 && rec->cell != nilhandle ? unmadeindex(table, rec->key, name) : -1;
    if (at < 0) return addvars(table, rec);
    // The record takes the place with its own name.
    VarRecord* r = reinterpret_cast<VarRecord*>(HandlePtr(table)) + at;
    Handle old;
    std::memcpy(&old, &r->name, sizeof old);
    DebugDisposeHandle(old);
    std::memcpy(r, rec, sizeof *rec);
    noteslotcell(table, at, rec->cell);
    return 0;
}

int16_t unmaderecord(ConstStr255Param name, VarRecord* rec) {
    VarRecord r{};
    r.flag = kFlagVariable;
    r.key = namekey(name);
    r.name = newname(name);
    if (!validhandle(r.name)) return kErrNoMemory;
    *rec = r;
    return 0;
}

namespace {

// Writes the record back at `index` as a plain variable holding `cell` (nil for none) and notes the
// cell at the places of the running calls.
void putplainvar(Handle table, int32_t index, VarRecord* r, Handle cell) {
    r->flag = kFlagVariable;
    r->cell = cell;
    r->byref = 0;
    r->readonly = 0;
    std::memcpy(HandlePtr(table) + size_t(index) * kRecSize, r, sizeof *r);
    noteslotcell(table, index, cell);
}

}  // namespace

void unmakevar(Handle table, int32_t index) {
    VarRecord r = recordat(table, index);
    if (r.flag == kFlagGlobal) {
        // The name was the global's: the place takes a copy of its own.
        Str255 name;
        const Size n = validhandle(r.name) ? GetHandleSize(r.name) : 0;
        name[0] = uint8_t(n > 255 ? 255 : n);
        if (name[0]) std::memcpy(name + 1, HandlePtr(r.name), name[0]);
        r.name = newname(name);
    } else if (!r.byref) {
        killfred(r.cell);
    }
    putplainvar(table, index, &r, nilhandle);
}

void dumpvars(Handle table) {
    int32_t n = countvars(table);
    for (int32_t i = 0; i < n; i++) {
        VarRecord r = recordat(table, i);
        if (r.flag == -2) continue;
        DebugDisposeHandle(r.name);
        if (!r.byref) killfred(r.cell);
    }
    DebugDisposeHandle(table);
}

int16_t badname(ConstStr255Param name) {
    if (!name || name[0] == 0) return errornowords(kErrBadName);
    if (tokentable[name[1]] != charword) return errorvalue(kErrBadName, name);
    if (name[0] >= 2 && name[1] == '_' && name[2] == '_') return errorvalue(kErrBadName, name);
    const int16_t id = keywordid(name + 1, name[0]);
    if (id == atom_unknown) return 0;
    bool reserved = mainglobals.interpreter.strictvariablenames && inrange(id, kObjectWords);
    for (const IdRange& r : kReserved) reserved = reserved || inrange(id, r);
    if (!reserved) return 0;
    if (validhandle(mainglobals.valuecore.resulttext)) {
        Str255 word;
        pstrcpy(word, mainglobals.hooks.refs.spelling(id));
        for (int i = 1; i <= word[0]; i++) word[i] = lowertable[word[i]];
        stringtohand(word, mainglobals.valuecore.resulttext);
    }
    return errorvalue(kErrReservedName, name);
}

int16_t lowcreate(ConstStr255Param name, VarRecord* rec, int16_t readonly) {
    VarRecord r{};
    r.readonly = readonly ? 1 : 0;
    if (int16_t err = fillnamed(name, &r)) return err;
    r.cell = newvarcell(readonly != 0);
    *rec = r;
    return 0;
}

int16_t lowcreateref(ConstStr255Param name, Handle cell, VarRecord* rec) {
    VarRecord r{};
    r.readonly = rec->readonly;
    if (int16_t err = fillnamed(name, &r)) return err;
    r.cell = cell;
    r.byref = 1;
    *rec = r;
    return 0;
}

int16_t createvars(const Atom* name, const uint8_t* script, Handle table, VarRecord* rec) {
    if (findvars(name, script, table, rec) == 0) return 0;
    Str255 s;
    atomtostring(name, script, s);
    VarRecord r{};
    if (int16_t err = lowcreate(s, &r, 0)) return err;
    if (placevar(table, &r) != 0) {
        // Not recorded: nothing would own it and a value put there would be lost.
        DebugDisposeHandle(r.name);
        killfred(r.cell);
        return kErrNoMemory;
    }
    *rec = r;
    return 0;
}

// Whether the name handle holds the word's characters exactly, as atomtostring reads them.
bool spells(Handle name, const Atom* word, const uint8_t* script) {
    const uint8_t* chars = nullptr;
    int32_t n = 0;
    if (word->text) {
        chars = word->text + 1;
        n = word->text[0];
    } else if (script && word->offset >= 0) {
        chars = script + word->offset;
        n = std::clamp<int32_t>(word->length, 0, 255);
    }
    if (!validhandle(name) || GetHandleSize(name) != n) return false;
    return n == 0 || std::memcmp(HandlePtr(name), chars, size_t(n)) == 0;
}

int16_t makeslotvar(const Atom* name, const uint8_t* script, Handle table, int32_t index, bool checked,
                    Handle* cell) {
    Str255 s;
    if (!checked) {
        atomtostring(name, script, s);
        if (int16_t err = badname(s)) return err;
    }
    VarRecord r = recordat(table, index);
    // The record keeps its name handle when it is spelled as the word is; else it takes the word's
    // spelling, as a new record would.
    Handle spelled = r.name;
    if (!spells(r.name, name, script)) {
        if (checked) atomtostring(name, script, s);
        spelled = newname(s);
        if (!validhandle(spelled)) return kErrNoMemory;
    }
    const Handle made = newvarcell(false);
    if (made == nilhandle) {
        if (!(spelled == r.name)) DebugDisposeHandle(spelled);
        return kErrNoMemory;
    }
    if (!(spelled == r.name)) {
        DebugDisposeHandle(r.name);
        r.name = spelled;
    }
    putplainvar(table, index, &r, made);
    *cell = made;
    return 0;
}

int16_t dumpvar(HierSlot* context, Atom* atom, const uint8_t* script, Handle table) {
    for (int32_t i = 1; atom[i].id != atom_endofline && atom[i].id != atom_endofhand;) {
        Str255 name;
        atomtostring(atom + i, script, name);
        const uint32_t key = namekey(name);
        int32_t found = -1;
        for (int32_t k = countvars(table) - 1; k >= 0 && found < 0; k--)
            if (recordat(table, k).cell != nilhandle && samename(recordat(table, k), key, name)) found = k;
        if (found < 0) return kErrNoSuchVariable;
        const VarRecord r = recordat(table, found);
        if (r.flag == kFlagGlobal)
            releaseglobal(table, r);
        else
            unmakevar(table, found);
        i++;
        if (atom[i].id == atom_comma) i++;
    }
    return 0;
}

void killhand(Handle* h) {
    if (!h || !*h) return;
    if (validhandle(*h)) DebugDisposeHandle(*h);
    *h = nilhandle;
}
