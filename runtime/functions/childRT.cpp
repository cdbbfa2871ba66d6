// Child processes: the environment, starting a child and the wait loop (see childRT.h).
#include "runtime/functions/childRT.h"

#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/functions/funRT.h"
#include "runtime/seams/OsServicesSeam.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

void clearenvironment(Handle* strings, char*** pointers) {
    if (HandleIsLive(*strings)) DebugDisposeHandle(*strings);
    *strings = nilhandle;
    std::free(*pointers);
    *pointers = nullptr;
}

bool startswith(const char* entry, const char* prefix) {
    return std::strncmp(entry, prefix, std::strlen(prefix)) == 0;
}

// Builds the environment strings and their pointer array. The rewritten PATH is assembled in a string
// of its own size, so a PATH of any length is copied whole. An inherited TVPSN is left out: the child
// must find this runtime's, and a name that appears twice is read from its first entry.
int16_t buildenvironment(Handle* strings, char*** pointers) {
    clearenvironment(strings, pointers);
    char* folder = nullptr;
    if (CopyMainBundleExecutablesFolder(&folder) != 0) return kErrNoAppFolder;
    const std::string executables(folder);
    std::free(folder);

    size_t n = 0;
    while (environ && environ[n]) n++;
    Handle h = DebugNewHandle(65535);
    char** array = static_cast<char**>(std::calloc(n + 2, sizeof(char*)));
    if (!HandleIsLive(h) || !array) {
        if (HandleIsLive(h)) DebugDisposeHandle(h);
        std::free(array);
        return kErrNoMemory;
    }
    SetHandleSize(h, 0);
    std::vector<Size> starts;
    auto append = [&](const std::string& entry) {
        starts.push_back(GetHandleSize(h));
        return PtrAndHand(entry.c_str(), h, Size(entry.size() + 1)) == noErr;
    };
    bool ok = true;
    for (size_t i = 0; i < n && ok; i++) {
        const char* entry = environ[i];
        if (startswith(entry, "TVPSN=")) continue;
        if (startswith(entry, "PATH="))
            ok = append(std::string(entry) + ":/usr/local/bin:" + executables);
        else
            ok = append(entry);
    }
    char psn[32];
    std::snprintf(psn, sizeof psn, "TVPSN=%X:%X", 0u, unsigned(getpid()));
    ok = ok && append(psn);
    if (!ok) {
        DebugDisposeHandle(h);
        std::free(array);
        return kErrNoMemory;
    }
    // The handle has stopped moving: the pointers are taken only now.
    char* base = reinterpret_cast<char*>(HandlePtr(h));
    for (size_t i = 0; i < starts.size(); i++) array[i] = base + starts[i];
    *strings = h;
    *pointers = array;
    return 0;
}

bool appendbytes(Handle h, const uint8_t* bytes, size_t count) {
    return count == 0 || PtrAndHand(bytes, h, Size(count)) == noErr;
}

// Makes room for one read at the end of a handle; false when it cannot grow. The room is given back by
// taken(), so that the handle holds only what was read.
bool makeroom(Handle h, Size* had) {
    *had = GetHandleSize(h);
    if (int64_t(*had) + int64_t(kChildReadBlock) > kMaxHandleSize) return false;
    return DebugSetHandleSize(h, *had + Size(kChildReadBlock)) == noErr;
}
void taken(Handle h, Size had, size_t count) {
    DebugSetHandleSize(h, had + Size(count));
}

// One round of events while a child runs, taken without sleeping (the round's wait on the pipes gave
// the tick): the event waits in the internal queue for the main loop, which handles it after the call.
// Apple events are processed at once (this runs only while allowUnixCallbacks is set), so that the
// child can call back into the runtime; they are never queued, for the bus gives them again until they
// are taken. Update events are left to the platform, which gives them again until their windows are
// drawn: queued, each round would add another copy.
void serveevents() {
    EventRecord event{};
    if (!WaitNextEvent(uint16_t(everyEvent & ~(1u << updateEvt)), &event, 0)) return;
    if (event.what == kHighLevelEvent)
        osservicesseam().doapplevent(&event);
    else
        PostEventToInternalQueue(&event);
}

