// Mounted volumes: finding a volume by name and by path, and the answers of an unmount that cannot
// happen here (the root is never ejected by the tests).
#include "platform/mounts/Mounts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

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

namespace {

// What the watch of the mount table reports between two of its looks: the volumes gone, then the new.
TEST(Mounts, VolumeChangesAreTheGoneThenTheNew) {
    const std::vector<std::string> before{"/", "/media/a", "/media/b"}, after{"/", "/media/b", "/media/c"};
    const std::vector<std::pair<std::string, bool>> want{{"/media/a", false}, {"/media/c", true}};
    EXPECT_EQ(VolumeChanges(before, after), want);
    EXPECT_TRUE(VolumeChanges(after, after).empty());
    // The first look only notes the volumes; with nothing mounted since, no change is taken.
    std::string point;
    bool mounted = false;
    EXPECT_FALSE(TakeVolumeChange(&point, &mounted));
    EXPECT_FALSE(TakeVolumeChange(&point, &mounted));
}

}  // namespace

// A volume on which a file is open is held by a process, which is named; a device no volume has is held
// by none.
TEST(Mounts, AVolumeInUseNamesAProcessHoldingIt) {
    const std::string path = testing::TempDir() + "heldopen.txt";
    std::ofstream held(path);
    ASSERT_TRUE(held.is_open());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    std::string name;
    EXPECT_TRUE(VolumeUserName(uint64_t(st.st_dev), &name));
    EXPECT_FALSE(name.empty());
    std::string none;
    EXPECT_FALSE(VolumeUserName(~uint64_t(0), &none));
    EXPECT_TRUE(none.empty());
    held.close();
    std::remove(path.c_str());
}
