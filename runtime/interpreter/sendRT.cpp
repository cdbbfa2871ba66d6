// Handler invocation: the message walk, parameter binding, the end-line scan, result mapping, the level
// stack, global declarations and the stack guard.
#include "runtime/interpreter/sendRT.h"

#include "platform/memory/MemoryRead.h"
#include "platform/time/Timing.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/controlRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/frameRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/runRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_store.h"

#include <algorithm>
#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

constexpr LevelRecord dummylevl{nilhandle, nullptr, nullptr, nullptr, 0, 13, 44, 32};

LevelRecord* levelat(int16_t i) {
    return reinterpret_cast<LevelRecord*>(HandlePtr(mainglobals.interpreter.levels)) + i;
}

// GetHandleSize answers 0 for a dead handle: one look-up of the handle answers both.
int32_t atomcount(const HierSlot* s) {
    return int32_t(GetHandleSize(s->atoms) / Size(sizeof(Atom)));
}

bool endsline(const Atom* a) {
    return a->id == atom_endofline || a->id == atom_endofhand;
}

// The length of a name's characters (atomchars'): two names samename finds equal by their characters
// have one length, so the walk spells out only the handler names whose lengths are the message's (or
// whose keyword ids are).
inline int32_t namelength(const Atom* a) {
    return a->text ? a->text[0] : a->length;
}

// Whether n bytes are the same: one by one below four; else eight at a time, then the last four (which
// may reach back into bytes compared already, never before the first), and the first four of what was
// left when more than four were.
inline bool samebytes(const uint8_t* a, const uint8_t* b, int32_t n) {
    if (n < 4) {
        for (int32_t i = 0; i < n; i++)
            if (a[i] != b[i]) return false;
        return true;
    }
    for (; n > 8; n -= 8, a += 8, b += 8) {
        uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return false;
    }
    uint32_t x, y;
    std::memcpy(&x, a + n - 4, 4);
    std::memcpy(&y, b + n - 4, 4);
    if (x != y) return false;
    if (n <= 4) return true;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return x == y;
}

// samename for the walk, with its common case inline: a call spelled as its handler is, both names
// their scripts' bytes, is the same name; anything else is samename's to answer.
inline bool spelledalike(const Atom* a, const uint8_t* atext, const Atom* b, const uint8_t* btext) {
    const int32_t n = a->length;
    if (!a->text && !b->text && atext && btext && n > 0 && n == b->length &&
        samebytes(atext + a->offset, btext + b->offset, n))
        return true;
    return samename(a, atext, b, btext);
}

// The handler name of the slot's chain (from `chain`) that the message names first: the index of its
// name atom, 0 when there is none. `length` is the message's namelength.
[[gnu::always_inline]] inline int32_t walkchain(const HierSlot* s, int32_t n, int32_t chain,
                                                const Atom* message, const uint8_t* text, int32_t length) {
    while (chain > 0 && chain < n) {
        const Atom* name = s->atomptr + chain;
        const bool candidate = namelength(name) == length || (name->id > 2000 && name->id == message->id);
        if (candidate && spelledalike(name, s->text, message, text)) return chain;
        const int32_t next = name->link;
        if (next <= chain) break;  // chains run forwards
        chain = next;
    }
    return 0;
}

// Whether a function call's name takes the walk through the first slot (the call's own script) from the
// compiled form of the handler it is in (CompiledAtom::handler): the name lies inside the slot's atom
// list, in its text, followed by its opening bracket and not after "on" or "function". The list and its
// chains do not change while it lives, so the walk through that slot finds what the compiler found.
// (An atom within the list's bytes is one of its atoms: no other block overlaps them.)
inline bool keepswalk(const HierSlot* s, int32_t n, const Atom* message, const uint8_t* text) {
    const auto first = reinterpret_cast<uintptr_t>(s->atomptr), at = reinterpret_cast<uintptr_t>(message);
    return first && text == s->text && at > first && at < first + uintptr_t(n - 1) * sizeof(Atom) &&
           message[1].id == atom_leftparn && message[-1].id != atom_function && message[-1].id != atom_on;
}

// keepswalk for a call whose name lies in the block of the running frame's form and for which the form
// holds a handler (compiledcallin): the form was compiled from its slot's list while keepswalk held for
// the call there, so it holds again when the first slot has that very list (which the running handler
// keeps live, and no other block shares its address) and the call's text is the slot's. Only a frame
// with a form holds a handler for a call (the frame of none has no block), and its form's name atom is
// the frame's first, so that the list's first atom is had from the frame and the name's index.
inline bool keptwalkholds(const VarFrame& frame, const HierSlot* s, const uint8_t* text) {
    return s->atomptr == frame.first - frame.form->nameindex && text == s->text;
}

// The count invoke is given for a list the walk did not count.
constexpr int32_t kNotCounted = -1;

// The pacing's work once it reads the clock: the timed flush when the tick moved since the last read,
// and the shell's poll (an update redrawn, the event queue looked at) once the tick of the next poll has
// passed, foregroundScriptTime or backgroundScriptTime after the last. The next poll is set before this
// one runs: the scripts an update runs send, and their pacing must not poll again meanwhile. The pacing
// does not raise the flush-pending flag itself: drawing raises it as it marks a window to flush
// (EconomyFlush), and a flag raised with nothing to flush would stay up for the rest of the tick, every
// statement reading the clock for its flush check.
[[gnu::noinline]] void pacenow() {
    const InterpHooks& hooks = mainglobals.hooks.interp;
    InterpreterOwn& st = interpreterown();
    st.pacedsends = 0;
    const uint32_t now = TickCount();
    if (now != st.lastticks) {
        hooks.checkflush(now);
        st.lastticks = now;
    }
    if (int32_t(now - st.nextpoll) > 0) {
        int32_t interval = mainglobals.interpreter.isfront ? mainglobals.interpreter.foregroundscripttime
                                                           : mainglobals.interpreter.backgroundscripttime;
        st.nextpoll = now + uint32_t(interval);
        hooks.pollevents();
        hooks.checkflush(now);
    }
}

// Pacing, inline in both sends: the clock is read once in pacingclockcalls sends (the statement
// executor's inline send counts its sends here as well), and only then is there anything to do.
[[gnu::always_inline]] inline void pacing(InterpreterOwn& st) {
    if (++st.pacedsends < st.pacingclockcalls) return;
    pacenow();
}

// nostack's test, inline for the sends: the frame it measures is the caller's.
[[gnu::always_inline]] inline bool stackshort(int64_t bytes) {
    return stackshortat(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)), bytes);
}

// A new innermost level record holding the given fields and the template's delimiters: addlevel(1) and
// the writes of its fields, in one write and inline while the stack has room (every call pushes two).
// Null when the stack cannot grow. The stack's block is looked up once while it neither grows nor is
// made anew (only addlevel and initlevels do either, and they forget the address).
inline LevelRecord* pushlevel(InterpreterOwn& own, Handle vars, const uint8_t* text, HierSlot* context,
                              Atom* atoms, int16_t kind) {
    InterpreterState& in = mainglobals.interpreter;
    LevelRecord* level = nullptr;
    if (!(own.levelsof == in.levels) || !own.levelsat) {
        own.levelsof = in.levels;
        own.levelsat = HandlePtr(in.levels);
    }
    uint8_t* const p = own.levelsat;
    const int16_t depth = int16_t(in.leveldepth + 1);
    // A depth below 0 (none left) reads as past every count.
    if (p && uint16_t(depth) < uint16_t(own.levelcount)) {
        in.leveldepth = depth;
        level = reinterpret_cast<LevelRecord*>(p) + depth;
    } else if (!(level = addlevel(1))) {
        return nullptr;
    }
    *level = LevelRecord{vars,
                         text,
                         context,
                         atoms,
                         uint8_t(kind),
                         dummylevl.linedelimiter,
                         dummylevl.itemdelimiter,
                         dummylevl.worddelimiter};
    return level;
}

// deletelevel(1), inline.
inline void poplevel() {
    if (mainglobals.interpreter.leveldepth >= 0) mainglobals.interpreter.leveldepth -= 1;
}

