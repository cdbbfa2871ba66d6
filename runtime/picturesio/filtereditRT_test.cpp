// The picture-filter editor's stand-ins answer their fixed results and leave what they are given alone.
#include "runtime/picturesio/filtereditRT.h"

#include <gtest/gtest.h>

TEST(FilterEditorStandIns, NothingOpensAndTheFilterHandlesNothing) {
    ObjectDescriptor desc{};
    desc.kind = kObjectSpot;
    EXPECT_EQ(editfilters(&desc), 0);
    EXPECT_EQ(editfilterbyidx(&desc, 2), 0);
    EXPECT_EQ(editfilterbyidx(nullptr, -1), 0);
    EventRecord event{};
    event.what = mouseDown;
    int16_t itemhit = 7;
    EXPECT_FALSE(PdialogRTfilterfilter(0x8001, &event, &itemhit));
    EXPECT_EQ(itemhit, 7);
    EXPECT_EQ(event.what, mouseDown);
}
