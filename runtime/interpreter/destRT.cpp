// Destinations: `destination`, `destobject`, `destchunk`, `loweval`, `getparam` and `isfieldcont`.
#include "runtime/interpreter/destRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/chunkRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/objectrefs/cellsRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/errorwordsRT.h"

#include <cstddef>
#include <cstring>

namespace {

// mainglobals.interpreter.chunkcontainer is set while `destchunk` resolves the container of a chunk: a
// variable's value is made text first.

bool isfieldref(const Atom* a) {
    // The second atom is read only after "card" or "background", so a line that ends at the first
    // atom is not read past its end. "card field 1" matches and "card 1" does not.
    return a[0].id == atom_field ||
           ((a[0].id == atom_card || a[0].id == atom_background) && a[1].id == atom_field);
}
bool atend(const Atom* a) {
    return a->id == atom_endofline || a->id == atom_endofhand;
}

// A borrowing text cell over a handle the container owns.
void viewof(Handle text, fred* cell) {
    *cell = fred{};
    cell->kind = kFredView;
    cell->type = kFredHandText;
    cell->texthand = text;
}

// The record's address inside the list's block, or null for a bad list or index. The pointer is
// good only until the list moves, so it has to be fetched again after a call that can move memory.
// The offset is worked out in 64 bits so that a large index cannot wrap: in a list of two records
// index 1 ends exactly at the size and passes, index 2 fails.
uint8_t* spotof(const ObjectDescriptor* desc) {
    const Handle list = desc->spotlist;
    if (!validhandle(list) || desc->spotindex < 0) return nullptr;
    const int64_t at = int64_t(desc->spotindex) * int64_t(sizeof(SpotRecord));
    if (at + int64_t(sizeof(SpotRecord)) > GetHandleSize(list)) return nullptr;
    return HandlePtr(list) + at;
}

// The variable as the container: a bound copy of its value cell, the range over its text.
int16_t variablecontainer(const VarRecord* rec, ObjectDescriptor* dest) {
    const fred* own = handfred(rec->cell);
    if (!own) return kErrCannotReceive;
    dest->destkind = destvariable;
    dest->cell = *own;
    // A chunk needs characters to count, so for "char 2 of x" with x holding the number 123 the
    // copy becomes text and the range is 0 to 3. Without a chunk the number stays a number and its
    // range is 0 to 0. A constant's cell is not converted.
    if (mainglobals.interpreter.chunkcontainer && dest->cell.kind != kFredConstant)
        formatfred(&dest->cell, kFredShortText);
    dest->start = 0;
    const bool text = dest->cell.type == kFredHandText || dest->cell.type == kFredShortText;
    dest->end = text ? getfredsize(&dest->cell) : 0;
    return 0;
}

// "param" n: the running handler's n-th parameter.
int16_t paramcontainer(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vt, int32_t* count,
                       ObjectDescriptor* dest) {
    fred cell{};
    int32_t n = 0;
    if (int16_t err = expression(ctx, atom + 1, script, vt, &n, &cell)) return err;
    int32_t number = 0;
    // The index cell is freed before the conversion's error is checked, so both ways out leave
    // nothing held.
    int16_t err = fredtolong(&cell, &number);
    disposfred(&cell);
    if (err) return err;
    *count = 1 + n;
    VarRecord rec{};
    // The range is checked before the cast to 16 bits. Without it 65537 would become 1 and name
    // the first parameter.
    if (number < 0 || number > 32767 || !getparam(vt, &rec, int16_t(number))) return kErrBadParameter;
    return variablecontainer(&rec, dest);
}

int16_t messageboxcontainer(ObjectDescriptor* dest) {
    // The message box's handle is made on first use and kept in the globals, since the descriptor
    // only borrows it.
    if (!validhandle(mainglobals.appshell.msgboxtext)) mainglobals.appshell.msgboxtext = NewHandle(0);
    dest->destkind = destmessagebox;
    viewof(mainglobals.appshell.msgboxtext, &dest->cell);
    dest->start = 0;
    const Size size = GetHandleSize(mainglobals.appshell.msgboxtext);
    // The range stops at 32767 even when the text is longer: 40000 bytes give an end of 32767.
    dest->end = size > 32767 ? 32767 : int32_t(size);
    return 0;
}

// The range is the live selection of the field being edited, in offsets of the engine's own text.
// An insertion point gives a start equal to the end.
int16_t selectioncontainer(ObjectDescriptor* dest) {
    const WEReference we = mainglobals.appshell.openfieldtext;
    if (mainglobals.appshell.openfield < 0 || !we) return kErrNoEditedField;
    TextEngineSeam& te = textengine();
    dest->destkind = destselection;
    viewof(te.WEGetText(we), &dest->cell);
    te.WEGetSelection(&dest->start, &dest->end, we);
    return 0;
}

// The object whose reference text is given ("me", "target"), resolved as a field.
int16_t referencecontainer(HierSlot* ctx, Handle reference, Handle vt, ObjectDescriptor* dest) {
    if (!validhandle(reference)) return kErrNotASpot;
    Handle text = NewHandle(GetHandleSize(reference));
    if (!validhandle(text)) return kErrNoMemory;
    std::memcpy(HandlePtr(text), HandlePtr(reference), size_t(GetHandleSize(reference)));
    Handle list{};
    int16_t err = tokenize(text, &list);
    if (!err && validhandle(list)) {
        // This count covers the atoms of the reference text, not those of the caller's line, so it
        // is dropped and the callers set their own `*count`.
        int32_t n = 0;
        err = destobject(ctx, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(text), vt, &n, dest);
    }
    // The atoms and the copied text have to live until `destobject` has returned, as it reads
    // both. They are freed on the error path as well.
    if (validhandle(list)) DisposeHandle(list);
    DisposeHandle(text);
    return err;
}

// A word in the destination's place: a variable (or "it" for a literal with the it flag).
int16_t variabledest(Atom* atom, const uint8_t* script, Handle vt, int32_t* count, ObjectDescriptor* dest,
                     int16_t create, int16_t itflag) {
    *count = 1;
    VarRecord rec{};
    // Three ways to find the variable: a quoted literal stands for "it" when the flag allows it, a
    // creating caller may make a missing name, and the rest is a lookup only. With explicitvars
    // set a creating caller takes the lookup too.
    if (atom->id == atom_strdata) {
        if (!itflag) return kErrCannotReceive;
        getitvars(vt, &rec);
    } else if (create && !mainglobals.interpreter.explicitvars) {
        // A bad name at the end of the line means that the destination is missing altogether,
        // which gets its own error.
        if (int16_t err = createvars(atom, script, vt, &rec))
            return err == kErrBadName && atend(atom) ? errornowords(err) : err;  // no name at all
    } else {
        int16_t err = findvars(atom, script, vt, &rec);
        if (err == kErrNoSuchVariable) return kErrCannotReceive;
        if (err) return err;
    }
    return variablecontainer(&rec, dest);
}

}  // namespace

