// merge: "[[expression]]" templates (see funtextRT.h).
#include "runtime/functions/funtextRT.h"

#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>

namespace {

// The offset of the scan's stop: the return and zero byte appended to the text.
int32_t stopof(Handle h) {
    // Merging changes the handle's size, so the stop has to be asked for again after each
    // replacement and not kept.
    return int32_t(GetHandleSize(h)) - 2;
}

// The expression's value as a new handle of text; nil when it fails or leaves tokens over.
Handle evaluate(HierSlot* context, Handle vars, const uint8_t* bytes, int32_t length) {
    // The expression is tokenized in its own copy, so evaluating it does not depend on the
    // template's bytes.
    Handle copy{}, list{};
    if (PtrToHand(bytes, &copy, length) != noErr || !copy) return nilhandle;
    Handle result{};
    if (tokenize(copy, &list) == 0 && list && HandleIsLive(list)) {
        Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
        fred cell{};
        int32_t used = 0;
        if (expression(context, atoms, HandlePtr(copy), vars, &used, &cell) == 0) {
            // The atom behind the expression must be an end mark; otherwise the value is dropped
            // and the result stays nil.
            const int32_t next = atoms[used].id;
            if (next == atom_endofline || next == atom_endofhand) fredtonewh(&cell, &result);
            disposfred(&cell);
        }
    }
    if (list) DebugDisposeHandle(list);
    DebugDisposeHandle(copy);
    return result;
}

}  // namespace

// *offset enters at "[[" and leaves behind the result. In "a[[1+2]]b" open is 1 and j stops at 6,
// so three bytes are evaluated, seven are replaced by "3", and *offset becomes 2.
void mungehandle(HierSlot* context, Atom* atom, Handle vars, int32_t* offset, Handle h) {
    const int32_t open = *offset;
    int32_t j = open + 2;
    for (;;) {
        const int32_t stop = stopof(h);
        if (j >= stop) {  // unclosed: the brackets stay
            *offset = stop;
            return;
        }
        // Fetched anew each round, because a nested merge may resize and move the handle's block.
        uint8_t* p = HandlePtr(h);
        if (p[j] == '`') {
            p[j++] = '"';
        } else if (p[j] == '[' && j + 1 < stop && p[j + 1] == '[') {
            // Inner brackets are merged first, and their result becomes part of this expression's
            // text; j continues behind it.
            mungehandle(context, atom, vars, &j, h);
        } else if (p[j] == ']' && j + 1 < stop && p[j + 1] == ']') {
            break;
        } else {
            j++;
        }
    }
    Handle value = evaluate(context, vars, HandlePtr(h) + open + 2, j - open - 2);
    if (!value) {
        uint8_t* p = HandlePtr(h);
        // A failed "[[x]]" stays in the text as "[?x?]", of the same length.
        p[open + 1] = '?';
        p[j] = '?';
        *offset = j + 2;
        return;
    }
    const int32_t n = int32_t(GetHandleSize(value));
    // An empty value still needs a non-null pointer: Munger takes null as a request to replace
    // nothing, and the brackets would remain.
    const int32_t after = Munger(h, open, nullptr, j + 2 - open,
                                 n ? HandlePtr(value) : reinterpret_cast<const uint8_t*>(""), n);
    DebugDisposeHandle(value);
    *offset = after < 0 ? j + 2 : after;
}

int16_t merge(HierSlot* context, Atom* atom, const uint8_t*, Handle vars, fred* value) {
    Handle h{};
    if (fredtonewh(value, &h) != 0 || !h) return 0;
    disposfred(value);
    // Without room for the stop bytes the text is given back unmerged.
    if (appendstop(h) != noErr) {
        givehandtonewfred(h, value);
        return 0;
    }
    int32_t i = 0;
    while (i < stopof(h)) {
        uint8_t* p = HandlePtr(h);
        // Reading p[i + 1] is within bounds even at the last character, since the stop bytes
        // follow it.
        if (p[i] == '[' && p[i + 1] == '[') {
            mungehandle(context, atom, vars, &i, h);
        } else {
            if (p[i] == '`') p[i] = '"';
            i++;
        }
    }
    // Cuts the two stop bytes off again before the text becomes the value.
    SetHandleSize(h, stopof(h));
    givehandtonewfred(h, value);
    return 0;
}
