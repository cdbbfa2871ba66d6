// The editor's tests of the running system (its version, Apple events, QuickTime, a translated
// process), loading a framework bundle, the lists of installed fonts, the console log, a short wait,
// the beep, and asking to interact with the user while an Apple event is handled.
//
// The version tests are the runtime's (runtime/osservices/probesRT.h) where the two agree; each test
// is asked of the system once and answers the same for the rest of the run. Main thread only.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"
#include "platform/toolbox/Lists.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <cstdint>

namespace pellamy {

// ---- version and feature tests ----
bool RunningOnCarbonXdotfour();
bool RunningOnCarbonXdotfive();
bool RunningOnCarbonXdotsix();
bool RunningOnCarbonXdoten();     // major above 10, or minor at least 10
bool RunningOnCarbonXdotwelve();  // major above 10, or minor at least 12
bool RunningOnCarbonXdotfourteen();
bool RunningInRosetta();  // the process runs translated
bool hasaevents();
bool hasquicktime();
// The decisions of the tests, given what the system answered (ok false: the question failed).
bool versionfrommajorminor(bool ok, uint16_t major, uint16_t minor, uint16_t atleastminor);

// 1 native, 0 translated (also 1 where the system has no such indicator), -1 on another failure; for
// pid 0 this process.
int32_t is_pid_native(int32_t pid);

// ---- bundles and fonts ----
// -1 without an out; the folder lookup's error when the Frameworks folder can't be found or made;
// else 0, with *bundle the bundle of that name in it (none when it can't be made) and its code loaded.
int16_t LoadFrameworkBundle(CFStringRef name, CFBundleRef* bundle);
// Adds every installed font (name and font number) to the list and to the second list (may be 0).
void getcompletefontlist(ListHandle list, ListHandle second);
// Whether getfontlist takes the font: a name the font menu could read ("??" neither at its start nor
// after a word character) of a Roman font or one of the editor's script, readable in that script.
bool fontsuits(ConstStr255Param name, int16_t number);
// Adds the fonts that suit the editor's text encoding: field fonts to the list, script fonts to the
// second list.
void getfontlist(ListHandle list, ListHandle second);

// ---- logging ----
// The size of Logf's work block; a longer text is cut to fit.
inline constexpr int32_t kLogfBlock = 4096;
// Formats (Mac Roman) and writes the text to the system log through the bridge bundle; nothing when
// the block can't be had or the bridge isn't loaded.
void Logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the zero-ended text through the bridge bundle's log.
void WriteToConsole(const char* text);
// Writes the short string (Mac Roman) as one line to standard error.
void TVDebugMsg(ConstStr255Param text);

// ---- waiting and the user ----
// Waits up to ticks/60 seconds while the event system runs; a waiting quit event ends it early and
// stays queued.
void delay(int32_t ticks);
void PYBeep(int16_t duration);
// Asks the desktop to bring the editor forward to interact with the user, while an Apple event is
// handled: the interaction's error, 0 when it may.
int16_t notify(int32_t timeout);
// The idle callback while the editor waits for the user or an Apple event's reply: true to cancel.
bool Psys7MPidleproc(EventRecord* event, int32_t* sleep, Handle* mouseregion);

}  // namespace pellamy
