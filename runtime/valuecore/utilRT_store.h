// Storing values into cells and formatting: `formatfred` turns a cell in place into text (in its text
// handle or inline), writing numbers under the number format; around it are the operations that change
// a cell's text (append, replace, strip a prefix, set its length, take over a handle) and the stores of
// a short string, a token, a handle or a rectangle into a cell that already exists, or into "it".
//
// A store never changes the cell's kind, so a kind 7 copy of a variable writes the new value back when
// it is released. The stores that answer an error refuse a constant (kind 11) with 270; `atomtofred`,
// `setfredsize`, `appendstrfred`, `appendcharfred` and `fredandfred` (into a constant) do nothing to
// one. Main thread only.
#pragma once
#include "runtime/types/fred.h"
#include "runtime/valuecore/valuecoreown.h"

struct Atom;

// Turns the cell into text of the wanted form: 4 text in the handle (always exactly the cell's text), 5
// inline whenever the text fits 31 bytes (a short handle text moves inline; the handle stays attached).
// 0, or 1 when no text handle could be attached where one was needed.
int16_t formatfred(fred* cell, int16_t want);
// The text formatfred makes of a number cell (type 0 or 1): its number under the number format, at
// most 255 bytes.
void numbercelltext(const fred* cell, StringPtr out);
// numbercelltext's text written at `out` (room for 255 bytes), without a length byte; its length.
size_t numbercellchars(const fred* cell, uint8_t* out);
// True with the number when the cell is an integral number cell whose text (numbercelltext) is the plain
// digits of a whole number that stringtolong reads back: the value stringtolong would give for that
// text, without writing it. False for any other cell.
bool numbercelllong(const fred* cell, int32_t* out);
// True when numberFormat writes a whole number as its plain digits (no leading zeros, no places after a
// point): then the text of a whole number cell is what numbercellchars writes plainly. In line, as a
// field named by number reads it each time; wholenumbersplainof reads it from the format's record.
inline bool wholenumbersplainof(const ValueCoreOwn& fmt) {
    return fmt.formlead <= 1 && !(fmt.formdeci && fmt.formtrail > 0);
}
inline bool wholenumbersplain() {
    return wholenumbersplainof(valuecoreown());
}
// Releases the cell, makes it an owning text cell of the handle, then puts short text inline. 0.
int16_t givehandtonewfred(Handle h, fred* cell);
// Sets the length of the cell's text.
void setfredsize(fred* cell, int32_t length);
// Appends the cell's text to the handle; the platform's memory error.
OSErr fredandhand(fred* cell, Handle h);
// Appends the source's text to the destination's; the platform's memory error.
OSErr fredandfred(fred* source, fred* destination);
void appendstrfred(fred* cell, ConstStr255Param s);
void appendcharfred(fred* cell, uint8_t c);
// Replaces every exact occurrence of `find` (not empty) by `replacement`; the count of replacements.
int32_t replacefred(fred* cell, const char* find, const char* replacement);
// Removes the prefix (compared without regard to case) when the text starts with it; a prefix that is
// not at the start is no error and leaves the text. The formatting's or the resize's error.
int16_t striprefixfred(fred* cell, const char* prefix);
// The cell becomes the inline text "left,top,right,bottom". 0.
int16_t rectofred(const Rect* r, fred* cell);
// 0, 270 for a constant, 37 when no room could be had for a text of 32 bytes or more.
int16_t stringtofred(ConstStr255Param s, fred* cell);
// Stores a token's text (its literal string, else its bytes in the script text, cut at 255).
void atomtofred(const Atom* atom, const uint8_t* scripttext, fred* cell);
// Stores a copy of the handle's text; the caller keeps the handle. 0, 270, 37 or the copy's error.
int16_t handtofred(Handle h, fred* cell);
// Store into the table's variable "it" (made when missing); 0 when it has no cell.
int16_t stringtoit(ConstStr255Param s, Handle vartable);
int16_t handtoit(Handle h, Handle vartable);

// The variable "it" of a table is found through the variables' finder, mainglobals.hooks.variables.itcell
// (the value layer cannot reach variable tables itself).
