// The headless event loop fires the Time Manager tasks that are due wherever it looks at its events.
#include "platform/events/Events.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <gtest/gtest.h>

namespace {

uint64_t gNow = 0;
int gFired = 0;

}  // namespace

// Each way of looking at the events fires a task once it is due, once, and none before; a task that a
// task fired before it removed does not fire.
TEST(HeadlessEvents, TimeTasksFireWhereTheEventsAreLookedAt) {
    gNow = 1'000'000;
    SetMicrosecondsClock([] { return gNow; });
    struct Look {
        const char* name;
        void (*look)();
    };
    const Look looks[] = {
        {"wait",
         [] {
             EventRecord e{};
             WaitNextEvent(everyEvent, &e, 0);
         }},
        {"avail",
         [] {
             EventRecord e{};
             EventAvail(everyEvent, &e);
         }},
        {"cancel", [] { CheckEventQueueForUserCancel(); }},
        {"sleep",
         [] {
             EventRecord e{};
             WaitNextEvent(everyEvent, &e, 1);
         }},
    };
    TMTask task;
    task.tmAddr = [](TMTask*) { gFired++; };
    InsTime(&task);
    for (const Look& l : looks) {
        gFired = 0;
        PrimeTime(&task, 500);
        EXPECT_EQ(TimeTaskWait(), 500'000) << l.name;
        gNow += 499'000;
        l.look();
        EXPECT_EQ(gFired, 0) << l.name;
        gNow += 1'000;
        l.look();
        l.look();
        EXPECT_EQ(gFired, 1) << l.name;
        EXPECT_EQ(TimeTaskWait(), -1) << l.name;
    }
    // The first of two due tasks removes the second.
    static TMTask second;
    second.tmAddr = [](TMTask*) { gFired += 10; };
    task.tmAddr = [](TMTask*) {
        gFired++;
        RmvTime(&second);
    };
    InsTime(&second);
    PrimeTime(&task, 0);
    PrimeTime(&second, 0);
    gFired = 0;
    EXPECT_EQ(RunTimeTasks(), 1);
    EXPECT_EQ(gFired, 1);
    RmvTime(&task);
    SetMicrosecondsClock(nullptr);
}
