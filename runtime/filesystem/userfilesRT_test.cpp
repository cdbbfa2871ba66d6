// The user-file table through the file commands: the 64-slot limit, the search-folder uses of open
// files, files that are not regular, reads past the text limit and the whole-file replacement.
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/filesystem/filesystemown.h"

#include "platform/cf/CFPreferences.h"
#include "platform/files/Files.h"
#include "platform/loader/Consent.h"
#include "runtime/commands/comRT_testkit.h"
#include "runtime/filesystem/pathsRT.h"
#include "testing/state/keepenv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using comkit::CommandTest;

// A scratch folder that is the working directory (the default folder) while the test runs.
struct Scratch {
    Scratch() {
        char tmpl[] = "/tmp/tvfilesXXXXXX";
        dir = mkdtemp(tmpl);
        old = getcwd(buffer, sizeof buffer) ? buffer : "/";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~Scratch() {
        closealluserfiles();
        EXPECT_EQ(chdir(old.c_str()), 0);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir, old;
    char buffer[4096];
};

struct UserFiles : CommandTest {
    int32_t searchuses() const {
        Handle h = mainglobals.appshell.searchfolders;
        int32_t uses = 0;
        for (Size i = 0; HandleIsLive(h) && i + Size(sizeof(FolderRef)) <= GetHandleSize(h);
             i += sizeof(FolderRef)) {
            FolderRef f;
            std::memcpy(&f, HandlePtr(h) + i, sizeof f);
            uses += f.uses;
        }
        return uses;
    }
    Scratch scratch;
};

TEST_F(UserFiles, TheSixtyFifthFileFindsNoSlotAndEachOpenFileIsOneUseOfItsFolder) {
    clearsearchfolders();
    for (int i = 0; i < kUserFileSlots; i++)
        ASSERT_EQ(kit.call("open file \"f" + std::to_string(i) + "\""), 0) << i;
    EXPECT_EQ(searchuses(), kUserFileSlots);
    EXPECT_EQ(kit.call("open file \"one more\""), 0);
    EXPECT_EQ(kit.result(), "Too many files are open.");
    EXPECT_EQ(access((scratch.dir + "/one more").c_str(), F_OK), -1);
    // Closing gives back the folder's uses; after the last, the folder leaves the list.
    closealluserfiles();
    EXPECT_EQ(searchuses(), 0);
    EXPECT_EQ(FSCountOpenForks(), 0);
    EXPECT_EQ(kit.call("open file \"one more\""), 0);
    EXPECT_EQ(kit.result(), "");
}

TEST_F(UserFiles, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo((scratch.dir + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((scratch.dir + "/folder").c_str(), 0700), 0);
    ASSERT_EQ(symlink("pipe", (scratch.dir + "/link").c_str()), 0);
    const std::string longname(4000, 'n');
    for (const std::string path : {"pipe", "folder", "link", "/dev/null", longname.c_str(), "a:..:b", ".."}) {
        EXPECT_EQ(kit.call("open file \"" + path + "\""), 0) << path;
        EXPECT_NE(kit.result(), "") << path;
    }
    Handle list = nilhandle;
    EXPECT_FALSE(listUserFiles(&list));
}

TEST_F(UserFiles, AReadBeyondTheTextLimitIsRefused) {
    // A sparse file of 4 GB: reading it whole would need more than one text holds.
    const std::string path = scratch.dir + "/big";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), int64_t(4) << 30), 0);
    std::fclose(f);
    ASSERT_EQ(kit.call("open file \"big\""), 0);
    EXPECT_EQ(kit.call("read from file \"big\" until eof"), kErrFileTooLarge);
    EXPECT_EQ(kit.call("read from file \"big\" at -4 for 4"), 0);
    EXPECT_EQ(kit.var("it"), std::string(4, '\0'));
}