int32_t elapsed(uint32_t since) {
    return int32_t(TickCount() - since);
}

// Ends a child that is still running: SIGTERM, then up to kChildGraceTicks of events while it goes,
// then SIGKILL; reaped either way.
void terminatechild(ChildProcess* child) {
    if (!ChildHasEnded(child)) {
        SignalChild(child, SIGTERM);
        const uint32_t start = TickCount();
        while (!ChildHasEnded(child) && elapsed(start) < kChildGraceTicks) {
            serveevents();
            usleepfor(kMicrosecondsPerTick);
        }
    }
    EndChild(child);
}

}  // namespace

int16_t installShellAECallBacks(ChildEnvironment* env) {
    return buildenvironment(&env->strings, &env->pointers);
}

int16_t installUnixTaskAECallBacks(TaskLaunchRecord* task) {
    return buildenvironment(&task->envstrings, &task->envpointers);
}

void removeShellAECallBacks(ChildEnvironment* env) {
    clearenvironment(&env->strings, &env->pointers);
}

void removeUnixTaskAECallBacks(TaskLaunchRecord* task) {
    clearenvironment(&task->envstrings, &task->envpointers);
}

int32_t mypopenv(ChildProcess* child, const char* path, char* const* argv, char* const* envp) {
    switch (StartChild(path, argv, envp, child)) {
    case childStarted:
        return child->pid;
    case childExecFailed:
        // A path that is no program runs as a child that ends at once with status 1 and no output.
        *child = ChildProcess{};
        child->pid = 0;
        child->reaped = true;
        child->status = 1 << 8;
        return 0;
    default:
        return -1;
    }
}

int32_t mypopen(ChildProcess* child, const char* command, char* const* envp) {
    char bash[] = "bash", dashc[] = "-c";
    char* argv[] = {bash, dashc, const_cast<char*>(command), nullptr};
    return mypopenv(child, "/bin/bash", argv, envp);
}

int16_t collectchild(ChildProcess* child, int32_t timeout, uint32_t starttick, const uint8_t* command,
                     int32_t commandlength, Handle input, Handle output, Handle error) {
    if (mainglobals.appshell.allowUnixCallbacks) serveevents();
    // The input is copied out of its handle: events served during the wait may move or free it.
    std::vector<uint8_t> in;
    if (HandleIsLive(input) && GetHandleSize(input) > 0)
        in.assign(HandlePtr(input), HandlePtr(input) + GetHandleSize(input));
    ChildStreams streams;
    streams.input = in.data();
    streams.inputleft = in.size();

    bool collecting = false;  // output has begun (or the child has ended): the timeout counts silence
    uint32_t start = starttick;
    for (;;) {
        // Whether the child had ended is taken before the round: all it wrote is in the pipes by then, so
        // a round that finds nothing more means its output is drained.
        const bool ended = ChildHasEnded(child);
        // The round reads straight into the ends of the output and error handles: the output grows in
        // one block, which becomes the value as it stands.
        Size outhad = 0, errhad = 0;
        if (!makeroom(output, &outhad)) break;  // memory ran short: what was gathered stays
        if (!makeroom(error, &errhad)) {
            taken(output, outhad, 0);
            break;
        }
        size_t outcount = 0, errcount = 0;
        ChildRound(child, &streams, 1000 / 60, HandlePtr(output) + outhad, &outcount,
                   HandlePtr(error) + errhad, &errcount);
        taken(output, outhad, outcount);
        taken(error, errhad, errcount);
        const bool got = outcount > 0 || errcount > 0;
        if (ended && !got) break;  // reaped and its pipes drained
        if (!collecting) {
            if (got || ended || streams.outputended || streams.errorended) {
                collecting = true;
                start = TickCount();
            } else if (timeout > 0 && elapsed(start) > timeout) {
                StringPtr note = resultstr(kResultTimedOut);
                appendbytes(error, note + 1, note[0]);
                appendbytes(error, command, size_t(commandlength));
                break;
            }
        } else if (got) {
            start = TickCount();
        } else if (timeout >= 0 && elapsed(start) > timeout) {
            break;
        }
        if (!got) serveevents();
    }
    terminatechild(child);
    return 0;
}
