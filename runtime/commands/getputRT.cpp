// get, put, putMessage, start and stop, and the arithmetic commands.
#include "runtime/interpreter/frameRT.h"
#include "runtime/commands/comRT.h"

#include "platform/memory/MemoryRead.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/cocoabridge/nsdecimal_short.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/constantwordsRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kNotTaken = -1000;  // a fast path's answer when the statement is not of its form

// The record of the statement beginning at `atom` when the running handler's executor runs it now on
// `vars`, its frame's table: the operands its form resolved are then read at their slots. Null for a
// statement run otherwise (by `do`, the message box, a line of no form), whose operands are read from its
// atoms.
[[gnu::always_inline]] inline const CompiledStatement* runningstatement(const Atom* atom, Handle vars) {
    const VarFrame* f = runningframe();
    return vars.id == f->table && f->statement->atom == atom ? f->statement : nullptr;
}

// The cell of the running statement's value resolved to a slot, when it is had as numbervalue has it:
// a variable's cell holding a number and no text handle. Null otherwise (a variable not made among
// them). `cells` are the running frame's places of its slots' cells (VarFrame::cells).
[[gnu::always_inline]] inline const fred* resolvedcell(const CompiledStatement& st, const SlotCell* cells) {
    if (st.valueslot < 0) return nullptr;
    const fred* c = cells[st.valueslot].cell;
    if (!c) return nullptr;
    if ((c->type != kFredInteger && c->type != kFredFraction) || c->texthand) return nullptr;
    return c;
}

// The number of the running statement's value, resolved to a slot or a literal, when it is had as
// numbervalue has it: resolvedcell's, or a whole literal. Null otherwise (the value is then read from
// the atoms).
[[gnu::always_inline]] inline const NSDecimal* resolvednumber(const CompiledStatement& st,
                                                              const VarFrame& frame) {
    if (st.valueliteral >= 0) return frame.literals + st.valueliteral;
    const fred* c = resolvedcell(st, frame.cells);
    return c ? &c->number : nullptr;
}

bool isquickop(int32_t id) {
    return id == atom_plus || id == atom_minus || id == atom_mult || id == atom_dividedby;
}

bool ispreposition(int32_t id) {
    return id == atom_into || id == atom_after || id == atom_before;
}

// Whether the value at `a` is number-operator-number with an atom after it that `follows` accepts: the
// form quick arithmetic reads.
bool quickform(const Atom* a, bool (*follows)(int32_t)) {
    return a[0].id == atom_numdata && isquickop(a[1].id) && a[2].id == atom_numdata && follows(a[3].id);
}

// The value at `a`: number-operator-number by quick arithmetic when `follows` accepts the atom after it,
// else the evaluator. *used counts the value's atoms.
int16_t commandvalue(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, bool (*follows)(int32_t),
                     int32_t* used, fred* value) {
    *used = 0;
    if (quickform(a, follows)) {
        if (miniexpression(context, a, text, vars, used, value) == 0) return 0;
        *used = 0;
    }
    return expression(context, a, text, vars, used, value);
}

// Releases a destination: a field's records, a variable's bound copy (writing its value back unchanged).
void releasedest(ObjectDescriptor* dest) {
    if (dest->destkind == destspot)
        fieldseam().writeobj(dest);
    else
        disposfred(&dest->cell);
}

// The number of a container's cell: the bytes [start, end) of a text (its first 255 bytes), else the
// cell's own.
int16_t numberin(fred* cell, int32_t start, int32_t end, NSDecimal* out) {
    if (cell->type != kFredHandText && cell->type != kFredShortText) return fredtonsdecimal(cell, out);
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    if (cell->type == kFredHandText) {
        if (HandleIsLive(cell->texthand)) {
            bytes = HandlePtr(cell->texthand);
            size = int32_t(GetHandleSize(cell->texthand));
        }
    } else {
        bytes = cell->text + 1;
        size = cell->text[0];
    }
    start = std::clamp(start, int32_t(0), size);
    end = std::clamp(end, start, size);
    Str255 s;
    s[0] = uint8_t(std::min(end - start, int32_t(255)));
    if (s[0] > 0) std::memcpy(s + 1, bytes + start, s[0]);
    return stringtonsdecimal(s, out);
}

// The container's current number: the addressed chunk of a text, else the cell.
int16_t currentnumber(ObjectDescriptor* dest, NSDecimal* out) {
    return numberin(&dest->cell, dest->start, dest->end, out);
}

