// The statement executor: the block loop, the statement table, declarations, return, pass, exit and the
// drop verdicts.
#include "runtime/interpreter/runRT.h"

#include "platform/toolbox/Feedback.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/blockstepRT.h"
#include "runtime/interpreter/compiledRT.h"
#include "runtime/interpreter/controlRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/errors.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <array>
#include <new>
#include <type_traits>
#include <cstring>

namespace {

bool nameisit(const Atom* a, const uint8_t* text) {
    static const uint8_t kIt[] = {2, 'i', 't'};
    const uint8_t* p;
    int32_t n;
    atomchars(a, text, &p, &n);
    return n == 2 && equalchars(p, kIt + 1, 2);
}

// Sets the read-only byte of the records in `table` that hold `cell`.
void markreadonly(Handle table, Handle cell) {
    if (!HandleIsLive(table)) return;
    int32_t n = int32_t(GetHandleSize(table) / Size(sizeof(VarRecord)));
    for (int32_t i = 0; i < n; i++) {
        VarRecord* r = reinterpret_cast<VarRecord*>(HandlePtr(table)) + i;
        Handle c;
        std::memcpy(&c, &r->cell, sizeof c);
        if (c == cell) r->readonly = 1;
    }
}

// ---- return, pass, exit, drop verdicts ----

// A handler's return with no result to fill (a command's): its value is the result text. Out of line, so
// that a function's return keeps a small frame.
[[gnu::noinline]] int16_t resulttextreturn(BlockState* st, Atom* stmt) {
    Atom* a = stmt + 1;
    fred value{};
    // A number made without the operand stack is the value the evaluator gives, made at once.
    int32_t used = 0;
    if (!numbervalue(a, st->text, st->vars, &used, &value))
        if (int16_t err = evaluateat(st, stmt, &a, &value)) return err;
    if (!HandleIsLive(mainglobals.valuecore.resulttext)) mainglobals.valuecore.resulttext = DebugNewHandle(0);
    int16_t err = fredtohand(&value, mainglobals.valuecore.resulttext);
    disposfred(&value);
    if (err) {
        post(st, stmt);
        return err;
    }
    return kRunDone;
}

int16_t returnstatement(BlockState* st, Atom* stmt) {
    fred* result = st->result;
    if (!result) return resulttextreturn(st, stmt);
    // A function's value is made in its result cell itself. The cell holds the empty text the call made
    // it until a return fills it, and a return that fills it ends the handler, so there is nothing in it
    // to free: a do sends with no result, and a try passes the handler's end through. A value that fails
    // leaves the empty text again, so a caught failure still answers empty.
    Atom* a = stmt + 1;
    int32_t used = 0;
    if (numbervalue(a, st->text, st->vars, &used, result)) return kRunDone;
    // A value its form resolved to a row is evaluated as such.
    if (const CompiledRow* row = st->running ? statementrow(*st->running, st->vars) : nullptr) {
        if (int16_t err = keptrowexpression(st->slot, a, st->text, st->vars, row, &used, result)) {
            disposfred(result);
            post(st, stmt);
            stringtonewfred(reinterpret_cast<const uint8_t*>(""), result);
            return err;
        }
        return kRunDone;
    }
    if (int16_t err = evaluateat(st, stmt, &a, result)) {
        stringtonewfred(reinterpret_cast<const uint8_t*>(""), result);
        return err;
    }
    return kRunDone;
}

int16_t passstatement(BlockState* st, Atom* stmt) {
    Atom* a = stmt + 1;
    if (!endsline(a) && samename(a, st->text, st->name, st->text)) return kErrNotHandled;
    post(st, stmt);
    return kErrPassOther;
}

int16_t dropstatement(BlockState* st, Atom* stmt) {
    Atom* a = stmt + 1;
    if (a->id == atom_drop) a++;
    if (!endsline(a)) {
        post(st, a);
        return errorword(kErrExpectedEndOfLine, a, st->text);
    }
    if (!mainglobals.interpreter.receivingdrop) return 0;
    mainglobals.interpreter.dropverdict = int16_t(stmt->id);
    return kRunExitToTop;
}

// ---- declarations ----

// Frees a declared name's value and answers err, posted at the name when there is one.
int16_t dropvalue(BlockState* st, Atom* name, fred* value, int16_t err) {
    disposfred(value);
    if (err) post(st, name);
    return err;
}

// The value a declared name is given ("NAME is EXPR"), with *a behind it; *given false and nothing read
// when there is none. An error is posted at the name.
int16_t declaredvalue(BlockState* st, Atom* name, Atom** a, fred* value, bool* given) {
    *given = (*a)->id == atom_is;
    if (!*given) return 0;
    ++*a;
    if (int16_t err = evaluate(st, a, value)) return dropvalue(st, name, value, err);
    return 0;
}

// global and constant global: each name through globalutil.
int16_t declareglobals(BlockState* st, Atom* a, bool constant) {
    const uint8_t* text = st->text;
    for (;;) {
        Atom* name = a++;
        fred value{};
        bool given = false;
        if (int16_t err = declaredvalue(st, name, &a, &value, &given)) return err;
        int16_t err = globalutil(name, text, st->vars, constant ? 1 : 0, given ? &value : nullptr);
        if (dropvalue(st, name, &value, err)) return err;
        if (a->id == atom_comma) {
            a++;
            continue;
        }
        if (endsline(a)) return 0;
        post(st, a);
        return kErrNoComma;
    }
}

// local and enum (optionally global, optionally constant).
int16_t declarelocals(BlockState* st, Atom* a, bool enumerate, bool global, bool constant) {
    const uint8_t* text = st->text;
    if (!HandleIsLive(mainglobals.valuecore.globalvars)) mainglobals.valuecore.globalvars = DebugNewHandle(0);
    int64_t counter = enumerate ? 1 : 0;
    for (;;) {
        Atom* name = a++;
        fred value{};
        bool given = false;
        if (int16_t err = declaredvalue(st, name, &a, &value, &given)) return err;
        if (given && enumerate) {
            if (int16_t err = fredtolong_t(&value, &counter)) return dropvalue(st, name, &value, err);
        }
        if (!enumerate) counter = 0;

        VarRecord here{}, there{};
        bool inhandler = findvars(name, text, st->vars, &here) == 0;
        if (global && inhandler && here.flag == -1) {
            disposfred(&value);
            post(st, name);
            return errorword(kErrAlreadyLocal, name, text);
        }
        bool inglobals = findvars(name, text, mainglobals.valuecore.globalvars, &there) == 0;
        if (inhandler && inglobals && !global) {
            disposfred(&value);
            post(st, name);
            return kErrBadParameter;
        }
        VarRecord rec{};
        bool created = (!inhandler && !global) || (global && !inglobals);
        if (created) {
            Str255 s;
            makestr(name, text, s);
            if (int16_t err = lowcreate(s, &rec, 0)) return dropvalue(st, name, &value, err);
        } else {
            rec = inhandler ? here : there;
        }
        if (fred* cell = handfred(rec.cell)) {
            if (enumerate) {
                fred n{};
                longlongtonewfred(counter, &n);
                fredtofred(&n, cell);
                disposfred(&n);
            } else if (given && !global) {
                fredtofred(&value, cell);
            }
            if (constant && !nameisit(name, text)) {
                rec.readonly = 1;
                cell->kind = kFredConstant;
                if (!created) {
                    markreadonly(st->vars, rec.cell);
                    markreadonly(mainglobals.valuecore.globalvars, rec.cell);
                }
            }
        }
        int16_t err = 0;
        if (global && created) {
            rec.flag = -2;
            err = addvars(mainglobals.valuecore.globalvars, &rec);
            if (err) {
                DebugDisposeHandle(rec.name);
                killfred(rec.cell);
            }
        }
        if (!err && !inhandler) {
            err = placevar(st->vars, &rec);
            if (err && created && !global) {
                DebugDisposeHandle(rec.name);
                killfred(rec.cell);
            }
        }
        if (dropvalue(st, name, &value, err)) return err;
        if (a->id == atom_comma) {
            a++;
            counter++;
            continue;
        }
        if (endsline(a)) return 0;
        post(st, a);
        return kErrNoComma;
    }
}

int16_t globalstatement(BlockState* st, Atom* stmt) {
    return declareglobals(st, stmt + 1, false);
}

int16_t localstatement(BlockState* st, Atom* stmt) {
    Atom* a = stmt + 1;
    bool global = a->id == atom_global;
    if (global) a++;
    return declarelocals(st, a, stmt->id == atom_enum, global, false);
}

int16_t constantstatement(BlockState* st, Atom* stmt) {
    Atom* a = stmt + 1;
    if (a->id == atom_global) return declareglobals(st, a + 1, true);
    if (a->id != atom_local && a->id != atom_enum) {
        post(st, a);
        return kErrConstantForm;
    }
    bool enumerate = a->id == atom_enum;
    a++;
    bool global = a->id == atom_global;
    if (global) a++;
    return declarelocals(st, a, enumerate, global, true);
}

// globals: imports every existing global.
int16_t globalsstatement(BlockState* st, Atom* stmt) {
    if (!endsline(stmt + 1)) {
        post(st, stmt + 1);
        return errorword(kErrExpectedEndOfLine, stmt + 1, st->text);
    }
    Handle names = DebugNewHandle(0);
    int32_t n = HandleIsLive(mainglobals.valuecore.globalvars)
                    ? int32_t(GetHandleSize(mainglobals.valuecore.globalvars) / Size(sizeof(VarRecord)))
                    : 0;
    static const uint8_t kComma = ',';
    for (int32_t i = 0; i < n; i++) {
        VarRecord r;
        std::memcpy(&r, HandlePtr(mainglobals.valuecore.globalvars) + size_t(i) * sizeof(VarRecord),
                    sizeof r);
        if (!validhandle(r.name)) continue;
        if (GetHandleSize(names) > 0) DebugPtrAndHand(&kComma, names, 1);
        DebugHandAndHand(r.name, names);
    }
    Handle list = nilhandle;
    int16_t err = tokenize(names, &list);
    if (err == 0 && HandleIsLive(list)) {
        int32_t count = int32_t(GetHandleSize(list) / Size(sizeof(Atom)));
        for (int32_t i = 0; i < count && err == 0; i += 2) {
            Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
            if (endsline(atoms + i)) break;
            err = globalutil(atoms + i, HandlePtr(names), st->vars, 0, nullptr);
        }
    }
    if (HandleIsLive(list)) DebugDisposeHandle(list);
    DebugDisposeHandle(names);
    if (err) post(st, stmt);
    return err;
}

struct StatementEntry {
    int32_t id;
    StatementFn fn;
};

// The statement table: this module's statements. The control structures' (exit among them, whose
// routine hands the other forms of exit to exitstatement) come from controlRT.
constexpr std::array<StatementEntry, 10> kStatements = {{
    {atom_globals, globalsstatement},
    {atom_accept, dropstatement},
    {atom_ignore, dropstatement},
    {atom_refuse, dropstatement},
    {atom_pass, passstatement},
    {atom_return, returnstatement},
    {atom_constant, constantstatement},
    {atom_enum, localstatement},
    {atom_global, globalstatement},
    {atom_local, localstatement},
}};

// Where each atom id's statement stands in kStatements (from 1; 0: none), so that the executor finds a
// line's statement in one step. Atom ids fit in 14 bits.
constexpr int32_t kStatementIds = 16384;
constexpr std::array<uint8_t, kStatementIds> kStatementIndex = [] {
    std::array<uint8_t, kStatementIds> index{};
    for (size_t i = 0; i < kStatements.size(); i++) index[size_t(kStatements[i].id)] = uint8_t(i + 1);
    return index;
}();

// statementfor's look-up: the control structures' table first, then this module's.
inline StatementFn statementof(int32_t atomid) {
    if (StatementFn fn = controlstatement(atomid)) return fn;
    if (atomid < 0 || atomid >= kStatementIds) return nullptr;
    const uint8_t i = kStatementIndex[size_t(atomid)];
    return i ? kStatements[size_t(i - 1)].fn : nullptr;
}

// The place of a record the executor makes for a statement its form has none for. The place is left as
// it lies until a record is made there: a std::optional's would be cleared whole on every block the
// executor enters, though most make none.
class MadeRecord {
  public:
    MadeRecord() {}
    CompiledStatement& emplace(const CompiledStatement& r = CompiledStatement{}) {
        return *new (&place_.record) CompiledStatement(r);
    }

