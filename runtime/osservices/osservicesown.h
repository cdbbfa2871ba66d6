// The library's own state: the Apple event being handled, reached through osservicesown() (the global
// record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/ipc/AppleEvents.h"
#include "platform/osa/OSA.h"
#include "runtime/core/mainglobals.h"
#include "runtime/osservices/carbonprocsRT.h"

#include <array>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct ProjectContext;

// The remembered system probes (probesRT.h), one pair each.
enum Probe : uint8_t {
    kProbe103,
    kProbe104,
    kProbe105,
    kProbe106,
    kProbe108,
    kProbe1010,
    kProbe1011,
    kProbe1012,
    kProbe1013,
    kProbe1014,
    kProbeControlMgr,
    kProbeATSUI,
    kProbeCount
};
// The bytes of LogString's buffer, its terminating zero included.
inline constexpr int32_t kLogStringSize = 1024;
struct ProbeMemo {
    uint8_t computed = 0, result = 0;
};

// A compiled script loaded into an open component: its id there, the name of the resource it came from
// and the project it was loaded for (only compared, never followed).
struct LoadedScriptEntry {
    OSAID scriptid = 0;
    Str255 name = {};
    ProjectContext* owner = nullptr;
};
// An open scripting component: its instance, the scripts loaded into it in load order, its name.
struct OSAComponentEntry {
    ComponentInstance instance = 0;
    std::vector<LoadedScriptEntry> scripts;
    Str63 name = {};
};

struct OsServicesOwn {
    // The event being handled and its reply (null when the sender wants none): set while the handler
    // runs, `gotit` cleared on every way out of it. The class and id keep the last event's.
    const AppleEvent* gotit = nullptr;
    AppleEvent* sendit = nullptr;
    uint32_t currentclass = 0, currentid = 0;
    // The dial command's tones have all played: set by the sound channel's call-back, on the mixer's
    // thread.
    std::atomic<bool> tonesplayed{false};
    // The callback procedure table, filled once by initcarbonprocs (null until then).
    std::array<CarbonProc, kCarbonProcCount> carbonproctable{};
    // The system probes' answers, each computed on its first call; this process's id once asked (0 not
    // yet); LogString's escaped text, overwritten by every call.
    ProbeMemo probes[kProbeCount] = {};
    int32_t ourpid = 0;
    char logstring[kLogStringSize] = {};
    // The open scripting components in the order they were opened; the current one's index (-1 when
    // the last look-up failed) and instance (0 none).
    std::vector<OSAComponentEntry> osacomponents;
    int32_t osacurrent = -1;
    ComponentInstance osainstance = 0;
    // The open-documents messages the quarantine relaunch's handler kept (Psys7RTunqfakeodoc).
    std::vector<std::string> relaunchdocs;
};

inline OsServicesOwn& osservicesown() {
    return mainglobals.own.osservices.made();
}
