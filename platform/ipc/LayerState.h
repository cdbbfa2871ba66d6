// The Apple event layer's state: one record, `platipc`, valid when default-constructed.
#pragma once
#include "platform/ipc/AppleEvents.h"

#include <gio/gio.h>

struct PlatIpcState {
    GDBusConnection* bus = nullptr;   // the session bus, while the name is owned
    GMainContext* context = nullptr;  // where the calls wait to be taken
    GDBusNodeInfo* node = nullptr;    // the object's interface
    guint registration = 0;
    AEEventHandlerProcPtr handler = nullptr;
    int32_t wakeup = -1;                         // the context's descriptor, readable while a call waits
    char name[64] = {};                          // the name owned on the bus, empty while none
    GDBusMethodInvocation* current = nullptr;    // the call being handled, until it is answered
    int32_t taken = 0;                           // the calls taken, counted for AEProcessAppleEvent's answer
    GDBusMethodInvocation* suspended = nullptr;  // the call kept unanswered for later, and its event
    AppleEvent* suspendedevent = nullptr;
};
extern constinit PlatIpcState platipc;
