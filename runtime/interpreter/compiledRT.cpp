// The handler compiler: a handler's lines into statement records, kept beside the script cache entry.
#include "runtime/interpreter/compiledRT.h"

#include "runtime/interpreter/blockstepRT.h"
#include "runtime/interpreter/chunkRT.h"
#include "runtime/interpreter/controlRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/chartables.h"
#include "runtime/types/errors.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace {

// Whether the evaluator may meet a row at the operator `op` (an atom after the name's): after the end of
// an expression's first operand, so not after another operator (a word of one, or a sign), nor after a
// simple operand that follows a binary operator other than "-" and "not", which lies inside a row that
// begins further left. A row after a simple operand that follows "-" or "not" may be one after a sign.
bool beginsrow(const Atom* op) {
    if (!isatomoperator(op->id) || isatomoperator(op[-1].id)) return false;
    const Atom* before = op - 2;
    return !(simpleoperand(op - 1) && isatomoperator(before->id) && before->id != atom_minus &&
             before->id != atom_not);
}

bool opensapart(const Atom* a) {
    return a->id == atom_then || a->id == atom_else;
}

// The record of atom `a` of the form being compiled, made when it has none: its index.
int32_t recordindex(CompiledHandler* form, const Atom* a) {
    const size_t d = size_t(a - form->name);
    if (form->recordof[d] < 0) {
        CompiledStatement r;
        r.atom = form->name + d;
        form->recordof[d] = int32_t(form->records.size());
        form->records.push_back(r);
    }
    return form->recordof[d];
}

// Makes the record of atom `a` a statement's: the first atom of the statement after it.
Atom* addstatement(CompiledHandler* form, Atom* a) {
    const CompiledStatement made = statementrecord(a);
    CompiledStatement& r = form->records[size_t(recordindex(form, a))];
    r.fn = made.fn;
    r.row = made.row;
    r.kind = made.kind;
    r.after = made.after;
    r.endrepeat = made.endrepeat;
    return made.after;
}

// Whether the loop of the repeat statement at `stmt` goes back to its repeat line for each pass (repeat
// forever, while and until), not to its body (a count, with, for each).
bool testsagain(const Atom* stmt) {
    const Atom* a = stmt + 1;
    if (a->id == atom_for) a++;
    return endsline(a) || a->id == atom_forever || a->id == atom_while || a->id == atom_until;
}

// A word that may name a variable: a plain word with no literal text, of a length a variable's name
// may have.
bool plainname(const Atom* a) {
    return (a->id == atom_unknown || a->id == atom_variable) && !a->text && a->length > 0 && a->length <= 255;
}

// The name of the word under the case rule (varsRT's compare of names).
std::string foldedname(const Atom* a, const uint8_t* text) {
    std::string key(size_t(a->length), '\0');
    for (int32_t k = 0; k < a->length; k++) key[size_t(k)] = char(lowertable[text[a->offset + k]]);
    return key;
}

// Gives each name the handler's words spell its slot: the formal parameters 1 on (a name given twice
// names the later, as the look-up from the newest record finds it), then the others in the order they
// first appear. A word that is a call's name (before an opening bracket) or a command line's first word
// is read as no variable there and is given none.
void assignslots(CompiledHandler* form, const uint8_t* text) {
    // The end's atom too: the last line of the block ends there.
    form->atoms.assign(size_t(form->end) + 1, CompiledAtom{});
    form->locals.clear();
    std::unordered_map<std::string, int16_t> slots;
    int32_t formals = 0;
    int32_t i = 1;
    for (; i < form->end && !endsline(form->name + i); i++) {
        const Atom* f = form->name + i;
        if (f->id == atom_comma) continue;
        formals++;
        if (plainname(f) && formals < INT16_MAX) slots[foldedname(f, text)] = int16_t(formals);
    }
    form->formals = formals;
    form->formalchecks = 0;
    for (; i < form->end; i++) {
        const Atom* a = form->name + i;
        if (!plainname(a) || a[1].id == atom_leftparn) continue;
        const CompiledStatement* r = form->recordat(a);
        if (r && r->kind == CompiledKind::command) continue;
        const int32_t next = 1 + formals + int32_t(form->locals.size());
        auto [at, added] = slots.try_emplace(foldedname(a, text), int16_t(next));
        if (added) {
            if (next >= INT16_MAX) {
                slots.erase(at);
                continue;
            }
            form->locals.push_back(a);
        }
        form->atoms[size_t(i)].slot = at->second;
    }
    // The formal parameters' own words name their slots too.
    for (int32_t k = 1, n = 0; k < form->end && !endsline(form->name + k); k++) {
        const Atom* f = form->name + k;
        if (f->id == atom_comma || !plainname(f)) continue;
        n++;
        form->atoms[size_t(k)].slot = slots[foldedname(f, text)];
    }
    form->namechecks.assign(size_t(1 + formals) + form->locals.size(), 0);
}

