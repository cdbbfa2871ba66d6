// The variables the running handler's words name, read at their slots (compiledRT.h): the interpreter's
// and the commands' readers of a plain word ask here before the variable look-up, which answers for any
// other word or table.
#pragma once
#include "platform/memory/MemoryRead.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The running handler's frame when `vars` is its table, else null.
[[gnu::always_inline]] inline const VarFrame* framefor(Handle vars) {
    const VarFrame* f = runningframe();
    return vars.id == f->table ? f : nullptr;
}

// The note of the atom `d` bytes into the frame's block (d below the block's bytes): at the same byte
// offset in the notes, a note being as long as an atom (an atom of the block begins a whole number of
// atoms into it).
[[gnu::always_inline]] inline const CompiledAtom* noteat(const VarFrame& f, uintptr_t d) {
    return reinterpret_cast<const CompiledAtom*>(reinterpret_cast<const uint8_t*>(f.notes) + d);
}

// What the compiler read of the atom in the frame's block; kNoAtom (no slot, span or row) for an atom of
// no such block (another list's, or of a frame of no form).
inline constexpr CompiledAtom kNoAtom{};
[[gnu::always_inline]] inline const CompiledAtom* notein(const VarFrame& f, const Atom* atom) {
    const uintptr_t d = reinterpret_cast<uintptr_t>(atom) - reinterpret_cast<uintptr_t>(f.first);
    return d < f.bytes ? noteat(f, d) : &kNoAtom;
}

// The value the running handler's form keeps for the number literal (CompiledAtom::literal), null for
// an atom of no block of the frame and for a literal whose spelling is no number.
[[gnu::always_inline]] inline const NSDecimal* keptliteral(const Atom* literal) {
    const VarFrame* f = runningframe();
    const int32_t k = notein(*f, literal)->literal;
    return k < 0 ? nullptr : f->literals + k;
}

// The handler the frame's form holds for the function call whose name is `message`
// (CompiledAtom::handler), -1 when it holds none: the sender reads it on the running handler's
// frame (InterpreterOwn::frame), which it holds already.
[[gnu::always_inline]] inline int32_t compiledcallin(const VarFrame& f, const Atom* message) {
    const uintptr_t d = reinterpret_cast<uintptr_t>(message) - reinterpret_cast<uintptr_t>(f.first);
    return d < f.bytes ? noteat(f, d)->handler : -1;
}

// The call the frame's form read once for the function call whose name is `message` (CompiledAtom::call),
// when `message` lies in the frame's block and `vars` is the frame's table, whose records its arguments'
// slots index; null otherwise.
[[gnu::always_inline]] inline const CompiledCall* callin(const VarFrame& f, const Atom* message,
                                                         Handle vars) {
    if (vars.id != f.table) return nullptr;
    const int16_t k = notein(f, message)->call;
    return k < 0 ? nullptr : f.calls + k;
}

// The row the statement's record resolved for its value (CompiledStatement::valuerow) when the record is
// the one the running handler's frame runs now, on `vars`, the frame's table; null otherwise.
[[gnu::always_inline]] inline const CompiledRow* statementrow(const CompiledStatement* s, Handle vars) {
    const VarFrame* f = runningframe();
    return s->valuerow >= 0 && f->statement == s && vars.id == f->table ? f->rows + s->valuerow : nullptr;
}

// The slot of the word in the frame: the index of the word's variable's record in the frame's table, -1
// for a word that has none.
[[gnu::always_inline]] inline int32_t slotin(const VarFrame& f, const Atom* atom) {
    return notein(f, atom)->slot;
}

// The span the running handler's form holds for the call whose opening bracket is `bracket`
// (CompiledAtom::span), 0 when it holds none.
[[gnu::always_inline]] inline int32_t compiledspan(const Atom* bracket) {
    return notein(*runningframe(), bracket)->span;
}

// The row the running handler's form holds for the row its operator `op` begins (CompiledAtom::row), read
// on `vars`, the frame's table, whose records its words' slots index: *known true when `op` lies in the
// frame's block, which then holds every row of its lines (null: `op` begins none). *known false, and null,
// for an atom of no block of the frame or for another table.
[[gnu::always_inline]] inline const CompiledRow* keptrow(const Atom* op, Handle vars, bool* known) {
    // The frame of no form has no block (kNoFrame), and table 0 no table's handle.
    const VarFrame* f = runningframe();
    const uintptr_t d = reinterpret_cast<uintptr_t>(op) - reinterpret_cast<uintptr_t>(f->first);
    *known = vars.id == f->table && d < f->bytes;
    if (!*known) return nullptr;
    const int16_t row = noteat(*f, d)->row;
    return row < 0 ? nullptr : f->rows + row;
}

