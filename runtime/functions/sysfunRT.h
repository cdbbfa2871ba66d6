// The function dispatcher: `sysfun` computes the built-in function a call names, for the call forms
// "the F", "the F of x", "F of x" (the evaluator calls it directly) and "F(...)" (it arrives as a
// function message that no script function and no external took).
//
// The handler of an id is chosen from the function table once, at compile time, into a constant table
// indexed by the id less 3001; the ids the dispatcher answers beyond the function range (carbonVersion,
// number, script and the name forms) are looked up on every call. A handler's positive answer is posted once,
// here, at the call's first atom.
//
// Handlers of functions not built yet answer 41 (no such function), as `neverfunproc` does, and leave
// the value cell as it came. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <vector>

// A function handler: the running script's slot, the call's first atom ("the" when the call begins
// with it), the script text, the running handler's variables, the atoms the call occupies (out) and the
// cell that receives the value (it comes holding nothing to release).
using FunctionProc = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                                 int32_t* count, fred* value);

int16_t sysfun(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
// 41, touching nothing.
int16_t neverfunproc(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value);
// The name forms "short", "long", "abbr" and "intl": the date or time function after them, else 41.
int16_t funcase(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);

// The handler the table gives an id (neverfunproc for an id it does not list), and its name.
FunctionProc functionproc(int32_t id);
const char* functionname(int32_t id);
// Every row of the function table with its handler and whether that handler is pending.
std::vector<HandlerStatus> functiontable();

// The one argument of "the F of x", "F of x" ("in" may stand for "of"; the argument is one factor) or
// "F(x)" (the whole parenthesised expression), evaluated into the zeroed cell; *count covers the call.
// 5 for "the F" without "of", 49 for "F" followed by neither "of" nor "(", 88 for a missing ")", or the
// evaluator's error (the cell then holds nothing).
int16_t oneargument(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value);
// The arguments of "F(a, b, ...)" (or "the F(...)"): `required` arguments, then up to `optional` more,
// each present when a comma follows the one before it, evaluated into values[0..]; *given says how many.
// *count covers the call through its ")". 49 without "(", 39 for a missing comma between required
// arguments, 88 without ")" after the last, or the evaluator's error; on an error no value is held.
int16_t arguments(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int16_t required,
                  int16_t optional, fred* values, int16_t* given, int32_t* count);
// The first atom inside the parentheses of "F(...)" or "the F(...)"; null (49) when "(" does not follow.
Atom* openparen(Atom* atom);
