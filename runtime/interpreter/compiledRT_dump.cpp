// The compiled form's listing, for debugging and the compiler's tests.
//
// One line per record: "#index @atom kind", then for a statement "next=#record" (next=out for one past
// the block), for an end repeat line "loop=#record" (where its loop's passes begin), for a structure word
// whose extent was found "extent=@atom" (with "reach=@atom" when its crawl asked about a line of the block),
// for a line whose operands were resolved "value=slot N" or "value=literal N" (the index of its kept
// literal) and "target=@atom slot N" (its container), for a return or an if line whose value is read as a
// row "row=@atom" (the row's operator), and after a bar the record's source from its first atom to the end
// of its line. Positions count atoms from the handler's name atom. Then one line per variable slot: "slot
// N name", with "formal" for a formal parameter's, and the positions of the words read at it. Last, "call
// @atom span=N" for each call's opening bracket (the atoms from the call's name to the one after its
// closing bracket), with "handler=@atom" for the handler of its own script the call takes ("handler=none"
// for none) and, for a call whose arguments were read once, "args" and each argument's first atom ("slot
// N" for a lone word read at its slot, "row" for an operand and its row, "byref" for a variable passed;
// "args none" for an empty list), "literal
// @atom value" for each number literal whose value the form keeps, and "row @atom
// pairs=N" for each operator that begins a row of simple operands ("whole" for one of "+", "-" and "*"
// alone, "arithmetic" for one of arithmetic operators, "comparison" for one comparison), its operands
// ("@atom=slot N" for a word,
// "@atom=literal" for a number literal, "small" when it is a small whole number; the first operand's
// first when it is the one simple atom before the operator) and its steps in the order they are applied
// ("operator:left,right" by position in the row). Then "chunk @atom atoms=N" for each atom that begins a
// chain of chunks read once, with each chunk of the chain in turn: its type, its mode when an ordinal
// names it ("last", "middle", "any"), else its numbers ("N" for a constant, "slot N" for a variable's,
// "@atom" for an expression evaluated where it is met, "from to to" for a range). Last, "spot @atom atoms=N"
// for each spot part read once, with its layer ("card", "background"), its kind ("button", "field",
// "graphic", "part") and how it names its spot ("last", "middle", "any", "number N", "id N", "name
// TEXT"). Then "card @atom atoms=N" for each card, background or window part read once, with its kind and
// how it names its part ("this", "previous", "next" or "default" for the current window's position read
// at each pass, else as a spot's), "numbered" for a number literal read through its text at each pass,
// and "default read" where the position is read for its error alone.
#include "runtime/interpreter/compiledRT.h"

#include "runtime/interpreter/blockstepRT.h"
#include "runtime/interpreter/chunkRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/spotrefRT.h"

#include <cstdio>

namespace {

const char* kindname(CompiledKind kind) {
    switch (kind) {
    case CompiledKind::word:
        return "word";
    case CompiledKind::empty:
        return "empty";
    case CompiledKind::routine:
        return "routine";
    case CompiledKind::command:
        return "command";
    }
    return "?";
}

// The source bytes from atom `a` to the end of its line, returns as \r.
void appendsource(std::string* out, const Atom* a, const uint8_t* text) {
    const Atom* last = a;
    while (!endsline(last)) last++;
    if (last == a) return;
    const int32_t from = a->offset;
    const int32_t to = last[-1].offset + last[-1].length;
    for (int32_t i = from; i < to; i++) {
        const uint8_t c = text[i];
        if (c == 13) {
            *out += "\\r";
        } else if (c >= 32 && c < 127) {
            *out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            *out += hex;
        }
    }
}

}  // namespace

