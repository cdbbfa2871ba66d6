// The volume list's names, removals and locks, and the test of a mounted volume's name.
#include "runtime/filesystem/volumesRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Volumes : ::testing::Test {
    void SetUp() override {
        mainglobals.appshell.volumelist = DebugNewHandle(0);
        for (const auto& [ref, name] : {std::pair<int16_t, const char*>{1, "Main"}, {2, ""}, {3, "Spare"}}) {
            VolumeEntry e{};
            e.vrefnum = ref;
            e.locked = ref == 3;
            e.name[0] = uint8_t(std::strlen(name));
            std::memcpy(e.name + 1, name, e.name[0]);
            DebugPtrAndHand(&e, mainglobals.appshell.volumelist, sizeof e);
        }
    }
    void TearDown() override { DebugDisposeHandle(mainglobals.appshell.volumelist); }
    KeepState<Handle> keep{mainglobals.appshell.volumelist};
};

TEST_F(Volumes, NamesRemovalsAndLocks) {
    Handle text = DebugNewHandle(0);
    buildvolumes(text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(text)), size_t(GetHandleSize(text))),
              "Main\r\rSpare");
    DebugDisposeHandle(text);
    EXPECT_EQ(isvolocked(3), 1);
    EXPECT_EQ(isvolocked(1), 0);
    EXPECT_EQ(isvolocked(-999), 1);
    Str255 name;
    EXPECT_FALSE(removeVolumeFromList(9, name));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Unknown");
    EXPECT_TRUE(removeVolumeFromList(1, name));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Main");
    EXPECT_EQ(GetHandleSize(mainglobals.appshell.volumelist), Size(2 * sizeof(VolumeEntry)));
    // The root is mounted and its name is empty; case counts.
    EXPECT_TRUE(isvolume(reinterpret_cast<ConstStr255Param>("\0")));
    EXPECT_FALSE(isvolume(reinterpret_cast<ConstStr255Param>("\x0dNo Such Thing")));
}

}  // namespace
