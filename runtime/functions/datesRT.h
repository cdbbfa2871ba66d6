// Reading and writing the language's date-time value: signed 64-bit seconds since midnight at the start
// of 1 January 1904, local time.
//
// `getlongdatetime` reads any accepted text, in a fixed order of trial: seconds, the seven date items,
// the international date and time, the international date (with an optional time after it), the
// locale's full, long, medium, short and abbreviated dates (each with an optional time after it), and
// otherwise a time of today. `doconvertdatetime` writes a value in one or two output forms. Both use
// the locale cache (lcacheRT.h), building it when it is empty. Main thread only.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"
#include "runtime/types/fred.h"

#include <cstdint>
#include <string>

// Output forms.
inline constexpr int16_t kDateFormSeconds = 3221;
inline constexpr int16_t kDateFormItems = 11076;
inline constexpr int16_t kDateFormLongDate = 12000;
inline constexpr int16_t kDateFormLongTime = 12001;
inline constexpr int16_t kDateFormShortDate = 12002;
inline constexpr int16_t kDateFormShortTime = 12003;
inline constexpr int16_t kDateFormAbbrevDate = 12004;
inline constexpr int16_t kDateFormAbbrevTime = 12005;
inline constexpr int16_t kDateFormIntlDate = 12006;
inline constexpr int16_t kDateFormIntlTime = 12007;

// The cell read as a date-time value into *seconds (0 first). The locale flag is kept for callers; the
// cache's formatters are always the user's. 0, 2 when no form reads the text, 37 when it cannot be made
// a string.
int16_t getlongdatetime(fred* cell, int64_t* seconds, int16_t uselocale);
// The same for text bytes, and for a handle's text: -50 for a null result pointer or an invalid handle.
int16_t stringtolongdatetime(const uint8_t* text, int32_t length, int16_t uselocale, int64_t* seconds);
int16_t handtolongdatetime(Handle h, int16_t uselocale, int64_t* seconds);

// The string's text as bytes of MacRoman (unrepresentable characters as "?"), at most 255.
std::string romanbytes(CFStringRef s);

// Appends the source's date in the first form, then (when not 0) a space and the second form, to the
// result cell (initialised text). A source that is no date leaves the result untouched; an unknown form
// writes nothing.
void doconvertdatetime(fred* source, fred* result, int16_t form1, int16_t form2);
// Converts the date text of the handle in place to the named form ("long", "short", "abbr", "abbrev",
// "abbreviated", "international", any case); -50 for another name or an invalid handle, else the
// reading's or the writing's error (an unreadable date leaves the handle empty).
int16_t convertdate(Handle h, ConstStr255Param formname);

// The text of a string in the runtime's text encoding, stored in the cell (two-byte mode: at most 255
// bytes of UTF-8 converted to the script's encoding). 0, or 237 / the store's error.
int16_t datestringtofred(CFStringRef s, fred* cell);