std::string dumpcompiled(const CompiledHandler& form, const uint8_t* text) {
    std::string out;
    char line[96];
    for (size_t i = 0; i < form.records.size(); i++) {
        const CompiledStatement& r = form.records[i];
        std::snprintf(line, sizeof line, "#%zu @%td %s", i, r.atom - form.name, kindname(r.kind));
        out += line;
        if (r.kind != CompiledKind::word) {
            if (r.next)
                std::snprintf(line, sizeof line, " next=#%td", r.next - form.records.data());
            else
                std::snprintf(line, sizeof line, " next=out");
            out += line;
        }
        if (r.loopstart) {
            std::snprintf(line, sizeof line, " loop=#%td", r.loopstart - form.records.data());
            out += line;
        }
        if (r.partend >= 0) {
            std::snprintf(line, sizeof line, " extent=@%d", r.partend);
            out += line;
            if (r.reach >= 0) {
                std::snprintf(line, sizeof line, " reach=@%d", r.reach);
                out += line;
            }
        }
        // The operands an add, subtract, multiply, divide or put line reads at their resolved places.
        if (r.valueslot >= 0) {
            std::snprintf(line, sizeof line, " value=slot %d", r.valueslot);
            out += line;
        } else if (r.valueliteral >= 0) {
            std::snprintf(line, sizeof line, " value=literal %d", r.valueliteral);
            out += line;
        }
        if (r.targetslot >= 0) {
            std::snprintf(line, sizeof line, " target=@%d slot %d", int32_t(r.atom - form.name) + r.targetat,
                          r.targetslot);
            out += line;
        }
        // A return's value or an if's condition read as a row: the row's operator.
        if (r.valuerow >= 0)
            for (size_t i = 0; i < form.atoms.size(); i++)
                if (form.atoms[i].row == r.valuerow) {
                    std::snprintf(line, sizeof line, " row=@%zu", i);
                    out += line;
                    break;
                }
        out += " | ";
        appendsource(&out, r.atom, text);
        out += '\n';
    }
    const int32_t slots = 1 + form.formals + int32_t(form.locals.size());
    for (int32_t k = 1; k < slots; k++) {
        // The slot's name: a formal's own word, else the first word that spells it.
        const Atom* spelled = k > form.formals ? form.locals[size_t(k - 1 - form.formals)] : nullptr;
        std::string words;
        for (size_t i = 0; i < form.atoms.size(); i++) {
            if (form.atoms[i].slot != k) continue;
            if (!spelled) spelled = form.name + i;
            std::snprintf(line, sizeof line, " @%zu", i);
            words += line;
        }
        std::snprintf(line, sizeof line, "slot %d ", k);
        out += line;
        if (spelled)
            out.append(reinterpret_cast<const char*>(text + spelled->offset), size_t(spelled->length));
        if (k <= form.formals) out += " formal";
        out += words;
        out += '\n';
    }
    for (size_t i = 0; i < form.atoms.size(); i++) {
        if (form.atoms[i].span <= 0) continue;
        const int32_t handler = i > 0 ? form.atoms[i - 1].handler : -1;
        if (handler > 0)
            std::snprintf(line, sizeof line, "call @%zu span=%d handler=@%d", i, form.atoms[i].span,
                          handler - form.nameindex);
        else
            std::snprintf(line, sizeof line, "call @%zu span=%d%s", i, form.atoms[i].span,
                          handler == 0 ? " handler=none" : "");
        out += line;
        // The arguments the sender binds from the form, when it read them once.
        if (const int16_t k = i > 0 ? form.atoms[i - 1].call : -1; k >= 0) {
            const CompiledCall& call = form.calls[size_t(k)];
            out += call.count == 0 ? " args none" : " args";
            for (int16_t n = 0; n < call.count; n++) {
                const CompiledArgument& arg = form.arguments[size_t(call.first + n)];
                std::snprintf(line, sizeof line, " @%zu", i - 1 + size_t(arg.at));
                out += line;
                if (arg.byref) {
                    out += " byref";
                } else if (arg.slot >= 0) {
                    std::snprintf(line, sizeof line, " slot %d", arg.slot);
                    out += line;
                } else if (arg.row >= 0) {
                    out += " row";
                }
                if (n + 1 < call.count) out += ',';
            }
        }
        out += '\n';
    }
    for (size_t i = 0; i < form.atoms.size(); i++) {
        if (form.atoms[i].literal < 0) continue;
        char value[300];  // what every value's text fits
        NSDecimalToChars(&form.literals[size_t(form.atoms[i].literal)], value, sizeof value);
        std::snprintf(line, sizeof line, "literal @%zu ", i);
        out += line;
        out += value;
        out += '\n';
    }
    for (size_t i = 0; i < form.atoms.size(); i++) {
        if (form.atoms[i].row < 0) continue;
        const CompiledRow& row = form.rows[size_t(form.atoms[i].row)];
        std::snprintf(line, sizeof line, "row @%zu pairs=%d%s", i, row.pairs,
                      row.wholeable    ? " whole"
                      : row.arithmetic ? " arithmetic"
                      : row.comparison ? " comparison"
                                       : "");
        out += line;
        auto operand = [&](const CompiledRow::Operand& o) {
            if (o.literal)
                std::snprintf(line, sizeof line, " @%zu=literal%s", size_t(ptrdiff_t(i) + o.at),
                              o.small ? " small" : "");
            else
                std::snprintf(line, sizeof line, " @%zu=slot %d", size_t(ptrdiff_t(i) + o.at), o.slot);
            out += line;
        };
        if (row.firstsimple) operand(row.first);
        for (int16_t k = 0; k < row.pairs; k++) operand(row.operands[k]);
        out += " steps";
        for (int16_t k = 0; k < row.pairs; k++) {
            std::snprintf(line, sizeof line, " %d:%d,%d", row.steps[k].op, row.steps[k].left,
                          row.steps[k].right);
            out += line;
        }
        out += '\n';
    }
    for (size_t i = 0; i < form.atoms.size(); i++) {
        if (form.atoms[i].chunk < 0) continue;
        const CompiledChunk& chain = form.chunks[size_t(form.atoms[i].chunk)];
        std::snprintf(line, sizeof line, "chunk @%zu atoms=%d", i, chain.count);
        out += line;
        auto number = [&](const CompiledChunk::Number& n) {
            if (n.kind == ChunkNumberKind::word)
                std::snprintf(line, sizeof line, " slot %d", n.slot);
            else if (n.kind == ChunkNumberKind::evaluated)
                std::snprintf(line, sizeof line, " @%zu", i + size_t(n.at));
            else
                std::snprintf(line, sizeof line, " %d", n.value);
            out += line;
        };
        for (int16_t k = 0; k < chain.parts; k++) {
            const CompiledChunk::Part& part = chain.part[k];
            static const char* const kTypes[] = {"line", "item", "word", "char"};
            out += k == 0 ? " " : ", ";
            out += kTypes[part.type - atom_line];
            if (part.mode == kChunkModeLast) out += " last";
            if (part.mode == kChunkModeMiddle) out += " middle";
            if (part.mode == kChunkModeAny) out += " any";
            if (part.mode != kChunkModeRange) continue;
            number(part.from);
            if (!part.ranged) continue;
            out += " to";
            number(part.to);
        }
        out += '\n';
    }
    for (size_t i = 0; i < form.atoms.size(); i++) {
        if (form.atoms[i].spot < 0) continue;
        const KeptSpot& spot = form.spots[size_t(form.atoms[i].spot)];
        std::snprintf(line, sizeof line, "spot @%zu atoms=%d %s %s", i, spot.consumed,
                      spot.layer == layercard ? "card" : "background",
                      spot.filter == spotbutton      ? "button"
                      : spot.filter == spotfieldkind ? "field"
                      : spot.filter == spotgraphic   ? "graphic"
                                                     : "part");
        out += line;
        switch (spot.how) {
        case howlast:
            out += " last";
            break;
        case howmiddle:
            out += " middle";
            break;
        case howany:
            out += " any";
            break;
        case howname:
            out += " name ";
            out.append(reinterpret_cast<const char*>(spot.name + 1), spot.name[0]);
            break;
        default:
            std::snprintf(line, sizeof line, " %s %d", spot.how == howid ? "id" : "number", spot.value);
            out += line;
        }
        out += '\n';
    }
    for (size_t i = 0; i < form.atoms.size(); i++) {
        if (form.atoms[i].card < 0) continue;
        const KeptCard& card = form.cards[size_t(form.atoms[i].card)];
        static const char* const kKinds[] = {"card", "background", "window"};
        std::snprintf(line, sizeof line, "card @%zu atoms=%d %s", i, card.consumed,
                      kKinds[card.kind - partcard]);
        out += line;
        if (card.fromdefault) {
            out += card.thisword             ? " this"
                   : card.how == howprevious ? " previous"
                   : card.how == hownext     ? " next"
                                             : " default";
        } else if (card.how == howname) {
            out += " name ";
            out.append(reinterpret_cast<const char*>(card.name + 1), card.name[0]);
        } else {
            std::snprintf(line, sizeof line, " %s %d",
                          card.how == howlast     ? "last"
                          : card.how == howmiddle ? "middle"
                          : card.how == howany    ? "any"
                          : card.how == howid     ? "id"
                                                  : "number",
                          card.value);
            out += line;
        }
        if (card.numbered) out += " numbered";
        if (card.defaulted && !card.fromdefault) out += " default read";
        out += '\n';
    }
    return out;
}
