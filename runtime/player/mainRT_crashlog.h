// The crash log: the text file the fatal-error path writes when the user asks for it, in the user's
// logs folder, named after the build, the time of the crash and the host.
//
// The file's lines end with returns and its text is MacRoman (the application path is UTF-8). In file
// order it holds the header (time, machine, system and build), the application's path, the fatal error
// line, the native call stack with the program's load address, the variables of the running handler,
// the open projects and windows, the open files, and the output of four commands about the process,
// the disks, the open-file limits and the process's open files. A section whose source has nothing to
// give is left out. Main thread only, during a fatal error.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/version.h"

#include <cstdint>
#include <string>

struct WindRecord;
struct SpotRecord;

// The build the log's name and build line carry: the runtime's version and this program's kind.
inline constexpr const char* kBuildKind = "Player";

// Writes the log with the message (a short string). 0, 1 when the log is being written already (a
// fatal error inside the log), or the file error that stopped it (the file stays as far as written).
// The context is not used. Without a screen the log's path goes to standard error where the log would
// be opened with its default application.
int16_t writerrlog(const void* context, ConstStr255Param message);
// The same with a window record and a spot to dump after the windows (either may be null).
int16_t writecrashlog(const void* context, ConstStr255Param message, const WindRecord* window,
                      const SpotRecord* spot);

// The dumps of one window record and of one spot, appended to the text (one line a field, tab between
// name and value; a pointer or handle followed by "valid" or "invalid"). noErr, or the append's error.
int16_t logdesk(const WindRecord* window, Handle text);
int16_t logspot(const SpotRecord* spot, Handle text);

// The logs folder of item 45 of the fatal-error list, created when missing (see createlogsdir).
int16_t fscreatelogsdir(std::string* folder);
// The logs folder for a configured path: a leading "~" is the home folder; a path of the user's
// library folders ("~/Library/…") is the freedesktop state folder, $XDG_STATE_HOME/tolvane/logs or
// ~/.local/state/tolvane/logs (made with its parents). 0 when the folder exists or was made; 227 when
// the path names something else (the path is still given); kErrNoMemory when "~" cannot be expanded;
// -4960 when the parent or the name cannot be had, or the name is empty or 256 bytes or longer.
int16_t createlogsdir(const std::string& configured, std::string* folder);

// Replaces every return, line feed, tab, backspace, form feed and vertical tab of the short string by a
// backslash and r, n, t, b, f or v, cut to 255 bytes.
void decontrolstring(Str255 s);

// The log's file name for a time (seconds since the epoch) and host name.
std::string crashlogname(int64_t when, const char* host);
// The build line: "Tolvane VERSION compiled DATE TIME" with runs of two spaces made one.
std::string buildline();
// The variables section of the running handler level (empty when none runs or it has none).
std::string logvariables();
