// The external host's own state: the parameter block of the classic call in progress and the call
// state saved around every nested use of it, the count of external calls in progress, the lists of
// code kept for the next idle step, the procedure table handed to externals, and the asker of the
// user's consent. Reached through externalhostown() (the global record keeps the record,
// runtime/core/librarystate.h). Main thread only.
#pragma once
#include "platform/loader/Consent.h"
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"
#include "runtime/externalhost/TolvaneExternal.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The state of a classic call that every nested evaluation or callback saves and restores whole.
struct XCallState {
    XCmdBlock xcmd{};                 // the parameter block
    HierSlot* xcmdhier = nullptr;     // the context callbacks evaluate and send in
    const void* xcmdatoms = nullptr;  // kept with the rest; never set
    Handle xcmdvars{};                // the sending handler's variables
    Handle xcodehand{};               // nil for every classic call
    int16_t xcmdtype = 0;             // 6 a command external runs, 7 a function external
    int16_t varlist[16] = {};         // 1 for an argument passed by reference
};

// One event registration of a native external (an entry of `eventlist`).
struct XRtnRegistration {
    int32_t code;        // XRTNEventCode
    int16_t kind;        // of the registering external
    uint32_t delivered;  // the delivery that last reached it (0: none)
    uint32_t target;     // a window or another object; 0 any
    XRtnEventProc callback;
    void* codeimage;  // the registering external's code
    void* project;    // and its project
    int32_t refcon;
};

// A posted event waiting for the next pass of the main loop.
struct XRtnPosted {
    int32_t code;
    uint32_t target;
    void* data;
};
inline constexpr int16_t kPostedEventsMost = 19;

struct ExternalHostOwn {
    XCallState call;
    int32_t errorcode = 0;         // set by request 5012; its low 16 bits are the call's result
    uint16_t externaldepth = 0;    // external calls in progress
    Handle condemnedaways{};       // ExternalEntry copies to unload at the next idle step
    Handle condemneddebugaways{};  // DebugExternalEntry copies
    // The routines handed to externals by the handshake, filled by the first table built.
    void (*carbonprocs[xcarbonprocsCount])() = {};
    void (*cfmprocs[xcarbonprocsCount])() = {};
    bool procsfilled = false;
    // The seven addresses of the call state published to externals (xinfo).
    const void* xinfo[7] = {};
    XResourceInfo theinfo{};  // request 5011's answer
    XPictureInfo pix{};       // requests 5000 to 5002's answer
    // The native externals' callbacks, their event registrations (XRtnRegistration records) and the
    // posted events.
    void (*nativeprocs[xrtnProcsCount])() = {};
    Handle eventlist{};
    XRtnPosted thevents[kPostedEventsMost] = {};
    int16_t eventsqued = 0;
    bool norecursion = false;  // a delivery of the posted events is running
    uint32_t deliveries = 0;   // serial of the last delivery begun
    // The shared values of event blocks: no arguments, no variables, a result nobody reads, a slot of
    // the shared project's level.
    Handle nullargs{}, nullvars{};
    fred nullfred{};
    HierSlot nullhier{};
    // How the user is asked before a project's native code first runs.
    ConsentAsker consentasker = AskConsentInDialog;
    // Set by a look-up that found an external of the message's name whose project's code the user
    // did not allow to run.
    bool refusedlink = false;
};

inline ExternalHostOwn& externalhostown() {
    return mainglobals.own.externalhost.made();
}
