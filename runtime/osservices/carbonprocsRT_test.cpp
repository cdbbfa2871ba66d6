// The callback table's fixed slots: null ones, the standard library's, the runtime's own, the
// forwarders, and the discard predicate.
#include "runtime/osservices/carbonprocsRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/bynameRT.h"
#include "runtime/osservices/sys7RT.h"
#include "runtime/recordstore/virtRT.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

template <typename F> CarbonProc proc(F* f) {
    return reinterpret_cast<CarbonProc>(f);
}

TEST(CarbonProcs, SlotsHoldTheirRoutines) {
    KeepState<void (*const*)()> keep{mainglobals.appshell.carbonproctable};
    EXPECT_EQ(initcarbonprocs(), 0);
    EXPECT_EQ(mainglobals.appshell.carbonproctable[124], proc(&::malloc));
    for (int16_t slot : {0, 8, 15, 79, 487, 517 + 1, -1}) EXPECT_EQ(getproc(slot), nullptr) << slot;
    EXPECT_EQ(getproc(39), proc(&Psys7RTwildwild));
    EXPECT_EQ(getproc(43), proc(&Psys7RTidleproc));
    EXPECT_EQ(getproc(71), proc(&addvir));
    EXPECT_EQ(getproc(127), proc(&::free));
    EXPECT_EQ(getproc(442), proc(&::strlen));
    EXPECT_EQ(getproc(123), proc(&mysprintf));
    EXPECT_EQ(getproc(175), proc(&getpicture));
}

TEST(CarbonProcs, TheForwardersAnswerAsTheStandardLibrary) {
    char out[64], want[64];
    EXPECT_EQ(mysprintf(out, "%d-%s-%.1f", 7, "x", 2.5), std::sprintf(want, "%d-%s-%.1f", 7, "x", 2.5));
    EXPECT_STREQ(out, want);
    int a = 0, b = 0;
    EXPECT_EQ(mysscanf("12 34", "%d %d", &a, &b), 2);
    EXPECT_EQ(a + b, 46);
}

TEST(CarbonProcs, NoSubBlockMustDie) {
    for (uint32_t mask : {0u, 1u, 64u, 0xFFFFFFFFu}) EXPECT_EQ(theyMustDie(mask), 0) << mask;
}

}  // namespace
