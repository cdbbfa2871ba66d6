// The editor's file checks: what a save may replace, the room it needs, opening a project another
// program writes, and the small file helpers.
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "platform/resources/ResourceFiles.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pellamy {
namespace {

// Every alert shown: its text and how many buttons it had.
struct Shown {
    std::string text;
    int16_t buttons;
};
std::vector<Shown> shown;
int16_t answer = 1;

int16_t recordalert(int16_t, const uint8_t* text, const uint8_t*, int16_t buttons, const uint8_t*,
                    const uint8_t*) {
    shown.push_back({std::string(reinterpret_cast<const char*>(text + 1), text[0]), buttons});
    return answer;
}

// The first line of message `item` of the editor's error list, as an alert shows it.
std::string message(int16_t item) {
    Str255 s;
    messagetext(kEditorErrors, item, s);
    std::string t(reinterpret_cast<const char*>(s + 1), s[0]);
    return t.substr(0, t.find('\r'));
}

void setstr(StringPtr s, const std::string& t) {
    s[0] = uint8_t(t.size());
    std::memcpy(s + 1, t.data(), t.size());
}

struct EditorFiles : ::testing::Test {
    KeepState<EditorHooks, int16_t> keep{editorglobals.hooks, editorglobals.core.lastsyserr};
    std::string folder;
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    void SetUp() override {
        char templ[] = "/tmp/edfilesXXXXXX";
        folder = mkdtemp(templ);
        ASSERT_EQ(FSFolderForPath(folder.c_str(), &vrefnum, &dirid), noErr);
        editorglobals.hooks.core.alert = recordalert;
        shown.clear();
        answer = 1;
    }
    void TearDown() override {
        FSTestFreeBytes(std::nullopt);
        std::filesystem::remove_all(folder);
    }
    // A file of the bytes; a project (type and creator in its sidecar) when asked.
    FSRef make(const char* name, size_t bytes, bool project) {
        FSRef ref{};
        EXPECT_EQ(FSCreateFile(vrefnum, dirid, name, project ? kProjectFileType : FourCC("TEXT"),
                               project ? kProjectFileCreator : FourCC("ttxt"), &ref),
                  noErr);
        std::ofstream(folder + "/" + name) << std::string(bytes, 'x');
        return ref;
    }
    bool there(const char* name) { return std::filesystem::exists(folder + "/" + name); }
    int16_t filerr(const char* name, int64_t needed) {
        Str255 s;
        setstr(s, name);
        return fsfilerr(vrefnum, dirid, s, needed);
    }
};

TEST_F(EditorFiles, ASaveReplacesOnlyAnUnlockedProject) {
    FSRef locked = make("locked.tv45", 10, true);
    ASSERT_EQ(FSSetLocked(&locked, true), noErr);
    make("notes.txt", 10, false);
    if (geteuid() != 0) {
        EXPECT_EQ(filerr("locked.tv45", 0), 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, message(2));
        EXPECT_TRUE(there("locked.tv45"));
    }
    shown.clear();
    EXPECT_EQ(filerr("notes.txt", 0), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, message(3));
    EXPECT_TRUE(there("notes.txt"));
    FSSetLocked(&locked, false);
}

TEST_F(EditorFiles, TheRoomNeededCountsWhatTheReplacedProjectFrees) {
    FSRef old = make("old.tv45", 20000, true);
    // Both forks: the file and its sidecar.
    int64_t freed = 0;
    for (const std::string& path : {folder + "/old.tv45", FSSidecarPath(folder + "/old.tv45")}) {
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        freed += int64_t(st.st_blocks) * 512;
    }
    ASSERT_GT(freed, 0);
    FSTestFreeBytes(1000);
    // One byte more than the volume has and the old file frees: refused, and nothing is deleted.
    EXPECT_EQ(filerr("old.tv45", 1000 + freed + 1), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, message(5));
    EXPECT_TRUE(there("old.tv45"));
    // Exactly what is there: allowed, and the old project goes.
    EXPECT_EQ(filerr("old.tv45", 1000 + freed), 0);
    EXPECT_FALSE(there("old.tv45"));
    // A new name needs all of it; a volume test alone passes 0.
    EXPECT_EQ(filerr("new.tv45", 1000), 0);
    EXPECT_EQ(filerr("new.tv45", 1001), 1);
    EXPECT_EQ(fsfilerr(vrefnum, dirid, nullptr, 0), 0);
    (void)old;
}

TEST_F(EditorFiles, DestinationsOfOtherKindsAreRefused) {
    Str255 s;
    setstr(s, "none.tv45");
    EXPECT_EQ(desterr(vrefnum, dirid, s), 0);
    make("p.tv45", 5, true);
    setstr(s, "p.tv45");
    EXPECT_EQ(desterr(vrefnum, dirid, s), 0);
    make("t.txt", 5, false);
    setstr(s, "t.txt");
    EXPECT_EQ(desterr(vrefnum, dirid, s), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, message(3));
    // A project file without Finder information of its own is known by its name.
    std::ofstream(folder + "/plain.tv45") << "x";
    setstr(s, "plain.tv45");
    EXPECT_EQ(desterr(vrefnum, dirid, s), 0);
}

TEST_F(EditorFiles, AProjectWrittenElsewhereOpensReadOnlyWithConsent) {
    const FSRef ref = make("busy.tv45", 100, true);
    int16_t writer = 0;
    ASSERT_EQ(FSOpenFork(&ref, fsRdWrPerm, &writer), noErr);
    Str255 name;
    setstr(name, "busy.tv45");
    int16_t fork = 0;
    bool writable = true;
    EXPECT_EQ(fsopenit(name, vrefnum, dirid, &fork, nullptr, &writable), 0);
    EXPECT_FALSE(writable);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, 2);
    FSCloseFork(fork);
    // Refused: nothing stays open.
    answer = 2;
    EXPECT_EQ(fsopenit(name, vrefnum, dirid, &fork, nullptr, &writable), 1);
    EXPECT_EQ(shown.size(), 2u);
    // While start-up opens the shared project nothing is asked.
    {
        KeepState shared(editorglobals.core.openingshared);
        editorglobals.core.openingshared = 1;
        EXPECT_EQ(fsopenit(name, vrefnum, dirid, &fork, nullptr, &writable), 0);
        EXPECT_EQ(shown.size(), 2u);
        FSCloseFork(fork);
    }
    FSCloseFork(writer);
    // Free again: read-write at once.
    EXPECT_EQ(fsopenit(name, vrefnum, dirid, &fork, nullptr, &writable), 0);
    EXPECT_TRUE(writable);
    FSCloseFork(fork);
    setstr(name, "missing.tv45");
    EXPECT_NE(fsopenit(name, vrefnum, dirid, &fork, nullptr, &writable), 0);
}