// Slots copied from front and back script entries take up the entry's current state.
// The entries change only through usingRT and inithiers, which count each change: a send from the
// first slot the last look was made from, with no change since, finds every slot as it was. A slot
// is written only when its entry changed, and the level is read from the entry so as not to wait
// for the copy.
inline void refreshslots(InterpreterOwn& own, HierSlot* start) {
    if (own.refreshedstart == start && own.refreshedstamp == own.usingstamp) return;
    for (int32_t i = 0; i < kHierPathSlots; i++) {
        HierSlot* s = start + i;
        const HierSlot* from = s->origin && s->origin != s ? s->origin : s;
        const int32_t level = from->level;
        if (from != s && std::memcmp(s, from, sizeof *s) != 0) *s = *from;
        if (level >= kHierLastLevel) break;
    }
    own.refreshedstart = start;
    own.refreshedstamp = own.usingstamp;
}

int32_t tablecount(Handle table) {
    return int32_t(GetHandleSize(table) / Size(sizeof(VarRecord)));
}

VarRecord* tablerecord(Handle table, int32_t i) {
    return reinterpret_cast<VarRecord*>(HandlePtr(table)) + i;
}

// Names entry k of the handler's table after a formal parameter.
int16_t nameentry(Handle table, int32_t k, ConstStr255Param name) {
    VarRecord rec;
    std::memcpy(&rec, tablerecord(table, k), sizeof rec);
    // The entry's empty name handle has no room to grow in place (growing it would move it out of the
    // small-block pool): the name is a new handle of its own size and the empty one goes.
    Handle h = nilhandle;
    if (ptrtonewh(name + 1, name[0], &h) != 0) return kErrNoMemory;
    if (HandleIsLive(rec.name)) DebugDisposeHandle(rec.name);
    rec.name = h;
    getkey(name, &rec.key);
    std::memcpy(tablerecord(table, k), &rec, sizeof rec);
    return 0;
}

// badname for a formal parameter's name, the name copied out of the script. The handler's compiled
// form keeps the modes in which its whole line passed (CompiledHandler::formalchecks): the verdict
// depends only on the names, which the form's atom list fixes, and on strictVariableNames, so a handler
// called again does not look its parameters' names up among the keywords.
int16_t checkformal(const Atom* f, const uint8_t* text) {
    Str255 name;
    makestr(f, text, name);
    return badname(name);
}

// The verdict of the form's line of formal parameters for the mode in force (kFormalPassed,
// kFormalPassedStrict).
inline uint8_t formalmode() {
    return mainglobals.interpreter.strictvariablenames ? kFormalPassedStrict : kFormalPassed;
}

// atomtofred for a message's name: a name of the script's bytes short enough for the cell's inline
// text is written in place as atomtofred writes it (its bytes, its length, the inline type); anything
// else goes through atomtofred.
inline void nametocell(const Atom* atom, const uint8_t* text, fred* cell) {
    const int32_t n = atom->length;
    if (cell && !atom->text && text && n > 0 && n <= kFredInlineMax && cell->kind != kFredConstant) {
        std::memcpy(cell->text + 1, text + atom->offset, size_t(n));
        cell->text[0] = uint8_t(n);
        cell->type = kFredShortText;
        return;
    }
    atomtofred(atom, text, cell);
}

// ---- tables kept between calls ----
// A handler's table holds the message's record, then one record a formal parameter in order (named,
// with a cell of its own), then the records of its other variables' slots (compiledRT.h), then whatever
// the arguments beyond the formals and the handler's body added. When the handler returns, the records
// past the slots go as dumpvars would free them, the slots' variables are unmade in place and the
// formals' cells are emptied as newvarcell leaves a new cell: what the next call's bind would build but
// its values. The message's own cell keeps the name it holds, which the next call writes over (one of
// the same handler, so of a name of the same length). The table waits in the interpreter's spare list
// for the next call of the same handler, which binds into it.

VarRecord recordof(Handle table, int32_t i) {
    VarRecord r;
    std::memcpy(&r, HandleReadPtr(table) + size_t(i) * sizeof r, sizeof r);
    return r;
}

// Sets a record's flag, writing the table only when it changes (a write counts as a touch); true when
// it wrote.
bool setflag(Handle table, int32_t i, int16_t flag) {
    if (recordof(table, i).flag == flag) return false;
    VarRecord* r = tablerecord(table, i);
    std::memcpy(&r->flag, &flag, sizeof flag);
    return true;
}

bool heldtable(const InterpreterOwn& own, Handle table) {
    for (const Handle& h : own.heldtables)
        if (h == table) return true;
    return false;
}

// The fewest places a block holds, so that most handlers' places fit any block kept for reuse.
constexpr int32_t kLeastPlaces = 8;

// Gives back the places newslots made (null: none), whose block's handle is in the place before the
// first: kept for the next new table's while there is room (InterpreterOwn::spareplaces), else freed.
inline void freeslots(SlotCell* cells) {
    if (!cells) return;
    InterpreterOwn& own = interpreterown();
    if (own.spareplacecount < InterpreterOwn::kSparePlaces)
        own.spareplaces[own.spareplacecount++] = cells[-1].handle;
    else
        DisposeHandle(cells[-1].handle);
}

// Frees a table of the spare list and the places kept with it, which live while it does: a table freed
// by someone else leaves them as they are.
void dropspare(const InterpreterOwn::SpareTable& s) {
    if (!HandleIsLive(s.table)) return;
    dumpvars(s.table);
    freeslots(s.cells);
}

// What the spare list knows the handler whose name atom is at `nameindex` of the slot's list by
// (InterpreterOwn::SpareTable::handler): never 0, the index of a handler's name atom being above 0.
inline uint64_t sparehandler(const HierSlot* slot, int32_t nameindex) {
    return uint64_t(slot->atoms.id) | uint64_t(uint32_t(nameindex)) << 32;
}

// The kept table of the handler whose name atom is at `nameindex` of the slot's list, taken out of the
// spare list, its records for reading (*records), its touch count (*touches), the message's cell
// (*message) and the places of its slots' cells kept with it (*cells); nil when none is kept. A kept
// table holds exactly the message's, the formals' and the slots' records (`kept` of them), the
// message's a cell of its own (read at its place), and waits with its places; one that does not is
// freed. One look-up of the table answers whether it lives, its count, its records and its count of
// touches.
Handle takespare(InterpreterOwn& own, const HierSlot* slot, int32_t nameindex, int32_t kept,
                 const uint8_t** records, uint32_t* touches, fred** message, SlotCell** cells) {
    constexpr uint32_t kMask = InterpreterOwn::kSpareTables - 1;
    static_assert((InterpreterOwn::kSpareTables & kMask) == 0, "the ring's places are counted by a mask");
    const uint64_t handler = sparehandler(slot, nameindex);
    auto handlers = [handler](const InterpreterOwn::SpareTable& s) { return s.handler == handler; };
    // The top first, taken off the stack (the one below it is the top then); else the others, newest
    // first, a hole left where one is taken.
    const uint32_t top = (uint32_t(own.nextspare) - 1) & kMask;
    InterpreterOwn::SpareTable* found = &own.sparetables[top];
    if (handlers(*found)) {
        own.nextspare = int32_t(top);
    } else {
        found = nullptr;
        for (uint32_t k = 2; k <= kMask + 1 && !found; k++) {
            InterpreterOwn::SpareTable& s = own.sparetables[(uint32_t(own.nextspare) - k) & kMask];
            if (handlers(s)) found = &s;
        }
        if (!found) return nilhandle;
    }
    const Handle t = found->table;
    SlotCell* const at = found->cells;
    *found = InterpreterOwn::SpareTable{};
    const HandleView view = HandleReadView(t);
    if (!view.live) return nilhandle;
    // Its count, size / record, is `kept`: compared without the division, in one unsigned compare (a
    // size below kept records reads as past them).
    constexpr Size kRecord = Size(sizeof(VarRecord));
    if (uint64_t(view.size - Size(kept) * kRecord) < uint64_t(kRecord) && view.data && at) {
        fred* c = at[0].cell;
        if (c && c->kind == kFredBound && c->target == at[0].handle) {
            *records = view.data;
            *touches = view.touches;
            *message = c;
            *cells = at;
            return t;
        }
    }
    dumpvars(t);
    freeslots(at);
    return nilhandle;
}