// `add` and `subtract` of two whole numbers below 2^62 in magnitude (nsdsmallwhole), in machine integers,
// the exact result packed as nsdAdd and nsdSubtract pack it: for such operands both read the same two
// integers at exponent 0 and write nsdpacksmall's form of the sum, which cannot overflow. False, nothing
// written, for another command or other operands. `result` may be `current`: both are read first.
[[gnu::always_inline]] inline bool wholearith(int32_t command, const NSDecimal* by, const NSDecimal* current,
                                              NSDecimal* result) {
    int64_t x = 0, y = 0;
    if ((command != atom_add && command != atom_subtract) || !nsdsmallwhole(by, &x) ||
        !nsdsmallwhole(current, &y))
        return false;
    const int64_t r = command == atom_add ? x + y : y - x;
    nsdpacksmall(result, r < 0, r < 0 ? 0ull - uint64_t(r) : uint64_t(r), 0);
    return true;
}

// The arithmetic of the two numbers by the command. Out of line: the in-place case of whole numbers
// pays for none of its frame.
[[gnu::noinline]] void arithresult(int32_t command, const NSDecimal* by, const NSDecimal* current,
                                   NSDecimal* result) {
    if (wholearith(command, by, current, result)) return;
    switch (command) {
    case atom_add:
        nsdAdd(result, by, current, NSRoundBankers);
        break;
    case atom_subtract:
        nsdSubtract(result, current, by, NSRoundBankers);
        break;
    case atom_multiply:
        nsdMultiply(result, by, current, NSRoundBankers);
        break;
    default:
        nsdDivide(result, current, by, NSRoundBankers);
        break;
    }
}

bool isnumbercell(const fred* cell) {
    return cell->type == kFredInteger || cell->type == kFredFraction;
}

// The variable's own cell when a number may be worked into it in place: the cell of `found`, bound to
// itself and holding a number. Null otherwise (for the nil handle too, which names no live block).
[[gnu::always_inline]] inline fred* ownnumbercell(Handle found) {
    fred* own = handfred(found);
    return own && own->kind == kFredBound && own->target == found && isnumbercell(own) ? own : nullptr;
}

// arithinplace's result of numbers that are not both small whole ones, out of line, so that the case of
// whole numbers needs no frame.
[[gnu::noinline]] void arithintocell(int32_t command, const NSDecimal* by, fred* own) {
    NSDecimal result{};
    arithresult(command, by, &own->number, &result);
    own->number = result;
}

// A number worked by the command with the number the variable's own cell holds, written into that cell:
// what reading the cell, releasing a bound copy of it and writing the result come to for two numbers.
// `by` may be the cell's own number.
[[gnu::always_inline]] inline void arithinplace(int32_t command, const NSDecimal* by, fred* own) {
    // Whole numbers are added and subtracted straight into the cell.
    if (!wholearith(command, by, &own->number, &own->number)) arithintocell(command, by, own);
    own->type = kFredFraction;
}

// `add VALUE to NAME` and `subtract VALUE from NAME` on the variable whose cell is `found` (nil: none),
// NAME a plain word and the last of the statement, when no chunk container is being resolved: the steps
// `destination`, `currentnumber` and `pututil` take for an existing whole variable, without the
// destination record.
[[gnu::always_inline]] inline int16_t arithoncell(int32_t command, Handle found, fred* operand) {
    if (found == nilhandle) {
        disposfred(operand);
        return kErrCannotReceive;
    }
    fred* own = handfred(found);
    if (!own) {
        disposfred(operand);
        return kErrCannotReceive;
    }
    if (ownnumbercell(found) && isnumbercell(operand)) {
        arithinplace(command, &operand->number, own);
        // An owned number cell holds nothing to release: disposing of it only marks it released.
        if (operand->kind == kFredOwner && !operand->texthand)
            operand->kind = kFredReleased;
        else
            disposfred(operand);
        return 0;
    }
    fred cell = *own;
    const bool istext = cell.type == kFredHandText || cell.type == kFredShortText;
    NSDecimal by{}, current{}, result{};
    int16_t err = fredtonsdecimal(operand, &by);
    disposfred(operand);
    if (err == 0) err = numberin(&cell, 0, istext ? getfredsize(&cell) : 0, &current);
    if (err) {
        disposfred(&cell);
        return err;
    }
    arithresult(command, &by, &current, &result);
    if (cell.kind == kFredConstant) return kErrReadOnly;
    fred number{};
    newfred(&number, kFredOwner, kFredFraction, 0);
    number.number = result;
    fredtofred(&number, &cell);
    disposfred(&number);
    disposfred(&cell);
    return 0;
}

