// The library's own state: the Apple event being handled, reached through osservicesown() (the global
// record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/ipc/AppleEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/osservices/carbonprocsRT.h"

#include <array>

#include <atomic>
#include <cstdint>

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
};

inline OsServicesOwn& osservicesown() {
    return mainglobals.own.osservices.made();
}
