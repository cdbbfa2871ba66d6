// Tests of the file layer's dialogs over a dialog seam that answers what the test chose.
#include "runtime/filesystem/navRT.h"
#include "runtime/filesystem/filesystemown.h"

#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

// Answers every chooser with the path (empty: cancelled) and keeps what it was asked.
class ChosenDialog : public fakes::BlankDialog {
  public:
    std::string path;
    Chooser asked;
    int16_t choose(const Chooser& chooser, std::string* out) override {
        // Recorded before the cancel check, so a test can look at the question even when the
        // dialog was cancelled.
        asked = chooser;
        if (path.empty()) return kUserCanceled;
        *out = path;
        return 0;
    }
};

// Puts the fake dialog into the global seam and gives each test a scratch folder of its own. With
// `dialog.path` left empty, every chooser in the test is cancelled.
struct NavDialogs : ::testing::Test {
    void SetUp() override {
        mainglobals.seams.dialog = &dialog;
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char t[] = "/tmp/tvnavXXXXXX";
        ASSERT_TRUE(mkdtemp(t));
        folder = t;
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Makes a real file of one byte and returns its path; references and Finder information need
    // an item on the disk.
    std::string file(const std::string& name) {
        const std::string p = folder + "/" + name;
        std::ofstream(p) << "x";
        return p;
    }
    // Members are constructed before SetUp runs, so this takes the seam pointer as it was before
    // the fake replaces it.
    KeepState<DialogSeam*> keep{mainglobals.seams.dialog};
    ChosenDialog dialog;
    std::string folder;
};

std::string text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

TEST_F(NavDialogs, TheProjectChooserOffersProjectsByExtensionOrType) {
    // A file without Finder information takes its type from its name: old.tv4 is of type 'ZIRi'.
    for (const auto& [name, offered] : {std::pair<const char*, bool>{"Stack.TV45", true},
                                        {"a.project", true},
                                        {"b.proj", true},
                                        {"c.tp45", true},
                                        {"old.tv4", true},
                                        {"notes.txt", false},
                                        {"README", false}})
        EXPECT_EQ(isprojectfile(file(name)), offered) << name;
    // A file of a project type needs no extension.
    const std::string typed = file("Typed");
    // The name "Typed" has no extension, so only the Finder type set here can make the file count
    // as a project.
    FSRef ref{};
    Boolean isfolder = false;
    ASSERT_EQ(FSPathMakeRef(typed.c_str(), &ref, &isfolder), 0);
    FileInfo info{};
    info.fileType = FourCC("MDPx");
    ASSERT_EQ(FSSetFinderInfo(&ref, &info), 0);
    EXPECT_TRUE(isprojectfile(typed));

    // The loop above made this file, so the dialog can turn its path into a reference.
    dialog.path = folder + "/Stack.TV45";
    Str255 name = {0};
    FSRef chosen{};
    EXPECT_EQ(myNavGetProjectDialog(reinterpret_cast<const uint8_t*>("\x05Open?"), name, &chosen), 0);
    EXPECT_EQ(text(name), "Stack.TV45");
    EXPECT_NE(chosen.pathid, 0u);
    EXPECT_EQ(dialog.asked.accept, &isprojectfile);
    EXPECT_EQ(dialog.asked.prompt, "Open?");
    // Option held in the event that asked for the chooser offers every file.
    mainglobals.appshell.theevent.modifiers = optionKey;
    EXPECT_EQ(myNavGetProjectDialog(nullptr, name, &chosen), 0);
    // The event record is global, so the modifier is put back before other code can see Option as
    // held.
    mainglobals.appshell.theevent.modifiers = 0;
    EXPECT_FALSE(dialog.asked.accept);
}

// No path is set, so both dialogs are cancelled. Each output starts with a value that a stray
// write would be likely to change.
TEST_F(NavDialogs, ACancelLeavesTheOutputs) {
    Str255 name = "\x04kept";
    FSRef ref{};
    EXPECT_EQ(myNavGetDialog(nullptr, name, nilhandle, true, &ref), 0);
    EXPECT_EQ(text(name), "kept");
    EXPECT_EQ(ref.pathid, 0u);
    int16_t v = 7;
    int32_t d = 8;
    uint8_t replacing = 9;
    EXPECT_EQ(myNavPutDialog(reinterpret_cast<const uint8_t*>("\x01?"), name, FourCC("TEXT"), FourCC("ttxt"),
                             &v, &d, &replacing),
              0);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(d, 8);
    EXPECT_EQ(replacing, 9);
}

// Runs the dialog once on a file that exists and once on a name that does not; both must give the
// same folder.
TEST_F(NavDialogs, TheSaveDialogAnswersTheFolderTheNameAndWhetherItReplaces) {
    file("there.txt");
    for (const auto& [leaf, replaces] : {std::pair<const char*, uint8_t>{"there.txt", 1}, {"new.txt", 0}}) {
        dialog.path = folder + "/" + leaf;
        // The literal is split because a hex escape takes in every hex digit that follows: in one
        // piece, "\x07default" would read "def" as part of the number.
        Str255 name = "\x07"
                      "default";
        int16_t v = 0;
        int32_t d = 0;
        // Neither answer is 2, so a flag that was never written would fail the test.
        uint8_t replacing = 2;
        EXPECT_EQ(myNavPutDialog(reinterpret_cast<const uint8_t*>("\x01?"), name, FourCC("TEXT"),
                                 FourCC("ttxt"), &v, &d, &replacing),
                  0);
        EXPECT_EQ(dialog.asked.defaultname, "default");
        EXPECT_EQ(dialog.asked.kind, ChooserKind::save);
        EXPECT_EQ(text(name), leaf);
        EXPECT_EQ(replacing, replaces) << leaf;
        std::string back;
        // Volume and folder id mean little by themselves, so they are turned back into a path to
        // compare.
        ASSERT_EQ(FSFolderPath(v, d, &back), 0);
        char real[4096];
        // The scratch path may run through a symbolic link, as /tmp does on macOS, so the
        // comparison is with the resolved path.
        ASSERT_TRUE(realpath(folder.c_str(), real));
        EXPECT_EQ(back, real);
    }
}

// The handle passes to the dialog, which must have disposed of it by the time it returns; the test
// therefore never disposes of it.
TEST_F(NavDialogs, TheOpenDialogOffersItsTypesAndDisposesOfTheList) {
    Handle types = NewHandle(sizeof(OSType));
    const OSType text4 = FourCC("TEXT");
    std::memcpy(HandlePtr(types), &text4, sizeof text4);
    dialog.path = file("a.txt");
    Str255 name = {0};
    EXPECT_EQ(myNavGetDialog(nullptr, name, types, true, nullptr), 0);
    EXPECT_FALSE(HandleIsLive(types));
    EXPECT_EQ(text(name), "a.txt");
    // Only the presence of the filter is checked. Calling it now would answer false for every
    // path, since the list it reads has been emptied.
    ASSERT_TRUE(dialog.asked.accept);
    EXPECT_TRUE(filesystemown().navtypes.empty());
}

// Every dialog here is cancelled, which is enough: the fake keeps the chooser it was given, and
// with it the start folder.
TEST_F(NavDialogs, EveryDialogStartsInTheDefaultFolderWhenOneIsSet) {
    // The handle holds the bare bytes of the path, with no length byte and no terminator; its size
    // is the length.
    ASSERT_EQ(PtrToHand(folder.data(), &mainglobals.appshell.defaultfolder, Size(folder.size())), 0);
    Str255 name = "\x01x";
    int16_t v = 0;
    int32_t d = 0;
    uint8_t replacing = 0;
    myNavPutDialog(reinterpret_cast<const uint8_t*>("\x01?"), name, FourCC("TEXT"), FourCC("ttxt"), &v, &d,
                   &replacing);
    EXPECT_EQ(dialog.asked.startfolder, folder);
    // Cleared between calls, so that a dialog that never asked cannot pass on the record of the
    // one before.
    dialog.asked = Chooser{};
    myNavGetDialog(nullptr, name, nilhandle, false, nullptr);
    EXPECT_EQ(dialog.asked.startfolder, folder);
    dialog.asked = Chooser{};
    myNavGetProjectDialog(nullptr, name, nullptr);
    EXPECT_EQ(dialog.asked.startfolder, folder);
    DebugForgetHandle(&mainglobals.appshell.defaultfolder);
    // With no live handle the start folder is not assigned, so it keeps the empty value of a fresh
    // Chooser.
    myNavGetProjectDialog(nullptr, name, nullptr);
    EXPECT_EQ(dialog.asked.startfolder, "");
}

}  // namespace