// arithoncell for the container at `name` read from the atoms: -1000 (not taken, the operand still the
// caller's) for a container of another form.
[[gnu::always_inline]] inline int16_t arithonvariable(int32_t command, Atom* name, const uint8_t* text,
                                                      Handle vars, fred* operand) {
    if ((name->id != atom_unknown && name->id != atom_variable) || name[1].id != atom_endofline ||
        mainglobals.interpreter.chunkcontainer)
        return kNotTaken;
    return arithoncell(command, wordcell(name, text, vars), operand);
}

// The container word's cell: at the slot the running statement's form resolved for it (`slot`), else as
// wordcell finds it.
[[gnu::always_inline]] inline Handle containercell(const Atom* name, int32_t slot, const uint8_t* text,
                                                   Handle vars) {
    return slot >= 0 ? slotcell(vars, slot) : wordcell(name, text, vars);
}

// The running statement's value as numbervalue makes it, when its form resolved it (a slot, a literal):
// true with the same owned number cell, the value one atom. False, nothing changed, otherwise.
[[gnu::always_inline]] inline bool resolvedvalue(const CompiledStatement* st, Handle vars, fred* value) {
    if (!st || (st->valueliteral < 0 && st->valueslot < 0) || !expressionready()) return false;
    if (st->valueliteral >= 0) {
        *value = fred{};
        value->kind = kFredOwner;
        value->type = kFredInteger;
        value->number = runningframe()->literals[st->valueliteral];
        return true;
    }
    const fred* c = resolvedcell(*st, runningframe()->cells);
    if (!c) return false;
    *value = *c;
    if (value->kind != kFredOwner) {
        value->kind = kFredOwner;
        value->target = nilhandle;
    }
    return true;
}

// `put VALUE into NAME`, NAME a plain word and the last of the statement, when no chunk container is
// being resolved: the steps `destination` and `pututil` take for a whole variable (the variable found,
// or made when names need no declaring; a bound copy of its cell takes the value and is released into
// it), without the destination record. -1000 (not taken) for any other form; the value is then the
// caller's still.
int16_t putintovariable(Atom* p, int32_t slot, const uint8_t* text, Handle vars, fred* value) {
    Atom* name = p + 1;
    if (p->id != atom_into || mainglobals.interpreter.chunkcontainer ||
        (slot < 0 &&
         ((name->id != atom_unknown && name->id != atom_variable) || name[1].id != atom_endofline)))
        return kNotTaken;
    // The variable at its slot of the running handler, else as findvars finds it (made when names need
    // no declaring).
    Handle found = slot >= 0 ? slotcell(vars, slot) : nilhandle;
    if (found == nilhandle) {
        if (!mainglobals.interpreter.explicitvars) {
            if (int16_t err = madewordcell(name, text, vars, &found)) {
                disposfred(value);
                return err;
            }
        } else if (slot >= 0 || (found = wordcell(name, text, vars)) == nilhandle) {
            disposfred(value);
            return kErrCannotReceive;
        }
    }
    fred* own = handfred(found);
    if (!own) {
        disposfred(value);
        return kErrCannotReceive;
    }
    // A number into the variable's own cell, which holds no text handle, is the number and its type
    // written in place: what taking it into a bound copy and releasing the copy come to.
    if (own->kind == kFredBound && own->target == found && isnumbercell(value) &&
        own->type != kFredHandText) {
        own->type = value->type;
        own->number = value->number;
        // An owned number cell holds nothing to release: disposing of it only marks it released.
        if (value->kind == kFredOwner && !value->texthand)
            value->kind = kFredReleased;
        else
            disposfred(value);
        return 0;
    }
    // So is an owned short text that holds no handle (a chunk's, a literal's): its bytes and type.
    if (own->kind == kFredBound && own->target == found && value->kind == kFredOwner && !value->texthand &&
        value->type == kFredShortText && own->type != kFredHandText) {
        own->type = kFredShortText;
        std::memcpy(own->text, value->text, sizeof own->text);
        value->kind = kFredReleased;
        return 0;
    }
    fred cell = *own;
    if (cell.kind == kFredConstant) return kErrReadOnly;
    fredtofred(value, &cell);
    disposfred(value);
    disposfred(&cell);
    return 0;
}

// `put ... after NAME` or `before NAME`, NAME a plain word and the last of the statement, when no chunk
// container is being resolved: the form the two paths below insert into the variable's text at once.
bool besideform(const Atom* p) {
    const Atom* name = p + 1;
    return (p->id == atom_after || p->id == atom_before) &&
           (name->id == atom_unknown || name->id == atom_variable) && name[1].id == atom_endofline &&
           !mainglobals.interpreter.chunkcontainer;
}

