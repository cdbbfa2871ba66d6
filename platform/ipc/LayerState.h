// The Apple event layer's state: one record, `platipc`, valid when default-constructed.
#pragma once
#include "platform/ipc/AppleEvents.h"
#include "platform/memory/FirstUse.h"

#include <gio/gio.h>

#include <map>
#include <string>

// What the bus told of a sender, asked once for its unique name: whether its user may send (0 or the
// refusal), its process id and that process's name.
struct AESenderFacts {
    OSErr allowed = 0;
    int32_t pid = 0;
    std::string name;
};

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
    uint32_t lastreturnid = 0;  // the return id of the last event taken
    // The senders seen, by unique bus name; a name's entry goes when the bus says it has no owner now.
    FirstUse<std::map<std::string, AESenderFacts>> senders;
    guint ownerwatch = 0;  // the subscription to the bus's NameOwnerChanged
};
extern constinit PlatIpcState platipc;