// Empties a variable's own cell, at its place among the slots' cells: its text handle freed, and the
// empty inline text it reads as a new cell does (the bytes of a number or text it held stay behind the
// type, which no reader looks past); false for a cell that is not one (a constant, a cell bound
// elsewhere).
bool emptycell(const SlotCell& place) {
    fred* c = place.cell;
    if (!c || c->kind != kFredBound || !(c->target == place.handle)) return false;
    if (c->texthand) {
        DebugDisposeHandle(c->texthand);
        c->texthand = nilhandle;
    }
    c->type = kFredShortText;
    c->text[0] = 0;
    return true;
}

// How bind left a table: its touch count once bound, and whether an argument by reference took the
// record of a formal parameter.
struct BoundTable {
    uint32_t touches = 0;
    bool byref = false;
};

// Whether the table still has the shape bind gives it: the message's record, then the formals' records
// named after them, none bound to another variable's cell or a global's. While the table's touch count
// is the one bind left, nothing has written or resized the table since, and its names are those bind
// left (its own, or those of a kept table found right when it was kept); its records are then those
// bind left too, which have that shape unless an argument by reference took a formal's record, and as
// many as bind left, at least the message's and the formals'. `live`: the handler's atom list and text
// are known to be live.
bool keepable(const InterpreterOwn& own, const HierSlot* slot, int32_t nameindex, int32_t formals,
              Handle table, BoundTable bound, const HandleView& view, bool live) {
    const bool named = bound.touches != 0 && view.touches == bound.touches;
    // The handler's atom list and text may have gone with its cache entry while it ran.
    live = live || (HandleIsLive(slot->atoms) && HandleIsLive(slot->script));
    if (named && !bound.byref) return !heldtable(own, table) && live;
    if (view.size < Size(1 + formals) * Size(sizeof(VarRecord)) || heldtable(own, table)) return false;
    if (!live) return false;
    const Atom* f = slot->atomptr + nameindex + 1;
    // The records are read in place: nothing below allocates or resizes a block.
    const uint8_t* const records = view.data;
    if (!records) return false;
    for (int32_t k = 0; k <= formals; k++) {
        VarRecord r;
        std::memcpy(&r, records + size_t(k) * sizeof r, sizeof r);
        if (r.byref || r.flag == kVarFlagGlobal || r.readonly || r.unused) return false;
        if (k == 0) {
            if (r.flag != 0 || !(r.name == nilhandle)) return false;
            continue;
        }
        if (named) continue;
        if (f->id == atom_comma) f++;
        Str255 name;
        makestr(f, slot->text, name);
        f++;
        const uint8_t* chars = HandleReadPtr(r.name);
        if (!HandleIsLive(r.name) || GetHandleSize(r.name) != name[0] ||
            (name[0] && (!chars || std::memcmp(chars, name + 1, name[0]) != 0)))
            return false;
    }
    return true;
}

// Frees the handler's table after its call, or keeps it for the next call of the same handler, with
// the places of its slots' cells (`cells`: still the call's, so that the slots' variables unmade here
// write them, and a formal's cell is emptied at its place). The table is looked up
// once: nothing here resizes it before its records past the formals are freed. `live`: the handler's
// atom list and text are known to be live.
[[gnu::always_inline]] inline void releasetable(InterpreterOwn& own, const HierSlot* slot, int32_t nameindex,
                                                int32_t formals, int32_t locals, Handle table,
                                                BoundTable bound, bool live, SlotCell* cells) {
    const HandleView view = HandleReadView(table);
    bool keep = keepable(own, slot, nameindex, formals, table, bound, view, live);
    // It goes on top of the spare list. A recursive handler may have more than one there: the calls of
    // a level that returned wait for the next calls of the level above.
    // The records are read in place: emptying a cell frees only a text handle, never the table. The
    // message's cell is the next call's to name.
    const uint8_t* const records = keep ? view.data : nullptr;
    for (int32_t k = 1; keep && k <= formals; k++) keep = emptycell(cells[k]);
    if (!keep) {
        dumpvars(table);
        freeslots(cells);
        return;
    }
    // The records past the slots, as dumpvars frees them (the count is taken only when there are).
    const int32_t kept = 1 + formals + locals;
    const int32_t n = view.size >= Size(1 + kept) * Size(sizeof(VarRecord))
                          ? int32_t(view.size / Size(sizeof(VarRecord)))
                          : kept;
    for (int32_t i = kept; i < n; i++) {
        VarRecord r;
        std::memcpy(&r, records + size_t(i) * sizeof r, sizeof r);
        if (r.flag == kVarFlagGlobal) continue;
        DebugDisposeHandle(r.name);
        if (!r.byref) killfred(r.cell);
    }
    if (n > kept) SetHandleSize(table, Size(kept) * Size(sizeof(VarRecord)));
    // The slots' variables, unmade in place; those never made (no cell at their places) are left as
    // they are.
    for (int32_t i = 1 + formals; i < kept; i++)
        if (!(cells[i].handle == nilhandle)) unmakevar(table, i);
    // A full ring gives up its oldest table, the one above the top.
    InterpreterOwn::SpareTable& into = own.sparetables[own.nextspare];
    own.nextspare = (own.nextspare + 1) & (InterpreterOwn::kSpareTables - 1);
    if (!(into.table == nilhandle)) dropspare(into);
    into = InterpreterOwn::SpareTable{sparehandler(slot, nameindex), table, cells};
}

// A number copied in the pieces the argument's value was just written in: its header, then the two
// halves of its mantissa (the evaluator's small numbers are packed so, and a whole cell is copied in
// pieces that hold each of them). A copy in wider pieces would read across the stores that made the
// value a moment before and wait for them to reach memory, on every call.
[[gnu::always_inline]] inline void copynumber(const NSDecimal* from, NSDecimal* to) {
    static_assert(sizeof(NSDecimal) == 4 + 2 * 8, "a header and two halves of the mantissa");
    const auto* f = reinterpret_cast<const uint8_t*>(from);
    auto* t = reinterpret_cast<uint8_t*>(to);
    uint32_t header;
    uint64_t low, high;
    std::memcpy(&header, f, 4);
    std::memcpy(&low, f + 4, 8);
    // Kept two reads: the compiler would join them into one that spans both stores.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(&high, f + 12, 8);
    std::memcpy(t, &header, 4);
    std::memcpy(t + 4, &low, 8);
    std::memcpy(t + 12, &high, 8);
}

// fredtofred of an argument's value into its parameter's cell, a number into a cell that holds no text
// handle in line (fredtofred then writes only the type and the number).
inline void storeargument(const fred* value, fred* cell) {
    if (cell && cell != value && cell->kind != kFredConstant && cell->type != kFredHandText &&
        (value->type == kFredInteger || value->type == kFredFraction)) {
        cell->type = value->type;
        copynumber(&value->number, &cell->number);
        return;
    }
    fredtofred(value, cell);
}

// How plainargument took an argument: not at all, read into the value, or stored into the kept cell.
enum class PlainArgument : uint8_t { unread, read, stored };

// The emptied cell of a kept formal's record, at its place among the slots' cells, as storeargument
// takes a number into it; null for a cell that takes it otherwise (a constant's, one holding a text
// handle) and for the argument's own cell.
[[gnu::always_inline]] inline fred* numbercellof(const SlotCell* keptplace, const fred* argument) {
    fred* kept = keptplace->cell;
    if (!kept || kept == argument || kept->kind == kFredConstant || kept->type == kFredHandText)
        return nullptr;
    return kept;
}

// plainargument's last step, once the variable's cell `cell` is known to hold no live text handle: a
// number stored into the emptied cell of the kept formal at `keptplace` (null for none) as storeargument
// would store the value read (its type and number, copied in the pieces they were written in), else
// the value read.
[[gnu::always_inline]] inline PlainArgument plaintake(const fred* cell, const SlotCell* keptplace,
                                                      fred* value, int32_t* used) {
    *used = 1;
    if (keptplace && (cell->type == kFredInteger || cell->type == kFredFraction))
        if (fred* kept = numbercellof(keptplace, cell)) {
            kept->type = cell->type;
            copynumber(&cell->number, &kept->number);
            return PlainArgument::stored;
        }
    *value = *cell;
    value->texthand = nilhandle;
    value->kind = kFredOwner;
    value->target = nilhandle;
    return PlainArgument::read;
}
// plaintake for a cell that names a text handle: unread when the handle is a live one.
[[gnu::noinline]] PlainArgument plainheld(const fred* cell, const SlotCell* keptplace, fred* value,
                                          int32_t* used) {
    if (validhandle(cell->texthand)) return PlainArgument::unread;
    return plaintake(cell, keptplace, value, used);
}

