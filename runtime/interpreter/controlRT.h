// Control structures: if/then/else, every form of repeat, switch/case, try/catch/throw, and the two
// global queues that loops and switches keep their state in.
//
// Loops and switches never recurse: a repeat pushes one entry on the repeat queue and its end repeat
// line sends execution back to the entry's start; a switch pushes one entry on the switch queue. Only
// the parts of if, else, try and catch run as nested `runblock` calls, and the runners of those parts
// resolve the control codes that reach them from inside: -997 (exit repeat) and -996 (next repeat) go on
// looking for their end repeat after the nested part, -995 (exit switch) goes to the switch's end line
// when it lies in the runner's block; every other code passes up.
//
// A structure statement sees only queue entries above its handler's base depths
// (interpreterown().repeatbase and switchbase, which sendmes sets for each handler), so an end repeat
// in a handler that opened no loop is an error even while its caller is inside one.
//
// Queue entries locate atoms by their distance from the running handler's name atom, so that an entry
// keeps its recorded size on every host; the entries of one handler all lie in its own atom list.
#pragma once
#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/runRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/fred.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <array>
#include <cstddef>
#include <cstdint>

// One open loop.
#pragma pack(push, 4)
struct RepeatEntry {
    int32_t step;      // 0: the repeat line is evaluated again each pass; +1 / -1 counting; +1 chunks
    int64_t lower;     // lowest counter value of a counting loop
    int64_t upper;     // highest counter value of a counting loop
    int64_t counter;   // the current count; a chunk loop's byte position of the next chunk
    Handle variable;   // the loop variable's value cell (nil for repeat n times)
    int32_t start;     // where the next pass begins, in atoms from the handler's name atom
    Handle container;  // a chunk loop's container cell
    int16_t chunk;     // 0 counting; atom_line, atom_item, atom_word or atom_character
};
#pragma pack(pop)
static_assert(sizeof(RepeatEntry) == 44 && offsetof(RepeatEntry, variable) == 28 &&
                  offsetof(RepeatEntry, start) == 32 && offsetof(RepeatEntry, container) == 36 &&
                  offsetof(RepeatEntry, chunk) == 40,
              "a repeat entry is 44 bytes");

// One open switch: where its end switch line is, and the repeat depth when it was entered (an exit
// switch closes the loops opened inside the switch).
struct SwitchEntry {
    int32_t end;          // the "end" atom of end switch, in atoms from the handler's name atom
    int16_t repeatdepth;  // the repeat queue's depth when the switch was entered
    int16_t spare;
};
static_assert(sizeof(SwitchEntry) == 8, "a switch entry is 8 bytes");

inline constexpr int32_t kQueueBlock = 256;  // entries the queues grow and shrink by

// Makes both queues (one block each, depth -1). 0 or 37.
int16_t initqueues();
// Fit the storage of a queue to its depth (at least one block); the shell calls both each pass.
void trimrepeatque();
void trimswitchque();
// The innermost entries (null when the queue is empty).
RepeatEntry* repeattop();

// The crawlers: they find the extent of a then part (from the atom after "then"), of an else part (from
// the atom after "else") or of a whole if structure (from the "if" atom). *partend is the first atom of
// the line that follows the part (a block part: the else or end if line that closes it); *block says
// whether the part is a block of lines. 0, or 21, 25, 26, 28, 19. The compiler runs them once for each
// structure word of a handler (compiledRT.h); in a block run on the handler's compiled form they answer
// the extent it found.
int16_t thencrawl(BlockState* st, Atom* part, Atom** partend, bool* block);
int16_t elsecrawl(BlockState* st, Atom* part, Atom** partend, bool* block);
int16_t ifcrawl(BlockState* st, Atom* ifatom, Atom** after);

// The routines of the control structures by control word, less atom_firstcontrol (null for a word that
// begins none).
inline constexpr int32_t kControlWords = atom_lastcontrol - atom_firstcontrol + 1;
extern const std::array<StatementFn, kControlWords> kControlByWord;

// The control structure's routine of the statements that begin with the atom id (if, else, repeat, end,
// next, exit, switch, case, try, catch, throw), else null. The statement executor looks here first, for
// every statement: the look-up is inline.
inline StatementFn controlstatement(int32_t atomid) {
    return isatomcontrol(atomid) ? kControlByWord[size_t(atomid - atom_firstcontrol)] : nullptr;
}

