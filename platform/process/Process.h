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

// ---- children with three pipes ----
// A child started with its standard input, output and error connected to pipes whose runtime-side
// ends are close-on-exec and non-blocking, in a process group of its own so that ending it reaches
// whatever it started. The caller drives the child with ChildRound and always ends it with EndChild,
// which reaps it.

// The runtime-side ends: the write end of the child's standard input, the read ends of its standard
// output and standard error; -1 once closed.
struct ChildPipes {
    int input = -1;
    int output = -1;
    int error = -1;
};

struct ChildProcess {
    int32_t pid = -1;
    ChildPipes pipes;
    bool reaped = false;
    int status = 0;  // the raw wait status once reaped
    int pidfd = -1;  // readable once the child has ended, so a round wakes at once (-1: none)
};

// The most bytes one round reads from each output stream.
inline constexpr size_t kChildReadBlock = 16384;

// Ignores SIGPIPE for the whole process, once: a write to a pipe whose reader has gone then fails with
// EPIPE instead of ending the runtime. It is never restored, so calls nested inside a wait are safe.
void IgnoreSigpipe();

enum ChildStart : int16_t {
    childStarted = 0,
    childNoResources = 1,  // a pipe or the process could not be made
    childExecFailed = 2    // the path is no program that can be executed
};
// Starts `path` (used as given: no search path) with the null-terminated `argv` and `envp` (null: an
// empty environment). With `hangupblocked` the child starts with SIGHUP blocked (a background task
// that outlives its terminal). On failure nothing is left open or running.
ChildStart StartChild(const char* path, char* const argv[], char* const envp[], ChildProcess* child,
                      bool hangupblocked = false);

// The input still to be written and the output streams' ends, carried from round to round.
struct ChildStreams {
    const uint8_t* input = nullptr;  // the bytes still to write to standard input
    size_t inputleft = 0;
    bool outputended = false;
    bool errorended = false;
};

// One round: waits at most `waitms` for a pipe to be ready, writes what standard input takes (closing
// it when all is written or the child has closed its end), and reads up to kChildReadBlock bytes from
// each readable output stream into the buffers, setting the counts and noting end of file.
void ChildRound(ChildProcess* child, ChildStreams* streams, int32_t waitms, uint8_t* outbuffer,
                size_t* outcount, uint8_t* errbuffer, size_t* errcount);

// True when the child has ended (it is reaped then); never blocks.
bool ChildHasEnded(ChildProcess* child);

// Sends `sig` to the child's process group while the child has not been reaped.
void SignalChild(ChildProcess* child, int sig);

// Closes the pipes that are still open, kills the child's process group unless it has been reaped, and
// reaps it. Safe to call more than once.
void EndChild(ChildProcess* child);

// ---- programs started to run on their own ----
// Starts `path` (used as given) with `args` after it as a program of its own: in a session of its own,
// its standard streams on /dev/null, not waited for (an intermediate child is reaped at once, so no
// zombie is left behind). True once the program is running; false when it could not be started (the
// exec failure is reported back through a close-on-exec pipe). With `input`, the program's standard
// input is a pipe whose other end *input receives (close-on-exec, -1 on failure): the program reads
// its end until the caller writes or closes it, at the latest when the caller's process ends.
bool LaunchDetached(const std::string& path, const std::vector<std::string>& args, int* input = nullptr);
// The program a name stands for: a name with a slash as it is, else the first executable file of that
// name in the folders of PATH; empty when there is none.
std::string FindProgram(const std::string& name);
