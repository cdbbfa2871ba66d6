// The interpreter's own state between calls: what only this library's code reads and writes (the
// keyword table and the lexer's handler flags, the lowered keyword spellings, the pacing ticks, the script
// cache's hints, its last hold and the handlers' compiled forms, the marks of the front and back script
// entries, the target's text, the level stack's address, the repeat and switch queues, the script error's
// report, the line index of the chunk evaluator and the handlers' spare variable tables), reached through
// interpreterown() (the global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/compiledRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

struct ErrorWords;  // runtime/valuecore/errorwordsRT.h

// The sends between two reads of the clock by the pacing (sendRT): a read costs more than the rest of
// a send's steps, and a tick is long enough for very many sends.
inline constexpr uint32_t kPacingClockCalls = 64;
// The statements between two turns of the statement loop's services (the timed flush and the sound
// poll, each of which reads the clock itself): a turn costs more than most statements, and a sound's
// queue or a window's flush waits at most a few microseconds for one.
inline constexpr uint32_t kStatementServiceCalls = 64;

struct InterpreterOwn {
    // ---- the animated cursor a script set: the busy flag (while its timer runs), the animated theme
    // cursor and the frame it shows, which the statement loop advances at each step of the timer ----
    int16_t busy = 0;
    int16_t cursorkind = 0;
    int32_t cursorframe = 0;

    // ---- keywords and lexer ----
    Handle tokenhash{};  // the keyword hash table, 12,840 four-byte slots (hashtokens)
    // 1: a lexed script defines a handler of command (function) atom_firstcommand (atom_firstfunction) + i.
    uint8_t comhandlerflags[atom_lastcommand - atom_firstcommand + 1] = {};
    uint8_t funhandlerflags[atom_lastfunction - atom_firstfunction + 1] = {};
    // The lowered keyword spellings, one length byte and the characters each, in dictionary order;
    // allocated once by hashtokens (tokenRT.h), null before.
    uint8_t* tokentext = nullptr;
    int32_t tokentextused = 0;  // the bytes of it filed

    // ---- the compiled-script cache ----
    int16_t scriptcachecount = 0;  // the entries of the cache (mainglobals.interpreter.scriptcache)
    int32_t scriptcachehint = 0;   // the index a hold or release found its entry at last
    // Counts each growth, shrink or new handle of the script cache (hierRT): while it stands, every
    // entry lies where it lay.
    uint32_t scriptcachemoves = 0;
    // Where the last hold through holdhierkept found its entry (hierRT): the entry's stamp, the cache's
    // count of moves then, its index and its address.
    struct LastHold {
        uint32_t created = 0;
        uint32_t moves = 0;
        int32_t index = -1;
        HierSlot* entry = nullptr;
    };
    LastHold lasthold;
    // The creation stamp of the entry the innermost running handler's call holds (sendRT's invoke), 0
    // when none does: a handler called from its own entry's script is kept by that hold while it runs.
    uint32_t runningheld = 0;
    // A debugger listens (setdebuglistening): the executor and the sends make their reports to
    // mainglobals.hooks.debug only while it does.
    bool debuglistening = false;
    // The compiled forms of the handlers run, by the handle of the atom list they were compiled from
    // (compiledRT.h): an entry's forms go when its list does.
    std::unordered_map<uint32_t, CompiledScript> compiled;
    // The form the last look-up answered and what it was asked for (the list's handle and stamp, the
    // name atom and the block's end), so that a handler called again and again finds it at once.
    struct LastForm {
        uint32_t atoms = 0;
        uint32_t created = 0;
        const Atom* name = nullptr;
        const Atom* end = nullptr;
        CompiledHandler* form = nullptr;
        // The end is the end of the handler's whole block, as the sender found it for a call (a block run
        // inside a handler with no form asks for a form that ends with the block).
        bool wholeblock = false;
        // Whether it was asked for the form of the same handler.
        bool answers(const HierSlot* slot, const Atom* handler, const Atom* blockend) const {
            return form && atoms == slot->atoms.id && created == slot->created && name == handler &&
                   end == blockend;
        }
        // Whether it is the form of the whole block of the same handler.
        bool answerscall(const HierSlot* slot, const Atom* handler) const {
            return wholeblock && atoms == slot->atoms.id && created == slot->created && name == handler;
        }
    };
    LastForm lastform;
    // The frame of the innermost running handler that has a compiled form (compiledRT.h), on its
    // invocation's stack; kNoFrame when none runs.
    const VarFrame* frame = &kNoFrame;

    // ---- the front and back script entries ----
    // 1: the front or back script entry of the same index must be rebuilt (its object's script changed
    // while refreshInsertedScripts was set).
    int16_t prehierstale[6] = {};
    int16_t posthierstale[6] = {};
    int16_t editprehierstale[4] = {};
    int16_t editposthierstale[4] = {};
    // Counts the changes of the front and back script entries (usingRT, inithiers). A send whose path
    // slots were brought up to the entries at this count, from the same first slot (refreshedstart,
    // refreshedstamp), need not look at them again.
    uint32_t usingstamp = 0;
    const HierSlot* refreshedstart = nullptr;
    uint32_t refreshedstamp = 0;

