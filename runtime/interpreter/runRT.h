// The statement executor: runs a block of whole lines of a lexed script inside one handler invocation.
//
// Each line is a statement. Its first atom selects a statement routine from two constant tables: the
// control structures' (if, else, repeat, next, exit, switch, case, try, catch, throw, end: controlRT.h)
// first, then this module's, the declarations (global, local, enum, constant, globals), return, pass
// and the drop verdicts. Any other line is a command, handed whole to `sendstatementcommand` (the send
// of sendmes, straight to the built-ins for a command word no script defines) from the running
// handler's slot, so that the scripts see it before the externals and the built-ins. The executor
// runs a handler's compiled form (compiledRT.h), made on its first run: each statement's routine and
// the statement after it are found there, not in the atoms, on every pass.
//
// Between statements the executor keeps the program alive through the interpreter hooks of sendRT.h
// (busy cursor, sound, window flushing, the autorelease pool, the abort key).
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/hierslot.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/types/fred.h"

#include <cstdint>

struct CompiledHandler;
struct CompiledStatement;
struct VarFrame;

// The state of one runblock call, handed to every statement routine.
struct BlockState {
    HierSlot* slot;         // the running handler's path slot: the context and the walk's start
    const uint8_t* text;    // its script text as the block began (a refresh of the slot leaves it)
    Atom* name;             // the handler's name atom
    Atom* end;              // the block ends when the next statement would begin at or after this atom
    Handle vars;            // the handler's table
    fred* result;           // the result cell of a running function handler, else null
    int16_t repeatbase;     // the repeat-queue depth on entry
    int16_t casesearch;     // the switch statement's case-search flag
    int16_t caught;         // the error a try caught
    int16_t pending;        // the result the block answers when it reaches its end (0, or -995)
    Atom* next;             // where the next statement begins: the routine may move it
    CompiledHandler* form;  // the handler's compiled form (compiledRT.h), or null
    // Where the executor writes the record of each statement it runs: the running frame's
    // (VarFrame::statement) for a block of that frame's handler, else a place of the block's own.
    const CompiledStatement** running = nullptr;
};

// A statement routine: `stmt` is the statement's first atom and st->next already points behind its
// line. 0 continues with st->next; any other answer ends the block with it (errors posted by the
// routine).
using StatementFn = int16_t (*)(BlockState* st, Atom* stmt);

// The routine of the statements that begin with the atom id, null when none (the line is a command).
StatementFn statementfor(int32_t atomid);

// Runs the block from `first` up to `end` for the handler whose name atom is `name`. 0 when it ran to
// its end, a positive error, or a statement result code (-995 .. -1000).
// The block runs on the handler's compiled form (compiledRT.h), compiled on its first run.
int16_t runblock(HierSlot* slot, Atom* name, Atom* first, Atom* end, Handle vars, fred* result);
// runblock on the handler's form found already (what compiledhandler answers for the slot, name and end),
// the body of the handler whose frame (compiledRT.h) is `frame`, which is not empty (`first` lies before
// `end`): the block tells the frame the statement it runs (a frame that is not the running one is only
// written).
int16_t runcompiled(CompiledHandler* form, HierSlot* slot, Atom* name, Atom* first, Atom* end, Handle vars,
                    fred* result, VarFrame* frame);
// runblock for a block inside the handler that `st` runs (a part of an if, a try or a catch), on the
// handler's form.
int16_t runinner(BlockState* st, Atom* first, Atom* end);
// The one statement of a part of an if structure that the handler's form runs in the if's own step
// (CompiledStatement::onepart, of st's form, which runs with st->running a place): runinner for that
// part without a block of its own, and with no debugger listening (which hears every block's steps).
// The statement's answer; the part's end is the caller's.
int16_t runpartstatement(BlockState* st, const CompiledStatement* s);
// Whether a debugger listens to the running scripts: the executor reports each statement and each
// failure, and the sends each message and each handler's end, to mainglobals.hooks.debug only while one
// does. The debugger says so as it starts and stops listening; at start-up none listens.
void setdebuglistening(bool listening);
bool debuglistening();

// The first atom of the line after the one `stmt` is on (the end-of-list atom when there is none).
Atom* nextstatement(Atom* stmt);

// The exit statement of this module (exit script, exit to the product, exit with the handler's name;
// exit repeat and exit switch answer -997 and -995 for the loops to resolve). The control structures
// may install a routine of their own for exit that hands the other forms to this one.
int16_t exitstatement(BlockState* st, Atom* stmt);