// An argument that is one word naming a variable of the caller at its slot of the running handler's
// frame (`slot`, -1 for a word of none), read as the evaluator reads it without the evaluator's own
// steps: the same stack and depth checks, the same variable, and the value the evaluator answers (the
// variable's cell made a cell of its own, which owns no handle here). Only a variable whose cell holds
// no text handle is read so (its copy would take a new one). Bound into a kept formal's record (its
// cell's place `keptplace`, null for none), a number goes straight into the record's emptied cell, as the
// value read would be stored there. Unread, having done nothing the evaluator does not do again, for anything
// else, which the evaluator then reads (as it does with a stack floor not derived yet, which it derives).
PlainArgument plainargument(Handle vars, int32_t slot, const SlotCell* keptplace, fred* value,
                            int32_t* used) {
    // The evaluator's entry checks (expressionready), tested in line.
    if (slot < 0 || mainglobals.interpreter.stackfloor == 0 || !expressionready())
        return PlainArgument::unread;
    // A cell with no text handle at all is known to hold none without a look-up.
    const fred* cell = slotfred(*runningframe(), slot);
    if (!cell || cell->kind == kFredOwner) return PlainArgument::unread;
    if (!(cell->texthand == nilhandle)) return plainheld(cell, keptplace, value, used);
    return plaintake(cell, keptplace, value, used);
}

// New places for the cells of the table's first `count` records, its slots (SlotCells), as they stand:
// in a block of their own, never resized, so that its address stands, which holds its own handle in a
// place before the first (freeslots frees it); null when there is no memory for it.
[[gnu::noinline]] SlotCell* newslots(Handle table, int32_t count) {
    // A block given back with its table when it holds them all (a block that does not is freed), else
    // a new one.
    InterpreterOwn& own = interpreterown();
    const Size bytes = Size(1 + count) * Size(sizeof(SlotCell));
    Handle block = nilhandle;
    SlotCell* cells = nullptr;
    if (own.spareplacecount > 0) {
        block = own.spareplaces[--own.spareplacecount];
        cells = reinterpret_cast<SlotCell*>(HandlePtrAtLeastQuiet(block, bytes));
        if (!cells && HandleIsLive(block)) DisposeHandle(block);
    }
    if (!cells) {
        block = NewHandle(Size(1 + std::max(count, kLeastPlaces)) * Size(sizeof(SlotCell)));
        cells = reinterpret_cast<SlotCell*>(HandlePtr(block));
    }
    if (!cells) {
        if (HandleIsLive(block)) DisposeHandle(block);
        return nullptr;
    }
    cells[0] = SlotCell{nullptr, block};
    cells++;
    const uint8_t* records = HandleReadPtr(table);
    for (int32_t i = 0; i < count; i++) {
        const Handle h = cellat(records, i);
        cells[i] = SlotCell{h == nilhandle ? nullptr : handfred(h), h};
    }
    return cells;
}

// Appends to a new table the records of the form's slots past the formal parameters, each a variable
// not made yet: 0, or addvars' error.
int16_t layslotrecords(Handle table, const CompiledHandler* form, const uint8_t* text) {
    for (const Atom* a : form->locals) {
        Str255 name;
        makestr(a, text, name);
        VarRecord rec{};
        if (int16_t err = unmaderecord(name, &rec)) return err;
        if (int16_t err = addvars(table, &rec)) {
            DebugDisposeHandle(rec.name);
            return err;
        }
    }
    return 0;
}

// The steps of bind that make records or rewrite one, out of its line: a call that binds its arguments'
// values into a kept table, as most calls do, takes none of them, and bind keeps no record of its own.

// A new table's first record, the message's: its cell holds the message's name. 0, or addvars' error.
[[gnu::noinline]] int16_t addmessagerecord(Handle table, const Atom* message, const uint8_t* text) {
    VarRecord rec{};
    rec.cell = newvarcell(false);
    rec.flag = 0;
    atomtofred(message, text, handfred(rec.cell));
    if (int16_t err = addvars(table, &rec)) {
        DebugDisposeHandle(rec.name);
        killfred(rec.cell);
        return err;
    }
    return 0;
}

// Lays out a new table's slots (layslotrecords) before the record of the first argument past the
// formal parameters, once (*laid).
inline int16_t layslotsbefore(Handle table, int32_t position, int32_t formals, bool* laid,
                              const CompiledHandler* form, const uint8_t* slottext) {
    if (position != formals + 1 || *laid) return 0;
    *laid = true;
    return layslotrecords(table, form, slottext);
}

// The argument at `position` passed by reference, `found` the variable it names: a kept formal's record
// takes that variable's cell in place of its own; otherwise a record holding it is added (after the
// slots, for an argument past the formal parameters). 0, or the error of making the record.
[[gnu::noinline]] int16_t bindreference(Handle table, bool kept, int32_t position, int32_t formals,
                                        const VarRecord& found, bool* laid, const CompiledHandler* form,
                                        const uint8_t* slottext, SlotCell* cells) {
    if (kept) {
        if (cells) cells[position] = SlotCell{handfred(found.cell), found.cell};
        VarRecord* r = tablerecord(table, position);
        VarRecord record;
        std::memcpy(&record, r, sizeof record);
        killfred(record.cell);
        record.cell = found.cell;
        record.byref = 1;
        record.flag = position;
        std::memcpy(r, &record, sizeof record);
        return 0;
    }
    if (int16_t err = layslotsbefore(table, position, formals, laid, form, slottext)) return err;
    VarRecord rec{};
    if (position <= formals) {
        // A formal parameter names the entry below: it is made without the empty name a nameless entry
        // holds.
        rec.cell = found.cell;
        rec.byref = 1;
    } else if (int16_t err = lowcreateref(nullptr, found.cell, &rec)) {
        return err;
    }
    rec.flag = position;
    if (int16_t err = addvars(table, &rec)) {
        DebugDisposeHandle(rec.name);
        return err;
    }
    return 0;
}

// The argument at `position` of a new table, its value in *value (freed here): a record whose cell
// takes the value is added (after the slots, for an argument past the formal parameters). 0, or the
// error of making the record.
[[gnu::noinline]] int16_t addargument(Handle table, int32_t position, int32_t formals, fred* value,
                                      bool* laid, const CompiledHandler* form, const uint8_t* slottext) {
    if (int16_t err = layslotsbefore(table, position, formals, laid, form, slottext)) {
        disposfred(value);
        return err;
    }
    VarRecord rec{};
    if (position <= formals) {
        rec.cell = newvarcell(false);
    } else if (int16_t err = lowcreate(nullptr, &rec, 0)) {
        disposfred(value);
        return err;
    }
    fredtofred(value, handfred(rec.cell));
    disposfred(value);
    rec.flag = position;
    if (int16_t err = addvars(table, &rec)) {
        DebugDisposeHandle(rec.name);
        killfred(rec.cell);
        return err;
    }
    return 0;
}

// Names entry k of a new table after the formal parameter f: the argument's entry when there is one,
// else an empty local added. 0, or the error of naming or making it.
[[gnu::noinline]] int16_t nameformal(Handle table, int32_t k, int32_t position, const Atom* f,
                                     const uint8_t* slottext) {
    Str255 name;
    makestr(f, slottext, name);
    if (k <= position) return nameentry(table, k, name);
    VarRecord rec{};
    if (int16_t err = lowcreate(name, &rec, 0)) return err;
    if (int16_t err = addvars(table, &rec)) {
        DebugDisposeHandle(rec.name);
        killfred(rec.cell);
        return err;
    }
    return 0;
}

// What binding the arguments left for naming the formal parameters: the arguments bound, whether the
// table is one kept from the handler's previous call, whether anything wrote it, whether a new table's
// slots are laid out already, whether an argument passed by reference, and a kept table's touch count
// as it was taken.
struct ArgumentsBound {
    int16_t position = 0;
    bool reused = false;
    bool touched = false;
    bool laid = false;
    bool byref = false;
    uint32_t takentouches = 0;
};

