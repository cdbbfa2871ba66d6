// The search-folder list: uses per folder, the order of entry, the limit that keeps the first folder,
// and closing a file giving its folder's use back; the finders and their "Where is …?" questions.
#include "runtime/filesystem/pathsRT.h"

#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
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
    // A longer name keeps its first 255 bytes; trailing NULs are no part of it.
    for (const std::string& text : {std::string(300, 'a'), std::string("Intro\0\0", 7)}) {
        ASSERT_EQ(PtrToHand(text.data(), &name, Size(text.size())), noErr);
        vol = 0, dir = 0;
        ASSERT_EQ(pathservices().decomposepath(name, leaf, &vol, &dir), noErr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(leaf + 1), leaf[0]),
                  text.size() == 300 ? std::string(255, 'a') : std::string("Intro"));
        DebugDisposeHandle(name);
    }
}

// Answers the choosers from a queue of paths (an empty one cancels, as does an empty queue) and keeps
// every chooser it was shown.
class WhereIsDialog : public fakes::BlankDialog {
  public:
    std::deque<std::string> answers;
    std::vector<Chooser> asked;
    int16_t choose(const Chooser& chooser, std::string* out) override {
        asked.push_back(chooser);
        if (answers.empty()) return kUserCanceled;
        const std::string a = answers.front();
        answers.pop_front();
        if (a.empty()) return kUserCanceled;
        *out = a;
        return 0;
    }
    std::vector<std::string> prompts() const {
        std::vector<std::string> p;
        for (const Chooser& c : asked) p.push_back(c.prompt);
        return p;
    }
};

struct Finders : ::testing::Test {
    void SetUp() override {
        clearsearchfolders();
        mainglobals.seams.dialog = &dialog;
        char t[] = "/tmp/tvfindXXXXXX";
        ASSERT_TRUE(mkdtemp(t));
        root = t;
        ASSERT_EQ(std::system(("mkdir -p '" + root + "/a' '" + root + "/b'").c_str()), 0);
        std::ofstream(root + "/b/Report") << "x";
        ASSERT_EQ(FSFolderForPath((root + "/a").c_str(), &avol, &adir), noErr);
        ASSERT_EQ(FSFolderForPath((root + "/b").c_str(), &bvol, &bdir), noErr);
    }
    void TearDown() override {
        clearsearchfolders();
        DebugForgetHandle(&mainglobals.appshell.defaultfolder);
        ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
    }
    // findfile of the text, starting from folder a; the prompts it showed.
    bool find(const std::string& text, Str255 leaf, int16_t* vol, int32_t* dir, OSType type = FourCC("ZIRi"),
              OSType creator = FourCC("****")) {
        Handle h = nilhandle;
        if (PtrToHand(text.data(), &h, Size(text.size()))) return false;
        *vol = avol, *dir = adir;
        const bool found = pathservices().findfile(h, leaf, vol, dir, type, creator);
        DebugDisposeHandle(h);
        return found;
    }
    // The colon path of a POSIX path whose names hold no ":".
    std::string hfs(const std::string& posix) {
        std::string h = posix.substr(1);
        for (char& c : h) c = c == '/' ? ':' : c;
        return h;
    }
    KeepState<DialogSeam*> keep{mainglobals.seams.dialog};
    WhereIsDialog dialog;
    std::string root;
    int16_t avol = 0, bvol = 0;
    int32_t adir = 0, bdir = 0;
};

