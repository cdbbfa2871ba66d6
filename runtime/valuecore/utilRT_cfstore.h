// Platform strings and lists into cells, lists of expressions, escaped text and HFS paths.
//
// Strings arrive in the script encoding (the two-byte script's when two-byte mode is on, else
// MacRoman); a character the encoding lacks becomes lossyConversionChar without any report. Main
// thread only.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/memory/Memory.h"
#include "runtime/core/hooks_lower.h"
#include "runtime/types/fred.h"

struct Atom;
struct ScriptContext;

// ---- platform strings and arrays ----
// The string's text replaces the cell's text (the kind is kept); nil empties it. 0, 270 or 37.
int16_t CFStringtofred(CFStringRef s, fred* cell);
// The cell becomes a new owning cell with the string's text; nil leaves the cell alone. 0 or 37.
int16_t CFStringtonewfred(CFStringRef s, fred* cell);
// As CFStringtonewfred in UTF-8, for a cell that holds nothing yet (it is not released).
int16_t cfstringtonewUTF8fred(CFStringRef s, fred* cell);
// The strings one per line (CR between them). Nil empties the cell's text; an empty array leaves it.
int16_t CFArraytonewfred(CFArrayRef array, fred* cell);
int16_t CFArraytofred(CFArrayRef array, fred* cell);

// ---- lists of expressions ----
// Evaluates the comma-separated expressions at the atoms and joins their texts with ","; *count gets
// the atoms used, commas included. The evaluator's error is answered as it is (*out is then nil).
int16_t listonewh(ScriptContext* context, Atom* atoms, const uint8_t* script, void* target, int32_t* count,
                  Handle* out);
// The same into an owning cell (left as empty inline text on an error).
int16_t listonewfred(ScriptContext* context, Atom* atoms, const uint8_t* script, void* target, int32_t* count,
                     fred* cell);
// Each expression goes to the interpreter's evaluator, mainglobals.hooks.expression.list.

// ---- escaped text ----
// New handles with the text escaped (control bytes, quotes, backslash and space as backslash
// sequences, bytes from 127 up as three octal digits) or unescaped; nil for a handle that is not valid.
Handle str_escape(Handle h);
Handle str_unescape(Handle h);
// The cell becomes an owning cell with its text escaped or unescaped. 0 or 37.
int16_t escapefred(fred* cell);
int16_t unescapefred(fred* cell);

// ---- paths ----
// The cell's HFS path ("home:ann:Notes") as the POSIX path it names ("/home/ann/Notes"), and the other
// way round, through the one converter of path texts (pathformRT.h) in the system text encoding: a
// relative HFS path (":rel:file") counts from the working directory and a POSIX "~" is the home folder.
// A text without the separator of its style (nor a leading "~") is left; so is one that names nothing.
// The cell comes to own its text. 0 or 37.
int16_t hfs2posixfred(fred* cell);
int16_t posix2hfsfred(fred* cell);
