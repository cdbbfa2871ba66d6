// The user-property editor's stand-ins answer their fixed results and leave what they are given alone.
#include "runtime/picturesio/upropeditRT.h"

#include <gtest/gtest.h>

TEST(UserPropertyEditor, TheFilterHandlesNothingAndTheClickLoopGoesOn) {
    EventRecord event{};
    int16_t itemhit = 7;
    EXPECT_FALSE(PdialogRTfilterprop(0x8001, &event, &itemhit));
    EXPECT_EQ(itemhit, 7);
    EXPECT_TRUE(PdialogRTautotext(0x8002));
    EXPECT_EQ(edituprop(nullptr, nullptr), 0);
    EXPECT_EQ(editupropbyidx(nullptr, 3), 0);
}
