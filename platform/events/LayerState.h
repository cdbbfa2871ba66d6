// The event layer's state: one record, `platevents`, valid when default-constructed.
#pragma once
#include "platform/events/Events.h"

#include <vector>

struct PlatEventsState {
    std::vector<TMTask*> tasks;  // the installed time-manager tasks
    bool firing = false;         // RunTimeTasks is running a task
};
extern constinit PlatEventsState platevents;