TEST_F(EditorFiles, ALockedFileOrFlagRefusesWrites) {
    FSRef ref = make("l.tv45", 5, true);
    int16_t locked = 0;
    EXPECT_EQ(islockedpath(&ref, &locked), 0);
    EXPECT_EQ(locked, 0);
    if (geteuid() != 0) {
        FSSetLocked(&ref, true);
        EXPECT_EQ(islockedpath(&ref, &locked), 1);
        EXPECT_EQ(locked, 1);
        FSSetLocked(&ref, false);
    }
    locked = 1;
    EXPECT_EQ(islockedpath(&ref, &locked), 1);
}

TEST_F(EditorFiles, SmallHelpers) {
    EXPECT_EQ(nomemory(0), 0);
    Str255 a, b;
    setstr(a, "made");
    FSRef ref{};
    EXPECT_EQ(fscreateresfile(vrefnum, dirid, a, 0, 0, &ref), 0);
    const uint8_t notutf8[] = {2, 0xC3, 0x28};
    EXPECT_EQ(fscreateresfile(vrefnum, dirid, notutf8, 0, 0, nullptr), -37);
    int16_t res = 0;
    EXPECT_EQ(fspopenresfork(vrefnum, dirid, a, fsRdPerm, &res), 0);
    CloseResFile(res);
    EXPECT_EQ(fsprenamefile(vrefnum, dirid, a, a), 0);
    setstr(b, "renamed");
    EXPECT_EQ(fsprenamefile(vrefnum, dirid, a, b), 0);
    EXPECT_TRUE(there("renamed"));
    setstr(b, "other");
    EXPECT_EQ(fsprenamefile(vrefnum, dirid, a, b), fnfErr);
    EXPECT_EQ(editorglobals.core.lastsyserr, fnfErr);
    ASSERT_EQ(::FSMakeFSRef(vrefnum, dirid, "renamed", &ref), noErr);
    Str255 name;
    EXPECT_EQ(FSRefGetName(&ref, name), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "renamed");
    AEDesc desc{typeChar, {}, {}, {}};
    const std::string path = folder + "/renamed";
    desc.data.assign(path.begin(), path.end());
    FSRef fromdesc{};
    EXPECT_EQ(myGetFSRefFromAEDesc(&desc, &fromdesc), 0);
    EXPECT_TRUE(FSCompareFSRefs(&ref, &fromdesc));
}

}  // namespace
}  // namespace pellamy