int16_t destination(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                    ObjectDescriptor* dest, int16_t create, int16_t itflag) {
    *count = 0;
    dest->chunkflag = 0;
    const int32_t id = atom->id;
    // The second atom is looked at only when the first is not an end, so the tests below cannot
    // run past the list.
    const int32_t next = atend(atom) ? atom_endofline : atom[1].id;
    // Constant words are refused before the other forms are tried, so "true" never reaches the
    // variable lookup.
    if (isatomconstant(id)) return kErrCannotReceive;
    if (isatomchunk(id) || (isatomordinal(id) && isatomchunk(next)))
        return destchunk(context, atom, script, vartable, count, dest, create, itflag);
    // "the last word of x" names the same chunk as it does in an expression.
    if (id == atom_the && isatomordinal(next) && isatomchunk(atom[2].id)) {
        // The chunk is resolved from the atom after "the", so its count is one short until the
        // success path adds that word.
        int16_t err = destchunk(context, atom + 1, script, vartable, count, dest, create, itflag);
        if (!err) ++*count;
        return err;
    }
    if (isfieldref(atom) || (isatomordinal(id) && isfieldref(atom + 1)))
        return destobject(context, atom, script, vartable, count, dest);
    // "param" with nothing after it is not a parameter reference and falls through to the variable
    // lookup at the end.
    if (id == atom_param && !atend(atom + 1))
        return paramcontainer(context, atom, script, vartable, count, dest);
    const bool the = id == atom_the;
    const int32_t word = the ? next : id;
    if (word == atom_message) {
        // "box" or "window" after the word is optional and is counted when present: "message" is
        // 1, "message box" and "the message" are 2, "the message box" is 3.
        const Atom* tail = atom + (the ? 2 : 1);
        *count = (the ? 2 : 1) + (tail->id == atom_box || tail->id == atom_window ? 1 : 0);
        return messageboxcontainer(dest);
    }
    if (word == atom_selection) {
        *count = the ? 2 : 1;
        return selectioncontainer(dest);
    }
    // Without a context, or at another level, "me" goes on down to the variable lookup.
    if (id == atom_me && context && context->level == 2) {
        *count = 1;
        return referencecontainer(context, context->owner, vartable, dest);
    }
    if (word == atom_target) {
        *count = the ? 2 : 1;
        fred ref{};
        if (mainglobals.hooks.eval.targettext(&ref) != 0) return kErrNotASpot;
        Handle h{};
        fredtonewh(&ref, &h);
        disposfred(&ref);
        int16_t err = referencecontainer(context, h, vartable, dest);
        // The reference text is owned here. It can go once the field is resolved, as the
        // descriptor's cell views the field's text and not this handle.
        if (validhandle(h)) DisposeHandle(h);
        return err;
    }
    return variabledest(atom, script, vartable, count, dest, create, itflag);
}

