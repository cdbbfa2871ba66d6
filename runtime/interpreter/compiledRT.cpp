// The handler compiler: a handler's lines into statement records, kept beside the script cache entry.
#include "runtime/interpreter/compiledRT.h"

#include "runtime/interpreter/blockstepRT.h"
#include "runtime/interpreter/controlRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/atomids.h"

namespace {

bool opensapart(const Atom* a) {
    return a->id == atom_then || a->id == atom_else;
}

// The record of atom `a` of the form being compiled, made when it has none: its index.
int32_t recordindex(CompiledHandler* form, const Atom* a) {
    const size_t d = size_t(a - form->name);
    if (form->recordof[d] < 0) {
        CompiledStatement r;
        r.atom = int32_t(d);
        form->recordof[d] = int32_t(form->records.size());
        form->records.push_back(r);
    }
    return form->recordof[d];
}

// Makes the record of atom `a` a statement's.
void addstatement(CompiledHandler* form, Atom* a) {
    const CompiledStatement made = statementrecord(form->name, a);
    CompiledStatement& r = form->records[size_t(recordindex(form, a))];
    r.fn = made.fn;
    r.kind = made.kind;
    r.nextatom = made.nextatom;
}

}  // namespace

CompiledStatement statementrecord(const Atom* name, Atom* stmt) {
    CompiledStatement r;
    r.atom = int32_t(stmt - name);
    r.nextatom = int32_t(nextstatement(stmt) - name);
    if (stmt->id == atom_endofline) {
        r.kind = CompiledKind::empty;
    } else if (StatementFn fn = statementfor(stmt->id)) {
        r.kind = CompiledKind::routine;
        r.fn = fn;
    } else {
        r.kind = CompiledKind::command;
    }
    return r;
}

void compilehandler(HierSlot* slot, CompiledHandler* form) {
    Atom* name = form->name;
    Atom* end = name + form->end;
    form->records.clear();
    form->recordof.assign(size_t(form->end), -1);

    // The statements: every line of the block, and the part after a then or else word that goes on on
    // its line (a one-line part, which its structure runs as a block of its own).
    for (Atom* line = nextstatement(name); line < end && line->id != atom_endofhand;) {
        addstatement(form, line);
        Atom* after = nextstatement(line);
        for (Atom* a = line; a < after && a < end && !endsline(a); a++) {
            if (!opensapart(a)) continue;
            recordindex(form, a);
            if (a + 1 < end && !endsline(a + 1)) addstatement(form, a + 1);
        }
        line = after;
    }
    for (CompiledStatement& r : form->records) {
        if (r.kind == CompiledKind::word) continue;
        r.next = r.nextatom < form->end ? form->recordof[size_t(r.nextatom)] : -1;
    }

    // The extents of the if structures' parts, from the last one back, so that the crawl of a structure
    // finds those of the structures nested in it already made. The crawlers post nothing here: a crawl
    // that fails leaves no extent, and the statement crawls again when it runs, posting its error there.
    BlockState st{slot, slot->text, name, end,     nilhandle, nullptr, mainglobals.interpreter.repeatdepth,
                  0,    0,          0,    nullptr, form};
    form->compiling = true;
    for (size_t i = form->records.size(); i-- > 0;) {
        Atom* a = name + form->records[i].atom;
        const bool isif = a->id == atom_if && form->records[i].kind == CompiledKind::routine;
        if (!isif && !opensapart(a)) continue;
        form->reach = -1;
        Atom* partend = nullptr;
        bool block = false;
        int16_t err = 0;
        if (isif)
            err = ifcrawl(&st, a, &partend);
        else if (a->id == atom_then)
            err = thencrawl(&st, a + 1, &partend, &block);
        else
            err = elsecrawl(&st, a + 1, &partend, &block);
        if (err) continue;
        form->records[i].partend = int32_t(partend - name);
        form->records[i].reach = form->reach;
    }
    form->compiling = false;
    form->reach = -1;
}

CompiledHandler* compiledhandler(HierSlot* slot, Atom* name, Atom* end) {
    if (!slot || !HandleIsLive(slot->atoms) || !slot->atomptr || name < slot->atomptr || end <= name)
        return nullptr;
    const int64_t count = GetHandleSize(slot->atoms) / Size(sizeof(Atom));
    const int64_t nameindex = name - slot->atomptr;
    if (nameindex >= count || end - slot->atomptr >= count) return nullptr;

    CompiledScript& script = interpreterown().compiled[slot->atoms.id];
    if (script.created != slot->created || script.base != slot->atomptr) {
        // Another list under the same handle: the forms kept are of the one that went.
        script.handlers.clear();
        script.created = slot->created;
        script.base = slot->atomptr;
    }
    const int32_t blockend = int32_t(end - name);
    for (const std::unique_ptr<CompiledHandler>& h : script.handlers)
        if (h->nameindex == int32_t(nameindex) && h->end == blockend) return h.get();
    auto form = std::make_unique<CompiledHandler>();
    form->nameindex = int32_t(nameindex);
    form->end = blockend;
    form->name = name;
    compilehandler(slot, form.get());
    script.handlers.push_back(std::move(form));
    return script.handlers.back().get();
}

void dropcompiled(Handle atoms) {
    if (!mainglobals.own.interpreter) return;
    interpreterown().compiled.erase(atoms.id);
}