// The variable's own cell when text may be inserted into it in place: the variable exists, its cell is
// bound to itself and holds a valid text handle, whose size is then *size (found in the same look-up).
// Null otherwise. In line in the two puts beside a variable, whose every statement asks.
[[gnu::always_inline]] inline fred* besidecell(const Atom* name, int32_t slot, const uint8_t* text,
                                               Handle vars, int32_t* size) {
    const Handle found = containercell(name, slot, text, vars);
    if (found == nilhandle) return nullptr;
    fred* own = handfred(found);
    if (!own || own->kind != kFredBound || own->target != found || own->type != kFredHandText) return nullptr;
    // Valid: live and not empty.
    const HandleView v = HandleReadView(own->texthand);
    if (!v.data) return nullptr;
    *size = int32_t(v.size);
    return own;
}

// Copies n bytes (n from 0 up) from `from` to `to`, reading and writing none outside the n: up to 16 in
// two overlapping words of one width, without a call, for the short texts a joined row gathers and
// appends on every pass; more by memcpy.
[[gnu::always_inline]] inline void copybytes(uint8_t* to, const uint8_t* from, size_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 0) {
        const uint8_t first = from[0], middle = from[n / 2], last = from[n - 1];
        to[0] = first;
        to[n / 2] = middle;
        to[n - 1] = last;
    }
}

// Inserts k bytes at the end (after) or the start of the cell's text handle, of `s` bytes (besidecell's),
// where `pututil` inserts them for a whole variable: 37 when the text would pass `maxputtext`, else
// doinsert's answer. Bytes that do not lie in the handle (`apart`) are appended as doinsert appends
// them, the handle grown and the bytes written after its text. In line for the same reason.
[[gnu::always_inline]] inline int16_t insertbeside(fred* own, int32_t s, const uint8_t* bytes, int32_t k,
                                                   bool after, bool apart) {
    if (int64_t(s) + k > maxputtext) return kErrNoMemory;
    if (k == 0) return 0;
    if (!after || !apart) return doinsert(bytes, k, own->texthand, after ? s : 0, after ? s : 0);
    if (OSErr err = growtext(own->texthand, s, k)) return err;
    copybytes(HandlePtr(own->texthand) + s, bytes, size_t(k));
    return 0;
}

// `put VALUE after NAME` and `put VALUE before NAME` in the form besideform takes, when the variable
// holds a text handle in its own cell: the value's bytes are inserted into that handle without the
// destination record and its bound copy. -1000 (not taken, the value the caller's still) for any other
// form, a value that is not text or is the variable's own handle, or a variable besidecell refuses.
int16_t putbesidevariable(Atom* p, int32_t slot, const uint8_t* text, Handle vars, fred* value) {
    if (!besideform(p)) return kNotTaken;
    const uint8_t* bytes = nullptr;
    int32_t k = 0;
    if (value->type == kFredShortText) {
        bytes = value->text + 1;
        k = std::min<int32_t>(value->text[0], kFredInlineMax);
    } else if (value->type != kFredHandText || !validhandle(value->texthand)) {
        return kNotTaken;
    }
    int32_t size = 0;
    fred* own = besidecell(p + 1, slot, text, vars, &size);
    if (!own || (value->type == kFredHandText && value->texthand == own->texthand)) return kNotTaken;
    if (value->type == kFredHandText) {
        k = int32_t(GetHandleSize(value->texthand));
        bytes = HandlePtr(value->texthand);
    }
    const int16_t err = insertbeside(own, size, bytes, k, p->id == atom_after, false);
    disposfred(value);
    return err;
}

// The most bytes a joined row is gathered into before they are inserted; a longer one takes the
// evaluator.
constexpr int32_t kJoinedMax = 256;
// The buffer they are gathered into: a number's text (255 bytes at most) is written before its length is
// known.
constexpr int32_t kJoinedRoom = kJoinedMax + 255;

// Adds n bytes to the gathered text; false when they would pass kJoinedMax.
[[gnu::always_inline]] inline bool gather(uint8_t* joined, int32_t* at, const uint8_t* bytes, int32_t n) {
    if (n > kJoinedMax - *at) return false;
    if (n > 0) copybytes(joined + *at, bytes, size_t(n));
    *at += n;
    return true;
}

// Adds a number cell's text, written in place after the gathered bytes (the buffer, kJoinedRoom, has room
// for one number's text past kJoinedMax), so that its digits are not copied again.
[[gnu::always_inline]] inline bool gathernumber(const fred* cell, uint8_t* joined, int32_t* at) {
    const int32_t n = int32_t(numbercellchars(cell, joined + *at));
    if (n > kJoinedMax - *at) return false;
    *at += n;
    return true;
}

