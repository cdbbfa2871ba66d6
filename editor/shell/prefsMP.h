// The editor's preferences: the keys of its own preferences domain (a property-list file in the user's
// configuration folder, $XDG_CONFIG_HOME or ~/.config), read once at start-up into
// editorglobals.shell.prefs and written back by the preferences dialog. A key that is missing or of
// another type takes its default; some values are pulled into a range when read. Main thread only.
#pragma once
#include "platform/foundation/CFCore.h"

#include <cstdint>

namespace pellamy {

// The editor's preferences domain (a constant string).
CFStringRef editorprefsdomain();
// The script font family and size when their keys are missing.
inline constexpr int16_t kDefaultScriptFont = 4, kDefaultScriptTextSize = 9;
// The global script font when no key names one.
inline constexpr char kDefaultScriptFontName[] = "Monaco";

// Sets the defaults and reads every key into editorglobals.shell.prefs (the global script font's handle
// is replaced: the old one is disposed of).
void readprefs();
// Writes the fields back (not the script editor's four keys), clamping the opacity, the recent-file
// count and the sort choice in their fields, then synchronizes the domain: true on success.
bool writeprefdata();
// Disposes of what the preference fields hold outside the record (the global script font's handle).
void disposeprefs();

}  // namespace pellamy