int16_t destobject(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   ObjectDescriptor* dest) {
    // An error from the resolver returns without a `writeobj`; from here on `destfield` does the
    // releasing on its own errors.
    if (int16_t err = mainglobals.hooks.eval.readobj(context, atom, script, vartable, count, dest))
        return err;
    return destfield(dest);
}

int16_t destfield(ObjectDescriptor* dest) {
    FieldSeam& fs = fieldseam();
    if (dest->kind != 3) {
        fs.writeobj(dest);
        return kErrNotASpot;
    }
    dest->destkind = destspot;
    // The field being edited is taken from the text engine, not from its stored record. The live
    // text has no style table or trailer around it, so the range is simply 0 to its length.
    if (fs.readisfield(dest)) {
        TextEngineSeam& te = textengine();
        const WEReference we = mainglobals.appshell.openfieldtext;
        viewof(te.WEGetText(we), &dest->cell);
        dest->start = 0;
        dest->end = te.WEGetTextLength(we);
        return 0;
    }
    uint8_t* spot = spotof(dest);
    if (!spot || peek16(spot, offsetof(SpotRecord, kind)) != spotfieldkind) {
        fs.writeobj(dest);
        return kErrNotAField;
    }
    const int16_t style = peek16(spot, offsetof(SpotRecord, style));
    // This has to come before the contents are read below, so that the handle is taken from the
    // record as the put-down left it.
    if (peek32(spot, offsetof(SpotRecord, runtime78)) != 0) {
        fs.putdownspotwerec(spot, 0);
        spot = spotof(dest);  // the put-down may have moved the list
    } else if (style == spotfield || style == spotscrollingfield) {
        const int32_t none = 0;
        std::memcpy(spot + offsetof(SpotRecord, runtime78), &none, 4);
    }
    Handle text{};
    if (spot) std::memcpy(&text, spot + offsetof(SpotRecord, contents), sizeof text);
    int32_t start = 0, end = 0;
    // The range is in offsets of the whole packed handle, not of the text alone. A style count of
    // 0, five characters and the trailer make 21 bytes and give 2 to 7, and a chunk narrows from
    // there.
    if (int16_t err = packedtextrange(text, &start, &end)) {
        fs.writeobj(dest);
        return err;
    }
    viewof(text, &dest->cell);
    dest->start = start;
    dest->end = end;
    return 0;
}

