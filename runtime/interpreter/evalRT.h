// The expression evaluator: one value cell from a position in a lexed line, and the number of atoms
// it took, so that the caller goes on behind the expression.
//
// Entry points share one argument shape: the running handler's slot (its level and its owner's
// reference text), the current atom, the script text the atoms' offsets count from, the running
// handler's variable table (nil when there is none), an out count of atoms consumed and the out cell.
// The caller hands a zeroed cell; after success it owns the cell and releases it with `disposfred`.
//
// `expression` reads operands with `factor` into a row on the one operand stack of 100 entries
// (mainglobals.interpreter.operandstack, shared by every nesting of one line), then reduces the row by
// operator class; "^" is right-associative, every other operator left-associative. Every operand is evaluated
// before any operator is applied: "and" and "or" never skip one. The running handler's form keeps its
// number literals' values, converted from their text when it was compiled; a literal of any other line is
// converted where it is read.
// A row of simple operands after the first operand (plain words and number literals, at most kRowPairs
// operators) is reduced in the expression's own cells from what is read of it once (CompiledRow): the
// running handler's form holds the rows of its lines, and a row of any other line is read where it is
// met.
//
// Properties, constants, built-in functions, user properties, field contents, object references and
// function messages belong to subsystems above or beside this one; they are reached through the hooks
// of `mainglobals.hooks.eval` (EvalHooks), which the player builds at start-up; descriptors are released
// through the field seam's `writeobj`. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/hooks_language.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/frameRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstdint>

struct CompiledRow;
struct ObjectDescriptor;
struct ScriptContext;

// The operand stack: one entry per pending operand or operator of the lines being evaluated.
struct OperandEntry {
    int32_t op;  // the operator AtomId, 0 for a row's first operand
    fred value;  // the operand (kind 10 while an operator's entry holds none)
};
static_assert(sizeof(OperandEntry) == 68, "an operand entry is an operator and a cell");
inline constexpr int16_t operandstacksize = 100;

inline constexpr int64_t evalstackreserve = 32768;

// A full expression. 0 with an owned cell (kind 8) and the count covering every atom; 50, 111, 3, or
// the error of an operand or operator. A first operand that names nothing answers its own text (count
// 1, bare-word count raised) and nothing behind it is read.
int16_t expression(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value);
// True when the evaluator's stack reserve is not left above the sends' stack floor: the sends' guard,
// made in line on the caller's frame, without a call.
[[gnu::always_inline]] inline bool evalstackshort() {
    return stackshortat(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)), evalstackreserve);
}
// True when `expression` would get past its entry checks (machine stack, operand stack depth, the stack
// made): a caller that reads a lone variable in place may then skip the evaluator and meet no other error.
// The stack, once made, lives as long as the process, so a field that is not nil holds it.
[[gnu::always_inline]] inline bool expressionready() {
    return !evalstackshort() && mainglobals.interpreter.exprdepth <= operandstacksize - 2 &&
           !(mainglobals.interpreter.operandstack == nilhandle);
}
// A plain word that is no call, or a number literal: the operands the evaluator reads at once, which
// never evaluate an expression of their own.
inline bool simpleoperand(const Atom* a) {
    return ((a->id == atom_unknown || a->id == atom_variable) && a[1].id != atom_leftparn) ||
           a->id == atom_numdata;
}
// numbervalue for a simple operand with no operator after it, in line: the operand as `factor` reads it
// and copyfred copies it, a variable's cell holding a number with no text handle (so the copy makes no
// handle), or a whole literal the form keeps.
[[gnu::always_inline]] inline bool numberoperand(const Atom* atom, const uint8_t* script, Handle vartable,
                                                 int32_t* count, fred* value) {
    if (!expressionready()) return false;
    if (atom->id == atom_numdata) {
        const NSDecimal* kept = keptliteral(atom);
        if (!kept || NSDecimalExponent(kept) < 0 || nsdisnanform(kept)) return false;
        *value = fred{};
        value->kind = kFredOwner;
        value->type = kFredInteger;
        value->number = *kept;
    } else {
        const Handle found = wordcell(atom, script, vartable);
        if (found == nilhandle) return false;
        const fred* c = handfred(found);
        if (!c || (c->type != kFredInteger && c->type != kFredFraction) || c->texthand) return false;
        *value = *c;
        if (value->kind != kFredOwner) {
            value->kind = kFredOwner;
            value->target = nilhandle;
        }
    }
    *count = 1;
    return true;
}
// `expression` at `atom` when its value is a lone simple operand whose number the evaluator makes without
// its operand stack: a plain word naming a variable that holds a number and no text handle, or a whole
// literal the form keeps, with no operator after it. True with the same cell and count as `expression`;
// false, nothing changed, for any other value (a row of operators among them), which is then the
// evaluator's, where its kept rows are reduced.
inline bool numbervalue(Atom* atom, const uint8_t* script, Handle vartable, int32_t* count, fred* value) {
    if (!simpleoperand(atom) || isatomoperator(atom[1].id)) return false;
    return numberoperand(atom, script, vartable, count, value);
}
// True, with its number, for a number literal whose value the running handler's form keeps
// (CompiledAtom::literal) and is whole: one that `expression` answers as an integral cell holding exactly
// that number. False for any other atom, which is then the evaluator's.
bool wholeliteral(const Atom* atom, NSDecimal* out);
// `expression` at `atom`, a simple operand followed by the row `row` that the running handler's form
// holds for the operator after it, read on `vartable`, the frame's table: the same value, count and error,
// without looking for the row.
int16_t keptrowexpression(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                          const CompiledRow* row, int32_t* count, fred* value);
// The truth keptrowexpression answers for a comparison it works in its own steps, without the truth
// value's cell: *truth 1 or 0 and *count as it answers them, and the missed word cleared as it clears
// it. False, nothing changed, for any other row or state, which keptrowexpression then answers.
bool keptrowtruth(Handle vartable, const CompiledRow* row, int32_t* count, int16_t* truth);
// The number keptrowexpression answers for a row of "+", "-" or "*" it works in its own steps, stored
// into `cell` as fredtofred stores a number (its type and number written, the rest left), with *count
// and the missed word as it answers them. False, nothing changed, for any other row, state or result,
// which keptrowexpression then answers. The row reads one variable and changes nothing else.
bool keptrowstore(Handle vartable, const CompiledRow* row, int32_t* count, fred* cell);
// One operand. 16 (no such variable) leaves the value untouched; 50 when the machine stack runs short.
int16_t factor(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
               fred* value);
