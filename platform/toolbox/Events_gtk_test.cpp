// Waiting for events through the gtk backend on a real X display: a record posted to the runtime's own
// queue while the wait sleeps (as the wheel and the contextual-menu handlers post theirs) ends the wait,
// so the main loop takes it at once rather than after its sleep. The test runs itself again under Xvfb
// and is skipped when Xvfb is not installed.
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Xvfb_testkit.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

constexpr int16_t kPosted = 127;

TEST(GtkWait, ARecordPostedDuringTheWaitEndsIt) {
    if (!xvfbtest::gtkunderxvfb("GtkWait.*")) return;
    EventRecord e{};
    while (WaitNextEvent(everyEvent, &e, 0)) {
    }
    g_timeout_add(
        100,
        [](gpointer) -> gboolean {
            const EventRecord posted{kPosted, 1, TickCount(), Point{0, 0}, 0};
            PostEventToInternalQueue(&posted);
            return G_SOURCE_REMOVE;
        },
        nullptr);
    // A wait of two minutes that the posted record ends long before its time.
    const uint32_t start = TickCount();
    EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 120 * 60));
    EXPECT_LT(TickCount() - start, uint32_t(60 * 60));
    ASSERT_TRUE(FetchEventFromInternalQueue(&e));
    EXPECT_EQ(e.what, kPosted);
}

}  // namespace
