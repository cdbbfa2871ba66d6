// Values and their words in the language (true/false, down/up, tool names, screen depths, a token's
// text), the text forms of points and rectangles, a date value as a Core Foundation date, and small
// services many handlers share: a random integer in a range, a key-state test, a beep, a millisecond
// wait that keeps drawing alive, the font of an empty field, the open-field test and the reset of
// background field scrolls.
//
// The services of other subsystems these use (the current tool, the timed flush, the cancel test, the
// port's font, the date reader) are reached
// through `mainglobals.hooks.value` (ValueHooks, runtime/core/hooks_lower.h). Main thread only.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"
#include "runtime/core/hooks_lower.h"
#include "runtime/types/fred.h"

#include <cstdint>

struct Atom;

// ---- value words ----
void booltostring(int16_t flag, StringPtr dst);  // "true" / "false"
void fooltostring(int16_t flag, StringPtr dst);  // "down" / "up"
// Clears the flag; exactly "true" or "false" (A to Z folded, nothing trimmed) answers 0, anything else 15.
int16_t stringtobool(ConstStr255Param s, int16_t* flag);
int16_t stringtobool8(ConstStr255Param s, uint8_t* flag);
// The token's literal text when it has one, else the script bytes it spans, cut at 255 bytes.
void atomtostring(const Atom* atom, const uint8_t* script, StringPtr dst);
// The value of an atom whose script text is 1 to 9 ASCII digits; 0 for any other atom (and for zeros).
int32_t plaindigits(const Atom* atom, const uint8_t* script);
// The tool's name ("browse tool" ...), the empty string for a number that names no tool.
void lowtooltotext(int16_t tool, StringPtr dst);
// "bw", "4", "16", "256", "thousands" or "millions" for 1, 2, 4, 8, 16 and 32 bits per pixel; any other
// depth leaves the destination unchanged.
void modetostring(int16_t depth, StringPtr dst);

// ---- points, rectangles, ranges, dates ----
// Clears the point; a text of more than 2 characters is cut at its commas (in place) and the first two
// fields, read as decimal integers (a field that is no number reads 0), become h and v. True when two
// fields were read.
bool textopoint(char* text, Point* pt);
// The same for left, top, right, bottom; the text must have more than 6 characters and four fields.
bool textorect(char* text, Rect* r);
// Moves the rectangle, keeping its size, so that it is centred on (h, v).
void loctorect(int16_t h, int16_t v, Rect* r);
bool CFRangeEqual(CFRange a, CFRange b);
// A new date (the caller releases it) from the cell read as a date and time; 0, or 87 when the cell is
// no date or the date cannot be made.
int16_t fredtocfdate(fred* cell, CFDateRef* out);

// ---- services ----
// floor(r * n / 2^31) + 1 with r from random(): 1 to n for n >= 1 (1 for n = 0). The product is 64-bit.
void randomrange(int32_t n, int32_t* out);
// True when the key is down: bit (code mod 8) of byte (code div 8) of the 16-byte key map. The program
// keeps no key map yet, so every key reads as up.
bool isPressed(uint16_t keycode);
// True for the lexer's word letters (A to Z, a to z, the underscore and MacRoman letters).
bool isalphachar(uint8_t byte);
// The alert sound (the platform's), then a wait of `ticks` sixtieths of a second.
void DebugBeep(int16_t ticks);
// Waits `ms` milliseconds. Waits longer than a tick flush pending window drawing, poll the sounds and can
// be cancelled: the cancel test's answer (non-zero) ends the wait at once and is answered; 0 otherwise.
int16_t mdelay(int32_t ms);
// A packed field text of at most 16 bytes (only its 14-byte trailer, host order as every unpacked
// text is) sets the current QuickDraw port's font, size and style from the trailer's 16-bit words at
// bytes 4, 6 and 8, so that an instance made next starts in the field's own style.
void fixtext(Handle packedtext);
// True when the 98-byte spot record is the field open for editing (its live text reference, the 32-bit
// field at byte 78, equals the open field's text instance and is not nil). With the text tool chosen
// and no field open, the remembered instance is forgotten first.
bool havefield(const uint8_t* spot);
// Sets the scroll (byte 72) of every scrolling field (style 301) in a handle of 98-byte spot records to
// 0; with no field open, forgets the open field's text instance.
void resetbgfields(Handle spots);

// The current tool: `thetool` of the current window record (mainglobals.appshell.currwind); the browse
// tool (kToolBrowse) while no window is current, whose cleared record holds 0.
int16_t currenttool();

// The tick count (sixtieths of a second) of the clock `mdelay` uses.
int32_t tickcount();
