// Small services the whole runtime leans on: remembered tests of the system version and of system
// features, facts about the running process, the global text style, the beep and a plain tick delay,
// and the entries that write lines to the system log through the first bridge bundle.
//
// This system poses as the desktop release of kPlatformSystemVersion (runtime/appshell/mainRT_loop.h);
// its feature selectors do not exist here, so the feature probes answer false. Each probe is computed
// on its first call and answers the same for the rest of the run. Main thread only.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/memory/MacTypes.h"

#include <cstdint>

// ---- version and feature probes (true 1, false 0) ----
uint8_t RunningOnCarbonXdothree();
uint8_t RunningOnCarbonXdotfour();
uint8_t RunningOnCarbonXdotfive();
uint8_t RunningOnCarbonXdotsix();
uint8_t RunningOnCarbonXdoteight();
uint8_t RunningOnCarbonXdoten();
uint8_t RunningOnCarbonXdoteleven();
uint8_t RunningOnCarbonXdotwelve();
uint8_t RunningOnCarbonXdothirteen();
uint8_t RunningOnCarbonXdotfourteen();
uint8_t hasControlMgr();
uint8_t CanUseATSUI();

// What a version probe decides, given the packed version (0x1052 for 10.5.2, minor and third digits
// capped at 9) or the minor version number: true only when the query succeeded (ok) and the value is at
// least the probe's threshold.
uint8_t versionatleast(bool ok, uint16_t value, uint16_t threshold);
// The packed form of a version: two decimal digits of the major number, then a nibble each for the
// minor and the third number, both capped at 9.
uint16_t packversion(uint16_t major, uint16_t minor, uint16_t third);

// ---- process facts ----
// This process's id, asked of the system once and kept.
int32_t our_pid();
// The virtual and the resident size of this process in bytes into the outs that are given (either may
// be null): 0, or the system's error number with the outs untouched. The sizes are 64-bit: a 64-bit
// process's address space passes 4 GiB.
int32_t memusage(int64_t* virtualsize, int64_t* residentsize);
// Whether the process (0: this one) runs natively: 1 native, 0 translated, -1 when the system cannot
// tell. This system has no translated processes and no kernel value naming them, which answers 1.
int32_t is_pid_native(int32_t pid);
// The bytes of stack left between here and the interpreter's stack floor; 0 below it.
int64_t myStackSpace();

// ---- other entries ----
// The part of a style record a text-engine instance starts from: after the 32-bit start offset, the
// font, size and face (16-bit each).
struct GlobalStyleRecord {
    int32_t start;
    int16_t font, size, face;
};
// Copies the global text font, size and style into the record.
void getGlobalStyle(GlobalStyleRecord* style);
// Plays the alert sound once (the value is not used).
void TVBeep(int16_t unused);
// Waits that many ticks (sixtieths of a second) without handling events.
void delay(int32_t ticks);

// ---- logging (never report errors: what cannot be converted is not logged) ----
// Writes the text (zero-terminated, in the system text encoding) to the system log through the first
// bundle; nothing while its table is not bound. Answers 0.
int16_t nslog(const char* text);
// Hands the string to the first bundle's log entry; nothing while its table is not bound. Answers 0.
int16_t NSLog(CFStringRef text);
// As nslog.
int16_t Log(const char* text);
// Logs a short string.
void TVDebugMsg(ConstStr255Param text);
// Logs "%26s() %s:%d %s\n": the function name right-aligned in 26 columns, "() ", the last component of
// the source path (UTF-8), a colon, the line, a space, the message made from the format (MacRoman,
// printf's conversions, and "%@" for a string object) and the arguments, and a line feed. A format
// that cannot be used or a path that is not UTF-8 logs nothing. ("%@" is no conversion of printf's,
// so the compiler cannot check the arguments against the format.)
void TVLog(const char* path, int32_t line, const char* function, const char* format, ...);
// The text's printable form for a log line: characters the locale counts as printable unchanged; tab,
// line feed, return and escape as \t \n \r \e; any other byte as a backslash and three octal digits.
// Answers the escaped text, zero-terminated, in a buffer of kLogStringSize bytes (osservicesown.h) that
// the next call overwrites; the form of a text that would not fit is cut before the first character
// whose form does not.
const char* LogString(const char* text);
