// Translocation and quarantine: no place is translocated, the out is left alone, this process is
// native, and the start-up step returns.
#include "runtime/osservices/translocRT.h"

#include <gtest/gtest.h>

TEST(Translocation, NothingIsTranslocatedOrTranslated) {
    std::string original = "kept";
    EXPECT_FALSE(IsTranslocatedURL("/usr/bin/true", &original));
    EXPECT_EQ(original, "kept");
    EXPECT_FALSE(IsTranslocatedURL("/usr/bin/true", nullptr));
    EXPECT_FALSE(RunningTranslocated());
    EXPECT_FALSE(RunningInRosetta());
    unquarantineapp();
}
