// Test helpers of the control structures (see controlRT_testkit.h).
#include "runtime/interpreter/controlRT_testkit.h"

#include "runtime/core/mainglobals.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/interpreter/controlRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/cellsRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_read.h"
#include "testing/startup/startupkit.h"

#include <string>

namespace {

// The expression after the command word: 0 with its value and the atoms it took, or its error with
// nothing held.
int16_t operand(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used, fred* value) {
    // The error path frees the value too, as the evaluator may have left part of a result in it,
    // so a caller that gets a nonzero answer has nothing to release.
    if (int16_t err = expression(context, atom + 1, text, vars, used, value)) {
        disposfred(value);
        return err;
    }
    return 0;
}

int16_t putcommand(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    fred value{};
    int32_t used = 0;
    if (int16_t err = operand(context, atom, text, vars, &used, &value)) return err;
    // The atoms are the command word, then the `used` atoms of the expression, then the
    // preposition. In "put 5 into x" one atom is used, so the preposition is at atom + 2 and the
    // destination starts at atom + 3.
    Atom* prep = atom + 1 + used;
    if (prep->id != atom_into && prep->id != atom_after && prep->id != atom_before) {
        disposfred(&value);
        return kErrBadParameter;
    }
    ObjectDescriptor dest{};
    int32_t count = 0;
    // The create flag is 1 and the it flag 0, so a missing variable is made (unless explicitvars
    // is set) and a quoted literal is refused. The descriptor is not yet usable on an error, so
    // just the value is freed.
    if (int16_t err = destination(context, prep + 1, text, vars, &count, &dest, 1, 0)) {
        disposfred(&value);
        return err;
    }
    int16_t err = pututil(&dest, &value, int16_t(prep->id));
    // A read-only answer leaves the value and the descriptor's cell with this function, which
    // frees both. After other answers neither may be touched here.
    if (err == kErrReadOnly) {
        disposfred(&value);
        disposfred(&dest.cell);
    }
    return err;
}

int16_t addcommand(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    fred value{};
    int32_t used = 0;
    if (int16_t err = operand(context, atom, text, vars, &used, &value)) return err;
    Atom* to = atom + 1 + used;
    NSDecimal addend{};
    int16_t err = fredtonsdecimal(&value, &addend);
    // The operand is freed before the error is looked at, so the returns below have nothing to
    // release.
    disposfred(&value);
    if (err) return err;
    if (to->id != atom_to) return kErrBadParameter;
    VarRecord rec{};
    if (int16_t e = createvars(to + 1, text, vars, &rec)) return e;
    fred* cell = handfred(rec.cell);
    if (!cell) return kErrNoMemory;
    // The sum is written straight into the variable's own cell, so a constant has to be turned
    // away before that.
    if (cell->kind == kFredConstant) return kErrReadOnly;
    NSDecimal sum{}, old{};
    if (int16_t e = fredtonsdecimal(cell, &old)) return e;
    NSDecimalAdd(&sum, &old, &addend, NSRoundPlain);
    cell->number = sum;
    // The type follows the sum and not the operands, since adding can change whether a fraction is
    // left.
    cell->type = nsdecimalfinfo(&sum) ? kFredFraction : kFredInteger;
    return 0;
}

}  // namespace

int16_t standincommand(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (atom->id == atom_put) return putcommand(context, atom, text, vars);
    if (atom->id == atom_add) return addcommand(context, atom, text, vars);
    return kErrNotHandled;
}

ControlKit::ControlKit() : kit_(std::make_unique<ScriptKit>()) {
    // The start-up's hooks (the control structures' queue fitting, the error position and the rest)
    // with the stand-in commands.
    mainglobals.hooks.interp.syscom = standincommand;
    startupkit::install({"initqueues"});
    interpreterown().repeatbase = interpreterown().switchbase = -1;
    interpreterown().trydepth = 0;
    mainglobals.interpreter.erroroffset = -1;
}

// The kit goes first, while the hooks are still in place. `hooks_` is declared before `kit_` and
// is destroyed after this body has run, so the state is dropped in between.
ControlKit::~ControlKit() {
    kit_.reset();
    dropcontrolstate();
    interpreterown().trydepth = 0;
}

int16_t ControlKit::runbody(std::string_view body, std::string* value) {
    // The body starts on the script's third line. With "put 1 into out" the text is "function t",
    // "global out", "put 1 into out", "return out", "end t", each ended by a return character. A
    // body that returns by itself never reaches the added "return out".
    std::string script = "function t\rglobal out\r";
    script += body;
    script += "\rreturn out\rend t\r";
    kit_->load(script);
    return kit_->callfunction("t()", value);
}
