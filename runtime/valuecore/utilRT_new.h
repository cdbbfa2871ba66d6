// Constructors: new value cells and new handles from native values, and the constant words.
//
// Cell constructors (names ending in tonewfred) release what the cell held, clear it, make it an owning
// cell (kind 8) holding the value and answer an error number. Text of 31 bytes or fewer goes inline
// unless a constructor says otherwise. Handle constructors (names ending in tonewh) set the caller's
// variable to nil first and store a new handle there on success; stop handles end in CR and NUL,
// NUL-ended handles in one NUL.
//
// Error numbers: 37 no memory (the memory-pressure hook refused, or a copy failed), 58 a quoted literal
// that is not one, 237 a platform string that cannot be converted.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/Memory.h"
#include "runtime/core/hooks_lower.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/errors.h"

// ---- constants ----
// The text of a constant word (its atom id in atom_firstconstant..atom_lastconstant), the bytes a
// constant's cell reads as: true, false, up and down as the flags they are made read. False for any
// other id, the out-parameters then untouched.
bool constanttext(int32_t id, const uint8_t** bytes, int32_t* length);
// The constant words 5001..5037: the value as text in a handle (true, false, up and down as flags),
// *count 1; 42 for any other atom.
int16_t constant(Atom* atom, int32_t* count, fred* value);

// ---- cells ----
// The token's text: the short string the lexer attached, else its bytes in the script text (none for a
// null token or one with no bytes).
inline void atomtext(const Atom* atom, const uint8_t* script, const uint8_t** bytes, int32_t* length) {
    *bytes = nullptr;
    *length = 0;
    if (!atom) return;
    if (atom->text) {
        *bytes = atom->text + 1;
        *length = atom->text[0];
    } else if (script && atom->length > 0 && atom->offset >= 0) {
        *bytes = script + atom->offset;
        *length = atom->length;
    }
}
int16_t stringtonewfred(ConstStr255Param s, fred* cell);
int16_t charstonewfred(const void* bytes, int32_t count, fred* cell);  // always type 4
int16_t textonewfred(const char* text, fred* cell);                    // always type 4
int16_t handtonewfred(Handle h, fred* cell);                           // always type 4, a copy
int16_t atomtonewfred(const Atom* atom, const uint8_t* script, fred* cell);
int16_t quotetonewfred(const Atom* atom, const uint8_t* script, fred* cell);
int16_t booltonewfred(int16_t flag, fred* cell);
int16_t fooltonewfred(int16_t flag, fred* cell);  // up/down: a set flag is down
int16_t longtonewfred(int32_t n, fred* cell);
int16_t longlongtonewfred(int64_t n, fred* cell);
int16_t doubletonewfred(double x, fred* cell);  // always fractional
int16_t nsdecimaltonewfred(const NSDecimal* value, fred* cell);
int16_t nsdecimaltonewfredaslong(const NSDecimal* value, fred* cell);
int16_t rectonewfred(const Rect* r, fred* cell);  // "left,top,right,bottom"
int16_t loctonewfred(int16_t h, int16_t v, fred* cell);
int16_t doubloctonewfred(double h, double v, fred* cell);
int16_t quadtonewfred(const Point quad[4], fred* cell);
int16_t restypetonewfred(OSType code, fred* cell);
int16_t newtodayfred(fred* cell);
// Nil gives empty inline text and 0; on success type 4 even for short text; 237 leaves empty text.
int16_t cfstrtonewfred(CFStringRef s, fred* cell);
// The speech-recognition phrase list (one phrase a line, empty when recognition is off), type 4: 0.
int16_t phrasestonewfred(fred* cell);
// These two clear the cell without releasing it (callers hand in an empty cell).
int16_t buildints(Handle bytes, fred* cell);
// The points of the polygon in the contents slot of a 98-byte spot record ("h,v,h,v..."); 37 keeps the
// text built so far.
int16_t buildpts(const void* spot, fred* cell);

// ---- handles ----
int16_t stringtonewh(ConstStr255Param s, Handle* out);
int16_t longtonewh(int32_t n, Handle* out);
int16_t doubletonewh(double x, Handle* out);
int16_t loctonewh(int16_t h, int16_t v, Handle* out);
int16_t booltonewh(int16_t flag, Handle* out);
int16_t atomtonewh(const Atom* atom, const uint8_t* script, Handle* out);
int16_t quotetonewh(const Atom* atom, const uint8_t* script, Handle* out);
int16_t ptrtonewh(const void* bytes, int32_t count, Handle* out);
int16_t handtonewh(Handle h, Handle* out);
int16_t stringtonewstoph(ConstStr255Param s, Handle* out);
int16_t handtonewstoph(Handle h, Handle* out);
// Answers the new size (text length + 1), or 0 when memory is short.
int32_t handtonewnullh(Handle h, Handle* out);
// UTF-8 in two-byte mode, else MacRoman; strict. Nil gives an empty handle.
int16_t cfstrtonewh(CFStringRef s, Handle* out);
// The script encoding, NUL-ended; lossy when allowLossyConversion is set. Nil gives one NUL.
int16_t cfstrtonewnullh(CFStringRef s, Handle* out);
// The cell's value as text in a new handle; the cell is not changed. Nil on a memory refusal.
void fredtotexthand(fred* cell, Handle* out);

// ---- other ----
// MacRoman into an existing handle, always lossy: 237 when a character was replaced (the handle keeps
// the converted text), 37 when the handle cannot be resized; nil string or handle: 0.
int16_t cfstrtohand(CFStringRef s, Handle h);
int16_t stripnulls(Handle h);
// Development aids: debugput replaces the message box's text with the string and waits 30 ticks;
// debugmsg writes it on the message box's status line.
void debugput(ConstStr255Param s);
void debugmsg(ConstStr255Param s);

// ---- services of later subsystems ----
// Shows the cell in the message box through the message box's drawing, mainglobals.hooks.value
// .drawmessage (mode 0 replaces its text, mode 1 writes the status line).
void drawmessage(fred* cell, int16_t mode);
