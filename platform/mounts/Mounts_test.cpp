// Mounted volumes: finding a volume by name and by path, and the answers of an unmount that cannot
// happen here (the root is never ejected by the tests).
#include "platform/mounts/Mounts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(Mounts, VolumesByNameAndPath) {
    std::string point;
    uint64_t device = 0;
    ASSERT_EQ(FindVolumeByName("", &point, &device), 0);
    EXPECT_EQ(point, "/");
    EXPECT_EQ(device, SystemVolumeDevice());
    EXPECT_EQ(FindVolumeByName("no such volume anywhere", &point, &device), -35);

    struct stat st {};
    ASSERT_EQ(stat("/proc/self", &st), 0);
    ASSERT_EQ(FindVolumeOfPath("/proc/self/status", &point, &device), 0);
    EXPECT_EQ(point, "/proc");
    EXPECT_EQ(device, uint64_t(st.st_dev));
    EXPECT_EQ(FindVolumeByName("proc", &point, &device), 0);
    EXPECT_EQ(point, "/proc");
    EXPECT_EQ(FindVolumeOfPath("/no/such/path", &point, &device), -35);
}

// The volume list starts with the root, names each volume by name lookup, and is the same at every call.
TEST(Mounts, VolumeNamesStartWithTheRoot) {
    const std::vector<std::string> names = MountedVolumeNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "");
    EXPECT_EQ(MountedVolumeNames(), names);
    for (const std::string& name : names) {
        std::string point;
        uint64_t device = 0;
        EXPECT_EQ(FindVolumeByName(name, &point, &device), 0) << name;
    }
}

TEST(Mounts, UnmountOfAMountTheMonitorDoesNotOffer) {
    std::string message;
    const int16_t answer = UnmountAndEject("/proc", &message);
    EXPECT_NE(answer, 0);  // never unmounted from a test: not found, or refused
    EXPECT_FALSE(message.empty());
}