// Adds the text of a cell that is no text nor number (a flag, a cell of no known type), formatted in a
// copy of the cell as the evaluator's concatenation formats its operand. False when it would not fit
// or no handle could be had for a long text.
bool gatherformatted(const fred* cell, uint8_t* joined, int32_t* at) {
    fred copy = *cell;
    copy.kind = kFredOwner;
    copy.texthand = nilhandle;
    copy.target = nilhandle;
    if (formatfred(&copy, kFredShortText) != 0) {
        disposfred(&copy);
        return false;
    }
    bool fits = false;
    if (copy.type == kFredShortText && copy.text[0] <= kFredInlineMax)
        fits = gather(joined, at, copy.text + 1, copy.text[0]);
    else if (copy.type == kFredHandText && validhandle(copy.texthand))
        fits = gather(joined, at, HandlePtr(copy.texthand), int32_t(GetHandleSize(copy.texthand)));
    disposfred(&copy);
    return fits;
}

// Adds the text of one operand of a joined row as the evaluator reads and joins it, without a cell of
// its own: a quoted literal, a constant word (its text from the value layer's table of constants, which
// the evaluator's constants answer), a whole number literal the evaluator has read before, or a variable
// of the table. False for any other operand, a word that names no variable, an operand whose cell the
// evaluator would read otherwise, or text past kJoinedMax; nothing outside the gathered bytes is changed.
// Taken in line into the row's loop: a call for each operand, with its own frame, cost about what
// reading the operand's text costs.
[[gnu::always_inline]] inline bool gatheroperand(const Atom* a, const uint8_t* text, Handle vars,
                                                 uint8_t* joined, int32_t* at) {
    const int32_t id = a->id;
    if (id == atom_unknown || id == atom_variable) {
        const Handle found = wordcell(a, text, vars);
        if (found == nilhandle) return false;
        const fred* cell = handfred(found);
        if (!cell) return false;
        if (cell->type == kFredShortText)
            return cell->text[0] <= kFredInlineMax && gather(joined, at, cell->text + 1, cell->text[0]);
        if (cell->type == kFredHandText)
            return validhandle(cell->texthand) &&
                   gather(joined, at, HandlePtr(cell->texthand), int32_t(GetHandleSize(cell->texthand)));
        if (cell->type == kFredInteger || cell->type == kFredFraction) return gathernumber(cell, joined, at);
        return gatherformatted(cell, joined, at);
    }
    // The text's place and length are written by the reader that answers them and read only then: they
    // take no initial values, which every operand would pay for.
    const uint8_t* bytes;
    int32_t n;
    if (id == atom_strdata) {
        atomtext(a, text, &bytes, &n);
        return n >= 2 && bytes[n - 1] == '"' && gather(joined, at, bytes + 1, n - 2);
    }
    if (isatomconstant(id)) return constantwordtext(id, &bytes, &n) && gather(joined, at, bytes, n);
    fred number{};
    if (id != atom_numdata || !wholeliteral(a, &number.number)) return false;
    return gathernumber(&number, joined, at);
}

// The atoms gatheroperand may read as one operand: a plain word, a quoted literal, a constant word, a
// number literal.
bool joinedoperand(int32_t id) {
    return id == atom_unknown || id == atom_variable || id == atom_strdata || isatomconstant(id) ||
           id == atom_numdata;
}