// The end repeat line: the next pass of the innermost open loop or its end; 19 for more words after
// "repeat", 29 outside a loop, 270 for a read-only counter (each posted), or a chunk loop's error.
// endrepeat is the statement table's routine for it, endrepeatpass its steps; endrepeatwalk takes every
// case the same way, and endrepeatfrom every case once the open loop's entry `e` (the queue's top, its
// address just taken) is had.
int16_t endrepeat(BlockState* st, Atom* stmt);
int16_t endrepeatwalk(BlockState* st, Atom* stmt);
int16_t endrepeatfrom(BlockState* st, Atom* stmt, RepeatEntry* e);
// The counter of a loop whose cell is read-only: 270, posted at the end repeat line.
int16_t endrepeatreadonly(BlockState* st, Atom* stmt);

// endrepeat's steps: a counting loop's pass that goes on is taken here, in line in the statement
// executor, which takes the end repeat line after each statement of a loop's body; its counter is written
// into the loop variable's cell as the whole number longlongtofred writes. Every other case (the loop's
// end, a loop of another kind, an error) is endrepeatfrom's or endrepeatwalk's. The line starts without
// an earlier statement's error words, as every statement does, but only those cases clear them: a pass
// that goes on reads and writes none, and the loop's first statement clears them before anything can.
// `own` is the interpreter's record (interpreterown()), as the executor holds it for its block.
[[gnu::always_inline]] inline int16_t endrepeatpass(BlockState* st, Atom* stmt, const InterpreterOwn& own) {
    const InterpreterState& in = mainglobals.interpreter;
    if ((stmt[2].id != atom_endofline && stmt[2].id != atom_endofhand) || in.repeatdepth <= own.repeatbase)
        [[unlikely]]
        return endrepeatwalk(st, stmt);
    // The queue's block, found once: null for a queue that is no live handle.
    uint8_t* const queue = HandlePtr(own.repeatque);
    if (!queue) [[unlikely]]
        return endrepeatwalk(st, stmt);
    RepeatEntry* e = reinterpret_cast<RepeatEntry*>(queue) + in.repeatdepth;
    // A counting loop's pass goes on while its counter is short of the bound it counts to: the step's
    // sign picks the bound, and a step of 0 (a loop that counts nothing) goes on by neither.
    const int32_t step = e->step;
    const bool more = step > 0 ? e->counter < e->upper : step < 0 && e->counter > e->lower;
    if (e->chunk != 0 || !more) [[unlikely]]
        return endrepeatfrom(st, stmt, e);
    const int64_t n = e->counter + step;
    e->counter = n;
    if (fred* cell = handfred(e->variable)) {
        if (cell->kind == kFredConstant) return endrepeatreadonly(st, stmt);
        nsdpacksmall(&cell->number, n < 0, n < 0 ? 0ull - uint64_t(n) : uint64_t(n), 0);
        cell->type = kFredInteger;
    }
    st->next = st->name + e->start;
    return 0;
}

// The blocks of kQueueBlock entries a queue of `depth` + 1 entries takes: at least one.
inline int16_t blocksfor(int16_t depth) {
    const int32_t entries = depth + 1;
    // Up to one block's entries (none, or a depth below -1, among them) take the one block; more are
    // counted in whole blocks, rounded up, without a signed division.
    if (entries <= kQueueBlock) return 1;
    return int16_t((uint32_t(entries) + uint32_t(kQueueBlock) - 1) / uint32_t(kQueueBlock));
}

// Whether both queues hold the blocks their depths take, so that fitting them changes nothing: a queue
// of a valid handle is then left as it is, and one of an invalid handle is never fitted. Inline for the
// handler invocation, which asks at every handler's end.
inline bool queuesfitted() {
    const InterpreterState& in = mainglobals.interpreter;
    return interpreterown().repeatblocks == blocksfor(in.repeatdepth) &&
           interpreterown().switchblocks == blocksfor(in.switchdepth);
}

// Fits the repeat and switch queues to their depths (what the handler invocation does at a handler's
// end).
void fitbothqueues();
