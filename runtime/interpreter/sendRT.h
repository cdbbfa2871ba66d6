// Handler invocation: delivering one message along a message path (`sendmes`), the level stack, the
// binding of parameters, global declarations and the stack guard.
//
// A message is a position in an atom list (its name, then its arguments) with the text the atoms refer
// to. `sendmes` walks the path from a start slot through the level-7 slot, runs the first handler of the
// message's name with `runblock`, goes on after a handler that passes, and offers what no script keeps
// to the built-ins, which are reached through hooks that the player installs; until then a message
// nobody handles answers -1000.
//
// The level stack holds one record per nested send (every kind but 2) and per running handler; a
// statement (kind 2) only overwrites the innermost record, so that it always names the statement being
// executed. Records live in a handle that grows by one when full: code takes addlevel(0) again after
// anything that may send rather than keeping a record's address.
//
// A running handler holds its slot's cache entry, so a script that changes or removes itself (a front
// or back script that removes itself) keeps its atoms until the handler returns.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/hooks_lower.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/hierslot.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/fred.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Level kinds (the last argument of sendmes).
inline constexpr int16_t kLevelStatement = 2;  // a statement of the running handler; every handler level
inline constexpr int16_t kLevelFunction = 6;   // a function call from an expression
inline constexpr int16_t kLevelSent = 1;       // a message a sender sends (an open message, mouseUp)
// 1, 3, 4 and 5 are the senders' own kinds (send wrappers, externals, the message box, do); recorded only.
inline constexpr int16_t kLevelRecords = 30;  // records the level stack starts with
// Records a handler's new variable table has room for beyond its message and formal parameters, so
// that its first few locals are added without an allocation.
inline constexpr int32_t kHandlerLocalsRoom = 4;

struct LevelRecord {
    Handle variables;     // the VarTable in force: the handler's own, or the sender's for a send level
    const uint8_t* text;  // the text the atoms refer to
    HierSlot* context;    // a handler level: the slot whose handler runs; a send level: the walk's start
    Atom* atoms;          // the message's first atom; at a handler level the current statement's
    uint8_t kind;
    uint16_t linedelimiter;  // 13
    uint16_t itemdelimiter;  // 44
    uint16_t worddelimiter;  // 32
};

// The services a send and a block call on that belong to other subsystems are the hooks of
// `mainglobals.hooks.interp` (InterpHooks), which the player builds at start-up.

// Delivers one message. `start` points into a path; `message` is the name atom; `vars` the caller's
// table; `result` a cell for a function call (it selects function handlers, the call syntax and the
// built-in functions), null for a command. 0, a positive error, or a negative code passed up (-998
// exit to top, -1000 not handled). Only here do -997 and -996 become errors 31 and 35, and -999 0.
int16_t sendmes(HierSlot* start, Atom* message, const uint8_t* text, Handle vars, fred* result, int16_t kind);

// The handler a function call at `message` in the slot's own list (of `count` atoms) takes there, as the
// walk through that slot finds it: the index of its name atom, 0 when the list has none; -1 for an atom
// that is no such call (the handler compiler reads it once for each call of a handler, CompiledAtom).
int32_t ownfunctionhandler(const HierSlot* slot, int32_t count, const Atom* message);
// Whether an argument's first atom begins with "@" (atomchars' characters, read in place): the argument
// passes the variable its next atom names.
inline bool byreference(const Atom* a, const uint8_t* text) {
    if (a->text) return a->text[0] > 0 && a->text[1] == '@';
    return text && a->length > 0 && text[a->offset] == '@';
}
// The block of the handler whose name atom is at `nameindex` of the slot's list, as a call finds it: its
// body's first atom and the end of its block. 0, or 17 when no "end" line names the handler.
int16_t handlerblock(HierSlot* slot, int32_t nameindex, Atom** body, Atom** blockend);