// Binds the arguments after the message into a table: the one kept from the handler's previous call,
// else a new one. `locals` counts the form's slots past the formal parameters (0 without a form),
// *formals is the count of formal parameters, *args what nameformals goes on with. Made in invoke's own
// frame, its one caller, which passes it its places.
[[gnu::always_inline]] inline int16_t bindarguments(InterpreterOwn& own, HierSlot* start, HierSlot* slot,
                                                    int32_t nameindex, Atom* message, const uint8_t* text,
                                                    Handle vars, bool function, CompiledHandler* form,
                                                    int32_t locals, Handle* out, int32_t* formalcount,
                                                    ArgumentsBound* args, SlotCell** cells) {
    // The form counted the formal parameters when it was made.
    int32_t formals = form ? form->formals : 0;
    if (!form)
        for (Atom* f = slot->atomptr + nameindex + 1; !endsline(f); f++)
            if (f->id != atom_comma) formals++;
    *formalcount = formals;
    // A kept table's records are read in place while its arguments bind into the formals' records: nothing
    // here resizes it, and the evaluator cannot reach it (out of the spare list and on no level, it is no
    // table any script names until the handler runs). Its touch count stays the one taken while nothing
    // here writes it.
    const uint8_t* records = nullptr;
    uint32_t takentouches = 0;
    fred* messagecell = nullptr;
    bool touched = false;
    const Handle spare =
        takespare(own, slot, nameindex, 1 + formals + locals, &records, &takentouches, &messagecell, cells);
    const bool reused = !(spare == nilhandle);
    // Room for the message, the formal parameters, the slots and a few more, taken at once.
    Handle table = reused ? spare : newvartable(1 + formals + locals + kHandlerLocalsRoom);
    *out = table;
    // A new table's slots are laid out once the formals' records are there, before any record that
    // goes after them (a kept table has them already).
    bool laid = reused || locals == 0;
    // The message's entry is found by its flag, never by a name: it holds only its cell (the readers of
    // a table take a nil name as an empty one).
    if (reused) {
        nametocell(message, text, messagecell);
    } else if (int16_t err = addmessagerecord(table, message, text)) {
        return err;
    }

    // One argument at `a`, at `position`: a variable passed (`byref`, its name after `a`), else a value,
    // a lone plain word's read at its slot of the calling frame (`argslot`, -1 for none). *used is the
    // atoms it took.
    int16_t position = 0;
    auto bindone = [&](Atom * a, bool byref, int32_t argslot, const CompiledRow* row, int32_t* used)
                       __attribute__((always_inline))
                           ->int16_t {
        if (byref) {
            VarRecord found{};
            if (endsline(a + 1) || findvars(a + 1, text, vars, &found) != 0) return kErrBadParameter;
            args->byref = true;
            touched = true;
            if (int16_t err = bindreference(table, reused && position <= formals, position, formals, found,
                                            &laid, form, slot->text, *cells))
                return err;
            *used = 2;
            return 0;
        }
        // A row the evaluator works in its own steps stores its number into the kept record's emptied
        // cell, as the value it answers would be stored there.
        if (row && reused && position <= formals) {
            const uint8_t* kept = records + size_t(position) * sizeof(VarRecord);
            int16_t flag;
            std::memcpy(&flag, kept + offsetof(VarRecord, flag), sizeof flag);
            fred* c = (*cells)[position].cell;
            if (c && c->kind != kFredConstant && c->type != kFredHandText &&
                keptrowstore(vars, row, used, c)) {
                if (flag != position) touched |= setflag(table, position, position);
                return 0;
            }
        }
        // The evaluator reads into a blank cell; a plain argument writes the whole cell itself, or stores
        // its number into a kept formal's emptied cell.
        fred value;
        *used = 0;
        const bool keptformal = reused && position <= formals;
        const PlainArgument plain =
            plainargument(vars, argslot, keptformal ? *cells + position : nullptr, &value, used);
        if (plain == PlainArgument::stored) {
            int16_t flag;
            std::memcpy(&flag, records + size_t(position) * sizeof(VarRecord) + offsetof(VarRecord, flag),
                        sizeof flag);
            if (flag != position) touched |= setflag(table, position, position);
            return 0;
        }
        if (plain == PlainArgument::unread) {
            value = fred{};
            if (int16_t err = row ? keptrowexpression(start, a, text, vars, row, used, &value)
                                  : expression(start, a, text, vars, used, &value)) {
                disposfred(&value);
                return err;
            }
        }
        if (reused && position <= formals) {
            // The kept record's emptied cell takes the value. The record's cell and flag are read
            // once: storing into its cell and freeing the value write other blocks, never the table.
            const uint8_t* kept = records + size_t(position) * sizeof(VarRecord);
            int16_t flag;
            std::memcpy(&flag, kept + offsetof(VarRecord, flag), sizeof flag);
            storeargument(&value, (*cells)[position].cell);
            // An owned value with no handle only goes out of use.
            if (value.kind != kFredOwner || value.texthand) disposfred(&value);
            if (flag != position) touched |= setflag(table, position, position);
        } else {
            touched = true;
            if (int16_t err = addargument(table, position, formals, &value, &laid, form, slot->text))
                return err;
        }
        if (*used <= 0) *used = 1;
        return 0;
    };

    // The arguments: those of a call of the running handler's own lines as its form read them once,
    // the others from the atoms.
    Atom* a = message + 1;
    if (const CompiledCall* call = function ? callin(*own.frame, message, vars) : nullptr) {
        const CompiledArgument* arg = own.frame->arguments + call->first;
        for (int16_t k = 0; k < call->count; k++, arg++) {
            position++;
            int32_t used = 0;
            const CompiledRow* row = arg->row < 0 ? nullptr : own.frame->rows + arg->row;
            if (int16_t err = bindone(message + arg->at, arg->byref, arg->slot, row, &used)) return err;
        }
    } else {
        if (function) {
            if (a->id != atom_leftparn) return kErrNoOpenParen;
            a++;
        }
        for (;;) {
            if (function) {
                if (a->id == atom_rightparn || endsline(a)) break;
            } else {
                if (a->id == atom_comma) a++;
                if (endsline(a)) break;
            }
            position++;
            int32_t used = 0;
            // A lone plain word is read at its slot, when it has one.
            const bool byref = byreference(a, text);
            const bool word = (a->id == atom_unknown || a->id == atom_variable) && a[1].id != atom_leftparn &&
                              !isatomoperator(a[1].id);
            if (int16_t err = bindone(a, byref, !byref && word ? wordslot(a, vars) : -1, nullptr, &used))
                return err;
            a += used;
            if (function) {
                if (a->id == atom_rightparn || endsline(a)) break;
                if (a->id != atom_comma) return kErrBadParameter;
                a++;
            }
        }
    }

    args->position = position;
    args->reused = reused;
    args->touched = touched;
    args->laid = laid;
    args->takentouches = takentouches;
    return 0;
}

// Names the entries of the table bindarguments left after the handler's formal parameters, in order;
// those beyond the arguments are empty locals. A new table's slots are laid out by the form after them.
// The form's verdict on the names holds only while the slot has the form's own list (`ownlist`): an
// argument may have changed the handler's script, whose line is then checked as it stands. *bound is
// how the table was left.
[[gnu::always_inline]] inline int16_t nameformals(HierSlot* slot, int32_t nameindex, CompiledHandler* form,
                                                  bool ownlist, Handle table, int32_t formals,
                                                  ArgumentsBound args, BoundTable* bound) {
    const int16_t position = args.position;
    const bool reused = args.reused;
    bool touched = args.touched;
    ownlist = ownlist && form;
    const uint8_t mode = formalmode();
    const bool checked = ownlist && (form->formalchecks & mode);
    if (checked && reused) {
        // The kept records are named already, and the line was read through: only those past the
        // arguments are marked, as empty locals.
        for (int32_t k = position + 1; k <= formals; k++) touched |= setflag(table, k, kVarFlagVariable);
    } else {
        Atom* f = slot->atomptr + nameindex + 1;
        for (int32_t k = 1; !endsline(f); k++) {
            if (!checked)
                if (int16_t err = checkformal(f, slot->text)) return err;
            if (reused) {
                // The kept record is named already; one past the arguments is an empty local.
                if (k > position) touched |= setflag(table, k, kVarFlagVariable);
            } else if (int16_t err = nameformal(table, k, position, f, slot->text)) {
                return err;
            }
            f++;
            if (f->id == atom_comma) {
                f++;
            } else if (!endsline(f)) {
                return errorword(kErrExpectedEndOfLine, f, slot->text);
            }
        }
        if (ownlist) form->formalchecks |= mode;
    }
    if (!args.laid)
        if (int16_t err = layslotrecords(table, form, slot->text)) return err;
    bound->byref = args.byref;
    bound->touches = reused && !touched ? args.takentouches : HandleTouches(table);
    return 0;
}