// The value of a line's lone simple operand at `v` (its index from the name), resolved into the record: a
// plain word's slot, a whole literal's index.
void resolvevalue(const CompiledHandler* form, CompiledStatement* r, size_t v) {
    const CompiledAtom& note = form->atoms[v];
    if (form->name[v].id == atom_numdata) {
        const NSDecimal* kept = note.literal < 0 ? nullptr : &form->literals[size_t(note.literal)];
        if (kept && NSDecimalExponent(kept) >= 0 && !nsdisnanform(kept)) r->valueliteral = note.literal;
    } else {
        r->valueslot = note.slot;
    }
}

// `multiply NAME by VALUE` and `divide NAME by VALUE`, NAME a plain word and VALUE a lone simple operand
// that ends the line: both resolved into the record.
void resolvescale(CompiledHandler* form, CompiledStatement* r) {
    const Atom* a = r->atom;
    const size_t at = size_t(a - form->name);
    if (at + 4 >= form->atoms.size() || !plainname(a + 1) || a[2].id != atom_by || !simpleoperand(a + 3) ||
        a[4].id != atom_endofline || form->atoms[at + 1].slot < 0)
        return;
    r->targetat = 1;
    r->targetslot = form->atoms[at + 1].slot;
    resolvevalue(form, r, at + 3);
}

// Resolves the operands of the arithmetic and put lines (CompiledStatement::valueslot and the rest):
// what the commands read of them at each pass, read here once from the atoms, the slots assigned and
// the literals read.
void resolveoperands(CompiledHandler* form) {
    for (CompiledStatement& r : form->records) {
        // return VALUE, VALUE a simple operand and the row after it that ends the line, and if VALUE
        // then, VALUE such a row up to the then.
        const int32_t word = r.atom->id;
        if (r.kind == CompiledKind::routine && (word == atom_return || word == atom_if)) {
            const size_t at = size_t(r.atom - form->name);
            if (at + 2 < form->atoms.size() && simpleoperand(r.atom + 1))
                if (const int16_t row = form->atoms[at + 2].row; row >= 0) {
                    const Atom* after = r.atom + 2 + form->rows[size_t(row)].count;
                    if (word == atom_return ? endsline(after) : after->id == atom_then) r.valuerow = row;
                }
            continue;
        }
        if (r.kind != CompiledKind::command) continue;
        const Atom* a = r.atom;
        const int32_t id = a->id;
        if (id == atom_multiply || id == atom_divide) resolvescale(form, &r);
        if (id != atom_add && id != atom_subtract && id != atom_put) continue;
        const size_t at = size_t(a - form->name);
        // The line's last atom, a plain word after the preposition.
        const Atom* last = a + 1;
        while (last < form->name + form->end && !endsline(last)) last++;
        const int32_t n = int32_t(last - a);  // the line's atoms
        if (last->id != atom_endofline || n < 4 || n > INT16_MAX || at + size_t(n) >= form->atoms.size())
            continue;
        const Atom* name = last - 1;
        const int32_t prep = name[-1].id;
        const bool fits = id == atom_put ? prep == atom_into || prep == atom_after || prep == atom_before
                                         : prep == (id == atom_add ? atom_to : atom_from);
        const int16_t slot = form->atoms[at + size_t(n - 1)].slot;
        if (!fits || !plainname(name) || slot < 0) continue;
        r.targetat = int16_t(n - 1);
        r.targetslot = slot;
        // The value: one simple operand between the word and the preposition.
        if (n == 4 && simpleoperand(a + 1)) resolvevalue(form, &r, at + 1);
    }
}

