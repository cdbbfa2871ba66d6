// The volume list: every mounted volume once, in mount order with the system's first, its lock and
// name as the file layer reports them; the byte-table dump's exact text and its file.
#include "runtime/valuecore/utilRT_misc.h"

#include "platform/files/Files.h"
#include "platform/mounts/Mounts.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

TEST(VolumeList, EveryMountedVolumeInOrder) {
    KeepState keep(mainglobals.appshell.volumelist);
    mainglobals.appshell.volumelist = nilhandle;
    ASSERT_EQ(buildvolumelist(), 0);
    const Handle list = mainglobals.appshell.volumelist;
    const std::vector<std::string> points = MountedVolumePoints();
    ASSERT_EQ(size_t(GetHandleSize(list)), points.size() * sizeof(VolumeEntry));
    for (size_t i = 0; i < points.size(); i++) {
        VolumeEntry e{};
        std::memcpy(&e, HandlePtr(list) + i * sizeof e, sizeof e);
        int16_t vrefnum = 0;
        int32_t dirid = 0;
        ASSERT_EQ(FSFolderForPath(points[i].c_str(), &vrefnum, &dirid), noErr);
        EXPECT_EQ(e.vrefnum, vrefnum) << points[i];
        EXPECT_EQ(e.locked, FSVolumeIsLocked(vrefnum) ? 1 : 0) << points[i];
        std::string name;
        ASSERT_EQ(FSGetVolumeName(vrefnum, &name), noErr);
        // An ASCII name reads the same in the system encoding.
        bool ascii = true;
        for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.name + 1), e.name[0]), name) << points[i];
        }
    }
    // A second build replaces the list.
    ASSERT_EQ(buildvolumelist(), 0);
    EXPECT_EQ(size_t(GetHandleSize(mainglobals.appshell.volumelist)), points.size() * sizeof(VolumeEntry));
    DebugDisposeHandle(mainglobals.appshell.volumelist);
}

// The list is built when first asked for, as a build makes it, and kept: a later ask answers the same
// handle, with what was appended since; an added volume on a list not yet built goes after the built
// entries.
TEST(VolumeList, BuiltWhenFirstAskedForAndKept) {
    KeepState keep(mainglobals.appshell.volumelist);
    mainglobals.appshell.volumelist = nilhandle;
    const Size built = Size(MountedVolumePoints().size() * sizeof(VolumeEntry));
    const Handle list = volumelist();
    ASSERT_TRUE(validhandle(list));
    EXPECT_EQ(GetHandleSize(list), built);
    DebugSetHandleSize(list, 0);
    EXPECT_EQ(volumelist(), list);
    EXPECT_EQ(GetHandleSize(list), 0);
    DebugDisposeHandle(list);

    mainglobals.appshell.volumelist = nilhandle;
    int16_t root = 0;
    int32_t dirid = 0;
    ASSERT_EQ(FSFolderForPath("/", &root, &dirid), noErr);
    Str255 name;
    ASSERT_EQ(addVolumeToList(root, name), 1);
    ASSERT_EQ(GetHandleSize(volumelist()), built + Size(sizeof(VolumeEntry)));
    VolumeEntry first{}, added{};
    std::memcpy(&first, HandlePtr(volumelist()), sizeof first);
    std::memcpy(&added, HandlePtr(volumelist()) + built, sizeof added);
    EXPECT_EQ(first.vrefnum, root);
    EXPECT_EQ(added.vrefnum, root);
    DebugDisposeHandle(mainglobals.appshell.volumelist);
}

// A mount that cannot be looked into (here one that is gone) is left out; the walk goes on past it.
TEST(VolumeList, AMountThatCannotBeReadIsSkipped) {
    KeepState keep(mainglobals.appshell.volumelist);
    mainglobals.appshell.volumelist = nilhandle;
    const std::string tmp = testing::TempDir();
    ASSERT_EQ(buildvolumelistof({"/", "/no/such/mount/point", tmp}), 0);
    const Handle list = mainglobals.appshell.volumelist;
    ASSERT_EQ(size_t(GetHandleSize(list)), 2 * sizeof(VolumeEntry));
    VolumeEntry last{};
    std::memcpy(&last, HandlePtr(list) + sizeof last, sizeof last);
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    ASSERT_EQ(FSFolderForPath(tmp.c_str(), &vrefnum, &dirid), noErr);
    EXPECT_EQ(last.vrefnum, vrefnum);
    DebugDisposeHandle(list);
}

TEST(VolumeList, ByteTableDump) {
    uint8_t bytes[17];
    for (int i = 0; i < 17; i++) bytes[i] = uint8_t(i * 15);
    const std::string expected = "char\ttrantabl[] = {\r\t0x00, 0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, "
                                 "0x78, 0x87, 0x96, 0xa5, 0xb4, "
                                 "0xc3, 0xd2, 0xe1,\r\t0xf0\r};";
    EXPECT_EQ(bytetabletext(bytes, 17), expected);
    EXPECT_EQ(bytetabletext(bytes, 1), "char\ttrantabl[] = {\r\t0x00\r};");

    namespace fs = std::filesystem;
    const fs::path folder = fs::path(testing::TempDir()) / "dumpfolder";
    fs::create_directories(folder);
    // The table goes to the default folder, not to the choosers' defaultFolder.
    KeepState keepvol(mainglobals.appshell.defvol);
    KeepState keepdir(mainglobals.appshell.defdir);
    KeepState keep(mainglobals.appshell.defaultfolder);
    const fs::path elsewhere = fs::path(testing::TempDir()) / "dumpelsewhere";
    fs::create_directories(elsewhere);
    Handle path = nilhandle;
    ASSERT_EQ(PtrToHand(elsewhere.c_str(), &path, Size(elsewhere.string().size())), noErr);
    mainglobals.appshell.defaultfolder = path;
    ASSERT_EQ(FSFolderForPath(folder.c_str(), &mainglobals.appshell.defvol, &mainglobals.appshell.defdir),
              noErr);
    Handle h = nilhandle;
    ASSERT_EQ(PtrToHand(bytes, &h, 17), noErr);
    const uint8_t name[] = "\x05table";
    std::ofstream(folder / "table.txt") << "old and longer than the table's text, which replaces it all";
    ASSERT_EQ(dumphandtofile(h, name), 0);
    std::stringstream got;
    got << std::ifstream(folder / "table.txt").rdbuf();
    EXPECT_EQ(got.str(), expected);
    EXPECT_FALSE(fs::exists(elsewhere / "table.txt"));
    EXPECT_NE(dumphandtofile(nilhandle, name), 0);
    DebugDisposeHandle(h);
    DebugDisposeHandle(path);
    fs::remove_all(folder);
    fs::remove_all(elsewhere);
}
