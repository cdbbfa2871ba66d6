// Child processes for the shell and unixTask functions: the child's environment, starting it with its
// three standard streams on pipes, and the wait loop `collectchild` that feeds its input, gathers its
// output and error, and keeps taking events while it runs: they wait in the internal event queue for the
// main loop.
//
// Input is written by the wait loop itself between reads (never a second thread), so a child that
// reads its input while writing output cannot stall against the runtime. A child still running when
// the call ends (its timeout passed, or memory for its output ran out) is sent SIGTERM, given a short
// grace with events still served, then killed; every child is reaped before the call returns.
// Main thread only; an Apple event processed during the wait may run a script that starts another
// child.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/process/Process.h"

#include <cstdint>

// The environment of a child: the strings one after another, each NUL-ended, and the null-ended array
// of pointers into them (null: none built, the child gets an empty environment).
struct ChildEnvironment {
    Handle strings{};
    char** pointers = nullptr;
};

// The launch data of a unixTask child: its argument strings and pointer array, then its environment.
struct TaskLaunchRecord {
    Handle argstrings{};
    char** argpointers = nullptr;
    Handle envstrings{};
    char** envpointers = nullptr;
};

// The ticks a child is given to end after SIGTERM before it is killed.
inline constexpr int32_t kChildGraceTicks = 60;

// The runtime's environment for a child: every entry in order, PATH followed by ":/usr/local/bin:" and
// the application's executable folder, then "TVPSN=%X:%X" last. 0, 37 when memory ran out, 229 when the
// executable folder is not known; on failure the record is cleared.
int16_t installShellAECallBacks(ChildEnvironment* env);
int16_t installUnixTaskAECallBacks(TaskLaunchRecord* task);
void removeShellAECallBacks(ChildEnvironment* env);
void removeUnixTaskAECallBacks(TaskLaunchRecord* task);  // the environment fields only

// Starts "/bin/bash -c command" (mypopen) or `path` with `argv` (mypopenv) with the environment array
// (null: empty). The process id, or -1 when a pipe or the process could not be made.
int32_t mypopen(ChildProcess* child, const char* command, char* const* envp);
int32_t mypopenv(ChildProcess* child, const char* path, char* const* argv, char* const* envp);

// Writes `input` (may be nil) to the child while gathering its output into `output` and its error
// into `error`, until it has ended and its output is drained, or the timeout passes: before the first
// output the timeout counts from `starttick` and its end appends item 133 of the result list and the
// command text to `error`; after output has begun it counts silence. A negative timeout is none.
// Running short of memory for the output ends the wait with what was gathered. Ends and reaps the
// child in every case. 0.
int16_t collectchild(ChildProcess* child, int32_t timeout, uint32_t starttick, const uint8_t* command,
                     int32_t commandlength, Handle input, Handle output, Handle error);