int16_t destchunk(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  ObjectDescriptor* dest, int16_t create, int16_t itflag) {
    *count = 0;
    ChunkChain chain{};
    int32_t n = 0;
    // The chain is built before the container flag is set, so expressions inside the chunk's
    // numbers run under the caller's setting.
    if (int16_t err = buildchunkchain(context, atom, script, vartable, &n, &chain)) return err;
    uint8_t& container = mainglobals.interpreter.chunkcontainer;
    const uint8_t saved = container;
    container = 1;
    int32_t m = 0;
    int16_t err = destination(context, atom + n, script, vartable, &m, dest, create, itflag);
    // The old setting is put back, not just cleared, and before the error check, so that a failed
    // container cannot leave the flag on for later destinations.
    container = saved;
    if (err) return err;
    // Set only now because `destination` clears it on entry.
    dest->chunkflag = 1;
    // The delimiter counts are globals, so values of an earlier chunk must be cleared before
    // `chainset` runs.
    mainglobals.valuecore.addcount = 0;
    mainglobals.valuecore.delcount = 0;
    const int32_t from = dest->start;
    int32_t missing[2] = {0, 0};
    chainset(&dest->cell, &chain, &dest->start, &dest->end, missing);
    dest->linestoadd = missing[0];
    dest->itemstoadd = missing[1];
    // When the start has not moved and nothing was counted, `delcount` keeps the zero of the
    // caller's cleared descriptor.
    if (dest->start != from || mainglobals.valuecore.delcount >= 1)
        dest->delcount = mainglobals.valuecore.delcount;
    *count = n + m;
    return 0;
}

int16_t loweval(Atom* atom, const uint8_t* script, Handle vartable, fred* value, ObjectDescriptor* desc) {
    const ObjectDescriptor copy = *desc;
    // Kinds 0 and 10 are errors, and kind 7 and unknown kinds answer 0 with `*value` untouched.
    // Kinds 3 to 6 and 8 need an open window before the call is evaluated, while 1, 2 and 9 go
    // straight on.
    switch (copy.kind) {
    case 0:
    case 10:
        return kErrBadParameter;
    case 7:
        return 0;
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
        if (!copy.wind.window) return kErrWindowNotOpen;
        break;
    case 1:
    case 2:
    case 9:
        break;
    default:
        return 0;
    }
    return mainglobals.hooks.interpreter.objecteval(atom, script, vartable, value, desc);
}

int16_t getparam(Handle vartable, VarRecord* out, int16_t number) {
    if (!validhandle(vartable)) return 0;
    const int32_t n = GetHandleSize(vartable) / int32_t(sizeof(VarRecord));
    // The table is a packed run of records whose number follows from the handle's size. The first
    // match wins, and `*out` is not written when nothing matches.
    for (int32_t i = 0; i < n; i++) {
        VarRecord rec;
        std::memcpy(&rec, HandlePtr(vartable) + size_t(i) * sizeof rec, sizeof rec);
        if (rec.flag == number) {
            *out = rec;
            return 1;
        }
    }
    return 0;
}

int16_t isfieldcont(const Atom* atom) {
    // An ordinal in front is not accepted here: "last field" gives 0, although `destination` takes
    // it as a field.
    return isfieldref(atom) ? 1 : 0;
}