TEST_F(UserFiles, AFirstPlainWriteReplacesTheFileAndKeepsItsTypeAndPermissions) {
    {
        std::ofstream out(scratch.dir + "/keep.txt");
        out << "the old contents, longer than the new";
    }
    ASSERT_EQ(chmod((scratch.dir + "/keep.txt").c_str(), 0640), 0);
    FSRef ref{};
    ASSERT_EQ(FSPathMakeRef((scratch.dir + "/keep.txt").c_str(), &ref, nullptr), noErr);
    FileInfo info{};
    info.fileType = FourCC("TEXT");
    info.fileCreator = FourCC("abcd");
    ASSERT_EQ(FSSetFinderInfo(&ref, &info), noErr);
    ASSERT_EQ(kit.call("open file \"keep.txt\""), 0);
    ASSERT_EQ(kit.call("write \"new\" to file \"keep.txt\""), 0);
    ASSERT_EQ(kit.call("write \"er\" to file \"keep.txt\""), 0);
    EXPECT_EQ(scratch.read("keep.txt"), "newer");
    struct stat st {};
    ASSERT_EQ(stat((scratch.dir + "/keep.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(FSPathMakeRef((scratch.dir + "/keep.txt").c_str(), &ref, nullptr), noErr);
    ASSERT_EQ(FSGetFinderInfo(&ref, &info), noErr);
    EXPECT_EQ(info.fileCreator, FourCC("abcd"));
    // Reads see the new contents, and nothing is left beside the file but its sidecar.
    ASSERT_EQ(kit.call("read from file \"keep.txt\" until eof"), 0);
    EXPECT_EQ(kit.var("it"), "newer");
    closealluserfiles();
    EXPECT_EQ(std::system(("test $(ls -A '" + scratch.dir + "' | wc -l) -eq 2").c_str()), 0);
}

TEST_F(UserFiles, AReadOnlyFileOpensAndItsWritesSayItIsProtected) {
    {
        std::ofstream out(scratch.dir + "/ro.txt");
        out << "fixed";
    }
    ASSERT_EQ(chmod((scratch.dir + "/ro.txt").c_str(), 0444), 0);
    if (access((scratch.dir + "/ro.txt").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running as a user who writes anything";
    ASSERT_EQ(kit.call("open file \"ro.txt\""), 0);
    EXPECT_EQ(kit.result(), "");
    EXPECT_EQ(kit.call("write \"x\" to file \"ro.txt\""), 0);
    EXPECT_NE(kit.result(), "");
    EXPECT_EQ(scratch.read("ro.txt"), "fixed");
}

TEST_F(UserFiles, TheConsentStoreIsRefusedByItsPathThroughLinksAndAsTheSameFile) {
    const std::string config = scratch.dir + "/config", store = config + "/Tolvane.externals.plist";
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    KeepEnv env;
    env.set("XDG_CONFIG_HOME", config);
    ASSERT_EQ(symlink(store.c_str(), (scratch.dir + "/link.plist").c_str()), 0);
    ASSERT_EQ(symlink(config.c_str(), (scratch.dir + "/cfg").c_str()), 0);
    const std::string refused = "The file is busy, locked or not permitted.";
    // The store not made yet: by its path, through a link to it and through a linked folder.
    for (const std::string& path :
         {store, scratch.dir + "/link.plist", scratch.dir + "/cfg/Tolvane.externals.plist",
          config + "/../config/Tolvane.externals.plist"}) {
        ASSERT_EQ(kit.call("open file \"" + path + "\""), 0);
        EXPECT_EQ(kit.result(), refused) << path;
        EXPECT_EQ(kit.call("write \"<plist/>\" to file \"" + path + "\""), 0);
        EXPECT_NE(kit.result(), "") << path;
        EXPECT_EQ(access(store.c_str(), F_OK), -1) << path;
    }
    // Once it exists, another name of the same file is refused too.
    { std::ofstream(store) << "<plist version=\"1.0\"><dict/></plist>\n"; }
    ASSERT_EQ(link(store.c_str(), (scratch.dir + "/hard.plist").c_str()), 0);
    ASSERT_EQ(kit.call("open file \"hard.plist\""), 0);
    EXPECT_EQ(kit.result(), refused);
    // A neighbour in the same folder opens as any file does.
    ASSERT_EQ(kit.call("open file \"" + config + "/other.plist\""), 0);
    EXPECT_EQ(kit.result(), "");
    // The external of a project is still asked about.
    int asked = 0;
    const uint8_t digest[32] = {1};
    EXPECT_EQ(ExternalsConsent(
                  "/p/Project", "Project", digest,
                  [](const char*, void* n) {
                      ++*static_cast<int*>(n);
                      return kConsentDontRun;
                  },
                  &asked),
              kConsentDontRun);
    EXPECT_EQ(asked, 1);
    env.restore();
    CFPreferencesResetForTests();
}

// A file made with the start-up codes of text files is a plain file, no sidecar beside it; codes a
// script set are kept in one.
TEST_F(UserFiles, OnlyCodesAScriptSetGiveANewFileASidecar) {
    const auto sidecars = [&] {
        return std::system(("ls -A '" + scratch.dir + "' | grep -q '^\\._'").c_str()) == 0;
    };
    ASSERT_EQ(kit.call("open file \"notes\""), 0);
    ASSERT_EQ(kit.call("write \"hello\" to file \"notes\""), 0);
    ASSERT_EQ(kit.call("close file \"notes\""), 0);
    EXPECT_EQ(scratch.read("notes"), "hello");
    EXPECT_FALSE(sidecars());

    KeepState keep(mainglobals.appshell.fileType);
    Handle codes = NewHandle(8);
    std::memcpy(HandlePtr(codes), "abcdWXYZ", 8);
    mainglobals.appshell.fileType = codes;
    ASSERT_EQ(kit.call("open file \"data\""), 0);
    ASSERT_EQ(kit.call("close file \"data\""), 0);
    FSRef ref{};
    ASSERT_EQ(FSPathMakeRef((scratch.dir + "/data").c_str(), &ref, nullptr), noErr);
    FileInfo info{};
    ASSERT_EQ(FSGetFinderInfo(&ref, &info), noErr);
    EXPECT_EQ(info.fileType, FourCC("WXYZ"));
    EXPECT_EQ(info.fileCreator, FourCC("abcd"));
    EXPECT_TRUE(sidecars());
    DisposeHandle(codes);
}

}  // namespace
