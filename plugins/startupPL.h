// The plug-ins' start-up: what the thumbnailer and the text extractor take of the runtime, wired in
// their own start-up table, and the per-request reset of the global record (`DoInitialize`).
//
// The plug-ins read projects they did not make, for a desktop that asked about a file: they open the
// project for reading only, draw or read it, and end. Their table therefore installs the record
// store's, the object references', the renderer's and the text engine's services, and none of the
// interpreter's: nothing a plug-in links can send a message or run a script of the file. A fatal
// error ends the process with a non-zero status, its numbers on standard error, and writes no crash
// log. Main thread only.
#pragma once
#include "runtime/player/startupRT.h"

#include <cstdint>
#include <span>

// The rows of the plug-ins' start-up table, in start-up order.
std::span<const StartupInstall> pluginstartupinstalls();

// The global record afresh, the plug-ins' table installed, the settings read and the shared offscreen
// buffer made over one virtual screen at 32 bits; messages stay locked. 0, or 1 when no offscreen
// buffer could be made.
int16_t DoInitialize();
// What DoInitialize made, released (the offscreen buffer, the work handles).
void DoRelease();

// Ends the process after `seconds` with status 3 (a file that keeps a plug-in busy that long is
// treated as damaged): the time limit of every request.
void settimelimit(unsigned seconds);
inline constexpr unsigned kPluginTimeLimit = 20;
inline constexpr int kPluginTimeoutStatus = 3;
