// Preferences: values kept per domain (application, user, host), one property-list file per domain
// under $XDG_CONFIG_HOME (else ~/.config).
//
// A domain's file is "<application>.plist", or "<application>.<host name>.plist" for the current host
// only. Both users map to the user's own folder (the runtime writes no system-wide settings). A change is
// held in memory until CFPreferencesSynchronize writes the domain: the property list goes to a
// temporary file beside the domain's file, which is then renamed over it, so a reader never sees half a
// file. Synchronizing a domain without changes reads the file again.
//
// Values are property-list objects: strings, numbers, booleans, data, dates and arrays of them. An
// application id is a single file name: empty ids, ids with "/", ids starting with "." and ids longer
// than 200 bytes are refused (nothing is stored, Synchronize answers false), so a script-given domain
// can never name a file outside the folder. Thread-safe.
#pragma once
#include "platform/cf/CFObjects.h"

#include <string>

using CFPropertyListRef = CFTypeRef;

extern const CFStringRef kCFPreferencesCurrentApplication;
extern const CFStringRef kCFPreferencesAnyApplication;
extern const CFStringRef kCFPreferencesCurrentUser;
extern const CFStringRef kCFPreferencesAnyUser;
extern const CFStringRef kCFPreferencesCurrentHost;
extern const CFStringRef kCFPreferencesAnyHost;

// Sets the value of the key (retaining it), or removes the key for a nil value.
void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef application,
                           CFStringRef user, CFStringRef host);
// A new value the caller releases, or nil when the key has none.
CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef application, CFStringRef user,
                                         CFStringRef host);
// Writes the domain's pending changes, or reads the file again when there are none; false when the
// domain is refused or its file cannot be written.
bool CFPreferencesSynchronize(CFStringRef application, CFStringRef user, CFStringRef host);

// The shorthand of the current application, the current user and any host.
void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef application);
CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef application);
bool CFPreferencesAppSynchronize(CFStringRef application);

// The file that keeps the domain of the current user (a POSIX path, UTF-8), or "" for a domain that is
// refused.
std::string CFPreferencesDomainFile(CFStringRef application, CFStringRef host);

// The id that kCFPreferencesCurrentApplication stands for ("Tolvane" until set).
void CFPreferencesSetCurrentApplicationID(CFStringRef application);
// The identifier kCFPreferencesCurrentApplication stands for (a new string, the caller's).
CFStringRef CFPreferencesCopyCurrentApplicationID();
// Drops every domain held in memory (pending changes too), so the next use reads the files again.
void CFPreferencesResetForTests();
