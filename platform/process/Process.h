// Child processes: a helper program run with its arguments as argv entries (never through a shell),
// its standard output read through a close-on-exec pipe until end of file or a deadline.
//
// The child's standard input and error are /dev/null. A child that outlives the deadline, or whose
// output the caller stops taking, is killed; every child started is reaped before the call returns.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum ChildRunStatus : int16_t {
    childExited = 0,      // read to end of file and reaped; exitStatus holds its status
    childNotStarted = 1,  // the program could not be started
    childTimedOut = 2,    // the deadline passed first; the child was killed
    childStopped = 3      // the sink refused output; the child was killed
};

struct ChildRunResult {
    ChildRunStatus status = childNotStarted;
    int exitStatus = -1;  // the wait status's exit code, or -1 when killed or ended by a signal
};

// Takes each piece of output as it arrives; false stops the run.
using ChildOutputSink = bool (*)(void* context, const uint8_t* bytes, size_t count);

// Runs `program` (a path; it is not looked up in PATH) with `args` after it, reading its output into
// the sink until end of file, for at most `timeoutMs` milliseconds in all.
ChildRunResult RunChildTool(const std::string& program, const std::vector<std::string>& args,
                            int32_t timeoutMs, ChildOutputSink sink, void* context);