// What the compiler read of the atom where it lies in the running handler's block and `vars` is the
// frame's table, whose records its words' slots index; the frame in *frame. Null for an atom of no block
// of the frame and for another table.
[[gnu::always_inline]] inline const CompiledAtom* tablenote(const Atom* atom, Handle vars,
                                                            const VarFrame** frame) {
    const VarFrame* f = runningframe();
    const uintptr_t d = reinterpret_cast<uintptr_t>(atom) - reinterpret_cast<uintptr_t>(f->first);
    *frame = f;
    return vars.id == f->table && d < f->bytes ? noteat(*f, d) : nullptr;
}

// The chain of chunks the running handler's form holds for the chain that begins at `atom`
// (CompiledAtom::chunk), read on `vars` (tablenote); null where it holds none.
[[gnu::always_inline]] inline const CompiledChunk* keptchunk(const Atom* atom, Handle vars) {
    const VarFrame* f;
    const CompiledAtom* note = tablenote(atom, vars, &f);
    return note && note->chunk >= 0 ? f->chunks + note->chunk : nullptr;
}

// The spot part the running handler's form holds for the one that begins at `atom` (CompiledAtom::spot),
// read on `vars` (tablenote); null where it holds none. The object references'
// mainglobals.hooks.refeval.keptspot.
inline const KeptSpot* keptspot(const Atom* atom, Handle vars) {
    const VarFrame* f;
    const CompiledAtom* note = tablenote(atom, vars, &f);
    return note && note->spot >= 0 ? f->spots + note->spot : nullptr;
}

// The card, background or window part the running handler's form holds for the one that begins at
// `atom` (CompiledAtom::card), as keptspot answers a spot part. The object references'
// mainglobals.hooks.refeval.keptcard.
inline const KeptCard* keptcard(const Atom* atom, Handle vars) {
    const VarFrame* f;
    const CompiledAtom* note = tablenote(atom, vars, &f);
    return note && note->card >= 0 ? f->cards + note->card : nullptr;
}

// The slot of the word in the running handler's frame when `vars` is that frame's table. -1 for any
// other word or table.
[[gnu::always_inline]] inline int32_t wordslot(const Atom* atom, Handle vars) {
    const VarFrame* f = framefor(vars);
    return f ? slotin(*f, atom) : -1;
}

// The cell of the record at the slot among a table's records (HandleReadPtr).
[[gnu::always_inline]] inline Handle cellat(const uint8_t* records, int32_t slot) {
    Handle cell;
    std::memcpy(&cell, records + size_t(slot) * sizeof(VarRecord) + offsetof(VarRecord, cell), sizeof cell);
    return cell;
}

// The cell of the variable at the slot of the frame, read where the frame keeps it (VarFrame::cells):
// null for a variable not made.
[[gnu::always_inline]] inline fred* slotfred(const VarFrame& f, int32_t slot) {
    return f.cells[slot].cell;
}

// The cell handle of the variable at the slot of the running handler's frame, whose table `vars` is
// (the table of the frame that the slot was read in): nil for a variable not made.
[[gnu::always_inline]] inline Handle slotcell([[maybe_unused]] Handle vars, int32_t slot) {
    return runningframe()->cells[slot].handle;
}

// The cell of the variable the word names in the table (at its slot in `frame`, the running handler's,
// when the table is the frame's; else as findvars finds it); nil when there is none, where findvars
// answers 16. For a caller that holds the running frame already.
[[gnu::always_inline]] inline Handle wordcellon(const VarFrame& frame, const Atom* atom,
                                                const uint8_t* script, Handle vars) {
    if (const int32_t slot = vars.id == frame.table ? slotin(frame, atom) : -1; slot >= 0)
        return frame.cells[slot].handle;
    VarRecord rec{};
    return findvars(atom, script, vars, &rec) == 0 ? rec.cell : nilhandle;
}

// The cell of the variable the word names in the table, on the running handler's frame (wordcellon).
[[gnu::always_inline]] inline Handle wordcell(const Atom* atom, const uint8_t* script, Handle vars) {
    return wordcellon(*runningframe(), atom, script, vars);
}

// The same, the variable made when there is none (createvars; a slot's in its own record, makeslotvar):
// 0, or createvars' error.
[[gnu::always_inline]] inline int16_t madewordcell(const Atom* atom, const uint8_t* script, Handle vars,
                                                   Handle* cell) {
    if (const int32_t slot = wordslot(atom, vars); slot >= 0) {
        *cell = slotcell(vars, slot);
        if (!(*cell == nilhandle)) return 0;
        // The name's check once for each mode (CompiledHandler::namechecks).
        const uint8_t mode =
            mainglobals.interpreter.strictvariablenames ? kFormalPassedStrict : kFormalPassed;
        uint8_t& checks = runningframe()->form->namechecks[size_t(slot)];
        const int16_t err = makeslotvar(atom, script, vars, slot, (checks & mode) != 0, cell);
        if (err == 0) checks |= mode;
        return err;
    }
    VarRecord rec{};
    const int16_t err = createvars(atom, script, vars, &rec);
    *cell = rec.cell;
    return err;
}