// A statement of the running handler sent as sendmes sends it with kind 2, the same answer, level record,
// hooks and order; a command word no script defines a handler for goes straight to the built-ins,
// without the walk, which could find nothing, while no open project holds externals (an external of
// that name comes before the built-in). The statement executor's send of a command line.
// sendstatementcommand's whole work, out of line: the general send, or the straight one to the
// built-ins with the pacing and the path's refresh it may need.
int16_t sendstatementsend(HierSlot* start, Atom* message, const uint8_t* text, Handle vars);
// The straight send makes no stack test: the executor, in line on the frame the send runs from, found
// the reserve left there as its block began, and the floor, derived once, never moves. `row` is the
// built-in's row resolved for the command word when the handler was compiled, never null: the straight
// send runs it as the dispatcher would, and a line without one is sendstatementsend's, which calls the
// dispatcher.
// `own` is the interpreter's record (interpreterown()), which the executor holds for the whole block.
[[gnu::always_inline]] inline int16_t sendstatementcommand(InterpreterOwn& own, HierSlot* start,
                                                           Atom* message, const uint8_t* text, Handle vars,
                                                           CommandRowHandler row);

// The do command's sends: the message (a short string, or a text handle that is only read) is lexed and
// sent along the path from `slot`, the running handler's own slot, with the caller's table and level
// kind 5; the target text is the slot's owner text meanwhile. No new path is built, the send depth is
// not raised and no error is posted here. The answer of sendmes (0 for an empty message, 37 when the
// text could not be copied). With the other send entry points in sendentryRT.cpp.
inline constexpr int16_t kLevelDo = 5;
int16_t meesend(ConstStr255Param message, Handle vars, HierSlot* slot);
int16_t meesendlong(Handle message, Handle vars, HierSlot* slot);

// The level stack: made with room for 30 records; at rest the depth is -1.
void initlevels();
// push non-zero: a new innermost record reset to the template, growing the handle by one when full;
// 0: the innermost record (null when nothing runs). Null when the stack cannot grow.
LevelRecord* addlevel(int16_t push);
void deletelevel(int16_t pop);

// Declares one global in a handler: 0, 40 when the name is already a local or parameter there, or the
// creation's error. With no such global yet it is made with the value (when given), read-only when
// constant (unless its name is "it").
int16_t globalutil(Atom* name, const uint8_t* text, Handle vars, int16_t isconstant, fred* value);
// Every record of the global table with flag -1 becomes a global (-2).
void localtoglobal();

// 1 when fewer than `bytes` bytes of stack are left above the stack floor (a position below the floor
// counts as none left), else 0.
// The stack every send and block keeps in reserve.
inline constexpr int64_t kStackReserve = 32768;

int16_t nostack(int64_t bytes);
// The usable stack: the soft stack limit (its top bit cleared) less 64 KB, at least 256 KB.
int64_t usablestack();
// Derives mainglobals.interpreter.stackfloor: the top of the calling thread's stack less the usable stack,
// never below the stack's mapped bottom. The shell calls it at start-up, after raising the soft limit;
// nostack derives it itself when it is unset.
void initstackfloor();
// The test of nostack and of the evaluator's guard for a frame at `here`: true when fewer than `bytes` bytes
// are left above the stack floor (derived first when unset). Inline, so that a caller makes it on its own
// frame without a call.
[[gnu::always_inline]] inline bool stackshortat(uintptr_t here, int64_t bytes) {
    uintptr_t floor = mainglobals.interpreter.stackfloor;
    // A frame at least `bytes` above a derived floor has the room: one sum and one test (the floor lies
    // far below the top of the address space).
    if (bytes > 0 && floor != 0 && here >= floor + uintptr_t(bytes)) [[likely]]
        return false;
    if (floor == 0) {
        initstackfloor();
        floor = mainglobals.interpreter.stackfloor;
    }
    return here <= floor || int64_t(here - floor) < bytes;
}

