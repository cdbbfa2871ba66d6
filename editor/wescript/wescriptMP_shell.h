// The shell-command text tool: runs the user's own typed command with "/bin/sh" "-c" and gives back
// what it printed, for insertion in place of the selection or on the clipboard. A command that begins
// with "|" is a filter: the text (carriage returns made line feeds) goes to its standard input.
//
// Input and output are driven in one poll loop, so a filter that answers while it reads never blocks
// on a full pipe whichever side is larger; the output is read to its end, the child is always reaped,
// and a command that fails (it cannot start, or ends with a non-zero status or by a signal) answers
// false so that the caller leaves the selection as it was. Text is MacRoman at both ends, with
// carriage returns; the command and the streams are UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace pellamy {

// The longest a command may run before it is ended, in milliseconds.
inline constexpr int32_t kShellCommandLimit = 60000;

// Runs the command (MacRoman, leading spaces skipped); for a filter `text` is its input. True with the
// output (MacRoman, line feeds made returns) when the command ran and succeeded.
bool runshellcommand(const std::string& command, const std::string& text, std::string* output,
                     int32_t limitms = kShellCommandLimit);

}  // namespace pellamy
