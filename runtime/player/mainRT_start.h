// The runtime's start-up: clearing and filling the global record, the stack floor, the bridge bundles,
// the settings record, the offscreen buffer, every subsystem's installs (the start-up table), the
// message box, the start-up project and the launch arguments, in the order the shell fixes.
//
// Without a screen (the headless backend) the steps that need one run against one virtual screen of
// 1024 × 768 at 32 bits, and the message box is the terminal (mainRT_terminal.h). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/appshell/mainRT_open.h"

#include "runtime/player/startupRT.h"

#include <cstdint>
#include <span>
#include <string>

// Start-up up to the main loop: 0 when the program runs on; 1 when start-up ended as a start-up
// failure asks (no offscreen buffer at any depth: the message was shown and the program ends with 0).
// A bridge bundle that cannot be bound is fatal error 44 with code 211, which ends the process.
int16_t tvstartup(int argc, char** argv);
// The same with the start-up table of the program given (the authoring program's is the player's with
// rows of its own in place of some): every install start-up makes is taken from it by name.
int16_t tvstartup(int argc, char** argv, std::span<const StartupInstall> table);

// Ends a started runtime without ending the process, so that `tvstartup` can run again in it: every
// card window closes without its messages, every project closes with what it had saved, the offscreen
// buffer and the settings go, the events waiting for the runtime are dropped, the message box forgets
// what it showed, and the global record is reset to its empty state (its hook and seam records too).
// Changes not saved are lost, as when the process is killed.
void tvshutdown();
// Frees what the record holds outside its handles (the offscreen buffer, the locale cache, the keyword
// spellings, the bridge bundles), as tvshutdown does before its reset and tvstartup before its own.
void freerecord();

// The settings record and the localization settings.
void loadprefs();
// The global properties' start values.
void initparameters();
// The paint and text properties as start-up sets them (reset paint).
void lowreset();
// The work handles, empty with room to start with (the window table, the number formats, the file
// type, the result text and the global variables), and the dimmed pattern.
void initworkhandles();
// Fills the global record after the offscreen buffer exists (runs the start-up table's installs).
void initglobs();
void initglobs(std::span<const StartupInstall> table);
// The message box: its text and state (without a screen it has no window: the terminal shows it).
void initmes();
// The hook through which a runtime that is not a standalone would choose its start-up project.
void inithome();
// amialone (settings word 0) is declared with the opening of projects, which needs it.

// Raises the stack's soft limit to a quarter of the hard limit when that is larger, and answers the
// usable size m: the soft limit less 64 KB, at least 256 KB.
int64_t raisestacklimit();

// Whether launch argument number `index` (1 is the first after the program's name) is sent: not when
// it is empty, "YES", "-NSDocumentRevisionsDebugMode", or the first and begins with "-psn_".
bool islaunchmessage(int index, const char* arg);

// The settings record's words (host order after loadprefs).
inline constexpr int16_t kSettingsWords = 18;
inline constexpr int16_t kSettingsBytes = 36;
inline constexpr int16_t kSettingsOldBytes = 22;
extern const int16_t kSettingsDefaults[kSettingsWords];
int16_t settingsword(int16_t word);
// The 18 words from a stored settings record (big-endian): 36 bytes give every word, the older 22 bytes
// the first 11 (the rest take their defaults), any other size or none the defaults; word 15 is then
// clamped to 9..16.
void readsettings(const uint8_t* stored, Size length, int16_t* words);

// The option that trusts every project's native code without asking (for tests and CI).
inline constexpr char kTrustExternalsOption[] = "--trust-externals";

// The program's own arguments: "--headless", "--trust-externals" and an optional project path, the
// first argument that is no option; the arguments after the project are the launch messages.
struct PlayerArgs {
    bool headless = false;
    bool trustexternals = false;
    std::string project;
    int projectindex = 0;  // 0 when there is none
    bool bad = false;      // an option the program does not know
    std::string badoption;
    std::string send;  // the message of the --send option, sent once the program has started
};
PlayerArgs parseplayerargs(int argc, char** argv);
// The start of a program's main as the player's: its arguments read (an unknown option is reported on
// standard error with the usage line of `program`, and answers 2), the gtk backend chosen unless
// --headless (before any window exists), and tvstartup with the start-up table given. -1 when the
// program runs on (runplayer), else the status the program ends with.
int startplayerprogram(const char* program, int* argc, char*** argv, std::span<const StartupInstall> table);

// A started program's run and end, as the player's: with a screen, standard input (a terminal or a
// pipe) is the message box too, a program launched without a project has the user choose one (a cancel
// ends it), and the main loop runs until the program is quit; without one the terminal is the message
// box, Ctrl-C stops the running script, and the end of input quits (with a project open as the quit
// command does). The process then ends with status 0.
[[noreturn]] void runplayer();