// Whether a command word's message can reach only the built-in command: no script lexed so far defines
// a handler of that name (the lexer marks every command word it sees as a handler's name), so the walk
// along any path would find none.
inline bool builtincommandonly(int32_t id) {
    return isatomcommand(id) && interpreterown().comhandlerflags[id - atom_firstcommand] == 0;
}

// Whether the current or the shared project may hold externals: the message of a command word no
// script takes is offered to them before the built-in command, so that an external command of that
// name runs. A project's two tables are asked in one test, whether either count is not 0 (the counts
// are never below 0, and one that were would only send the message the whole way, which finds no
// external in an empty table).
inline bool externalsopen() {
    const ProjectContext* current = mainglobals.appshell.currwind.path;
    const ProjectContext* shared = mainglobals.recordstore.sharedproject;
    return (current && (current->xcount | current->debugxcount) != 0) ||
           (shared && (shared->xcount | shared->debugxcount) != 0);
}
// A command word's message that goes straight to the built-in command: no script takes it and no
// external could.
inline bool builtinsonly(int32_t id) {
    return builtincommandonly(id) && !externalsopen();
}

// The level record a send fills: a new one (push), else the innermost one, found inline when the stack
// is live (every statement asks for it): at the address the sends' pushes keep while the stack neither
// grows nor is made anew (InterpreterOwn::levelsat), looked up and kept there when it is not kept yet,
// so that the statements of a handler no call has pushed for look it up once. innermostlevel is the
// innermost case, for a caller that holds the library's record and has found the stack live (a depth of
// 0 or more).
inline LevelRecord* innermostlevel(InterpreterOwn& own) {
    const InterpreterState& in = mainglobals.interpreter;
    if (!(own.levelsof == in.levels) || !own.levelsat) {
        own.levelsof = in.levels;
        own.levelsat = HandlePtr(in.levels);
    }
    if (own.levelsat) return reinterpret_cast<LevelRecord*>(own.levelsat) + in.leveldepth;
    return addlevel(0);
}
inline LevelRecord* sendlevel(bool push) {
    if (!push && mainglobals.interpreter.leveldepth >= 0) return innermostlevel(interpreterown());
    return addlevel(push ? 1 : 0);
}

// The innermost level record made the record of a statement line: its variables, text, context, first
// atom and kind, as sendstatementsend writes it before the command runs (the straight send writes only
// the two that differ from the handler's level: see sendstatementcommand).
inline void statementlevel(LevelRecord* level, HierSlot* start, Atom* message, const uint8_t* text,
                           Handle vars) {
    level->variables = vars;
    level->text = text;
    level->context = start;
    level->atoms = message;
    level->kind = uint8_t(kLevelStatement);
}

void postscripterror(HierSlot* context, const Atom* atom, const uint8_t* text);

// The built-in commands that neither read nor draw over a card window: they change a container (a
// field they change leaves its area due or draws it with what is due), and a go leaves what it changes
// due as well (a go with a visual effect draws what is due before the effect reads the window).
inline constexpr int32_t kCommandsLeavingDue[] = {atom_put,      atom_go,     atom_add, atom_subtract,
                                                  atom_multiply, atom_divide, atom_get};
// The same, by command word (from atom_firstcommand): one look-up for any word of the command range.
inline constexpr auto kLeavingDueByCommand = [] {
    std::array<bool, size_t(atom_lastcommand - atom_firstcommand + 1)> byword{};
    for (int32_t c : kCommandsLeavingDue) byword[size_t(c - atom_firstcommand)] = true;
    return byword;
}();

// What was left due in a window (a change of card, a put into a field, an update without a screen) is
// drawn before any other built-in command of a statement, a typed line or do runs, since it may read or
// draw over the card; a message a sender sends (openCard that no handler took) is no command of a
// script.
// drawduebeforecommandword is its test for a message of a command word, which a statement's straight
// send has: the flag, then the word's one entry (its index taken in the width of an address, so that the
// range's first word is subtracted as part of the address).
[[gnu::always_inline]] inline void drawduebeforecommandword(const Atom* message) {
    if (mainglobals.appshell.drawdue &&
        !kLeavingDueByCommand.data()[ptrdiff_t(message->id) - atom_firstcommand])
        mainglobals.hooks.interp.drawleftdue();
}
[[gnu::always_inline]] inline void drawduebeforecommand(const Atom* message, int16_t kind) {
    if (kind != kLevelSent && isatomcommand(message->id)) drawduebeforecommandword(message);
}