// `put A & B ... after NAME` (or before), a row of & and && between operands gatheroperand reads and the
// variable one besidecell takes: the joined text the evaluator would make is gathered and inserted into
// the variable's handle as putbesidevariable inserts it, with the same answer and the same request to
// the memory-pressure hook. -1000 (not taken, nothing changed) for any other statement, a row the
// operand stack could not hold, or an operand or variable it does not take. `a` is the value's first
// atom, `atom` the statement's first. In line in putjoined, its one caller.
[[gnu::always_inline]] inline int16_t joinbeside(Atom* a, const Atom* atom, const uint8_t* text,
                                                 Handle vars) {
    if (!joinedoperand(a->id)) return kNotTaken;
    // The running statement's table is its frame's, which lives while the handler runs: only another
    // table is asked whether it is valid.
    const CompiledStatement* st = runningstatement(atom, vars);
    if (!st && !validhandle(vars)) return kNotTaken;
    // The row's extent, then the variable, then the operands' texts. The form found where the line's
    // container is, after its preposition: the row is every atom before that, an operand and an operator
    // and an operand for each pair, whose operators the gathering below reads. Else the row is walked to
    // its first atom that is no operator.
    const Atom* p = a + 1;
    int32_t pairs = 0;
    if (st && st->targetslot >= 0) {
        if (!(st->targetat & 1)) return kNotTaken;
        p = atom + st->targetat - 1;
        pairs = (st->targetat - 3) / 2;
    } else {
        for (; isatomoperator(p->id); p += 2, pairs++)
            if ((p->id != atom_concat && p->id != atom_catspace) || !joinedoperand(p[1].id)) return kNotTaken;
    }
    // The evaluator stacks the first operand and an operator and an operand for each pair.
    if (!besideform(p) || !expressionready() ||
        mainglobals.interpreter.exprdepth + 2 * pairs + 1 > operandstacksize - 1)
        return kNotTaken;
    // The variable at the slot the form resolved, when the row ends where the form found it ending.
    int32_t size = 0;
    fred* own =
        besidecell(p + 1, st && p + 1 == atom + st->targetat ? st->targetslot : -1, text, vars, &size);
    if (!own) return kNotTaken;
    uint8_t joined[kJoinedRoom];
    int32_t at = 0;
    if (!gatheroperand(a, text, vars, joined, &at)) return kNotTaken;
    for (const Atom* op = a + 1; op < p; op += 2) {
        const uint8_t space = ' ';
        if ((op->id != atom_concat && op->id != atom_catspace) ||
            (op->id == atom_catspace && !gather(joined, &at, &space, 1)) ||
            !gatheroperand(op + 1, text, vars, joined, &at))
            return kNotTaken;
    }
    // The evaluator clears the missing word before it reads each operand after the first.
    mainglobals.interpreter.missedword = nullptr;
    return insertbeside(own, size, joined, at, p->id == atom_after, true);
}

// Whether the value at `a` is a row whose first operator is & or &&.
bool joinedrow(const Atom* a) {
    return a[1].id == atom_concat || a[1].id == atom_catspace;
}

// put with no container: the value's own text becomes the message box's pending text when it owns it (a
// copy is made only of a text a variable keeps), and the card's putMessage handler is sent. Out of line,
// as are the steps below, so that a put into a variable pays for none of their frame.
[[gnu::noinline]] int16_t putmessage(fred* value) {
    Handle text = nilhandle;
    const int16_t err = fredswipeh(value, &text);
    disposfred(value);
    if (err || !HandleIsLive(text)) return kErrNoMemory;
    if (HandleIsLive(mainglobals.appshell.msgboxtext)) DebugDisposeHandle(mainglobals.appshell.msgboxtext);
    mainglobals.appshell.msgboxtext = text;
    static const uint8_t kPutMessage[] = "\x0AputMessage";
    return messageboxseam().cardsend(kPutMessage, 2, windowseam().currentcardwindow());
}

// put into, after or before a container of any other form: the preposition at `p`, then the
// destination record, the end of the statement and pututil.
[[gnu::noinline]] int16_t putintocontainer(HierSlot* context, Atom* p, const uint8_t* text, Handle vars,
                                           fred* value) {
    // 3.
    if (!ispreposition(p->id)) {
        disposfred(value);
        return errorword(kErrBadParameter, p, text);
    }
    // 4.
    ObjectDescriptor dest{};
    int32_t n = 0;
    if (int16_t err = destination(context, p + 1, text, vars, &n, &dest, 1, 0)) {
        disposfred(value);
        return err;
    }
    // 5.
    if (p[1 + n].id != atom_endofline) {
        releasedest(&dest);
        disposfred(value);
        return errorword(kErrExpectedEndOfLine, p + 1 + n, text);
    }
    // 6.
    return pututil(&dest, value, int16_t(p->id));
}

}  // namespace

int16_t comget(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    fred value{};
    Atom* a = atom + 1;
    // One word: a global property of that name ("get itemDelimiter").
    bool got = false;
    if (a->id != atom_endofline && a[1].id == atom_endofline)
        got = mainglobals.hooks.command.lowglobal(a->id, &value) == 0;
    // Otherwise a value that ends the statement.
    if (!got) {
        int32_t used = 0;
        if (int16_t err = commandvalue(
                context, a, text, vars, [](int32_t id) { return id == atom_endofline; }, &used, &value))
            return err;
        if (a[used].id != atom_endofline) {
            disposfred(&value);
            return errorword(kErrExpectedEndOfLine, a + used, text);
        }
    }
    // Into "it".
    VarRecord it{};
    getitvars(vars, &it);
    fred* cell = HandleIsLive(it.cell) ? handfred(it.cell) : nullptr;
    if (!cell) {
        disposfred(&value);
        return kErrNoMemory;
    }
    fredtofred(&value, cell);
    disposfred(&value);
    return 0;
}