    // ---- sends ----
    Handle targettext{};     // the reference text of the current send's object ("target")
    int16_t levelcount = 0;  // records the level handle (mainglobals.interpreter.levels) holds
    // The level handle whose block lies at levelsat, as the sends' pushes last looked it up; each resize
    // of the level stack and each new level handle forgets the address (sendRT).
    Handle levelsof{};
    uint8_t* levelsat = nullptr;
    uint32_t lastticks = 0;  // pacing: the tick count the clock's last read saw
    uint32_t nextpoll = 0;   //   and the tick of the next poll
    // The sends since the pacing last read the clock, and how many sends it lets go by between two
    // reads (kPacingClockCalls; a test may make it 1, so that every send reads it).
    uint32_t pacedsends = 0;
    uint32_t pacingclockcalls = kPacingClockCalls;
    // The statements left before the statement loop's services have their next turn, counted down from
    // kStatementServiceCalls.
    uint32_t statementsbeforeservice = kStatementServiceCalls;
    int32_t poolcounter = 0;  // block entries since the autorelease pool was last renewed
    // Handlers' variable tables kept between calls (sendRT): a handler that returns leaves its table
    // here with its parameters' cells emptied, and its next call binds into that table instead of
    // making one. A table is known by the handler's atom list and the index of its name atom.
    // The list is a ring kept as a stack: a table returned goes on top (a full ring gives up its oldest),
    // and a call looks from the top down, so that a recursive handler's calls, each level's tables
    // returned before the level above calls again, take the tables of the level below in turn, as deep
    // as the ring.
    // A table waits with the places of its slots' cells (SlotCell, in a block of their own that goes
    // with the table: while the table lives, so do they) as its last call left them.
    // A table is known by one word (sparehandler: the list's handle id and the name atom's index), 0 for
    // an empty place, which no handler has (a handler's name atom is never its list's first).
    struct SpareTable {
        uint64_t handler = 0;
        Handle table{};
        SlotCell* cells = nullptr;
    };
    static constexpr int32_t kSpareTables = 32;
    SpareTable sparetables[kSpareTables] = {};
    int32_t nextspare = 0;  // the entry above the top: the next table returned goes there
    // Blocks of places freed with their tables, kept for the next new tables' places (a stack of
    // `spareplacecount`), so that a call of a new table takes no new block.
    static constexpr int32_t kSparePlaces = 16;
    Handle spareplaces[kSparePlaces] = {};
    int32_t spareplacecount = 0;
    // Tables something keeps past their handler's return (a script dialog writes its items' variables
    // into them later): never kept for another call.
    std::vector<Handle> heldtables;

    // ---- control structures ----
    int16_t trydepth = 0;
    Handle repeatque{};        // the repeat queue: RepeatEntry records in blocks of 256
    int16_t repeatblocks = 0;  // blocks the repeat queue holds
    Handle switchque{};        // the switch queue: SwitchEntry records in blocks of 256
    int16_t switchblocks = 0;  // blocks the switch queue holds
    int16_t repeatbase = -1;   // the running handler's base depth of the repeat queue
    int16_t switchbase = -1;   // and of the switch queue

    // ---- script errors ----
    int16_t errorsecure = 0;     // securescript's class of the script the error was posted in
    uint8_t doerrorrunning = 0;  // doerror is sending its scriptError message
    // While it does, the words of the error it reports, kept on its stack: the send may replace the
    // parameter texts before the built-in scriptError command shows the dialog.
    const ErrorWords* reportwords = nullptr;
    uint8_t quitclosingwindows = 0;  // the quit event is closing the windows

    // ---- the chunk evaluator's line index ----
    // The line index of the text last located by line or item number: the start offsets of lines 1, 65,
    // 129 ... of one range of one text handle, valid while the handle's touch count is where the evaluator
    // left it (HandleTouches).
    Handle lineindex = nilhandle;      // int32_t offsets, host order
    Handle lineindextext = nilhandle;  // the text handle indexed
    uint32_t lineindextouches = 0;     // its touch count after the evaluator's last read
    int32_t lineindexstart = 0;        // the range indexed
    int32_t lineindexend = 0;
    uint16_t lineindexdelimiter = 0;  // the line delimiter it was made with
    uint8_t lineindexcomplete = 0;    // 1: no line group follows the last offset
    // The last line located through the index and its start offset (line 0: none yet), so that the next
    // line of an ascending walk is found from there.
    int32_t lineindexlastline = 0;
    int32_t lineindexlastoffset = 0;
    // The last item located in the indexed text, above the first 64 (item 0: none yet since the index
    // was started), with its start offset, the range it lies in and the item delimiter it was located
    // by, so that the next item of an ascending walk is found from there.
    int32_t itemlast = 0;
    int32_t itemlastoffset = 0;
    int32_t itemrangestart = 0;
    int32_t itemrangeend = 0;
    uint16_t itemdelimiter = 0;
};

// The record, made on first use.
inline InterpreterOwn& interpreterown() {
    // Made already but once: the test is made in line, the making out of it.
    if (InterpreterOwn* own = mainglobals.own.interpreter.get()) [[likely]]
        return *own;
    return mainglobals.own.interpreter.made();
}

// The frame of the innermost running handler that has a compiled form (InterpreterOwn::frame), kNoFrame
// when none runs; the record is not made for the asking.
inline const VarFrame* runningframe() {
    const InterpreterOwn* own = mainglobals.own.interpreter.get();
    return own ? own->frame : &kNoFrame;
}
