// Text encoding conversions of handles and short strings, the Core Foundation string helpers they rest
// on, and the questions about the user's language the runtime asks at start-up.
//
// Conversions replace the text in place and answer 0, or 237 for text that cannot be read in its
// source encoding, text the target cannot hold while allowLossyConversion is off, and a nil handle.
// Text converts up to its first NUL byte. With allowLossyConversion on, a character the target lacks
// becomes lossyConversionChar. Main thread only; the two lossy settings are read on every call.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"
#include "runtime/core/hooks_lower.h"

// ---- Core Foundation string helpers ----
// A new mutable string of NUL-ended bytes, or of a counted run of bytes (plain text, not an external
// representation); nullptr when the bytes cannot be read in the encoding.
CFMutableStringRef CFStringCreateMutableWithCString(CFAllocatorRef alloc, const char* text,
                                                    CFStringEncoding encoding);
CFMutableStringRef CFStringCreateMutableWithBytes(CFAllocatorRef alloc, const uint8_t* bytes, CFIndex count,
                                                  CFStringEncoding encoding);
// Writes at most size - 1 bytes, the loss byte in place of what the encoding lacks, then a NUL (when
// the buffer passes the pointer test); true when every character was converted.
bool CFStringGetLossyCString(CFStringRef s, char* buffer, CFIndex size, CFStringEncoding encoding);
// Converts the handle's text in place with the loss byte, as plain text (no byte-order mark), and turns
// every CR LF and every LF into CR. -41 when the text cannot be read in the source encoding (the handle
// is unchanged), a resize error, else 0.
OSErr cfconvertextencoding(Handle h, CFStringEncoding from, CFStringEncoding to);

// ---- handles ----
int16_t converthandle(Handle h, CFStringEncoding from, CFStringEncoding to);
int16_t utf2macromanhand(Handle h);
int16_t macroman2utfhand(Handle h);
int16_t twobyte2utfhand(Handle h);  // the script's encoding to UTF-8
int16_t utf2twobytehand(Handle h);  // in two-byte mode only; else 0 and the text is left
int16_t makeutfhand(Handle h);      // the system encoding to UTF-8
int16_t deutfhand(Handle h);        // UTF-8 to the system encoding

// ---- short strings (results longer than 255 bytes are cut) ----
int16_t macroman2utfstr(StringPtr s);
int16_t twobyte2utfstr(StringPtr s);
int16_t utf2macromanstr(StringPtr s);
int16_t utf2twobytestr(StringPtr s);  // in two-byte mode only
// At most 255 bytes of the string's UTF-8 into s, then utf2twobytestr.
int16_t cfstrtotwobytestr(CFStringRef cf, StringPtr s);
// Kept for the editor's project store, which calls it.
int16_t utf2legacystr(StringPtr s);  // UTF-8 to the system encoding
int16_t makeutfstr(StringPtr s);
int16_t deutfstr(StringPtr s);

// The system encoding: the script's encoding when the two-byte rules apply, else MacRoman.
CFStringEncoding systemencoding();

// ---- the user's language ----
bool aTwoByteScriptIsInstalled();
bool localizedForJapanese();
bool localizedForKorean();
bool localizedForSimplifiedChinese();
bool localizedForTraditionalChinese();
bool menuBarIsJapanese();
bool menuBarIsKorean();
bool menuBarIsChineseSimplified();
bool menuBarIsChineseTraditional();
bool needAsianEllipses();

// The tests above read the current locale's language and script codes from the platform's current
// locale and the Help menu's title from the menu bar's Help menu (none while the bar has none).