// The handler's body and the end of its block: from the line after its first line, the first line that
// begins with "end" and anything but if, switch, try or repeat must name the handler. 0 or 17.
// A handler called before has its block in its compiled form (wholeform), which also begins its body;
// *form is then that form (else null). `counted` is the count of the atoms of the list `countedatoms`,
// which the walk took (kNotCounted for none); another list is counted here.
[[gnu::always_inline]] inline int16_t findend(InterpreterOwn& own, HierSlot* slot, int32_t nameindex,
                                              Handle countedatoms, int32_t counted, Atom** body,
                                              Atom** blockend, CompiledHandler** form) {
    *form = nullptr;
    Atom* atoms = slot->atomptr;
    // The handler called last, again: its form holds its block.
    InterpreterOwn::LastForm& last = own.lastform;
    if (last.answerscall(slot, atoms + nameindex)) {
        *blockend = const_cast<Atom*>(last.end);
        *body = atoms + nameindex + last.form->body;
        *form = last.form;
        return 0;
    }
    if (CompiledHandler* whole = wholeform(slot, atoms + nameindex)) {
        *blockend = atoms + nameindex + whole->end;
        *body = atoms + nameindex + whole->body;
        *form = whole;
        return 0;
    }
    const int32_t n = slot->atoms == countedatoms && counted != kNotCounted ? counted : atomcount(slot);
    int32_t i = nameindex;
    while (i < n && !endsline(atoms + i)) i++;
    if (i >= n || atoms[i].id == atom_endofhand) return kErrNoEndLine;
    i++;
    *body = atoms + i;
    for (;;) {
        if (i >= n || atoms[i].id == atom_endofhand) return kErrNoEndLine;
        if (atoms[i].id == atom_end && i + 1 < n) {
            int32_t next = atoms[i + 1].id;
            if (next != atom_if && next != atom_switch && next != atom_try && next != atom_repeat) {
                if (!samename(atoms + i + 1, slot->text, atoms + nameindex, slot->text)) return kErrNoEndLine;
                *blockend = atoms + i - 1;
                return 0;
            }
        }
        while (i < n && !endsline(atoms + i)) i++;
        if (i >= n || atoms[i].id == atom_endofhand) return kErrNoEndLine;
        i++;
    }
}

}  // namespace

int16_t handlerblock(HierSlot* slot, int32_t nameindex, Atom** body, Atom** blockend) {
    CompiledHandler* form = nullptr;
    return findend(interpreterown(), slot, nameindex, slot->atoms, atomcount(slot), body, blockend, &form);
}

namespace {

// Binds and runs the handler whose name atom is at `nameindex` of the slot's list, of `count` atoms as
// the walk counted them (kNotCounted: counted here when needed). It begins at a cache line, as sendmes
// does: without it, the places of the slots' cells moved the code after it where calls ran 15% slower
// at the same instructions.
[[gnu::aligned(64)]] int16_t invoke(InterpreterOwn& own, HierSlot* start, HierSlot* slot, int32_t nameindex,
                                    int32_t count, Atom* message, const uint8_t* text, Handle vars,
                                    fred* result) {
    const Handle atoms = slot->atoms;
    Atom* name = slot->atomptr + nameindex;
    Handle table = nilhandle;
    int32_t formals = 0;
    BoundTable bound{};
    // The handler's block and its compiled form first: its table is laid out by the form's slots. An
    // error of its block is answered after the arguments are bound, as they are evaluated before it.
    Atom* body = nullptr;
    Atom* blockend = nullptr;
    CompiledHandler* form = nullptr;
    const uint32_t created = slot->created;
    int16_t enderr = findend(own, slot, nameindex, atoms, count, &body, &blockend, &form);
    if (enderr == 0 && !form && body < blockend) {
        form = compiledhandler(slot, name, blockend);
        // The form looked up last is that of the handler's whole block.
        InterpreterOwn::LastForm& last = own.lastform;
        if (form && last.form == form) last.wholeblock = true;
        if (form && body == name + form->body) form->whole = true;
    }
    CompiledHandler* laid = enderr ? nullptr : form;
    const int32_t locals = laid ? int32_t(laid->locals.size()) : 0;
    ArgumentsBound args;
    // The places of the slots' cells, kept with a kept table.
    SlotCell* cells = nullptr;
    int16_t err = bindarguments(own, start, slot, nameindex, message, text, vars, result != nullptr, laid,
                                locals, &table, &formals, &args, &cells);
    const bool changed = !(slot->atoms == atoms) || slot->created != created;
    if (err == 0) err = nameformals(slot, nameindex, laid, !changed, table, formals, args, &bound);
    if (changed) {
        // The arguments changed the handler's script: its block is found again in the new list, which
        // runs without the slots the table was laid out by.
        name = slot->atomptr + nameindex;
        if (err == 0)
            enderr = findend(own, slot, nameindex, slot->atoms, atomcount(slot), &body, &blockend, &form);
        laid = nullptr;
    }
    if (err == 0) err = enderr;
    // The places of the slots' cells: those kept with a kept table stand as its last call left them,
    // and the binding kept them right; a new table's are read from its records. They are the call's
    // from here to the table's release, while the table's writers keep them right, whether a form runs
    // on them or not, so that every kept table has them right.
    const int32_t slotcount = 1 + formals + locals;
    if (err == 0 && !cells && !(cells = newslots(table, slotcount))) err = kErrNoMemory;
    if (err != 0) {
        dumpvars(table);
        freeslots(cells);
        postscripterror(slot, name, slot->text);
        return err;
    }
    SlotCells slotplaces{table.id, slotcount, cells, nullptr};
    enterslots(&slotplaces);

    int16_t repeatbase = mainglobals.interpreter.repeatdepth,
            switchbase = mainglobals.interpreter.switchdepth;
    if (result) {
        if (result->kind == kFredOwner) disposfred(result);
        // An empty owned text, as newfred makes it.
        *result = fred{};
        result->kind = kFredOwner;
        result->type = kFredShortText;
    }
    LevelRecord* level = pushlevel(own, table, slot->text, slot, body, kLevelStatement);
    if (!level) {
        leaveslots(&slotplaces);
        dumpvars(table);
        freeslots(cells);
        return kErrNoMemory;
    }
    uint16_t saved[3] = {mainglobals.valuecore.linedelimiter, mainglobals.valuecore.itemdelimiter,
                         mainglobals.valuecore.worddelimiter};
    // The level's delimiters are the template's, which the push copied.
    if (mainglobals.interpreter.localdelimiters) {
        mainglobals.valuecore.linedelimiter = dummylevl.linedelimiter;
        mainglobals.valuecore.itemdelimiter = dummylevl.itemdelimiter;
        mainglobals.valuecore.worddelimiter = dummylevl.worddelimiter;
    }
    // The handler's structures see only the queue entries above these bases.
    const int16_t outerrepeatbase = own.repeatbase, outerswitchbase = own.switchbase;
    own.repeatbase = repeatbase;
    own.switchbase = switchbase;

    // The running handler holds its entry; the slot itself may be refreshed from a front or back script
    // entry while it runs, so the hold is given back by the copy taken here. A handler of the entry its
    // caller holds takes no hold of its own: the caller's is given back only after this call returns, so
    // the entry stays cached, with its atom list and text, all the while and after.
    const HierSlot running = *slot;
    const uint32_t outerheld = own.runningheld;
    const bool inherited = running.created != 0 && running.created == outerheld;
    const KeptHold hold = inherited ? KeptHold{} : holdhierkept(&running);
    own.runningheld = inherited || hold.entry ? running.created : 0;
    // The form findend found is the one runblock would look up.
    // The handler's words read its variables at their slots while it runs.
    const VarFrame* const outer = own.frame;
    VarFrame frame = laid ? makeframe(laid, table.id, cells) : kNoFrame;
    if (laid) own.frame = &frame;
    int16_t r = body >= blockend ? 0
                : form           ? runcompiled(form, slot, name, body, blockend, table, result, &frame)
                                 : runblock(slot, name, body, blockend, table, result);
    if (own.debuglistening) [[unlikely]]
        mainglobals.hooks.debug.exited(slot, name, table, r);
    own.frame = outer;
    // An entry still held after this hold is given back keeps the handler's atom list and text.
    const bool live = inherited || releasehierkept(&running, hold);
    own.runningheld = outerheld;

    poplevel();
    if (mainglobals.interpreter.localdelimiters) {
        mainglobals.valuecore.linedelimiter = saved[0];
        mainglobals.valuecore.itemdelimiter = saved[1];
        mainglobals.valuecore.worddelimiter = saved[2];
    }
    mainglobals.interpreter.repeatdepth = repeatbase;
    mainglobals.interpreter.switchdepth = switchbase;
    own.repeatbase = outerrepeatbase;
    own.switchbase = outerswitchbase;
    // The queues are fitted to their depths again; the call is skipped, in line, when it would change
    // nothing.
    if (!queuesfitted()) fitbothqueues();

    // The common end first: a return, or an exit of the handler.
    if (r == kRunDone)
        r = 0;
    else if (r == kRunExitRepeat)
        r = kErrExitRepeatOutside;
    else if (r == kRunNextRepeat)
        r = kErrNextRepeatOutside;
    if (r > 0) postscripterror(slot, body, running.text);
    releasetable(own, &running, nameindex, formals, locals, table, bound, live, cells);
    // The release wrote the slots' places too: they are given up only now.
    leaveslots(&slotplaces);
    if (r > 0) postscripterror(slot, name, running.text);
    return r;
}

}  // namespace

