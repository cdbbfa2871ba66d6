// Unix tasks run to their end, and the start of the relaunch tool: what the runtime's first bridge
// bundle and the editor's both export.
#pragma once
#include "platform/foundation/CFCore.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
// Runs the executable at `path` with the `argc` arguments (each a string, none when argv is null), the
// task environment (taskCommon.h) and the `inputlength` bytes of `input` (may be null) on its standard
// input, and waits for it to end: its termination status (the exit code, or the signal that ended it,
// as a 16-bit number), or -1 when it did not run. When asked for and not empty, *output receives all it
// wrote to standard output as it wrote it and *error all it wrote to standard error converted from
// UTF-8 to MacRoman (both from malloc, the caller frees them; no NUL), with their lengths. A path that
// is no executable file gives -1 and "No executable found at specified path!"; a start that fails
// gives -1 and "NAME: REASON -> PATH".
__attribute__((visibility("default"))) int32_t
unixTask(CFStringRef path, const CFStringRef* argv, int32_t argc, const uint8_t* input, int32_t inputlength,
         uint8_t** output, int32_t* outputlength, uint8_t** error, int32_t* errorlength);
}

// Starts the relaunch tool tvrl beside the running executable with the arguments, its standard input a
// pipe this process keeps open and never writes, so that the tool goes on once this process has ended.
// Does not wait; a tool that cannot be started is let be.
void startrelaunchtool(const std::vector<std::string>& args);
