// Event records with typed parameters, and Time Manager tasks.
//
// An event carries named, typed parameters that handlers read and set (a window click's activation
// choice 'clac', for one). A Time Manager task is a procedure that runs once when its time is due and
// runs again only when it is armed again with PrimeTime; the event loop fires due tasks with RunTimeTasks.
// Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>
#include <vector>

using OSStatus = int32_t;
inline constexpr OSStatus eventParameterNotFoundErr = -9870;

struct EventParameter {
    OSType name;
    OSType type;
    std::vector<uint8_t> bytes;
};
struct OpaqueEventRef {
    OSType eventclass = 0;
    uint32_t kind = 0;
    std::vector<EventParameter> params;
};
using EventRef = OpaqueEventRef*;
using EventHandlerCallRef = void*;
using EventHandlerProcPtr = OSStatus (*)(EventHandlerCallRef call, EventRef event, void* data);

// The click-activation parameter of a window click and its value that neither activates nor clicks.
inline constexpr OSType kEventParamClickActivation = FourCC("clac");
inline constexpr OSType typeClickActivationResult = FourCC("clac");
inline constexpr uint32_t kActivateAndIgnoreClick = 0;

// Sets (adds or replaces) a parameter. 0.
OSStatus SetEventParameter(EventRef event, OSType name, OSType type, uint32_t size, const void* data);
// Copies a parameter of the name and type into data (at most size bytes); eventParameterNotFoundErr.
OSStatus GetEventParameter(EventRef event, OSType name, OSType type, uint32_t size, void* data);

struct TMTask;
using TimerProcPtr = void (*)(TMTask* task);
struct TMTask {
    TimerProcPtr tmAddr = nullptr;
    uint64_t due = 0;   // microseconds when armed
    int16_t armed = 0;  // non-zero while it waits to fire
};
// Installs the task (not armed), arms it to fire after ms milliseconds, removes it.
void InsTime(TMTask* task);
void PrimeTime(TMTask* task, int32_t ms);
void RmvTime(TMTask* task);
// Fires every installed task that is armed and due, disarming it first; the number fired. The event
// loop calls it: the display's backend from a source of its main context, the headless one whenever it
// waits or looks at its events, so a task runs on the main thread between two events.
int32_t RunTimeTasks();
// Microseconds until the first armed task is due: 0 when one is due now, -1 when none is armed.
int64_t TimeTaskWait();