  private:
    union Place {
        Place() {}
        CompiledStatement record;
    } place_;
    static_assert(std::is_trivially_destructible_v<CompiledStatement>, "a made record is never destroyed");
};

// The record of the statement at `stmt` in the form (one made in *made when the form has none; *made is
// made only then, so that a block whose records are all its form's makes none).
inline const CompiledStatement* recordof(const CompiledHandler* form, Atom* name, Atom* stmt,
                                         MadeRecord* made) {
    if (form) {
        if (const CompiledStatement* r = form->recordat(stmt); r && r->kind != CompiledKind::word) return r;
        if (stmt >= name + form->end) {
            // Past the form's block, where no block run on it goes on: nothing to read there.
            CompiledStatement& m = made->emplace();
            m.kind = CompiledKind::empty;
            m.atom = m.after = stmt;
            return &m;
        }
    }
    CompiledStatement& m = made->emplace(statementrecord(stmt));
    if (form) m.notes = form->notesat(stmt);
    return &m;
}

// The record of the statement at `next`, after the statement of record `s` ran: the record of the
// statement after it, or of where its loop's passes begin, when `next` is that statement's; else the
// record found for `next`.
inline const CompiledStatement* following(const CompiledHandler* form, Atom* name, const CompiledStatement* s,
                                          Atom* next, MadeRecord* made) {
    // The straight case, laid out in line: the loop of a block goes this way after most statements.
    if (next == s->after && s->next) [[likely]]
        return s->next;
    if (const CompiledStatement* l = s->loopstart; l && next == l->atom) return l;
    return recordof(form, name, next, made);
}

// The statement loop's services' turn: the timed flush while a window waits for it, and the sound poll
// while a sound plays, each reading the clock itself. Out of line: most statements take no turn.
[[gnu::noinline]] void servicestatements(InterpreterOwn& own, const InterpHooks& hooks) {
    own.statementsbeforeservice = kStatementServiceCalls;
    if (mainglobals.appshell.flushpending) hooks.checkflush(0);
    if (MediaSeam& media = mediaseam(); media.soundisplaying()) media.checksound(0);
}

// The bridge's autorelease pool is renewed once in this many block entries and one.
constexpr int32_t kPoolBlockEntries = 100;

[[gnu::noinline]] void renewpool(InterpreterOwn& own) {
    own.poolcounter = 0;
    if (NSDProcs* table = nsd(); table && table->servicePublicPool)
        table->servicePublicPool(int16_t(mainglobals.cocoabridge.bridgebusy));
}

// The animated cursor's next frame, once its timer has raised the step since the last statement.
[[gnu::noinline]] void stepcursor() {
    InterpreterOwn& own = interpreterown();
    SetAnimatedThemeCursor(own.cursorkind, ++own.cursorframe);
    mainglobals.interpreter.cursorstep = 0;
}

// The statement of record `s`, beginning at `stmt`, run on the block `st`: a command line's send, posted
// at when it fails, or the statement's routine.
[[gnu::always_inline]] inline int16_t runrecord(InterpreterOwn& own, BlockState* st,
                                                const CompiledStatement* s, Atom* stmt) {
    // Only a command line's record has a built-in's row, and only a routine's record a routine
    // (statementrecord): the kind is asked only of a record with neither.
    int16_t r = 0;
    if (const CommandRowHandler row = s->row) {
        r = sendstatementcommand(own, st->slot, stmt, st->text, st->vars, row);
        if (r > 0) post(st, stmt);
    } else if (const StatementFn fn = s->fn) {
        // The running handler's level names this statement as a command line's send names its own, so
        // that the call stack lists a return or an if line as it runs.
        if (LevelRecord* level = innermostlevel(own)) level->atoms = stmt;
        r = fn(st, stmt);
    } else if (s->kind == CompiledKind::command) {
        r = sendstatementsend(st->slot, stmt, st->text, st->vars);
        if (r > 0) post(st, stmt);
    }
    return r;
}

// runform's loop: before each statement runs, *running is set to its record.
[[gnu::always_inline]] inline int16_t runsteps(CompiledHandler* form, HierSlot* slot, Atom* name, Atom* first,
                                               Atom* end, Handle vars, fred* result,
                                               const CompiledStatement** running) {
    // nostack's test, made in line on this frame: the floor, derived once, never moves, so the straight
    // sends from this frame have the reserve left too.
    if (stackshortat(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)), kStackReserve))
        return kErrNoStack;
    const InterpHooks& hooks = mainglobals.hooks.interp;
    // The libraries' records live until the global record is made anew at start-up: held for the block.
    InterpreterOwn& own = interpreterown();
    if (++own.poolcounter > kPoolBlockEntries) [[unlikely]]
        renewpool(own);
    const ValueCoreOwn& core = valuecoreown();
    BlockState st{slot, slot->text, name, end,     vars, result, mainglobals.interpreter.repeatdepth,
                  0,    0,          0,    nullptr, form, running};

    MadeRecord made;
    // A handler's body begins at its form's first record.
    const CompiledStatement* s = form && !form->records.empty() && form->records.front().atom == first
                                     ? &form->records.front()
                                     : recordof(form, name, first, &made);
    for (;;) {
        Atom* stmt = s->atom;
        st.next = s->after;
        if (mainglobals.interpreter.cursorstep) [[unlikely]]
            stepcursor();
        // Each statement starts with no error's words, so an error this one meets never shows a word of
        // one an earlier statement met and left behind.
        droperrorwords(core);
        *st.running = s;
        // The debugger hears the statement only while it listens; else it would answer 0 and note
        // nothing.
        if (own.debuglistening) [[unlikely]]
            if (const int16_t stop = mainglobals.hooks.debug.statement(st.slot, stmt, st.vars)) return stop;
        const int16_t r = runrecord(own, &st, s, stmt);
        if (r > 0 && own.debuglistening) mainglobals.hooks.debug.failed(st.slot, stmt, r);
        if (r != 0) return r;

        // After a statement that goes on in the block: once in kStatementServiceCalls statements the
        // timed flush while a window waits for it and the sound poll while a sound plays, then after
        // every one the installed abort check. Each is given no tick count (0) and reads the clock
        // itself when it needs it: the abort check decides itself how often it looks.
        if (--own.statementsbeforeservice == 0) [[unlikely]]
            servicestatements(own, hooks);
        if (int16_t abort = hooks.isabort(0)) {
            post(&st, st.next);
            return abort;
        }
        s = following(st.form, st.name, s, st.next, &made);
        // The `end repeat` line after a statement of a loop's body is taken in the same pass of this
        // loop, as the routine the line's word names takes it, but without a pacing and abort check of
        // its own: the body's statement made them, and a body of none takes the line as any other.
        if (Atom* line = st.next; line < st.end && s->endrepeat) {
            st.next = s->after;
            if (const int16_t ended = endrepeatpass(&st, line, own)) return ended;
            // A pass that goes on begins at its loop's first line, which lies before this end repeat
            // line and so inside the block: the block's end need not be looked for.
            if (const CompiledStatement* l = s->loopstart; l && st.next == l->atom) [[likely]] {
                s = l;
                continue;
            }
            s = following(st.form, st.name, s, st.next, &made);
        }
        if (st.next >= st.end || st.next->id == atom_endofhand) {
            if (mainglobals.interpreter.repeatdepth == st.repeatbase) return st.pending;
            post(&st, st.next);
            return kErrNoEndRepeat;
        }
    }
}

