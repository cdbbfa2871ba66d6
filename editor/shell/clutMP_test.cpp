#include "editor/shell/clutMP.h"

#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "editor/store/store_testkit.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pellamy {
namespace {

// A two-entry colour table as a project stores it (big-endian): seed, flags, size 1, then
// (value, red, green, blue) a colour.
tvproject::Bytes storedtable() {
    return {0, 0, 0,    9,    0x80, 0,    0,    1,  //
            0, 0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0, 1, 0, 0, 0, 0, 0, 0};
}

// The editor's own cache holds the project: the table comes through it, not the runtime's.
TEST_F(EditorStoreFixture, AProjectsColourTableComesThroughTheEditorsCacheAndAnAbsentOneIsTheDefault) {
    using namespace tvproject;
    ScratchFolder folder;
    Project p;
    p.records = {stored(headrecord()),
                 librecord(0, 1, {}),
                 librecord(0, 1, {}),
                 librecord(1, 2, {{1, 4}}),
                 rackrecord({{5, 7, namekey("grey"), int32_t(FourCC("clut"))}}),
                 stored(xresrecord("grey", storedtable()))};
    ASSERT_EQ(writeproject(p, folder.vrefnum, folder.dirid, PName("c.tv")), 0);
    ProjectContext ctx;
    std::memset(static_cast<void*>(&ctx), 0, sizeof ctx);
    ASSERT_EQ(openvir(&ctx), 0);
    ASSERT_EQ(openstar(folder.vrefnum, folder.dirid, PName("c.tv"), &ctx), 0);
    Handle table{};
    ASSERT_EQ(getclut(&ctx, 7, &table), 1);
    ASSERT_EQ(GetHandleSize(table), 24);
    uint16_t red = 0, size = 0;
    std::memcpy(&size, HandlePtr(table) + 6, 2);
    std::memcpy(&red, HandlePtr(table) + 10, 2);
    EXPECT_EQ(size, 1);  // host order now
    EXPECT_EQ(red, 0x1234);
    DisposeHandle(table);
    Handle fallback{};
    EXPECT_EQ(getclut(&ctx, 8, &fallback), 0);
    EXPECT_GT(GetHandleSize(fallback), 8);
    DisposeHandle(fallback);
    closevir(&ctx);
}

}  // namespace
}  // namespace pellamy
