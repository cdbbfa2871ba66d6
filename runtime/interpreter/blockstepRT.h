// The steps the statement runner and the control structures share while they walk a block: where a
// line ends, posting a statement's error, and evaluating the expression after a keyword.
#pragma once
#include "runtime/interpreter/compiledRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/runRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_cells.h"

#include <cstdint>

inline bool endsline(const Atom* a) {
    return a->id == atom_endofline || a->id == atom_endofhand;
}

// Nothing is posted while the compiler runs the crawlers: the form notes the first atom instead.
inline void post(BlockState* st, const Atom* atom) {
    if (st->form && st->form->compiling) {
        if (!st->form->posted) st->form->posted = atom;
        return;
    }
    postscripterror(st->slot, atom, st->text);
}

// Evaluates the expression at *a; on success *a moves behind it.
inline int16_t evaluate(BlockState* st, Atom** a, fred* value) {
    int32_t used = 0;
    int16_t err = expression(st->slot, *a, st->text, st->vars, &used, value);
    if (err == 0) *a += used > 0 ? used : 1;
    return err;
}

// evaluate for the statement at stmt: on an error the value is disposed and the error posted there.
inline int16_t evaluateat(BlockState* st, Atom* stmt, Atom** a, fred* value) {
    const int16_t err = evaluate(st, a, value);
    if (err) {
        disposfred(value);
        post(st, stmt);
    }
    return err;
}