namespace {

// put of every form but a joined row that goes in at once: the value, then its container.
[[gnu::noinline]] int16_t putvalue(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    fred value{};
    int32_t used = 0;
    // A value the form resolved (a lone operand before the preposition), or a lone number the evaluator
    // makes without its operand stack, is had at once; a row (a literal row that quick arithmetic reads
    // among them) is commandvalue's.
    if (ispreposition(a[1].id) && resolvedvalue(runningstatement(atom, vars), vars, &value))
        used = 1;
    else if (!numbervalue(a, text, vars, &used, &value))
        if (int16_t err = commandvalue(context, a, text, vars, ispreposition, &used, &value)) return err;
    Atom* p = a + used;
    // The running statement's record, read after the value: the value's calls run frames of their own.
    const CompiledStatement* st = runningstatement(atom, vars);
    // The container's slot, when the form resolved it and the value ends where the form found it ending.
    const int32_t slot = st && p + 1 == atom + st->targetat ? st->targetslot : -1;
    // No container: the message box, through the card's putMessage handler.
    if (p->id == atom_endofline) return putmessage(&value);
    // A whole variable, the most common container, is written directly.
    if (const int16_t r = putintovariable(p, slot, text, vars, &value); r != kNotTaken) return r;
    // So is text put after or before a variable that holds text.
    if (const int16_t r = putbesidevariable(p, slot, text, vars, &value); r != kNotTaken) return r;
    return putintocontainer(context, p, text, vars, &value);
}

// put of a row whose first operator is & or &&: the text joined from plain operands and put beside a
// variable that holds text goes in at once (joinbeside), any other is putvalue's. Out of line, so that
// the put statements of other forms pay only the row's test; marked hot: the compiler otherwise lays it
// out for size, and finds a word's slot with a division by the atom's size on every operand.
[[gnu::noinline, gnu::hot]] int16_t putjoined(HierSlot* context, Atom* atom, const uint8_t* text,
                                              Handle vars) {
    if (const int16_t r = joinbeside(atom + 1, atom, text, vars); r != kNotTaken) return r;
    return putvalue(context, atom, text, vars);
}

}  // namespace

// Each form's steps are a routine of their own, which this one hands the statement on to, so that
// neither pays for the other's frame.
int16_t comput(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (joinedrow(atom + 1)) return putjoined(context, atom, text, vars);
    return putvalue(context, atom, text, vars);
}

int16_t computmsg(HierSlot*, Atom*, const uint8_t*, Handle) {
    fred cell{};
    if (HandleIsLive(mainglobals.appshell.msgboxtext)) {
        // The pending text is drawn where it is: a cell that views it, never a copy of a long text.
        cell.kind = kFredView;
        cell.type = kFredHandText;
        cell.texthand = mainglobals.appshell.msgboxtext;
    } else if (int16_t err = charstonewfred("", 0, &cell)) {
        return err;
    }
    drawmessage(&cell, 0);
    disposfred(&cell);
    return 0;
}

int16_t comstartstop(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    if (atom[1].id != atom_listening) return kErrBadParameter;
    return mediaseam().comlisten(context, atom, text);
}