void postscripterror(HierSlot* context, const Atom* atom, const uint8_t* text) {
    mainglobals.hooks.interp.posterror(context, atom, text);
}

void atomchars(const Atom* atom, const uint8_t* text, const uint8_t** chars, int32_t* length) {
    if (atom->text) {
        *chars = atom->text + 1;
        *length = atom->text[0];
    } else {
        *chars = text ? text + atom->offset : nullptr;
        *length = text ? atom->length : 0;
    }
}

void makestr(const Atom* a, const uint8_t* text, Str255 out) {
    const uint8_t* p;
    int32_t n;
    atomchars(a, text, &p, &n);
    if (n > 255) n = 255;
    out[0] = uint8_t(n);
    if (n > 0) std::memcpy(out + 1, p, size_t(n));
}

bool samename(const Atom* a, const uint8_t* atext, const Atom* b, const uint8_t* btext) {
    if (a->id > 2000 && a->id == b->id) return true;
    const uint8_t *pa, *pb;
    int32_t na, nb;
    atomchars(a, atext, &pa, &na);
    atomchars(b, btext, &pb, &nb);
    if (na != nb || na <= 0) return false;
    // A call spelled as its handler is (the common case) needs no folding of the letters.
    return std::memcmp(pa, pb, size_t(na)) == 0 || equalchars(pa, pb, na);
}

// Every send begins at a cache line, so that how fast calls run does not hang on the size of the code
// before it (a few bytes more in this file put it where recursive calls ran a third slower).
[[gnu::aligned(64)]] int16_t sendmes(HierSlot* start, Atom* message, const uint8_t* text, Handle vars,
                                     fred* result, int16_t kind) {
    // 1-2. Pacing and the stack.
    InterpreterOwn& own = interpreterown();
    pacing(own);
    if (stackshort(kStackReserve)) return kErrNoStack;
    if (!start || !message) return kErrNotHandled;
    if (own.debuglistening) [[unlikely]]
        mainglobals.hooks.debug.message(start, message, text);

    // The level: pushed for every kind but a statement, which takes over the innermost one.
    bool pushed = kind != kLevelStatement || mainglobals.interpreter.leveldepth < 0;
    LevelRecord* level = pushed ? pushlevel(own, vars, text, start, message, kind) : sendlevel(false);
    if (!level) return kErrNoMemory;
    if (!pushed) {
        level->variables = vars;
        level->text = text;
        level->context = start;
        level->atoms = message;
        level->kind = uint8_t(kind);
    }

    int16_t r = kErrNotHandled;
    bool handled = false;

    refreshslots(own, start);

    // A built-in keyword no script defines skips the walk.
    int32_t id = message->id;
    bool consult = true;
    if (!result && isatomcommand(id)) consult = !builtincommandonly(id);
    if (result && isatomfunction(id)) consult = own.funhandlerflags[id - atom_firstfunction] != 0;

    // 6-10. The walk. A function call that keeps the first slot's walk takes its handler there from the
    // running handler's form (0: none there, and the walk goes on with the next slot) without walking
    // the slot's chain; every other slot is walked. A handler that passes lets the walk go on.
    const int32_t kept = consult && result ? compiledcallin(*own.frame, message) : -1;
    const bool keptwalk = kept >= 0 && keptwalkholds(*own.frame, start, text);
    for (int32_t i = 0; consult && i < kHierPathSlots; i++) {
        HierSlot* s = start + i;
        int32_t n = kNotCounted;
        int32_t found = kept;
        if (i != 0 || !keptwalk) {
            n = s->atomptr ? atomcount(s) : 0;
            found = walkchain(s, n, result ? s->firstfunction : s->firstcommand, message, text,
                              namelength(message));
        }
        if (found) {
            r = invoke(own, start, s, found, n, message, text, vars, result);
            if (r != kErrNotHandled) {
                handled = true;
                break;
            }
        }
        if (s->level >= kHierLastLevel) break;
    }

    // The externals of the current and the shared project, then the built-ins. An external's own
    // error is the sending handler's; one that passed the message, or none found, leaves it to the
    // built-ins.
    if (!handled) {
        int16_t ran = 0;
        const int16_t x = externalsseam().xlookup(start, message, text, vars, &ran, result);
        if (ran && x != kErrNotHandled) {
            handled = true;
            r = x;
            if (x > 0) mainglobals.hooks.interp.posterror(start, message, text);
        }
    }
    if (!handled) {
        const InterpHooks& hooks = mainglobals.hooks.interp;
        if (!result) {
            drawduebeforecommand(message, kind);
            r = hooks.syscom(start, message, text, vars);
        } else {
            int32_t count = 0;
            r = hooks.sysfun(start, message, text, vars, &count, result);
        }
    }

    // 13. While speech is queued, its queue moves on after each send.
    if (mainglobals.functions.speechcount > 0) mediaseam().checkspeech();
    if (pushed) poplevel();
    return r;
}

int32_t ownfunctionhandler(const HierSlot* slot, int32_t count, const Atom* message) {
    if (!keepswalk(slot, count, message, slot->text)) return -1;
    return walkchain(slot, count, slot->firstfunction, message, slot->text, namelength(message));
}

int16_t sendstatementsend(HierSlot* start, Atom* message, const uint8_t* text, Handle vars) {
    // What sendmes does for this statement, in its order, without the walk that could find nothing.
    if (!message || !builtinsonly(message->id) || mainglobals.interpreter.leveldepth < 0)
        return sendmes(start, message, text, vars, nullptr, kLevelStatement);
    InterpreterOwn& own = interpreterown();
    pacing(own);
    if (stackshort(kStackReserve)) return kErrNoStack;
    if (!start) return kErrNotHandled;
    LevelRecord* level = sendlevel(false);
    if (!level) return kErrNoMemory;
    statementlevel(level, start, message, text, vars);
    refreshslots(own, start);
    drawduebeforecommand(message, kLevelStatement);
    return mainglobals.hooks.interp.syscom(start, message, text, vars);
}

void initlevels() {
    interpreterown().levelsat = nullptr;
    if (HandleIsLive(mainglobals.interpreter.levels)) DebugDisposeHandle(mainglobals.interpreter.levels);
    mainglobals.interpreter.levels = DebugNewHandleClear(Size(kLevelRecords) * Size(sizeof(LevelRecord)));
    interpreterown().levelcount = HandleIsLive(mainglobals.interpreter.levels) ? kLevelRecords : 0;
    for (int16_t i = 0; i < interpreterown().levelcount; i++) *levelat(i) = dummylevl;
    mainglobals.interpreter.leveldepth = -1;
}