// One operand, where a word that names nothing is its own text (count 1).
int16_t anyfact(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                fred* value);
// Applies a binary operator (1001..1028) to two owned cells; the result replaces the left cell, the
// right is the caller's to release. 0 or 9, 13, 15, 3, 37.
int16_t operate(fred* left, int32_t op, fred* right);
// A line whose operand is exactly literal, "+" "-" "*" or "/", literal: 0 with an owned fractional cell
// and *count raised by 3; 1 when the atoms are not of that form; the conversion error of a literal.
int16_t miniexpression(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                       fred* value);

// What the handler compiler reads once of a call and of a row (compiledRT.h), as the evaluator reads
// them: the atoms of the call whose name is `atom`, from the name to the atom after the closing bracket
// that matches its opening one, 0 when the line ends first; and the row of simple operands that the
// operator `op` begins (CompiledRow, its words' slots -1, its literals converted), false when the atoms
// from `op` are no such row. The evaluator reads a row of a line of no form the same way when it meets it.
// And a number literal's value converted from its spelling, false when it is no number.
int32_t scancallspan(const Atom* atom);
bool compilerow(Atom* op, const uint8_t* script, CompiledRow* row);
bool spelleddecimal(const Atom* atom, const uint8_t* script, NSDecimal* out);

// The precedence class of an operator atom (8 binds tightest); -1 for an atom that is no operator.
int16_t operatorclass(int32_t op);

// Allocates the operand stack (once) and sets the expression depth to -1; 0 or 37.
int16_t initeval();
// Releases what a failed pass left on the operand stack and sets the depth to -1 (the main loop calls
// it before each event).
void reseteval();

// The evaluator as the value layer's expression hooks (mainglobals.hooks.expression: lists of
// expressions, keywords given as expressions, the offset functions). Their `target` argument is the
// address of the variable table's handle, or null for none.
int16_t listhook(ScriptContext* ctx, Atom* atoms, const uint8_t* script, void* target, int32_t* count,
                 fred* cell);
// The offset functions' evaluator reads a lone variable without copying it (`borrowexpression`).
int16_t offsethook(ScriptContext* ctx, const Atom* atoms, const uint8_t* script, fred* target, int32_t* used,
                   fred* cell);
// Their haystack when it is a field named alone: its text held where it lives (holdfieldtext) while the
// reader runs, then the field written back (HeldFieldHook).
int16_t heldfieldhook(ScriptContext* ctx, const Atom* atoms, const uint8_t* script, fred* target,
                      HeldTextReader reader, void* data);

// As `expression`, but an expression that is one variable alone answers a view of the variable's value
// (kind kFredView: its text handle is the variable's own, not copied), valid until anything else runs.
// A caller that reads the value before it evaluates or runs anything more disposes it as usual; one that
// must keep it makes it its own with copyfred first.
int16_t borrowexpression(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                         int32_t* count, fred* value);
// A full expression read as a whole number (fredtolong): 0 with *n and the count covering the
// expression, or the expression's error or the conversion's.
int16_t expressionlong(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                       int32_t* n);
// A full expression read as text (fredtonewh): 0 with *text a new handle of the caller's and the count
// covering the expression, or the expression's error or the conversion's with nothing to free.
int16_t expressiontext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                       Handle* text);
