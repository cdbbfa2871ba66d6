// The function dispatcher: `sysfun` computes the built-in function a call names, for the call forms
// "the F", "the F of x", "F of x" (the evaluator calls it directly) and "F(...)" (it arrives as a
// function message that no script function and no external took).
//
// The handler of an id of the function range is read from the dispatch table of the library's own
// record (functionsown().procs, indexed by the id less 3001), which the program's start-up fills: first
// from the function library's own rows (`initfunctiontable`), then from the function rows of each
// library the program links (`mergefunctions`). A word whose handler belongs to another library has a
// row here that answers that its function is not available yet until that library's row takes its
// place. The ids the dispatcher answers beyond the function range (carbonVersion, number, script and
// the name forms) are looked up on every call. A handler's positive answer is posted once,
// here, at the call's first atom.
//
// Handlers of functions not built yet answer 41 (no such function), as `neverfunproc` does, and leave
// the value cell as it came. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/commands/handlerrowRT.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>
#include <span>
#include <vector>

// A function handler: the running script's slot, the call's first atom ("the" when the call begins
// with it), the script text, the running handler's variables, the atoms the call occupies (out) and the
// cell that receives the value (it comes holding nothing to release).
using FunctionProc = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                                 int32_t* count, fred* value);

// A row of a library's function table: the word's id, its handler and the handler's name.
using FunctionRow = HandlerRow<FunctionProc>;

// Fills the dispatch table from the function library's own rows (neverfunproc for an id it does not
// list).
void initfunctiontable();
// Puts each row's handler into the dispatch table in place of the one there. Every row's id lies in
// the function range: 0, or kErrBadParameter for a row outside it (the rows before it are merged).
int16_t mergefunctions(std::span<const FunctionRow> rows);

int16_t sysfun(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
// 41, touching nothing.
int16_t neverfunproc(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value);
// The name forms "short", "long", "abbr" and "intl": the date or time function after them, else 41.
int16_t funcase(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);

// The handler sysfun runs for an id (the dispatch table's, neverfunproc for an id no row lists), and
// the name of the function library's own row for it.
FunctionProc functionproc(int32_t id);
const char* functionname(int32_t id);
// Every row of the function table with its handler and whether that handler is pending, as a program
// that merges the `linked` tables has them: a row of a linked table takes the place of the own row for
// its word.
std::vector<HandlerStatus> functiontable(std::span<const std::span<const FunctionRow>> linked = {});

// Where the argument of a one-argument call form begins: after "the F of" or "F of" ("in" may stand
// for "of"; the argument is then one factor), or inside "F(" (a whole expression with ")" after it;
// *paren is then set). 5 for "the F" without "of", 49 for "F" followed by neither "of" nor "(".
int16_t oneargumentat(Atom* atom, Atom** arg, bool* paren);
// The object of a one-argument call form, as oneargumentat finds it: 0 with its reference in *desc (the
// caller releases it with writeobj) and *count covering the call; oneargumentat's errors, the
// reference's error, or 88 for a missing ")" (the reference then released).
int16_t oneobject(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  ObjectDescriptor* desc);
// The one argument of "the F of x", "F of x" ("in" may stand for "of"; the argument is one factor) or
// "F(x)" (the whole parenthesised expression), evaluated into the zeroed cell; *count covers the call.
// 5 for "the F" without "of", 49 for "F" followed by neither "of" nor "(", 88 for a missing ")", or the
// evaluator's error (the cell then holds nothing).
int16_t oneargument(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value);
// The one argument, as oneargument reads it, as a whole number (fredtolong): 0 with *n, oneargument's
// errors or the conversion's.
int16_t onelongargument(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                        int32_t* n);
// The arguments of "F(a, b, ...)" (or "the F(...)"): `required` arguments, then up to `optional` more,
// each present when a comma follows the one before it, evaluated into values[0..]; *given says how many.
// *count covers the call through its ")". 49 without "(", 39 for a missing comma between required
// arguments, 88 without ")" after the last, or the evaluator's error; on an error no value is held.
int16_t arguments(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int16_t required,
                  int16_t optional, fred* values, int16_t* given, int32_t* count);
// The first atom inside the parentheses of "F(...)" or "the F(...)"; null (49) when "(" does not follow.
Atom* openparen(Atom* atom);