LevelRecord* addlevel(int16_t push) {
    // A live stack, as below, in one look-up: the innermost level (every statement asks for it), or a
    // new one while the handle has room for it (every call pushes one).
    InterpreterState& in = mainglobals.interpreter;
    if (uint8_t* p = HandlePtr(in.levels)) {
        LevelRecord* const records = reinterpret_cast<LevelRecord*>(p);
        if (!push) return in.leveldepth >= 0 ? records + in.leveldepth : nullptr;
        const int16_t depth = int16_t(in.leveldepth + 1);
        if (depth >= 0 && depth < interpreterown().levelcount) {
            in.leveldepth = depth;
            records[depth] = dummylevl;
            return records + depth;
        }
    }
    if (!HandleIsLive(mainglobals.interpreter.levels)) initlevels();
    if (!push)
        return mainglobals.interpreter.leveldepth >= 0 ? levelat(mainglobals.interpreter.leveldepth)
                                                       : nullptr;
    int16_t depth = int16_t(mainglobals.interpreter.leveldepth + 1);
    if (depth < 0) return nullptr;  // 32,767 nested levels
    if (depth >= interpreterown().levelcount) {
        interpreterown().levelsat = nullptr;
        if (DebugSetHandleSize(mainglobals.interpreter.levels, Size(depth + 1) * Size(sizeof(LevelRecord))) !=
            noErr)
            return nullptr;
        interpreterown().levelcount = int16_t(depth + 1);
    }
    mainglobals.interpreter.leveldepth = depth;
    LevelRecord* level = levelat(depth);
    *level = dummylevl;
    return level;
}

void deletelevel(int16_t pop) {
    if (pop && mainglobals.interpreter.leveldepth >= 0) mainglobals.interpreter.leveldepth -= 1;
}

int16_t globalutil(Atom* name, const uint8_t* text, Handle vars, int16_t isconstant, fred* value) {
    VarRecord rec{};
    if (findvars(name, text, vars, &rec) == 0)
        return rec.flag == -2 ? 0 : errorword(kErrAlreadyLocal, name, text);
    if (!HandleIsLive(mainglobals.valuecore.globalvars)) mainglobals.valuecore.globalvars = DebugNewHandle(0);
    if (findvars(name, text, mainglobals.valuecore.globalvars, &rec) == 0) return placevar(vars, &rec);

    Str255 s;
    makestr(name, text, s);
    rec = VarRecord{};
    if (int16_t err = lowcreate(s, &rec, 0)) return err;
    rec.flag = -2;
    if (value) fredtofred(value, handfred(rec.cell));
    static const uint8_t kIt[] = {2, 'i', 't'};
    uint32_t itkey = 0;
    getkey(kIt, &itkey);
    bool isit = rec.key == itkey && s[0] == 2 && equalchars(s + 1, kIt + 1, 2);
    if (isconstant && !isit) {
        rec.readonly = 1;
        if (fred* c = handfred(rec.cell)) c->kind = kFredConstant;
    }
    if (int16_t err = addvars(mainglobals.valuecore.globalvars, &rec)) {
        DebugDisposeHandle(rec.name);
        killfred(rec.cell);
        return err;
    }
    return placevar(vars, &rec);
}

void localtoglobal() {
    int32_t n = tablecount(mainglobals.valuecore.globalvars);
    for (int32_t i = 0; i < n; i++) {
        VarRecord* r = tablerecord(mainglobals.valuecore.globalvars, i);
        int16_t flag;
        std::memcpy(&flag, &r->flag, sizeof flag);
        if (flag == -1) {
            flag = -2;
            std::memcpy(&r->flag, &flag, sizeof flag);
        }
    }
}

int64_t usablestack() {
    rlimit lim{};
    int64_t soft = 8 << 20;
    if (getrlimit(RLIMIT_STACK, &lim) == 0) soft = int64_t(uint64_t(lim.rlim_cur) & ~(uint64_t(1) << 63));
    const int64_t m = soft - 65536;
    return m < 262144 ? 262144 : m;
}

// The C library's record of where the stack stood when the program started (exported by the loader).
extern "C" void* __libc_stack_end;

namespace {

// The kernel keeps every mapping at least this far below the main thread's stack, whatever the limit.
constexpr uint64_t kLeastStackGap = uint64_t(128) << 20;

// The main thread's stack as pthread_getattr_np answers it, without reading the process's mappings for
// the top of the stack's mapping: that top is the page end of the program's path, the last thing the
// kernel wrote there. The stack's top is the page above the start-up frame (the C library's stack
// end), and its size the soft limit less what lies above that, in whole pages. False where that does
// not hold: another thread, an unlimited or very large limit (the next mapping may then lie nearer
// than the limit), or a top that is not above this frame.
bool mainthreadstack(uintptr_t* bottom, uintptr_t* top) {
    if (getpid() != gettid()) return false;
    rlimit lim{};
    if (getrlimit(RLIMIT_STACK, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY || lim.rlim_cur > kLeastStackGap)
        return false;
    const auto* path = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    if (!path || page == 0 || (page & (page - 1)) != 0) return false;
    const uintptr_t mapend =
        (reinterpret_cast<uintptr_t>(path) + std::strlen(path) + 1 + page - 1) & ~(page - 1);
    const uintptr_t stackend = (reinterpret_cast<uintptr_t>(__libc_stack_end) & ~(page - 1)) + page;
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (stackend > mapend || stackend <= here || mapend - stackend >= uintptr_t(lim.rlim_cur)) return false;
    const uintptr_t size = (uintptr_t(lim.rlim_cur) - (mapend - stackend)) & ~(page - 1);
    if (stackend - here >= size) return false;
    *top = stackend;
    *bottom = stackend - size;
    return true;
}

}  // namespace

void initstackfloor() {
    // The floor lies the usable size below the top of this thread's stack, and never below the bottom
    // of its mapping (an unlimited soft limit leaves the mapping's bottom). The main thread's stack is
    // found from the top the kernel left; pthread_getattr_np, which reads the process's mappings for
    // it, answers for other threads and the cases that rule leaves out.
    uintptr_t bottom = 0, top = 0;
    pthread_attr_t attr;
    if (!mainthreadstack(&bottom, &top) && pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* base = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &base, &size) == 0) {
            bottom = reinterpret_cast<uintptr_t>(base);
            top = bottom + size;
        }
        pthread_attr_destroy(&attr);
    }
    if (top == 0) top = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const uintptr_t usable = uintptr_t(usablestack());
    const uintptr_t floor = top > usable ? top - usable : 0;
    mainglobals.interpreter.stackfloor = floor < bottom ? bottom : floor;
}

namespace {

// nostack before the floor is derived.
[[gnu::noinline]] int16_t nostackfirst(uintptr_t here, int64_t bytes) {
    return stackshortat(here, bytes) ? 1 : 0;
}

}  // namespace

int16_t nostack(int64_t bytes) {
    // This frame is the one measured; the floor's first derivation is out of line, so that the test
    // itself saves no registers.
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (mainglobals.interpreter.stackfloor == 0) return nostackfirst(here, bytes);
    return stackshortat(here, bytes) ? 1 : 0;
}

int16_t sendfunction(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, fred* value) {
    return sendmes(context, atom, script, vartable, value, kLevelFunction);
}

void dropsparetables() {
    InterpreterOwn& own = interpreterown();
    for (InterpreterOwn::SpareTable& s : own.sparetables) {
        if (!(s.table == nilhandle)) dropspare(s);
        s = InterpreterOwn::SpareTable{};
    }
    while (own.spareplacecount > 0) {
        const Handle block = own.spareplaces[--own.spareplacecount];
        if (HandleIsLive(block)) DisposeHandle(block);
    }
}

void keepvartable(Handle table) {
    std::vector<Handle>& held = interpreterown().heldtables;
    // Tables freed since they were marked are forgotten (a freed table's id never comes back).
    std::erase_if(held, [](Handle h) { return !HandleIsLive(h); });
    if (HandleIsLive(table) && !heldtable(interpreterown(), table)) held.push_back(table);
}

void walklevels(VarTableVisitor visit, void* data) {
    Handle previous = nilhandle;
    for (int16_t i = mainglobals.interpreter.leveldepth; i >= 0; i--) {
        Handle t = levelat(i)->variables;
        if (HandleIsLive(t) && !(t == previous)) visit(t, data);
        previous = t;
    }
}