// sendstatementsend, inline in the statement executor for the common statement: a command word only
// the built-ins answer, with the path's slots refreshed for this start and a send the pacing would only
// count, so that the pacing and the refresh would do nothing but that count. Anything else is
// sendstatementsend's. Always in line: the statement executor is its one caller, and a command line
// then costs no call of its own before the command's.
[[gnu::always_inline]] inline int16_t sendstatementcommand(InterpreterOwn& own, HierSlot* start,
                                                           Atom* message, const uint8_t* text, Handle vars,
                                                           CommandRowHandler row) {
    const InterpreterState& in = mainglobals.interpreter;
    // The message and the start are never null here: a statement's first atom and the block's slot. A
    // line with a row is a command word's (commandrow), so that builtinsonly's test of the word's range
    // is answered already. The flag's index is taken in the width of an address, so that the range's
    // first word is subtracted as part of the address rather than from the word beforehand.
    if (own.comhandlerflags[ptrdiff_t(message->id) - atom_firstcommand] != 0 || externalsopen() ||
        in.leveldepth < 0 || own.pacedsends + 1 >= own.pacingclockcalls || own.refreshedstart != start ||
        own.refreshedstamp != own.usingstamp)
        return sendstatementsend(start, message, text, vars);
    ++own.pacedsends;
    LevelRecord* level = innermostlevel(own);
    if (!level) return kErrNoMemory;
    // The innermost level is the running handler's, as its call pushed it (a statement level of its
    // table and slot), and every statement of the handler writes the same table, slot and kind: only
    // the statement's first atom and its block's text are written here.
    level->text = text;
    level->atoms = message;
    drawduebeforecommandword(message);
    // The dispatcher's own step for the word, without its call.
    const int16_t r = row(start, message, text, vars);
    if (r > 0) postscripterror(start, message, text);
    return r;
}

// The row of the command dispatcher (InterpHooks::commandprocs) for a statement's first word, resolved
// once for its compiled record: null for a word outside the command range or a dispatcher with no rows.
inline CommandRowHandler commandrow(int32_t id) {
    const CommandRowHandler* rows = mainglobals.hooks.interp.commandprocs;
    return rows && isatomcommand(id) ? rows[id - atom_firstcommand] : nullptr;
}

// The invocation as the evaluator's hook: a function message along the path from the context (level
// kind 6).
int16_t sendfunction(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, fred* value);

// Frees the tables kept for handlers' next calls (each call then makes its table anew), and the blocks
// of places kept for new tables.
void dropsparetables();

// Marks a variable table as kept by something past its handler's return (a script dialog writes its
// items' variables into it later): the table is freed when the handler returns, never kept for the
// handler's next call.
void keepvartable(Handle table);

// Visits each running level's variable table once, innermost first (a statement level shares its
// handler's table): the variables' walk over the running handlers' tables that releasing a global
// needs (mainglobals.hooks.refs.levelwalker).
void walklevels(VarTableVisitor visit, void* data);

// The name of an atom: its text override when set, else its source bytes.
void atomchars(const Atom* atom, const uint8_t* text, const uint8_t** chars, int32_t* length);
// The atom's name as a short string, cut at 255 bytes.
void makestr(const Atom* a, const uint8_t* text, Str255 out);
// Whether two atoms name the same handler: the same keyword id above 2000, or names of the same length
// and equal text with A to Z folded.
bool samename(const Atom* a, const uint8_t* atext, const Atom* b, const uint8_t* btext);
// Posts an error position through the posterror hook.
void postscripterror(HierSlot* context, const Atom* atom, const uint8_t* text);