// Whether the atom ends an argument of a call: a comma or the call's closing bracket.
bool endsargument(const Atom* a) {
    return a->id == atom_comma || a->id == atom_rightparn;
}

// The atoms of the argument at `a`, atom `d` of the form, when they are known without evaluating it, as
// the sender's bind would read it: "@" and a name, a literal or a plain word that is no call, or such an
// operand and the row of simple operands after it, each followed by a comma or the closing bracket; 0
// for any other argument. *arg is set for the one found.
int16_t argumentcount(const CompiledHandler* form, const Atom* a, size_t d, const uint8_t* text,
                      CompiledArgument* arg) {
    if (byreference(a, text)) {
        if (!plainname(a + 1) || !endsargument(a + 2)) return 0;
        arg->byref = true;
        return 2;
    }
    if (a->id == atom_strdata && endsargument(a + 1)) return 1;
    if (!simpleoperand(a)) return 0;
    if (endsargument(a + 1)) {
        if (a->id != atom_numdata) arg->slot = form->atoms[d].slot;
        return 1;
    }
    const int16_t row = d + 1 < form->atoms.size() ? form->atoms[d + 1].row : int16_t(-1);
    if (row < 0) return 0;
    const int32_t n = 1 + form->rows[size_t(row)].count;
    if (n >= INT16_MAX || !endsargument(a + n)) return 0;
    arg->row = row;
    return int16_t(n);
}

// Reads once the arguments of each call of a function the form's block makes, as the sender's bind reads
// them (CompiledCall): a call with an argument whose extent only its evaluation finds is read from its
// atoms where it is made.
void compilecalls(CompiledHandler* form, const uint8_t* text) {
    form->calls.clear();
    form->arguments.clear();
    for (size_t d = 1; d + 1 < form->atoms.size(); d++) {
        const Atom* name = form->name + d;
        if ((name->id != atom_unknown && name->id != atom_variable) || name[1].id != atom_leftparn) continue;
        const int32_t span = form->atoms[d + 1].span;
        if (span <= 2 || span >= INT16_MAX || form->calls.size() >= size_t(INT16_MAX)) continue;
        const size_t mark = form->arguments.size();
        // From the atom after the opening bracket: an argument, then a comma (which may end the list
        // before the bracket) or the bracket.
        int32_t at = 2;
        bool read = true;
        while (at < span && name[at].id != atom_rightparn) {
            CompiledArgument arg;
            arg.at = int16_t(at);
            arg.count = argumentcount(form, name + at, d + size_t(at), text, &arg);
            if (arg.count == 0) {
                read = false;
                break;
            }
            form->arguments.push_back(arg);
            at += arg.count;
            if (name[at].id == atom_comma) at++;
        }
        // The closing bracket reached is the call's own: a bracket inside an argument ends no argument
        // read here.
        if (!read || at != span - 1 || form->arguments.size() - mark > size_t(INT16_MAX)) {
            form->arguments.resize(mark);
            continue;
        }
        form->atoms[d].call = int16_t(form->calls.size());
        form->calls.push_back(CompiledCall{int32_t(mark), int16_t(form->arguments.size() - mark)});
    }
}

}  // namespace