// The block from `first` up to `end` on the handler's form: the executor of runblock, runcompiled and
// runinner, writing each statement's record at *running.
[[gnu::always_inline]] inline int16_t runform(CompiledHandler* form, HierSlot* slot, Atom* name, Atom* first,
                                              Atom* end, Handle vars, fred* result,
                                              const CompiledStatement** running) {
    if (!first || first >= end) return 0;
    return runsteps(form, slot, name, first, end, vars, result, running);
}

}  // namespace

void setdebuglistening(bool listening) {
    interpreterown().debuglistening = listening;
}
bool debuglistening() {
    return interpreterown().debuglistening;
}

int16_t exitstatement(BlockState* st, Atom* stmt) {
    Atom* a = stmt + 1;
    switch (a->id) {
    case atom_script:
        return kRunDone;
    case atom_repeat:
        return kRunExitRepeat;
    case atom_switch:
        return kRunExitSwitch;
    case atom_to:
        if (a[1].id == atom_tolvane) {
            if (endsline(a + 2)) return kRunExitToTop;
            post(st, a + 2);
            return errorword(kErrExpectedEndOfLine, a + 2, st->text);
        }
        break;
    default:
        break;
    }
    if (!endsline(a) && samename(a, st->text, st->name, st->text)) return kRunDone;
    post(st, stmt);
    return kErrExitOther;
}

