// Reading a value cell as something more specific: a keyword of the language (given literally or as an
// expression that spells it), a list of tokens, a date with a default time of day, a UUID, an RGB colour
// of three numbers, or a preference value; and the size of the global variables.
//
// The lexer and the expression evaluator live in the interpreter above this layer and the date reader
// in the functions subsystem; they are reached through the hook records those fill
// (runtime/core/hooks_lower.h: mainglobals.hooks.lex, .expression and .value.longdate). Main thread
// only.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/core/hooks_lower.h"
#include "runtime/types/fred.h"
#include "runtime/types/errors.h"

#include <cstdint>

struct Atom;
struct ScriptContext;

// The keyword the current token is (object words, properties, constants, name forms and the end of the
// list, count 1), else the keyword that the value of the expression there spells (4 for a value that is
// no keyword, and for an expression that fails).
int16_t getoken(ScriptContext* context, Atom* atoms, const uint8_t* script, void* target, int32_t* count);
// The cell's text lexed into a new token list (the caller's, also after an error); the copy's or the
// lexer's error. The atoms' offsets count from a copy of the text with a stop (CR, NUL) appended, never
// from the cell's own text, which lacks the stop: a caller that reads the atoms' text takes the copy in
// `text` (on success; the caller disposes it with the list), else the copy is freed and only the atoms'
// ids may be read.
int16_t tokenizefred(fred* cell, Handle* list, Handle* text = nullptr);
// The cell read as a date in the user's locale, as a new date the caller releases. A date given without
// a time of day ends its day (23:59:59) in the first and starts it (00:00:00) in the second. 0, 37 or 87.
int16_t fredtocinderellatime(fred* cell, CFDateRef* out);
int16_t fredtowitchinghour(fred* cell, CFDateRef* out);
// 0 when the cell's text is a UUID (8-4-4-4-12 hexadecimal digits, either case): exactly that when
// strict, else possibly followed by ":" and more text; 238 otherwise.
int16_t validateuuidfred(fred* cell, int16_t strict);
// Three expressions 0 to 255 at the atoms as a colour (each times 256, less 1, at least 0). The colour is
// written even after an error, unread components as 0. 0, 2 (not three items), 39 (no comma), 209 (out
// of range), or the evaluator's, the integer reader's or the lexer's error.
int16_t getRGBColor(ScriptContext* context, Atom* atoms, const uint8_t* script, void* target, int32_t* count,
                    RGBColor* colour);
// The number of global variables and the bytes they take (text, name, 152 each).
int16_t getglobalsize(int32_t* count, int32_t* size);
// Stores the cell's value as the preference key's value (a number, a truth value or a string by its
// type, or its text as data when asked) and synchronizes the domain; 1 when that succeeds (and for a
// nil cell), 0 otherwise. An empty text removes the key.
uint8_t CFPreferencesSetFredValue(CFStringRef key, fred* cell, CFStringRef application, CFStringRef user,
                                  CFStringRef host, int16_t asdata);