CompiledStatement statementrecord(Atom* stmt) {
    CompiledStatement r;
    r.atom = stmt;
    r.after = nextstatement(stmt);
    r.endrepeat = stmt->id == atom_end && stmt[1].id == atom_repeat;
    if (stmt->id == atom_endofline) {
        r.kind = CompiledKind::empty;
    } else if (StatementFn fn = statementfor(stmt->id)) {
        r.kind = CompiledKind::routine;
        r.fn = fn;
    } else {
        r.kind = CompiledKind::command;
        r.row = commandrow(stmt->id);
    }
    return r;
}

void compilehandler(HierSlot* slot, CompiledHandler* form) {
    Atom* name = form->name;
    Atom* end = name + form->end;
    form->records.clear();
    form->error = 0;
    form->errorat = -1;
    form->recordof.assign(size_t(form->end), -1);
    // About one record for each line, of some five atoms.
    form->records.reserve(size_t(form->end / 5 + 4));

    // The statements: every line of the block, and the part after a then or else word that goes on on
    // its line (a one-line part, which its structure runs as a block of its own).
    Atom* const body = nextstatement(name);
    form->body = int32_t(body - name);
    for (Atom* line = body; line < end && line->id != atom_endofhand;) {
        Atom* after = addstatement(form, line);
        for (Atom* a = line; a < after && a < end && !endsline(a); a++) {
            if (!opensapart(a)) continue;
            recordindex(form, a);
            if (a + 1 < end && !endsline(a + 1)) addstatement(form, a + 1);
        }
        line = after;
    }
    // Every record is made: the records are linked to each other.
    std::vector<const CompiledStatement*> loops;  // the repeat statements open at a line
    for (CompiledStatement& r : form->records) {
        if (r.kind == CompiledKind::word) continue;
        r.next = form->recordat(r.after);
        if (r.next && r.next->kind == CompiledKind::word) r.next = nullptr;
        const Atom* a = r.atom;
        if (a->id == atom_repeat) {
            loops.push_back(&r);
        } else if (r.endrepeat && !loops.empty()) {
            const CompiledStatement* opener = loops.back();
            loops.pop_back();
            r.loopstart = testsagain(opener->atom) ? opener : opener->next;
        } else if (r.endrepeat) {
            form->noteerror(kErrMisplacedEnd, a);
        } else if (r.kind == CompiledKind::routine && (a->id == atom_switch || a->id == atom_try) &&
                   a->link < 0) {
            // The lexer links a switch and a try to their end lines; no link, no end.
            form->noteerror(a->id == atom_switch ? kErrNoCaseChain : kErrNoTryLink, a);
        }
    }
    if (!loops.empty()) form->noteerror(kErrNoMatchingEndRepeat, loops.front()->atom);

    // The extents of the if structures' parts, from the last one back, so that the crawl of a structure
    // finds those of the structures nested in it already made. The crawlers post nothing here: a crawl
    // that fails leaves no extent, and the statement crawls again when it runs, posting its error there.
    BlockState st{slot, slot->text, name, end,     nilhandle, nullptr, mainglobals.interpreter.repeatdepth,
                  0,    0,          0,    nullptr, form};
    form->compiling = true;
    for (size_t i = form->records.size(); i-- > 0;) {
        Atom* a = form->records[i].atom;
        const bool isif = a->id == atom_if && form->records[i].kind == CompiledKind::routine;
        if (!isif && !opensapart(a)) continue;
        form->reach = -1;
        form->posted = nullptr;
        Atom* partend = nullptr;
        bool block = false;
        int16_t err = 0;
        if (isif)
            err = ifcrawl(&st, a, &partend);
        else if (a->id == atom_then)
            err = thencrawl(&st, a + 1, &partend, &block);
        else
            err = elsecrawl(&st, a + 1, &partend, &block);
        if (err) {
            form->noteerror(err, form->posted ? form->posted : a);
            continue;
        }
        form->records[i].partend = int32_t(partend - name);
        form->records[i].reach = form->reach;
    }
    form->compiling = false;
    form->reach = -1;
    form->posted = nullptr;
    // The parts of one command line or return each, which the if runs in its own step, and each if
    // line's then word.
    for (CompiledStatement& r : form->records) {
        const Atom* a = r.atom;
        if (a->id == atom_if && r.kind == CompiledKind::routine) {
            const Atom* w = a + 1;
            while (w < end && !endsline(w) && w->id != atom_then) w++;
            if (w < end && w->id == atom_then) r.thenword = form->recordat(w);
        }
        if (!opensapart(a) || r.partend < 0 || endsline(a + 1)) continue;
        const CompiledStatement* part = form->recordat(a + 1);
        Atom* const partend = name + r.partend;
        if (!part || part->kind == CompiledKind::word || part->after != partend || part->endrepeat ||
            partend->id == atom_else)
            continue;
        const bool command = part->row || part->kind == CompiledKind::command;
        if (command || (part->kind == CompiledKind::routine && a[1].id == atom_return)) r.onepart = part;
    }
    // An else or end if line that no if structure's extent takes closes nothing: the structures are nested
    // or apart, so a line lies in one when it lies before the furthest end of those begun before it.
    int32_t within = -1;
    for (const CompiledStatement& r : form->records) {
        if (r.kind != CompiledKind::routine) continue;
        const Atom* a = r.atom;
        const int32_t at = int32_t(a - name);
        // An if whose crawl failed has its error noted at it: the lines after it are its.
        if (a->id == atom_if) within = r.partend >= 0 ? std::max(within, r.partend) : INT32_MAX;
        if (at < within) continue;
        if (a->id == atom_else) form->noteerror(kErrMisplacedElse, a);
        if (a->id == atom_end && a[1].id == atom_if) form->noteerror(kErrMisplacedEnd, a);
    }
    assignslots(form, slot->text);
    // What the evaluator reads of the block's calls, rows and number literals, and the sender of its calls:
    // read here once.
    const int32_t count = int32_t(GetHandleSize(slot->atoms) / Size(sizeof(Atom)));
    form->literals.clear();
    for (size_t d = 0; d < form->atoms.size(); d++) {
        const Atom* a = name + d;
        if (d > 0 && a->id == atom_leftparn) form->atoms[d].span = scancallspan(a - 1);
        NSDecimal value;
        if (a->id == atom_numdata && spelleddecimal(a, slot->text, &value)) {
            form->atoms[d].literal = int32_t(form->literals.size());
            form->literals.push_back(value);
        }
        form->atoms[d].handler = a[1].id == atom_leftparn ? ownfunctionhandler(slot, count, a) : -1;
    }
    // The rows, their literals read from the form's values: the form is the running frame's while they
    // are read (of no table: no word is looked up).
    InterpreterOwn& own = interpreterown();
    const VarFrame* running = own.frame;
    const VarFrame compiling = makeframe(form, 0, nullptr);
    own.frame = &compiling;
    for (size_t d = 1; d < form->atoms.size(); d++) {
        CompiledRow row;
        if (beginsrow(name + d) && form->rows.size() < size_t(INT16_MAX) &&
            compilerow(name + d, slot->text, &row)) {
            auto slotof = [&](const CompiledRow::Operand& o, size_t at) {
                return o.literal || at >= form->atoms.size() ? int16_t(-1) : form->atoms[at].slot;
            };
            if (row.firstsimple) row.first.slot = slotof(row.first, d - 1);
            for (int16_t k = 0; k < row.pairs; k++)
                row.operands[k].slot = slotof(row.operands[k], d + size_t(row.operands[k].at));
            form->atoms[d].row = int16_t(form->rows.size());
            form->rows.push_back(row);
        }
    }
    own.frame = running;
    // The chains of chunks, their numbers read from what is noted above.
    form->chunks.clear();
    for (size_t d = 1; d < form->atoms.size(); d++) {
        const Atom* a = name + d;
        if (!ischunktype(a->id) && !(isordinal(a->id) && ischunktype(a[1].id))) continue;
        CompiledChunk chain;
        if (form->chunks.size() < size_t(INT16_MAX) &&
            compilechunkchain(a, slot->text, form->atoms.data() + d, form->rows.data(),
                              int32_t(form->atoms.size() - d), &chain)) {
            form->atoms[d].chunk = int16_t(form->chunks.size());
            form->chunks.push_back(chain);
        }
    }
    // The spot and card parts named by an ordinal, a relative word or a literal, at each atom that begins
    // one.
    form->spots.clear();
    form->cards.clear();
    for (size_t d = 1; d < form->atoms.size(); d++) {
        Atom* a = name + d;
        KeptSpot kept;
        if (form->spots.size() < size_t(INT16_MAX) && keepspot(a, slot->text, &kept)) {
            form->atoms[d].spot = int16_t(form->spots.size());
            form->spots.push_back(kept);
        }
        KeptCard card;
        if (form->cards.size() < size_t(INT16_MAX) && keepcard(a, slot->text, &card)) {
            form->atoms[d].card = int16_t(form->cards.size());
            form->cards.push_back(card);
        }
    }
    compilecalls(form, slot->text);
    resolveoperands(form);
    for (CompiledStatement& r : form->records) r.notes = form->notesat(r.atom);
}

