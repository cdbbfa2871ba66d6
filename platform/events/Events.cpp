// Event parameters and Time Manager tasks (see Events.h).
#include "platform/events/Events.h"
#include "platform/events/LayerState.h"

#include "platform/time/Timing.h"

#include <algorithm>
#include <cstring>

constinit PlatEventsState platevents;

namespace {

// The list holds plain pointers and owns nothing, so a task must stay alive until RmvTime takes it
// out.
std::vector<TMTask*>& tasks() {
    return platevents.tasks;
}

}  // namespace

OSStatus SetEventParameter(EventRef event, OSType name, OSType type, uint32_t size, const void* data) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Matching is by name alone, so setting a name with another type replaces the old value.
    for (EventParameter& e : event->params)
        if (e.name == name) {
            e.type = type;
            e.bytes.assign(p, p + size);
            return 0;
        }
    event->params.push_back({name, type, std::vector<uint8_t>(p, p + size)});
    return 0;
}

OSStatus GetEventParameter(EventRef event, OSType name, OSType type, uint32_t size, void* data) {
    for (const EventParameter& e : event->params)
        if (e.name == name && e.type == type) {
            // A shorter stored value leaves the rest of data untouched, and the call still returns
            // 0.
            std::memcpy(data, e.bytes.data(), std::min<size_t>(size, e.bytes.size()));
            return 0;
        }
    return eventParameterNotFoundErr;
}

void InsTime(TMTask* task) {
    task->armed = 0;
    if (std::find(tasks().begin(), tasks().end(), task) == tasks().end()) tasks().push_back(task);
}

void PrimeTime(TMTask* task, int32_t ms) {
    // A negative delay counts as zero. Widening before multiplying matters: 3,000,000 ms is
    // 3,000,000,000 microseconds, too many for int32_t.
    task->due = Microseconds() + uint64_t(std::max(ms, 0)) * 1000u;
    task->armed = 1;
}

void RmvTime(TMTask* task) {
    std::erase(tasks(), task);
    task->armed = 0;
}

int32_t RunTimeTasks() {
    // A task that turns the event loop itself fires nothing more until it returns.
    if (platevents.firing) return 0;
    const uint64_t now = Microseconds();
    // Collected first because a fired procedure may install or remove tasks, which would
    // invalidate iteration over the list.
    std::vector<TMTask*> due;
    for (TMTask* t : tasks())
        if (t->armed && t->due <= now) due.push_back(t);
    platevents.firing = true;
    int32_t fired = 0;
    for (TMTask* t : due) {
        // One fired before it may have removed or disarmed it.
        if (!t->armed || std::find(tasks().begin(), tasks().end(), t) == tasks().end()) continue;
        // Disarmed before the call so that a procedure can prime its own task again; clearing it
        // afterwards would undo that.
        t->armed = 0;
        fired++;
        if (t->tmAddr) t->tmAddr(t);
    }
    platevents.firing = false;
    return fired;
}

int64_t TimeTaskWait() {
    const uint64_t now = Microseconds();
    int64_t wait = -1;
    for (const TMTask* t : tasks()) {
        if (!t->armed) continue;
        // The comparison guards the unsigned subtraction, which would wrap for an overdue task.
        const int64_t left = t->due <= now ? 0 : int64_t(t->due - now);
        if (wait < 0 || left < wait) wait = left;
    }
    return wait;
}