namespace {

// The arithmetic commands' last steps, the operand and the container had: the container's number worked
// with the operand's and written back, the statement ending at `end`.
int16_t arithinto(int32_t command, Atom* end, const uint8_t* text, ObjectDescriptor* dest, fred* operand) {
    if (end->id != atom_endofline) {
        releasedest(dest);
        disposfred(operand);
        return errorword(kErrExpectedEndOfLine, end, text);
    }
    NSDecimal by{}, current{}, result{};
    int16_t err = fredtonsdecimal(operand, &by);
    disposfred(operand);
    if (err == 0) err = currentnumber(dest, &current);
    if (err) {
        releasedest(dest);
        return err;
    }
    arithresult(command, &by, &current, &result);
    fred cell{};
    newfred(&cell, kFredOwner, kFredFraction, 0);
    cell.number = result;
    return pututil(dest, &cell, atom_into);
}

// add value to container, subtract value from container, once the operand is had and the container is
// no whole variable: the container resolved, then the last steps. Out of line, so that the statement on
// a whole variable pays for none of the destination record.
[[gnu::noinline]] int16_t addintocontainer(HierSlot* context, int32_t command, Atom* container,
                                           const uint8_t* text, Handle vars, fred* operand) {
    ObjectDescriptor dest{};
    int32_t n = 0;
    if (int16_t err = destination(context, container, text, vars, &n, &dest, 0, 0)) {
        disposfred(operand);
        return err;
    }
    return arithinto(command, container + n, text, &dest, operand);
}

// multiply container by value, divide container by value: a container that holds records lets them go
// while the operand is computed, and is resolved again after it.
[[gnu::noinline]] int16_t scalecontainer(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    ObjectDescriptor dest{};
    fred operand{};
    int32_t used = 0;
    Atom* at = atom + 1;
    int32_t n = 0;
    if (int16_t err = destination(context, at, text, vars, &n, &dest, 0, 0)) return err;
    const bool again = dest.destkind != destvariable;
    if (again) releasedest(&dest);
    Atom* p = at + n;
    if (p->id != atom_by) {
        if (!again) releasedest(&dest);
        return kErrExpectedBy;
    }
    if (int16_t err = expression(context, p + 1, text, vars, &used, &operand)) {
        if (!again) releasedest(&dest);
        return err;
    }
    if (again) {
        dest = ObjectDescriptor{};
        if (int16_t err = destination(context, at, text, vars, &n, &dest, 0, 0)) {
            disposfred(&operand);
            return err;
        }
    }
    return arithinto(atom->id, p + 1 + used, text, &dest, &operand);
}

// The variable's own cell that the command on the running statement works its value into in place:
// when the form resolved both, the value is a number had as numbervalue has it (*by, set) and the
// container a variable whose own cell holds a number. Null, nothing changed, otherwise.
[[gnu::always_inline]] inline fred* resolvedinplace(const CompiledStatement& st, [[maybe_unused]] Handle vars,
                                                    const NSDecimal** by) {
    // A statement of the running frame's form is run by that frame's executor, which found the stack
    // reserve the evaluator's guard asks for left on its frame as its block began (runsteps): only the
    // operand stack's entry checks are made here, so the in-place case keeps no frame of its own.
    const InterpreterState& in = mainglobals.interpreter;
    if (st.targetslot < 0 || in.chunkcontainer || in.exprdepth > operandstacksize - 2 ||
        in.operandstack == nilhandle)
        return nullptr;
    const VarFrame& frame = *runningframe();
    *by = resolvednumber(st, frame);
    if (!*by) return nullptr;
    const SlotCell& target = frame.cells[st.targetslot];
    fred* own = target.cell;
    return own && own->kind == kFredBound && own->target == target.handle && isnumbercell(own) ? own
                                                                                               : nullptr;
}

// comarith's steps once the statement is not the in-place case of two numbers at resolved slots: the
// operand and the container read from the atoms (or at the slots the form resolved), then the command's
// last steps. Out of line, so that the in-place case pays for none of their frame. `st` is the running
// statement's record, null for a statement run otherwise.
[[gnu::noinline]] int16_t arithfromatoms(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                                         const CompiledStatement* st) {
    const int32_t command = atom->id;
    if (command != atom_add && command != atom_subtract) return scalecontainer(context, atom, text, vars);
    // The operand: one the form resolved, or a number the evaluator makes without its operand stack, is
    // had at once.
    fred operand{};
    int32_t used = 0;
    if (resolvedvalue(st, vars, &operand))
        used = 1;
    else if (!numbervalue(atom + 1, text, vars, &used, &operand))
        if (int16_t err = expression(context, atom + 1, text, vars, &used, &operand)) return err;
    Atom* p = atom + 1 + used;
    if (p->id != (command == atom_add ? atom_to : atom_from)) {
        disposfred(&operand);
        return kErrChunkBadIndex;
    }
    // The container at the slot the form resolved, when the operand ends where the form found it ending.
    if (st && p + 1 == atom + st->targetat && !mainglobals.interpreter.chunkcontainer)
        return arithoncell(command, slotcell(vars, st->targetslot), &operand);
    // A whole variable is done before the destination record is even cleared.
    if (const int16_t r = arithonvariable(command, p + 1, text, vars, &operand); r != kNotTaken) return r;
    return addintocontainer(context, command, p + 1, text, vars, &operand);
}

}  // namespace

[[gnu::hot]] int16_t comarith(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    // Operands the form resolved are read at their slots: a number worked into a variable's own cell in
    // place at once; every other statement is read from its atoms.
    const CompiledStatement* st = runningstatement(atom, vars);
    const NSDecimal* by = nullptr;
    if (fred* own = st ? resolvedinplace(*st, vars, &by) : nullptr) {
        arithinplace(atom->id, by, own);
        return 0;
    }
    return arithfromatoms(context, atom, text, vars, st);
}