StatementFn statementfor(int32_t atomid) {
    return statementof(atomid);
}

Atom* nextstatement(Atom* stmt) {
    Atom* a = stmt;
    while (a->id != atom_endofline && a->id != atom_endofhand) a++;
    return a->id == atom_endofline ? a + 1 : a;
}

int16_t runblock(HierSlot* slot, Atom* name, Atom* first, Atom* end, Handle vars, fred* result) {
    if (!first || first >= end) return 0;
    // The form of the handler called last is taken here; any other is looked up.
    const InterpreterOwn::LastForm& last = interpreterown().lastform;
    CompiledHandler* form = last.answers(slot, name, end) ? last.form : compiledhandler(slot, name, end);
    // A block run here tells no frame its statements.
    const CompiledStatement* running = &kNoStatement;
    return runform(form, slot, name, first, end, vars, result, &running);
}

// The statement loop of every compiled handler begins at a cache line, so that how fast a loop's passes
// run does not hang on the size of the code linked before it (a few bytes more elsewhere moved it and
// cost counting loops 5%).
[[gnu::aligned(64)]] int16_t runcompiled(CompiledHandler* form, HierSlot* slot, Atom* name, Atom* first,
                                         Atom* end, Handle vars, fred* result, VarFrame* frame) {
    // The sender runs no empty body: the block holds a statement.
    return runsteps(form, slot, name, first, end, vars, result, &frame->statement);
}

int16_t runpartstatement(BlockState* st, const CompiledStatement* s) {
    // The executor's own steps before a statement, as the block of the part alone would make them.
    if (stackshortat(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)), kStackReserve))
        return kErrNoStack;
    InterpreterOwn& own = interpreterown();
    droperrorwords(valuecoreown());
    const CompiledStatement* outer = *st->running;
    *st->running = s;
    const int16_t r = runrecord(own, st, s, s->atom);
    *st->running = outer;
    return r;
}

int16_t runinner(BlockState* st, Atom* first, Atom* end) {
    if (!first || first >= end) return 0;
    CompiledHandler* form = st->form ? st->form : compiledhandler(st->slot, st->name, end);
    // The frame is given back the statement the inner block runs in, as its own records live only while
    // the block runs.
    // A block state made with no place (a crawl's) gives its inner blocks one of their own.
    const CompiledStatement* own = &kNoStatement;
    const CompiledStatement** running = st->running ? st->running : &own;
    const CompiledStatement* outer = *running;
    const int16_t r = runform(form, st->slot, st->name, first, end, st->vars, st->result, running);
    *running = outer;
    return r;
}
