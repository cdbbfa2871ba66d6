// The editor's small text helpers: short strings (a length byte and up to 255 bytes) and text handles
// (a block whose size is the text's length), searches that ignore the case of A to Z, numbers into text
// and back, conversions between UTF-8, Mac Roman and the two-byte encoding of an East Asian interface,
// and the editor's length limits on simple text editing and on the styled-text engine.
//
// The editor keeps file names in UTF-8 and converts them to Mac Roman or the two-byte encoding only to
// show them. Where a helper behaves as the runtime's, it calls the runtime's (runtime/valuecore); the
// ones here are the editor's own forms. A call that also sees the runtime's routine of the
// same name and form (a handle among its arguments brings it in) names the editor's pellamy::NAME.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The most bytes the system's simple text editing holds.
inline constexpr int32_t kTextEditLimit = 32000;
// The most bytes a styled-text engine instance holds in the editor.
inline constexpr int32_t kEngineTextLimit = 400000000;
// The beep a refused insertion, paste or key gives.
inline constexpr int16_t kLimitBeep = 2;

// The bits of an engine instance's flags word the editor sets (bit 0 the least significant).
inline constexpr uint32_t kWEReturnsOnly = uint32_t(1) << 16;     // lines break only at returns
inline constexpr uint32_t kWEScrollHook = uint32_t(1) << 17;      // vertical auto-scroll with its hook
inline constexpr uint32_t kWEAllowObjects = uint32_t(1) << 18;    // embedded objects allowed
inline constexpr uint32_t kWEHorizontalHook = uint32_t(1) << 21;  // horizontal hook; multi-column list

// ---- strings and handles ----
// Sets the handle to the string's bytes; nothing without a handle.
void stringtohand(ConstStr255Param s, Handle h);
// The first 255 bytes of the handle as a string; empty without a handle.
void handtostring(Handle h, StringPtr s);
// The bytes of a Pascal string, and a text as one (cut at 255 bytes).
std::string pstringtext(ConstStr255Param s);
void textpstring(const std::string& text, StringPtr out);
// A new handle with the string's bytes: 0, or 1 (and *out none) when it can't be made.
int16_t stringtonewh(ConstStr255Param s, Handle* out);
// Sets the destination to a copy of the source (empty for none): 0, or 1 when memory is short or the
// resize fails.
int16_t handtohand(Handle src, Handle dst);
// Appends as much of `add` as fits in 255 bytes to `s`: the bytes appended (0 when s is no pointer).
int16_t appendstring(ConstStr255Param add, StringPtr s);
// Finds the first delimiter: mode 0 keeps the part before it, 1 the part after it, 2 as 1 and also
// drops a return right after it. True when found; the string is unchanged otherwise.
bool splitstring(StringPtr s, int16_t mode, uint8_t delimiter);
// Removes every NUL byte from the string.
void StripNulls(StringPtr s);
// True when b occurs in a, the case of A to Z ignored; false when either is empty or b is longer.
bool contains(ConstStr255Param a, ConstStr255Param b);
// The offset of the first match at or after start, case ignored as in contains; -1 when none, for no
// valid handle, or when start + length passes the text's end.
int32_t handsearch(Handle text, int32_t start, const uint8_t* pattern, int32_t length);
// The offset of the last match at or before start (offsets where the pattern would pass the end are
// skipped); -1 when none or start is negative.
int32_t handsearchbackward(Handle text, int32_t start, const uint8_t* pattern, int32_t length);
// True when the handle's bytes differ from the string's (length or any byte).
bool diffstring(Handle h, ConstStr255Param s);
// True when the two handles' bytes differ (size or any byte).
bool diffhand(Handle a, Handle b);

// ---- numbers ----
// The plain decimal number the string writes (spaces around it, one leading minus, digits and at most
// one separator: the system's or a period); 0 for anything else.
void stringtodouble(ConstStr255Param s, double* out);
// The number as decimal text of up to 15 significant digits, without an exponent: "0", "INF", "-INF",
// "NAN(xxx)" or "Overflow" when the point would stand more than 253 places before or 255 after the
// first digit.
void doubletostring(double x, StringPtr out);

// ---- encodings (in place; a conversion that fails leaves the text) ----
int16_t utf2macromanhand(Handle h);  // 0
int16_t utf2twobytehand(Handle h);   // 0, or 1 when memory is short
int16_t twobyte2utfhand(Handle h);   // 0, or 1 on a conversion error; nothing for script code 0
int16_t macroman2utfhand(Handle h);  // 0, or 1 on a conversion error
// The string forms copy at most 255 bytes of the result back; 1 when no handle can be made.
int16_t utf2twobytestr(StringPtr s);  // only while a two-byte interface is in use
int16_t utf2legacystr(StringPtr s);   // the two-byte encoding while in use, else Mac Roman
int16_t utf2macromanstr(StringPtr s);
int16_t twobyte2utfstr(StringPtr s);
int16_t macroman2utfstr(StringPtr s);

// ---- text editing with the editor's limits ----
// Inserts into the simple text record at its selection unless its text would pass kTextEditLimit
// (then beeps and changes nothing).
void teinsert(const void* text, int32_t length, TEHandle te);
// Pastes unless text + clipboard - selection would pass kTextEditLimit (then beeps).
void tepaste(TEHandle te);
// Types the key unless it would pass kTextEditLimit (backspace always goes).
void tekey(uint8_t ch, TEHandle te);
// Inserts into the engine instance unless the text would pass kEngineTextLimit (then beeps): the view
// does not scroll and the instance is marked changed.
void weinsert(const void* text, int32_t length, WEReference we);
// Pastes unless text + clipboard - selection would pass the limit (then beeps); marks the instance.
void wepaste(WEReference we);
// Types the key with the current event's modifiers unless it would pass the limit (backspace always
// goes); marks the instance changed.
void wekey(uint8_t ch, WEReference we);
// Sets up an instance: lines break only at returns, auto-scroll with its hooks (and the horizontal
// one), embedded objects.
void weconfigure(bool returnonly, bool scrolling, bool horizontal, bool objects, WEReference we);
void SetAllowObjectsFlag(WEReference we, bool flag);
void SetMultiColumnListFlag(WEReference we, bool flag);
int16_t GetMultiColumnListFlag(WEReference we);  // 0 or 1

// ---- other ----
// True when a user-cancel key (Command-period or Escape) waits in the event queue.
bool isabort();
// The kinds of default script newscript makes.
inline constexpr int16_t kScriptButton = 1, kScriptMenuItem = 2;
// A new script handle: the default text of the kind (none for other kinds) and its editing trailer.
Handle newscript(int16_t kind);

}  // namespace pellamy
