// The search-folder list: uses per folder, the order of entry, the limit that keeps the first folder,
// and closing a file giving its folder's use back.
#include "runtime/filesystem/pathsRT.h"

#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<FolderRef> entries() {
    std::vector<FolderRef> list;
    Handle h = mainglobals.appshell.searchfolders;
    if (!HandleIsLive(h)) return list;
    list.resize(size_t(GetHandleSize(h)) / sizeof(FolderRef));
    if (!list.empty()) std::memcpy(list.data(), HandlePtr(h), list.size() * sizeof(FolderRef));
    return list;
}

struct SearchFolders : ::testing::Test {
    void SetUp() override { clearsearchfolders(); }
    void TearDown() override { clearsearchfolders(); }
};

TEST_F(SearchFolders, UsesCountUpAndDownAndTheLastUseRemovesTheFolder) {
    addir(1, 100);
    addir(1, 100);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(int32_t(entries()[0].uses), 2);
    killdir(1, 100);
    EXPECT_EQ(int32_t(entries()[0].uses), 1);
    killdir(1, 100);
    EXPECT_TRUE(entries().empty());
    killdir(1, 100);
    killdir(2, 7);
    EXPECT_TRUE(entries().empty());
}

TEST_F(SearchFolders, NewFoldersGoLastAndTheLimitKeepsTheFirst) {
    for (int32_t i = 0; i < kMaxSearchFolders; i++) addir(1, 1000 + i);
    ASSERT_EQ(entries().size(), size_t(kMaxSearchFolders));
    addir(1, 5);
    const std::vector<FolderRef> list = entries();
    ASSERT_EQ(list.size(), size_t(kMaxSearchFolders));
    EXPECT_EQ(int32_t(list.front().dirid), 1000);
    EXPECT_EQ(int32_t(list[1].dirid), 1002);
    EXPECT_EQ(int32_t(list.back().dirid), 5);
}

TEST_F(SearchFolders, ClosingAForkGivesBackItsFoldersUse) {
    char tmpl[] = "/tmp/tvsearchXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    int16_t vol = 0;
    int32_t folder = 0;
    ASSERT_EQ(FSFolderForPath(dir.c_str(), &vol, &folder), noErr);
    FSRef ref{};
    ASSERT_EQ(FSCreateFile(vol, folder, "f", 0, 0, &ref), noErr);
    int16_t fork = 0;
    ASSERT_EQ(FSOpenFork(&ref, fsRdPerm, &fork), noErr);
    addir(vol, folder);
    EXPECT_EQ(fsclose(fork), noErr);
    EXPECT_TRUE(entries().empty());
    // A fork whose file is gone still closes.
    ASSERT_EQ(FSOpenFork(&ref, fsRdPerm, &fork), noErr);
    ASSERT_EQ(FSDeleteObject(&ref), noErr);
    ASSERT_EQ(rmdir(dir.c_str()), 0);
    EXPECT_EQ(fsclose(fork), noErr);
    EXPECT_EQ(FSCountOpenForks(), 0);
}

}  // namespace

namespace {

TEST(Decompose, ABareNameLiesInTheDefaultFolderOrTheOneGiven) {
    Handle name = nilhandle;
    ASSERT_EQ(PtrToHand("Intro", &name, 5), noErr);
    Str255 leaf;
    int16_t vol = 0;
    int32_t dir = 0;
    // No file Intro need exist: the name and its folder are what the caller goes on with.
    ASSERT_EQ(pathservices().decomposepath(name, leaf, &vol, &dir), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(leaf + 1), leaf[0]), "Intro");
    std::string folder;
    ASSERT_EQ(FSFolderPath(vol, dir, &folder), noErr);
    EXPECT_EQ(folder, defaultfolderpath());
    int16_t tmpvol = 0;
    int32_t tmpdir = 0;
    ASSERT_EQ(FSFolderForPath("/tmp", &tmpvol, &tmpdir), noErr);
    vol = tmpvol, dir = tmpdir;
    ASSERT_EQ(pathservices().decomposepath(name, leaf, &vol, &dir), noErr);
    EXPECT_EQ(dir, tmpdir);
    vol = 1, dir = 999999;
    EXPECT_EQ(pathservices().decomposepath(name, leaf, &vol, &dir), 1);
    DebugDisposeHandle(name);
}

}  // namespace
