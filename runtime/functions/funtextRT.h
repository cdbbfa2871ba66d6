// The text functions of several arguments (replicate, replace, the pads, flattenText, urlEncode and
// urlDecode), the byte workers the one-argument functions hand work to (rot13, hexadecimal), and merge.
//
// Every handler takes only the parenthesised form "F(a, b, ...)" and works on the bytes of its texts;
// only the pads know two-byte characters. Results are text handles given to the value cell. No result
// grows beyond `kMaxHandleSize` bytes: a request beyond it is refused before anything is allocated.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <string>

// ---- handlers (the shape of sysfunRT.h) ----
int16_t funreplicate(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value);
int16_t funreplace(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                   fred* value);
// padLeft, padRight and padCenter.
int16_t funpad(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value);
int16_t funflattentext(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                       fred* value);
int16_t fununrlencodewithoptions(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                                 int32_t* count, fred* value);
int16_t fununrldecodewithoptions(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                                 int32_t* count, fred* value);

// ---- workers ----
// The cell's text as bytes (a copy); empty when it has none.
std::string celltext(fred* cell);
// The cell's text converted from the system encoding to UTF-8, the cell released: 0, 37, or the
// conversion's error.
int16_t cellutf8(fred* cell, std::string* out);
// Sets the result text to the bytes, making the result's handle when there is none; when memory is
// short the result is left as it was.
void setresulttext(const std::string& s);
// The value cell's text rotated by 13 letters, in the cell; empties the result text first. 0 or 37.
int16_t funrot13(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t id, fred* value);
// A new handle: the text with up to `count` (-1: every) non-overlapping occurrences of find, searched
// from byte `start`, replaced. Nil when memory runs short.
Handle repl_hand(Handle text, Handle find, Handle replacement, int32_t start, int32_t count);
// White space collapsed (see flattenText); each set may be nil. 0 or 37; *out is the caller's.
int16_t lowflatten(Handle text, int16_t keepreturns, Handle extra, Handle drop, Handle keep, Handle* out);
// Hexadecimal digits (white space between them skipped) to bytes; 209 for another byte, 37. *out nil
// on an error.
int16_t lowhextostring(Handle text, Handle* out);
// Each byte as two upper-case hexadecimal digits. 0 or 37.
int16_t lowstringtohex(Handle text, Handle* out);

// ---- merge ----
// The cell's text with each "[[expression]]" replaced by its value in the running handler and each
// back quote made a double quote. Always 0: an expression that fails stays with its brackets broken
// ("[?expr?]").
int16_t merge(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, fred* value);
// Merges the one bracketed expression whose "[[" is at *offset, in place; *offset moves past what it
// produced (to the handle's stop, its last two bytes, when the brackets do not close).
void mungehandle(HierSlot* context, Atom* atom, Handle vars, int32_t* offset, Handle h);