std::string leafof(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

TEST_F(Finders, ANameInASearchFolderIsFoundWithoutAskingAndCountsAUse) {
    addir(bvol, bdir);
    Str255 leaf;
    int16_t vol;
    int32_t dir;
    ASSERT_TRUE(find("Report", leaf, &vol, &dir));
    EXPECT_EQ(dir, bdir);
    EXPECT_EQ(leafof(leaf), "Report");
    EXPECT_TRUE(dialog.asked.empty());
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(int32_t{entries()[0].uses}, 2);
}

// Gives the item at the path the Finder information of that type, creator and flags.
void setinfo(const std::string& path, OSType type, OSType creator, uint16_t flags = 0) {
    FSRef ref;
    ASSERT_EQ(FSPathMakeRef(path.c_str(), &ref, nullptr), noErr) << path;
    FileInfo info{};
    info.fileType = type;
    info.fileCreator = creator;
    info.finderFlags = flags;
    ASSERT_EQ(FSSetFinderInfo(&ref, &info), noErr) << path;
}

TEST_F(Finders, ASearchTakesPackageLikeFoldersAndFilesOfTheWantedTypeAndCreator) {
    // Folder a, where the search starts and which is searched first, holds a plain folder Report, a
    // bundle folder Tool, a text Notes and an application alias Helper; b holds the project Report, a
    // project Notes and a plain folder Tool.
    ASSERT_EQ(
        std::system(("mkdir '" + root + "/a/Report' '" + root + "/a/Tool' '" + root + "/b/Tool'").c_str()),
        0);
    std::ofstream(root + "/a/Notes") << "n";
    std::ofstream(root + "/a/Helper") << "h";
    std::ofstream(root + "/b/Notes") << "p";
    setinfo(root + "/a/Tool", 0, 0, 0x2000);
    setinfo(root + "/a/Notes", FourCC("TEXT"), FourCC("ttxt"));
    setinfo(root + "/a/Helper", FourCC("adrp"), FourCC("MACS"));
    setinfo(root + "/b/Report", FourCC("ZIRi"), FourCC("Tlvn"));
    setinfo(root + "/b/Notes", FourCC("ZIRi"), FourCC("Tlvn"));
    addir(avol, adir);
    addir(bvol, bdir);
    struct Case {
        const char* name;
        OSType type, creator;
        int32_t folder;  // 0: nothing counts, and the user is asked
    };
    const OSType any = FourCC("****"), project = FourCC("ZIRi"), text = FourCC("TEXT");
    const Case cases[] = {
        {"Report", project, any, bdir},  // the plain folder is passed over
        {"Tool", project, any, adir},    // the bundle folder counts as found
        {"Notes", project, 0, bdir},
        {"Notes", text, FourCC("ttxt"), adir},
        {"Notes", 0, FourCC("Tlvn"), bdir},
        {"Notes", text, FourCC("Tlvn"), 0},
        {"Helper", FourCC("APPL"), 0, adir},  // an application alias stands for the application
        {"Helper", text, 0, 0},
    };
    for (const Case& c : cases) {
        dialog.asked.clear();
        Str255 leaf;
        int16_t vol;
        int32_t dir;
        const bool found = find(c.name, leaf, &vol, &dir, c.type, c.creator);
        EXPECT_EQ(found, c.folder != 0) << c.name << " " << c.type << " " << c.creator;
        if (found) {
            EXPECT_EQ(dir, c.folder) << c.name << " " << c.type << " " << c.creator;
        }
        EXPECT_EQ(dialog.asked.empty(), found) << c.name << " " << c.type << " " << c.creator;
    }
}

TEST_F(Finders, EachFailingStepAsksWhereIsTheTextAsGiven) {
    const std::string missing = hfs(root) + ":a:Report";
    const std::string longpart = hfs(root) + ":a:" + std::string(32, 'x') + ":Report";
    struct Case {
        std::string text;
        std::vector<std::string> prompts;
    };
    const Case cases[] = {
        // Once from the short-name search, once after the search folders failed.
        {"Report", {"Where is Report?", "Where is Report?"}},
        // The short search, the full path, and the search folders for its last name.
        {missing, {"Where is " + missing + "?", "Where is " + missing + "?", "Where is " + missing + "?"}},
        // A component of 32 bytes or more never goes through the short search.
        {longpart, {"Where is " + longpart + "?", "Where is " + longpart + "?"}},
        // A relative name: first the full path it stands for, then the text as given.
        {":Media:Intro",
         {"Where is " + missing.substr(0, missing.size() - 6) + "Media:Intro?", "Where is :Media:Intro?"}},
    };
    for (const Case& c : cases) {
        dialog.asked.clear();
        Str255 leaf;
        int16_t vol;
        int32_t dir;
        EXPECT_FALSE(find(c.text, leaf, &vol, &dir)) << c.text;
        EXPECT_EQ(dialog.prompts(), c.prompts) << c.text;
        EXPECT_TRUE(entries().empty()) << c.text;
    }
    // Nothing to look for: no question.
    dialog.asked.clear();
    Str255 leaf;
    int16_t vol = 0;
    int32_t dir = 0;
    EXPECT_FALSE(pathservices().findfile(nilhandle, leaf, &vol, &dir, 0, 0));
    const uint8_t empty[1] = {0};
    EXPECT_FALSE(pathservices().shortfindfile(empty, leaf, &vol, &dir, 0, 0));
    EXPECT_TRUE(dialog.asked.empty());
}

TEST_F(Finders, AChosenFileIsTakenAndItsFolderJoinsTheSearchFolders) {
    const std::string start = root + "/a";
    PtrToHand(start.data(), &mainglobals.appshell.defaultfolder, Size(start.size()));
    dialog.answers = {root + "/b/Report"};
    const uint8_t name[] = "\x06Report";
    Str255 leaf;
    int16_t vol = 0;
    int32_t dir = 0;
    ASSERT_TRUE(pathservices().shortfindfile(name, leaf, &vol, &dir, FourCC("ZIRi"), FourCC("****")));
    ASSERT_EQ(dialog.asked.size(), 1u);
    EXPECT_EQ(dialog.asked[0].prompt, "Where is Report?");
    EXPECT_EQ(dialog.asked[0].kind, ChooserKind::file);
    EXPECT_EQ(dialog.asked[0].startfolder, start);
    EXPECT_EQ(dir, bdir);
    EXPECT_EQ(leafof(leaf), "Report");
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(int32_t{entries()[0].dirid}, bdir);
    // The next search finds it in that folder without asking.
    dialog.asked.clear();
    ASSERT_TRUE(pathservices().shortfindfile(name, leaf, &vol, &dir, FourCC("ZIRi"), FourCC("****")));
    EXPECT_TRUE(dialog.asked.empty());
    EXPECT_EQ(int32_t{entries()[0].uses}, 2);
}

}  // namespace