CompiledHandler* compiledhandler(HierSlot* slot, Atom* name, Atom* end) {
    InterpreterOwn& own = interpreterown();
    InterpreterOwn::LastForm& last = own.lastform;
    if (slot && last.answers(slot, name, end)) return last.form;
    if (!slot || !HandleIsLive(slot->atoms) || !slot->atomptr || name < slot->atomptr || end <= name)
        return nullptr;
    const int64_t count = GetHandleSize(slot->atoms) / Size(sizeof(Atom));
    const int64_t nameindex = name - slot->atomptr;
    if (nameindex >= count || end - slot->atomptr >= count) return nullptr;

    CompiledScript& script = own.compiled[slot->atoms.id];
    if (script.created != slot->created || script.base != slot->atomptr) {
        // Another list under the same handle: the forms kept are of the one that went.
        if (last.atoms == slot->atoms.id) last = {};
        script.handlers.clear();
        script.created = slot->created;
        script.base = slot->atomptr;
    }
    const int32_t blockend = int32_t(end - name);
    CompiledHandler* found = nullptr;
    for (const std::unique_ptr<CompiledHandler>& h : script.handlers)
        if (h->nameindex == int32_t(nameindex) && h->end == blockend) found = h.get();
    if (!found) {
        auto form = std::make_unique<CompiledHandler>();
        form->nameindex = int32_t(nameindex);
        form->end = blockend;
        form->name = name;
        compilehandler(slot, form.get());
        script.handlers.push_back(std::move(form));
        found = script.handlers.back().get();
    }
    last = {slot->atoms.id, slot->created, name, end, found};
    return found;
}

CompiledHandler* wholeform(HierSlot* slot, const Atom* name) {
    InterpreterOwn& own = interpreterown();
    const auto it = own.compiled.find(slot->atoms.id);
    if (it == own.compiled.end()) return nullptr;
    const CompiledScript& script = it->second;
    if (script.created != slot->created || script.base != slot->atomptr) return nullptr;
    const int32_t nameindex = int32_t(name - slot->atomptr);
    for (const std::unique_ptr<CompiledHandler>& h : script.handlers) {
        if (h->nameindex != nameindex || !h->whole) continue;
        own.lastform = {slot->atoms.id, slot->created, h->name, h->name + h->end, h.get(), true};
        return h.get();
    }
    return nullptr;
}

void dropcompiled(Handle atoms) {
    if (!mainglobals.own.interpreter) return;
    InterpreterOwn& own = interpreterown();
    if (own.lastform.atoms == atoms.id) own.lastform = {};
    own.compiled.erase(atoms.id);
}
