// Values of a preferences domain (platform/cf/CFPreferences.h) in the runtime's own forms: a handle of
// raw bytes, or a value cell.
//
// Reading is open to any domain. Writing, and the removal of a value of the wrong kind, touch only this
// program's own domains: the running application's (kCFPreferencesCurrentApplication) and the editor's
// (kEditorPrefsDomain); any other domain is refused and keeps what it holds. The read command's
// preference form converts what it finds with CFPreferencesValueToFred. Main thread only.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "runtime/types/fred.h"

#include <cstdint>

// The editor's preferences domain.
inline constexpr const char* kEditorPrefsDomain = "org.tolvane.pellamy";
// The runtime's preferences domain (a standalone uses its own bundle's).
inline constexpr const char* kRuntimePrefsDomain = "org.tolvane.runtime";

// True for a domain this program writes.
bool ownpreferencesdomain(CFStringRef domain);
// Stores the handle's bytes as data under the key and writes the domain: true when it was written;
// false when there is no handle, the domain is not our own, the data cannot be made or the write
// fails (the value then stays set in this process's view of the domain). The caller keeps the handle.
uint8_t CFPreferencesSetAppHandleValue(CFStringRef key, Handle h, CFStringRef domain);
// A new handle of the bytes of the data under the key, or none (nilhandle) when there is none. A
// value of another kind answers none too and, in our own domains, is removed (without writing the domain).
Handle CFPreferencesGetAppHandleValue(CFStringRef key, CFStringRef domain);
// The number under the key kept to its low 32 bits, in *value (0 when there is none): true when there
// is a number. A time since 1904 passes 2^31, and one program stores it as a wider number than another
// reads; both are the same 32-bit time.
bool CFPreferencesGetAppNumber32(CFStringRef key, CFStringRef domain, int32_t* value);
// Puts the value under the key into the cell: data as its bytes, strings in the system encoding ("?"
// for what it lacks), integers as 32-bit integral numbers, floating numbers as fractions rounded to the
// places their precision holds, booleans as true or false; nothing, or another kind, as empty text.
// Answers 0; 270 for a read-only cell and a value of a known kind (the cell is unchanged); 1 without a
// cell.
int16_t CFPreferencesGetAppFredValue(CFStringRef key, CFStringRef domain, fred* cell);
// The conversion of CFPreferencesGetAppFredValue for a value already copied (nullptr: none).
int16_t CFPreferencesValueToFred(CFPropertyListRef value, fred* cell);
// The decimal places a 64-bit floating number holds: the least k below kMostDoublePlaces at which one
// unit in its last place reaches 0.1 × 10^-k, else kMostDoublePlaces (3.7 holds 15, 1234.5 holds 12,
// 0.1 holds 16).
inline constexpr int32_t kMostDoublePlaces = 16;
int32_t doubleplaces(double value);
