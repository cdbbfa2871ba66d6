#include "editor/shell/fileMP.h"
#include "editor/shell/startMP.h"
#include "editor/shell/titleMP.h"

#include "editor/pellamy/startupMP.h"
#include "editor/shell/aeventsMP.h"
#include "editor/shell/procsMP.h"
#include "editor/shell/relaunchMP.h"

#include "editor/core/fatalMP_testkit.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/shell/prefsMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/printMP.h"
#include "editor/shell/recentMP.h"
#include "editor/shell/runMP.h"
#include "editor/shell/saveMP.h"
#include "editor/shell/shell_testkit.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/passwordMP.h"
#include "editor/store/store_testkit.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/files/Files.h"
#include "platform/print/PrintSession.h"
#include "runtime/filesystem/newprojectRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/recordstore/virtRT.h"
#include "platform/text/DateText.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_prefs.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace pellamy {
namespace {

void throwfatal(int16_t err, const char* module, const char* function, int) {
    throw std::runtime_error(std::string(module) + "/" + function + " " + std::to_string(err));
}
int16_t firstbutton(const ButtonDialog&) {
    return 1;
}
// The texts of the alerts shown, each answered with its first button.
std::vector<std::string>& alerted() {
    static std::vector<std::string> texts;
    return texts;
}
int16_t okalert(int16_t, const uint8_t* text, const uint8_t*, int16_t, const uint8_t*, const uint8_t*) {
    alerted().push_back(romantext(text));
    return 1;
}
int32_t scarce() {
    return kProjectRoomBytes - 1;
}
// Message `item` of the editor's errors as its alert shows it: the part before the first return.
std::string errortext(int16_t item) {
    const std::string t = editortext(kEditorErrors, item);
    return t.substr(0, t.find('\r'));
}

// Dialogs answered from a script: the put dialog's paths, the buttons' items, the messages noted.
struct ScriptedDialogs : fakes::BlankDialog {
    std::deque<std::string> paths;  // an empty path cancels
    std::deque<int16_t> buttons;
    std::vector<std::string> prompts;
    int16_t myNavPutProjectDialogReply(const std::string&, const std::string& name,
                                       std::string* path) override {
        offered = name;
        return take(path);
    }
    int16_t myNavGetProjectDialogReply(const std::string&, std::string* path) override { return take(path); }
    int16_t buttondialog(const ButtonDialog& d, int16_t* item) override {
        prompts.push_back(d.prompt);
        *item = buttons.empty() ? int16_t(2) : buttons.front();
        if (!buttons.empty()) buttons.pop_front();
        return 0;
    }
    int16_t take(std::string* path) {
        if (paths.empty() || paths.front().empty()) {
            if (!paths.empty()) paths.pop_front();
            return kUserCanceled;
        }
        *path = paths.front();
        paths.pop_front();
        return 0;
    }
    std::string offered;
};

struct EditorFiles : ::testing::Test {
    ScratchFolder folder;
    EditorHooks savedhooks = editorglobals.hooks;
    EditorStoreState savedstore = editorglobals.store;
    EditorShellState& shell = editorglobals.shell;
    ProjectContext work{};
    ScriptedDialogs dialogs;
    KeepState<DialogSeam*> keepdialog{::mainglobals.seams.dialog};

    void SetUp() override {
        // The windows' titles take their kind words from the editor's string lists.
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);
        setfatalhook(throwfatal);
        editorglobals.hooks.store = EditorStoreHooks{firstbutton, noinit, nokick, nodump, plenty, plenty};
        editorglobals.hooks.windows.runlist = standinbrowser<true>;
        editorglobals.hooks.core.alert = okalert;
        alerted().clear();
        ASSERT_NO_FATAL_FAILURE(openworkfile(folder, &work));
        ::mainglobals.seams.dialog = &dialogs;
        shell.opencount = 0;
        shell.untitledcount = 0;
        shell.quitflag = 0;
        shell.prefs = EditorPrefs{};
        shell.prefs.autogenerate = 0;
    }
    void TearDown() override {
        DeskEntry e;
        while (windat(0, &e)) lowclose(e.project);
        pellamy::closestar(&work);
        editorglobals.hooks = savedhooks;
        editorglobals.store = savedstore;
        shell.opencount = 0;
        shell.quitflag = 0;
        setfatalhook(nullptr);
    }
    WindowRef first() {
        DeskEntry e;
        return windat(0, &e) ? e.window : WindowRef(0);
    }
    ProjectContext* project() { return windowproject(first()); }
    // A changed object in the project: its head record's rectangle moved.
    void change(ProjectContext* ctx, int16_t left) {
        Handle head;
        ASSERT_EQ(getvir(ctx, 0, &head), 0);
        reinterpret_cast<HeadObject*>(HandlePtr(head))->rect.left = left;
        ASSERT_EQ(changevir(ctx, 0), 0);
        ASSERT_EQ(putvir(ctx, 0), 0);
    }
    int16_t headleft(ProjectContext* ctx) {
        Handle head;
        EXPECT_EQ(getvir(ctx, 0, &head), 0);
        const int16_t left = reinterpret_cast<HeadObject*>(HandlePtr(head))->rect.left;
        putvir(ctx, 0);
        return left;
    }
    // A saved project of that name made through New and Save.
    void saved(const std::string& name) {
        newfile();
        dialogs.paths.push_back(folder.file(name));
        ASSERT_EQ(savefile(first()), 0);
    }
    static int64_t filesize(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
    }
};

TEST_F(EditorFiles, NewProjectsAreNumberedAndGetTheirInitialRecords) {
    for (int i = 0; i < 3; i++) newfile();
    ASSERT_EQ(shell.opencount, 3);
    DeskEntry e;
    ASSERT_TRUE(windat(2, &e));
    ProjectContext* third = e.project;
    const std::string name(reinterpret_cast<char*>(third->name + 1), third->name[0]);
    EXPECT_EQ(name.substr(name.size() - 6), "3.tv45");
    EXPECT_EQ(third->untitled, 1);
    EXPECT_EQ(third->changed, 0);
    // The head record (id 0) moved by 8 pixels for each untitled project before it; the directories 1 to 4.
    Handle h;
    ASSERT_EQ(getvir(third, 0, &h), 0);
    HeadObject head{};  // read by copy: the handle's bytes need not be aligned for the record
    std::memcpy(&head, HandlePtr(h), sizeof head);
    EXPECT_EQ(head.rect.left, 40 + 16);
    EXPECT_EQ(head.rect.top, 60 + 16);
    EXPECT_EQ(head.rect.right, 290 + 16);
    const uint32_t script = head.script;
    EXPECT_NE(script, 0u);
    // The brush list is the application's 40 shapes, the same bytes a project the player makes holds.
    Handle brushes;
    brushes.id = head.brushes;
    const Handle made = newprojectbrushes();
    ASSERT_EQ(GetHandleSize(brushes), 40 * 32);
    ASSERT_EQ(GetHandleSize(made), 40 * 32);
    EXPECT_EQ(std::memcmp(HandlePtr(brushes), HandlePtr(made), 40 * 32), 0);
    DisposeHandle(made);
    putvir(third, 0);
    for (int32_t id = 1; id <= 4; id++) {
        ASSERT_EQ(getvir(third, id, &h), 0) << id;
        EXPECT_EQ(GetHandleSize(h), kDirectoryBytes);
        int32_t next = 0;
        std::memcpy(&next, HandlePtr(h) + 6, 4);
        EXPECT_EQ(next, kFirstResourceId);
        putvir(third, id);
    }
}

TEST_F(EditorFiles, ANewProjectStartsWithThePaintPatternsThePlayerReads) {
    newfile();
    Handle h;
    ASSERT_EQ(getvir(project(), 0, &h), 0);
    HeadObject head{};
    std::memcpy(&head, HandlePtr(h), sizeof head);
    Handle patterns;
    patterns.id = head.patterns;
    const Handle made = newprojectpatterns();
    ASSERT_EQ(GetHandleSize(patterns), 2 + 38 * 8);
    ASSERT_EQ(GetHandleSize(made), GetHandleSize(patterns));
    EXPECT_EQ(std::memcmp(HandlePtr(patterns), HandlePtr(made), size_t(GetHandleSize(made))), 0);
    DisposeHandle(made);
    putvir(project(), 0);
    dialogs.paths.push_back(folder.file("Patterns.tv45"));
    ASSERT_EQ(savefile(first()), 0);
    // The player's store and its pattern reader see the 38 patterns: white first, black the twelfth.
    ::ProjectContext* player = ::newprojectcontext();
    ASSERT_EQ(::openvir(folder.vrefnum, folder.dirid, PName("Patterns.tv45"), player), 0);
    Handle headata;
    ASSERT_EQ(::getvir(player, headrecordid, &headata), 0);
    uint8_t pattern[8];
    ASSERT_TRUE(getpattern(headata, 1, pattern));
    EXPECT_EQ(std::memcmp(pattern, "\0\0\0\0\0\0\0\0", 8), 0);
    ASSERT_TRUE(getpattern(headata, 12, pattern));
    EXPECT_EQ(std::memcmp(pattern, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8), 0);
    EXPECT_EQ(patonum(headata, pattern), 12);
    EXPECT_TRUE(getpattern(headata, 38, pattern));
    EXPECT_FALSE(getpattern(headata, 39, pattern));
    EXPECT_EQ(patonum(headata, pattern), 38);
    ::putvir(player, headrecordid);
    ::closevir(player);
}

TEST_F(EditorFiles, TheTwentyFirstProjectAndOneWithoutRoomAreRefused) {
    shell.opencount = kMaxProjectsOpen;
    newfile();
    EXPECT_EQ(first(), 0u);
    EXPECT_EQ(shell.untitledcount, 0);
    shell.opencount = 0;
    editorglobals.hooks.store.availmem = scarce;  // below the room a project needs, purged or not
    newfile();
    EXPECT_EQ(first(), 0u);
    EXPECT_EQ(alerted(), (std::vector<std::string>{errortext(kMsgTooManyProjects), errortext(kMsgNoRoom)}));
    EXPECT_FALSE(alerted()[0].empty());
}

TEST_F(EditorFiles, SaveAnUntitledProjectThenReopenIt) {
    newfile();
    change(project(), 77);
    dialogs.paths.push_back("");  // cancelled: still untitled and changed
    EXPECT_EQ(savefile(first()), 1);
    EXPECT_EQ(project()->untitled, 1);
    EXPECT_EQ(project()->changed, 1);

    dialogs.paths.push_back(folder.file("Kept.tv45"));
    ASSERT_EQ(savefile(first()), 0);
    EXPECT_EQ(project()->untitled, 0);
    EXPECT_EQ(project()->changed, 0);
    EXPECT_EQ(WindowTitle(first()), "Project \"Kept.tv45\"");
    EXPECT_FALSE(IsWindowModified(first()));
    EXPECT_EQ(GetWindowProxyPath(first()), folder.file("Kept.tv45"));
    FSRef ref;
    FileInfo info{};
    ASSERT_EQ(FSPathMakeRef(folder.file("Kept.tv45").c_str(), &ref, nullptr), 0);
    ASSERT_EQ(FSGetFinderInfo(&ref, &info), 0);
    EXPECT_EQ(info.fileType, kProjectFileType);
    EXPECT_EQ(info.fileCreator, kProjectFileCreator);
    // An unchanged titled project saves without touching the file.
    const int64_t size = filesize(folder.file("Kept.tv45"));
    EXPECT_EQ(savefile(first()), 0);
    EXPECT_EQ(filesize(folder.file("Kept.tv45")), size);

    ASSERT_EQ(closefile(first(), false), 0);
    EXPECT_EQ(shell.opencount, 0);
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Kept.tv45")), 0);
    EXPECT_EQ(headleft(project()), 77);
    // Opening it again only brings its browser forward.
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Kept.tv45")), 0);
    EXPECT_EQ(shell.opencount, 1);
    EXPECT_EQ(shell.windcount, 1);
}

TEST_F(EditorFiles, SavingWithoutTheMemoryForItRefusesAndKeepsTheChanges) {
    saved("Short.tv45");
    change(project(), 13);
    const std::string path = folder.file("Short.tv45");
    const int64_t before = filesize(path);
    editorglobals.hooks.store.availmem = [] { return kSaveMemoryBase - 1; };
    EXPECT_EQ(savefile(first()), 1);
    EXPECT_EQ(alerted(), std::vector<std::string>{errortext(kMsgNoSaveMemory)});
    EXPECT_TRUE(project()->changed);
    EXPECT_EQ(filesize(path), before);
    editorglobals.hooks.store.availmem = plenty;
    EXPECT_EQ(savefile(first()), 0);
    EXPECT_FALSE(project()->changed);
}

TEST_F(EditorFiles, AWrongPasswordKeepsTheProjectClosed) {
    saved("Locked.tv45");
    Handle head;
    ASSERT_EQ(getvir(project(), 0, &head), 0);
    const uint32_t key = passwordkey("secret");
    std::memcpy(HandlePtr(head) + kPasswordKeyAt, &key, 4);
    ASSERT_EQ(changevir(project(), 0), 0);
    ASSERT_EQ(putvir(project(), 0), 0);
    ASSERT_EQ(savefile(first()), 0);
    ASSERT_EQ(lowclose(project()), 0);
    editorglobals.hooks.store.askpassword = [](std::string*) { return int16_t(2); };  // Cancel
    EXPECT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Locked.tv45")), 1);
    EXPECT_EQ(shell.opencount, 0);
    EXPECT_EQ(first(), 0u);
    EXPECT_EQ(alerted(), std::vector<std::string>{errortext(kMsgNoPassword)});
}

TEST_F(EditorFiles, CloseAsksAboutChangesAndFollowsTheAnswer) {
    saved("Asked.tv45");
    change(project(), 11);
    dialogs.buttons = {2};  // cancel
    EXPECT_EQ(closefile(first(), false), 1);
    EXPECT_EQ(shell.opencount, 1);
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(dialogs.prompts[0], "Save the changes to the project \"Asked.tv45\"?");
    dialogs.buttons = {3};  // don't save
    EXPECT_EQ(closefile(first(), false), 0);
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Asked.tv45")), 0);
    EXPECT_EQ(headleft(project()), 40);
    change(project(), 12);
    dialogs.buttons = {1};  // save
    EXPECT_EQ(closefile(first(), false), 0);
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Asked.tv45")), 0);
    EXPECT_EQ(headleft(project()), 12);
}

TEST_F(EditorFiles, AProjectThatCantBeWrittenIsSavedUnderAnotherName) {
    saved("Locked.tv45");
    change(project(), 44);
    project()->store.cantmodify = 1;
    dialogs.buttons = {1};
    dialogs.paths.push_back(folder.file("Copy.tv45"));
    EXPECT_EQ(closefile(first(), false), 0);
    EXPECT_EQ(shell.opencount, 0);
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Copy.tv45")), 0);
    EXPECT_EQ(headleft(project()), 44);
    lowclose(project());
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Locked.tv45")), 0);
    EXPECT_EQ(headleft(project()), 40);
}

TEST_F(EditorFiles, QuitStopsAtTheFirstCancelledProject) {
    saved("One.tv45");
    saved("Two.tv45");
    DeskEntry e;
    ASSERT_TRUE(windat(1, &e));
    change(e.project, 5);
    dialogs.buttons = {2};
    EXPECT_EQ(quitfile(), 1);
    EXPECT_EQ(shell.quitflag, 0);
    EXPECT_EQ(shell.opencount, 1);  // One closed, Two kept
    dialogs.buttons = {3};
    EXPECT_EQ(quitfile(), 0);
    EXPECT_EQ(shell.quitflag, 1);
    EXPECT_EQ(shell.opencount, 0);
}

TEST_F(EditorFiles, SaveAsWritesACopyThatTakesThePendingChanges) {
    saved("Old.tv45");
    change(project(), 21);
    dialogs.paths.push_back(folder.file("New.tv45"));
    updatemodifieds();
    EXPECT_TRUE(IsWindowModified(first()));
    saveasfile();
    EXPECT_EQ(dialogs.offered, "Old.tv45");
    EXPECT_EQ(project()->changed, 0);
    // The browser is retitled, loses its mark and stands for the new file.
    EXPECT_EQ(WindowTitle(first()), "Project \"New.tv45\"");
    EXPECT_FALSE(IsWindowModified(first()));
    EXPECT_EQ(GetWindowProxyPath(first()), folder.file("New.tv45"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(project()->name + 1), project()->name[0]), "New.tv45");
    EXPECT_EQ(checkstar(&project()->store), "");
    lowclose(project());
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("New.tv45")), 0);
    EXPECT_EQ(headleft(project()), 21);
    lowclose(project());
    // The old file keeps what it had.
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Old.tv45")), 0);
    EXPECT_EQ(headleft(project()), 40);
}

// Save As of a project whose file holds free blocks (records deleted since it was made): the copy opens
// as a sound store with every live record, and the old file keeps what it had.
TEST_F(EditorFiles, SaveAsOfAFileWithFreeBlocksMakesASoundCopy) {
    newfile();
    ProjectContext* ctx = project();
    std::vector<int32_t> ids;
    std::mt19937 rng(9);
    for (int i = 0; i < 12; i++) {
        int32_t id;
        ASSERT_EQ(addvir(ctx, &id, hand(rackrecord(rng, 3000))), 0);
        ids.push_back(id);
    }
    dialogs.paths.push_back(folder.file("Holes.tv45"));
    ASSERT_EQ(savefile(first()), 0);
    for (size_t k = 0; k < ids.size(); k += 2) ASSERT_EQ(deletevir(ctx, ids[k]), 0);
    ctx->changed = 1;
    ASSERT_EQ(savefile(first()), 0);
    ASSERT_GT(ctx->store.head.freecount, 0);
    const std::vector<uint8_t> old = readfile(folder.file("Holes.tv45"));
    change(ctx, 33);
    dialogs.paths.push_back(folder.file("Copy.tv45"));
    alerted().clear();
    saveasfile();
    EXPECT_TRUE(alerted().empty());
    EXPECT_EQ(project()->changed, 0);
    EXPECT_EQ(checkstar(&project()->store), "");
    lowclose(project());
    {
        ::ProjectContext player{};
        ASSERT_EQ(::openstar(folder.vrefnum, folder.dirid, PName("Copy.tv45"), &player), 0);
        EXPECT_EQ(checkstar(&player), "");
        ::closestar(&player);
    }
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Copy.tv45")), 0);
    EXPECT_EQ(headleft(project()), 33);
    for (size_t k = 1; k < ids.size(); k += 2) {
        uint32_t size = 0;
        EXPECT_EQ(sizevir(project(), ids[k], &size), 0) << ids[k];
    }
    EXPECT_EQ(readfile(folder.file("Holes.tv45")), old);
}

TEST_F(EditorFiles, SaveAsOffersTheExtensionOnce) {
    const struct {
        std::string name, offered;
    } cases[] = {
        {"Plain", "Plain.tv45"},
        {"Done.tv45", "Done.tv45"},
        {"a", "a.tv45"},
        {"", ".tv45"},
        {std::string(254, 'x'), std::string(250, 'x') + ".tv45"},
    };
    for (const auto& c : cases) {
        Str255 out;
        savename(PName(c.name), out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.offered) << c.name;
    }
}

TEST_F(EditorFiles, CompactShrinksTheFileWhichStillOpens) {
    newfile();
    ProjectContext* ctx = project();
    std::vector<int32_t> ids;
    std::mt19937 rng(7);
    for (int i = 0; i < 20; i++) {
        int32_t id;
        ASSERT_EQ(addvir(ctx, &id, hand(rackrecord(rng, 4000))), 0);
        ids.push_back(id);
    }
    dialogs.paths.push_back(folder.file("Big.tv45"));
    ASSERT_EQ(savefile(first()), 0);
    for (int32_t id : ids) ASSERT_EQ(deletevir(ctx, id), 0);
    ctx->changed = 1;
    ASSERT_EQ(savefile(first()), 0);
    const int64_t before = filesize(folder.file("Big.tv45"));
    compactfile(first());
    const int64_t after = filesize(folder.file("Big.tv45"));
    EXPECT_LT(after, before - 40000);
    lowclose(ctx);
    EXPECT_EQ(pellamy::verifystar(folder.vrefnum, folder.dirid, PName("Big.tv45")), kVerifyOK);
    // The player's store opens it too.
    {
        ::ProjectContext player{};
        ASSERT_EQ(::openstar(folder.vrefnum, folder.dirid, PName("Big.tv45"), &player), 0);
        EXPECT_EQ(checkstar(&player), "");
        ::closestar(&player);
    }
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Big.tv45")), 0);
    EXPECT_EQ(checkstar(&project()->store), "");
    // An untitled project is left alone.
    newfile();
    DeskEntry e;
    ASSERT_TRUE(windat(1, &e));
    compactfile(e.window);
    EXPECT_EQ(e.project->untitled, 1);
}

// The child's writes, counted down to the one at which it dies as a kill would end it.
int gWritesLeft = 0;
int64_t dyingwrite(int fd, const void* buffer, uint64_t count, int64_t offset) {
    if (--gWritesLeft < 0) _exit(9);
    return pwrite(fd, buffer, count, offset);
}

TEST_F(EditorFiles, AKillDuringSaveLeavesTheLastSavedProject) {
    saved("Whole.tv45");
    change(project(), 30);
    ASSERT_EQ(savefile(first()), 0);
    lowclose(project());
    bool finished = false;
    for (int writes = 0; !finished && writes < 400; writes++) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (lowopen(folder.vrefnum, folder.dirid, PName("Whole.tv45")) != 0) _exit(2);
            change(project(), 31);
            std::mt19937 rng(3);
            int32_t id;
            for (int i = 0; i < 8; i++) addvir(project(), &id, hand(rackrecord(rng, 3000)));
            gWritesLeft = writes;
            FSSetWriteProc(dyingwrite);
            _exit(savefile(first()) == 0 ? 0 : 3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        finished = WEXITSTATUS(status) == 0;
        ASSERT_TRUE(finished || WEXITSTATUS(status) == 9) << writes << " " << WEXITSTATUS(status);
        ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Whole.tv45")), 0) << writes;
        EXPECT_EQ(checkstar(&project()->store), "") << writes;
        EXPECT_EQ(headleft(project()), finished ? 31 : 30) << writes;
        lowclose(project());
    }
    EXPECT_TRUE(finished);
}

// Writes that fail once `gWritesLeft` is spent, as on a full disk: one that would make a file longer
// finds no room, one over bytes a file already has is made.
int64_t fullwrite(int fd, const void* buffer, uint64_t count, int64_t offset) {
    struct stat st {};
    if (--gWritesLeft < 0 && (fstat(fd, &st) != 0 || offset + int64_t(count) > st.st_size)) {
        errno = ENOSPC;
        return -1;
    }
    return pwrite(fd, buffer, count, offset);
}

// A disk that fills at any write of a Save or a Compact: the save says so, the project keeps its changes
// and its windows, its file stays as last saved, and another project's unsaved change is untouched. Once
// the disk has room the same save goes through.
// The full disk for the scope: writes fail once `writes` more were made.
struct FullDisk {
    FSWriteProc kept;
    explicit FullDisk(int writes) : kept(FSSetWriteProc(fullwrite)) { gWritesLeft = writes; }
    ~FullDisk() { FSSetWriteProc(kept); }
};

TEST_F(EditorFiles, AFullDiskDuringSaveOrCompactKeepsEveryProjectOpen) {
    saved("Full.tv45");
    ProjectContext* ctx = project();
    const WindowRef window = first();
    newfile();
    DeskEntry e;
    ASSERT_TRUE(windat(1, &e));
    dialogs.paths.push_back(folder.file("Other.tv45"));
    ASSERT_EQ(savefile(e.window), 0);
    ProjectContext* other = e.project;
    change(other, 21);
    ASSERT_NE(ctx, other);
    const std::string path = folder.file("Full.tv45");
    std::mt19937 rng(5);
    std::vector<int32_t> added;
    bool finished = false;
    for (int writes = 0; !finished && writes < 400; writes++) {
        const std::vector<uint8_t> before = readfile(path);
        change(ctx, int16_t(100 + writes));
        int32_t id;
        ASSERT_EQ(addvir(ctx, &id, hand(rackrecord(rng, 3000))), 0);
        added.push_back(id);
        alerted().clear();
        int16_t result = 0;
        {
            FullDisk full(writes);
            result = savefile(window);
        }
        finished = result == 0;
        if (!finished) {
            ASSERT_EQ(alerted().size(), 1u) << writes;
            EXPECT_NE(alerted()[0].find("\"Full.tv45\" could not be saved"), std::string::npos)
                << alerted()[0];
            EXPECT_EQ(readfile(path), before) << writes;
            EXPECT_EQ(ctx->changed, 1) << writes;
            EXPECT_EQ(headleft(ctx), 100 + writes) << writes;
            EXPECT_EQ(checkstar(&ctx->store), "") << writes;
            ASSERT_EQ(savefile(window), 0) << writes;  // room again
        }
        EXPECT_EQ(ctx->changed, 0) << writes;
        EXPECT_EQ(headleft(ctx), 100 + writes) << writes;
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(headleft(other), 21);
    EXPECT_EQ(other->changed, 1);
    EXPECT_EQ(shell.opencount, 2);

    // A compaction that fills the disk says so and leaves the project open with its changes; its file goes
    // back to the last save (here only once there is room again: the rollback must grow the file the
    // compaction cut, so the store is opened again at the next compaction).
    ASSERT_GT(added.size(), 2u);
    for (size_t i = 0; i + 1 < added.size(); i++) ASSERT_EQ(deletevir(ctx, added[i]), 0);
    ctx->changed = 1;
    ASSERT_EQ(savefile(window), 0);
    const std::vector<uint8_t> before = readfile(path);
    alerted().clear();
    {
        FullDisk full(1);
        compactfile(window);
    }
    ASSERT_EQ(alerted().size(), 1u);
    EXPECT_NE(alerted()[0].find("\"Full.tv45\" could not be compacted"), std::string::npos) << alerted()[0];
    EXPECT_EQ(shell.opencount, 2);
    change(ctx, 7);
    compactfile(window);
    EXPECT_EQ(checkstar(&ctx->store), "");
    EXPECT_LT(readfile(path).size(), before.size());
    EXPECT_EQ(headleft(ctx), 7);
    EXPECT_EQ(ctx->changed, 1);
    ASSERT_EQ(savefile(window), 0);
    EXPECT_EQ(headleft(other), 21);
}

// A disk that fills at any write of a new project's first save: the save says so, no file is left
// behind, the project stays untitled with its change and another project's change is untouched; with
// room again the same save goes through.
TEST_F(EditorFiles, AFullDiskDuringAFirstSaveKeepsTheNewProject) {
    saved("Other.tv45");
    change(project(), 21);
    ProjectContext* other = project();
    newfile();
    DeskEntry e;
    ASSERT_TRUE(windat(1, &e));
    ProjectContext* ctx = e.project;
    change(ctx, 55);
    const std::string path = folder.file("First.tv45");
    bool finished = false;
    for (int writes = 0; !finished && writes < 200; writes++) {
        dialogs.paths.push_back(path);
        alerted().clear();
        int16_t result = 0;
        {
            FullDisk full(writes);
            result = savefile(e.window);
        }
        finished = result == 0;
        if (finished) break;
        ASSERT_EQ(alerted().size(), 1u) << writes;
        EXPECT_NE(alerted()[0].find("could not be saved"), std::string::npos) << alerted()[0];
        EXPECT_EQ(filesize(path), -1) << writes;
        EXPECT_EQ(ctx->untitled, 1) << writes;
        EXPECT_EQ(ctx->changed, 1) << writes;
        EXPECT_EQ(headleft(ctx), 55) << writes;
        EXPECT_EQ(shell.opencount, 2) << writes;
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(ctx->untitled, 0);
    EXPECT_EQ(headleft(other), 21);
    lowclose(ctx);
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("First.tv45")), 0);
    ASSERT_TRUE(windat(1, &e));
    EXPECT_EQ(headleft(e.project), 55);
}

// A disk that fills at any write of a Save As: it says so, naming the project. Until the copy is whole the
// copy is not left behind and the project goes on in its old file; once the copy is whole and the
// project has taken it, the failure is the pending changes' save, and the project goes on in the copy as
// last saved. Either way the old file is unchanged and the change is kept; with room again the Save As
// (or the save) goes through.
TEST_F(EditorFiles, AFullDiskDuringSaveAsKeepsTheProjectInItsFile) {
    saved("Kept.tv45");
    ProjectContext* ctx = project();
    change(ctx, 66);
    const std::vector<uint8_t> old = readfile(folder.file("Kept.tv45"));
    const std::string copy = folder.file("Elsewhere.tv45");
    bool finished = false;
    for (int writes = 0; !finished && writes < 200; writes++) {
        dialogs.paths.push_back(copy);
        alerted().clear();
        {
            FullDisk full(writes);
            saveasfile();
        }
        finished = ctx->changed == 0;
        if (finished) break;
        ASSERT_EQ(alerted().size(), 1u) << writes;
        const std::string now(reinterpret_cast<char*>(ctx->name + 1), ctx->name[0]);
        EXPECT_NE(alerted()[0].find("\"" + now + "\" could not be saved"), std::string::npos) << alerted()[0];
        if (now == "Kept.tv45") {
            EXPECT_EQ(filesize(copy), -1) << writes;
            EXPECT_EQ(filesize(FSSidecarPath(copy)), -1) << writes;
        } else {
            ASSERT_EQ(now, "Elsewhere.tv45");
            EXPECT_EQ(ctx->changed, 1);
            ASSERT_EQ(savefile(first()), 0) << writes;  // room again
            finished = true;
        }
        EXPECT_EQ(readfile(folder.file("Kept.tv45")), old) << writes;
        EXPECT_EQ(headleft(ctx), 66) << writes;
        EXPECT_EQ(checkstar(&ctx->store), "") << writes;
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ctx->name + 1), ctx->name[0]), "Elsewhere.tv45");
    EXPECT_EQ(readfile(folder.file("Kept.tv45")), old);
}

// Each file the editor cannot open is refused with its own message naming it, the file left as it was,
// and the other projects open.
TEST_F(EditorFiles, EachRefusedOpenSaysWhy) {
    saved("Good.tv45");
    change(project(), 8);
    const std::vector<uint8_t> good = readfile(folder.file("Good.tv45"));
    std::vector<uint8_t> cut = good;
    cut[6] ^= 0x02;  // the store size word: 512 bytes fewer than the file holds
    std::vector<uint8_t> text(2000, 'x');
    // The windows' directory damaged inside its data: its kind word is no record kind.
    std::vector<uint8_t> record = good;
    {
        writefile(folder.file("Record.tv45"), good);
        ::ProjectContext reader{};
        ASSERT_EQ(::openstar(folder.vrefnum, folder.dirid, PName("Record.tv45"), &reader), 0);
        uint32_t offset = 0;
        ASSERT_EQ(::idtoffset(&reader, kListWindows, &offset), 0);
        record.at(reader.head.base + offset + sizeof(StarDirEntry)) = 0x63;
        ::closestar(&reader);
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"Cut.tv45", cut, "\"Cut.tv45\" cannot be opened: the project file is damaged"},
        {"Text.tv45", text, "\"Text.tv45\" cannot be opened: it is not a project file, or it is cut short"},
        {"Short.tv45", std::vector<uint8_t>(good.begin(), good.begin() + 600),
         "\"Short.tv45\" cannot be opened: it is not a project file"},
        {"Record.tv45", record, "\"Record.tv45\" cannot be opened: a record it needs is damaged"},
    };
    for (const Case& c : cases) {
        writefile(folder.file(c.name), c.bytes);
        alerted().clear();
        EXPECT_EQ(lowopen(folder.vrefnum, folder.dirid, PName(c.name)), 1) << c.name;
        ASSERT_EQ(alerted().size(), 1u) << c.name;
        EXPECT_EQ(alerted()[0].rfind(c.says, 0), 0u) << alerted()[0];
        EXPECT_EQ(readfile(folder.file(c.name)), c.bytes) << c.name;
    }
    // Open for writing in the player.
    writefile(folder.file("Busy.tv45"), good);
    ::ProjectContext player{};
    ASSERT_EQ(::openstar(folder.vrefnum, folder.dirid, PName("Busy.tv45"), &player), 0);
    alerted().clear();
    EXPECT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Busy.tv45")), 1);
    ASSERT_EQ(alerted().size(), 1u);
    EXPECT_EQ(alerted()[0].rfind("\"Busy.tv45\" is open for writing in another program", 0), 0u)
        << alerted()[0];
    ::closestar(&player);
    EXPECT_EQ(shell.opencount, 1);
    EXPECT_EQ(headleft(project()), 8);
}

// Every single bit of a saved project's header flipped and the file opened beside a changed project: it
// is refused with one message naming it (a version to convert is asked about and declined), or opened
// whole and closed; either way the file is the same bytes afterwards and the changed project keeps its
// change.
TEST_F(EditorFiles, EveryFlippedHeaderBitIsRefusedOrOpenedAndLeavesTheFile) {
    saved("Flip.tv45");
    lowclose(project());
    saved("Kept.tv45");
    change(project(), 8);
    const std::vector<uint8_t> good = readfile(folder.file("Flip.tv45"));
    int refused = 0;
    for (size_t at = 0; at < 512; at++) {
        for (int bit = 0; bit < 8; bit++) {
            std::vector<uint8_t> b = good;
            b[at] ^= uint8_t(1 << bit);
            writefile(folder.file("Flip.tv45"), b);
            alerted().clear();
            if (lowopen(folder.vrefnum, folder.dirid, PName("Flip.tv45")) == 0) {
                EXPECT_FALSE(at >= 4 && at < 8) << "a store size word that lies, bit " << bit;
                DeskEntry e;
                ASSERT_TRUE(windat(1, &e)) << at << " " << bit;
                EXPECT_EQ(checkstar(&e.project->store), "") << at << " " << bit;
                lowclose(e.project);
            } else {
                refused++;
                if (at >= 4) {
                    ASSERT_EQ(alerted().size(), 1u) << at << " " << bit;
                    EXPECT_NE(alerted()[0].find("\"Flip.tv45\""), std::string::npos) << alerted()[0];
                }
            }
            ASSERT_EQ(readfile(folder.file("Flip.tv45")), b) << "byte " << at << " bit " << bit;
        }
    }
    EXPECT_GE(refused, 8 * 4);
    EXPECT_EQ(shell.opencount, 1);
    EXPECT_EQ(headleft(project()), 8);
}

// With "AutoNew" on, a new project's script is the text of the editor's 'BOOT' 1 with a new script's
// trailer; off, it is an empty new script.
TEST_F(EditorFiles, AutoNewStartsTheProjectsScriptFromTheEditorsBootScript) {
    const auto scriptof = [&](int16_t autonew) {
        shell.prefs.autonew = autonew;
        newfile();
        DeskEntry e;
        EXPECT_TRUE(windat(int16_t(shell.windcount - 1), &e));
        Handle head;
        EXPECT_EQ(getvir(e.project, 0, &head), 0);
        const Handle script = peekhandle(HandlePtr(head), offsetof(HeadObject, script));
        std::string text(reinterpret_cast<const char*>(HandlePtr(script)), size_t(GetHandleSize(script)));
        putvir(e.project, 0);
        return text;
    };
    const std::string plain = scriptof(0), boot = scriptof(1);
    ASSERT_EQ(plain.size(), sizeof(ScriptTail));
    EXPECT_EQ(boot.rfind("on openProject\r", 0), 0u);
    EXPECT_NE(boot.find("end openProject\r"), std::string::npos);
    ASSERT_GT(boot.size(), plain.size());
    EXPECT_EQ(boot.substr(boot.size() - plain.size()), plain);
}

TEST_F(EditorFiles, RevertGoesBackToTheSavedFile) {
    saved("Back.tv45");
    change(project(), 99);
    dialogs.buttons = {2};  // keep the changes
    revertfile(first());
    EXPECT_EQ(headleft(project()), 99);
    dialogs.buttons = {1};  // discard
    revertfile(first());
    EXPECT_EQ(headleft(project()), 40);
    EXPECT_EQ(shell.opencount, 1);
    // Unchanged: reopened without a question.
    dialogs.prompts.clear();
    revertfile(first());
    EXPECT_TRUE(dialogs.prompts.empty());
    EXPECT_EQ(shell.opencount, 1);
}

TEST_F(EditorFiles, ProjectExtensionsAreFramedAndCaseBlind) {
    EXPECT_TRUE(projectextension("a.TV45"));
    EXPECT_TRUE(projectextension("b.c.project"));
    EXPECT_FALSE(projectextension("tv45"));
    EXPECT_FALSE(projectextension("a.tv"));
    EXPECT_FALSE(projectextension("a.v45"));
    EXPECT_FALSE(projectextension("a."));
}

TEST_F(EditorFiles, OpenDocumentsOpensEachFileOnce) {
    saved("A.tv45");
    saved("B.tv45");
    lowclose(project());
    initprocs();
    AppleEvent odoc;
    odoc.eventclass = kCoreEventClass;
    odoc.eventid = kAEOpenDocuments;
    AEDesc list{typeAEList, {}, {}, {}};
    for (const char* name : {"A.tv45", "B.tv45", "missing.tv45"}) {
        const std::string path = folder.file(name);
        list.items.push_back(AETextDesc(reinterpret_cast<const uint8_t*>(path.data()), path.size()));
    }
    AEPutParamDesc(&odoc.params, keyDirectObject, list);
    EXPECT_EQ(dispatchappleevent(&odoc, nullptr), 0);
    EXPECT_EQ(shell.opencount, 2);  // A was open already: only brought forward
    EXPECT_EQ(shell.windcount, 2);
}

// The shared project opens in a browser once, by its name in any case, and closing the browser keeps its
// file and cache open.
TEST_F(EditorFiles, TheSharedProjectIsShownOnceAndStaysOpen) {
    saved("Shared.tv45");
    lowclose(project());
    ProjectContext shared{};
    ASSERT_EQ(openvir(&shared), 0);
    ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("Shared.tv45"), &shared), 0);
    KeepState<ProjectContext*> keep{shell.sharedproject};
    shell.sharedproject = &shared;
    shell.sharedshown = 0;
    const int16_t left = headleft(&shared);
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("SHARED.tv45")), 0);
    EXPECT_EQ(project(), &shared);
    EXPECT_EQ(shell.sharedshown, 1);
    EXPECT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Shared.tv45")), 1) << "shown already";
    EXPECT_EQ(alerted(), std::vector<std::string>{errortext(kMsgSharedShown)});
    EXPECT_EQ(shell.windcount, 1);
    EXPECT_EQ(lowclose(&shared), 0);
    EXPECT_EQ(shell.sharedshown, 0);
    EXPECT_EQ(shell.windcount, 0);
    EXPECT_EQ(shell.opencount, 0);
    EXPECT_NE(shared.store.forkref, 0) << "the file stays open";
    EXPECT_EQ(headleft(&shared), left) << "and so does its cache";
    dumpvir(&shared);
    closevir(&shared);
    pellamy::closestar(&shared);
}

// An opened project is remembered, and its Open Recent item opens it again.
TEST_F(EditorFiles, OpenRecentOpensTheRememberedProject) {
    KeepState<EditorFolder, EditorFolder, Handle> keep{shell.prefsfolder, shell.recentfolder,
                                                       shell.recentlist};
    const std::string prefs = folder.file("prefs");
    mkdir(prefs.c_str(), 0700);
    ASSERT_EQ(FSFolderForPath(prefs.c_str(), &shell.prefsfolder.vrefnum, &shell.prefsfolder.dirid), noErr);
    shell.recentfolder = EditorFolder{};
    shell.recentlist = Handle{};
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);  // the folder's name
    saved("Remembered.tv45");
    lowclose(project());
    ASSERT_EQ(lowopen(folder.vrefnum, folder.dirid, PName("Remembered.tv45")), 0);
    lowclose(project());
    ASSERT_EQ(recentcount(), 1);
    openrecentfile(kRecentMenu, 1);
    ASSERT_NE(project(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(project()->name + 1), project()->name[0]),
              "Remembered.tv45");
    openrecentfile(kRecentMenu, 2);  // past the list: nothing
    EXPECT_EQ(shell.opencount, 1);
    DisposeHandle(shell.recentlist);
}

TEST_F(EditorFiles, QuitIsRefusedUnderAModalWindow) {
    saved("Q.tv45");
    initprocs();
    const Rect r{10, 10, 100, 200};
    const WindowRef modal = CreateNewWindow(kModalWindowClass, 0, -1, &r);
    ShowWindow(modal);
    SetWindowModality(modal, true);
    BringToFront(modal);
    AppleEvent quit;
    quit.eventclass = kCoreEventClass;
    quit.eventid = kAEQuitApplication;
    EXPECT_EQ(dispatchappleevent(&quit, nullptr), 1);
    EXPECT_EQ(shell.opencount, 1);
    DisposeWindow(modal);
}

// A quit under a plain window closes the layout window's colour panel (when that window is it), then
// every project, and ends the editor.
TEST_F(EditorFiles, QuitClosesTheColourPanelAndEveryProject) {
    saved("Q.tv45");
    initprocs();
    static std::vector<WindowRef> panels;
    static std::vector<int> quits;
    panels.clear();
    quits.clear();
    editorglobals.hooks.loop.closepopup = [](WindowRef w) { panels.push_back(w); };
    const QuitCatch was = setquitcatch([](int status) { quits.push_back(status); });
    const WindowRef front = FrontWindow();
    AppleEvent quit;
    quit.eventclass = kCoreEventClass;
    quit.eventid = kAEQuitApplication;
    EXPECT_EQ(dispatchappleevent(&quit, nullptr), 0);
    setquitcatch(was);
    EXPECT_EQ(panels, std::vector<WindowRef>{front});
    EXPECT_EQ(shell.opencount, 0);
    EXPECT_EQ(quits, std::vector<int>{0});
}

// ---- the hand-off ----

struct EditorHandOff : EditorFiles {
    CFStringRef runtime = CFStringCreateWithCString(nullptr, kRuntimePrefsDomain, kCFStringEncodingUTF8);
    ~EditorHandOff() override { CFRelease(runtime); }
    static int32_t number(const char* key, CFStringRef domain) {
        CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFPropertyListRef v = CFPreferencesCopyAppValue(k, domain);
        CFRelease(k);
        int32_t n = -1;
        if (v && CFGetTypeID(v) == CFNumberGetTypeID())
            CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt32Type, &n);
        if (v) CFRelease(v);
        return n;
    }
    static std::string data(const char* key, CFStringRef domain) {
        CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFPropertyListRef v = CFPreferencesCopyAppValue(k, domain);
        CFRelease(k);
        std::string s;
        if (v && CFGetTypeID(v) == CFDataGetTypeID())
            s.assign(reinterpret_cast<const char*>(CFDataGetBytePtr(static_cast<CFDataRef>(v))),
                     size_t(CFDataGetLength(static_cast<CFDataRef>(v))));
        if (v) CFRelease(v);
        return s;
    }
    static void set(const char* key, CFPropertyListRef v, CFStringRef domain) {
        CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFPreferencesSetAppValue(k, v, domain);
        CFRelease(k);
    }
    static void setnumber(const char* key, int32_t n, CFStringRef domain) {
        CFNumberRef v = CFNumberCreate(nullptr, kCFNumberSInt32Type, &n);
        set(key, v, domain);
        CFRelease(v);
    }
    static uint32_t now() {
        uint32_t s = 0;
        GetDateTime(&s);
        return s;
    }
};

TEST_F(EditorHandOff, FreshMeansNonZeroAndAtMostFiveSecondsOld) {
    const uint32_t at = 3000000000u;
    const struct {
        uint32_t when;
        bool fresh;
    } cases[] = {{at, true}, {at - 5, true}, {at - 6, false}, {at + 1, false}, {0, false}};
    for (const auto& c : cases) EXPECT_EQ(freshtrantime(c.when, at), c.fresh) << c.when;
}

TEST_F(EditorHandOff, TheRuntimeGetsTheProjectAndTheEditor) {
    saved("Run.tv45");
    writetranfile(project());
    EXPECT_EQ(number("tranwind", runtime), 1);
    EXPECT_EQ(number("trancard", runtime), 1);
    EXPECT_LE(now() - uint32_t(number("trantime", runtime)), 2u);
    EXPECT_EQ(data("tranfile", runtime), folder.file("Run.tv45"));
    EXPECT_FALSE(data("tranPYapplication", runtime).empty());
    // An untitled project has no alias: nothing is written.
    set("tranfile", nullptr, runtime);
    newfile();
    DeskEntry e;
    ASSERT_TRUE(windat(1, &e));
    writetranfile(e.project);
    EXPECT_EQ(data("tranfile", runtime), "");
}

TEST_F(EditorHandOff, ComingBackOpensTheProjectOnce) {
    saved("Back.tv45");
    lowclose(project());
    // The domain the runtime's hand-back writes into (setuptran), named by the runtime.
    CFStringRef mine = __CFStringMakeConstantString(kEditorPrefsDomain);
    const std::string path = folder.file("Back.tv45");
    CFDataRef alias =
        CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>(path.data()), CFIndex(path.size()));
    const auto handoff = [&](bool withtime, uint32_t when) {
        set("trantime", nullptr, mine);
        if (withtime) setnumber("trantime", int32_t(when), mine);
        set("tranfile", alias, mine);
        setnumber("tranwind", 2, mine);
        setnumber("trancard", 3, mine);
    };
    handoff(true, now() - 10);  // stale: nothing opens
    opentran();
    EXPECT_EQ(shell.opencount, 0);
    handoff(true, now());
    opentran();
    EXPECT_EQ(shell.opencount, 1);
    EXPECT_EQ(number("trantime", mine), 0);
    EXPECT_EQ(number("tranfile", mine), 0);
    EXPECT_EQ(number("tranwind", mine), 0);
    lowclose(project());
    opentran();  // consumed
    EXPECT_EQ(shell.opencount, 0);
    handoff(false, 0);  // no time at all is honoured
    opentran();
    EXPECT_EQ(shell.opencount, 1);
    CFRelease(alias);
}

TEST_F(EditorHandOff, TheRuntimesWideTimeIsFresh) {
    // The runtime's hand-back stores its time as a 64-bit number, past 2^31 since 1904.
    saved("Wide.tv45");
    lowclose(project());
    CFStringRef mine = editorprefsdomain();
    const std::string path = folder.file("Wide.tv45");
    CFDataRef alias =
        CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>(path.data()), CFIndex(path.size()));
    set("tranfile", alias, mine);
    CFRelease(alias);
    const int64_t wide = int64_t(now());
    ASSERT_GT(wide, int64_t(INT32_MAX));
    CFNumberRef when = CFNumberCreate(nullptr, kCFNumberSInt64Type, &wide);
    set("trantime", when, mine);
    CFRelease(when);
    EXPECT_TRUE(handedoff(now()));
    opentran();
    EXPECT_EQ(shell.opencount, 1);
}

TEST_F(EditorHandOff, TheRelaunchHandsTheFirstProjectToTheNextEditor) {
    CFStringRef mine = editorprefsdomain();
    for (const char* key : {"trantime", "tranfile", "tranwind", "trancard"}) set(key, nullptr, mine);
    writerelaunchkeys();  // no project open: nothing
    EXPECT_EQ(number("trantime", mine), -1);
    saved("Again.tv45");
    writerelaunchkeys();
    EXPECT_LE(now() - uint32_t(number("trantime", mine)), 2u);
    EXPECT_EQ(data("tranfile", mine), folder.file("Again.tv45"));
    // The front window is no card layout editor: no window or card.
    EXPECT_EQ(number("tranwind", mine), -1);
    EXPECT_EQ(number("trancard", mine), -1);
    // A layout window in front tells them, when its card is found.
    const Rect r{40, 40, 240, 340};
    DeskEntry layout;
    layout.kind = kLayoutEditor;
    layout.window = CreateNewWindow(kDocumentWindowClass, 0, -1, &r);
    layout.project = project();
    ShowWindow(layout.window);
    BringToFront(layout.window);
    ASSERT_EQ(addwind(&layout), 0);
    ASSERT_EQ(FrontWindow(), layout.window);
    editorglobals.hooks.shell.editedcard = [](WindowRef, int32_t* w, int32_t* c) {
        *w = 1, *c = 0;  // the card not found
        return int16_t(1);
    };
    writerelaunchkeys();
    EXPECT_EQ(number("tranwind", mine), -1);
    editorglobals.hooks.shell.editedcard = [](WindowRef, int32_t* w, int32_t* c) {
        *w = 3, *c = 5;
        return int16_t(0);
    };
    writerelaunchkeys();
    EXPECT_EQ(number("tranwind", mine), 3);
    EXPECT_EQ(number("trancard", mine), 5);
    EXPECT_EQ(data("tranfile", mine), folder.file("Again.tv45"));
    dumpwind(layout.window);
    DisposeWindow(layout.window);
}

TEST_F(EditorHandOff, AlertButtonsStandInTheOrderGiven) {
    struct Recorder : fakes::BlankDialog {
        ButtonDialog shown;
        int16_t buttondialog(const ButtonDialog& d, int16_t* item) override {
            shown = d;
            *item = 2;
            return 0;
        }
    } recorder;
    ::mainglobals.seams.dialog = &recorder;
    editorglobals.core.nocancelkey = 1;
    EXPECT_EQ(runalert(PName("Relaunch?"), PName("Why"), kAlertStop, 3, PName("Other"), PName("Cancel"),
                       PName("Go"), 10),
              2);
    EXPECT_EQ(recorder.shown.count, 3);
    EXPECT_EQ(recorder.shown.buttons[0], "Other");
    EXPECT_EQ(recorder.shown.buttons[2], "Go");
    EXPECT_EQ(recorder.shown.icon, kDialogIconStop);
    EXPECT_EQ(recorder.shown.timeout, 10u);
    EXPECT_FALSE(recorder.shown.cancel);
    EXPECT_EQ(editorglobals.core.nocancelkey, 0);  // cleared afterwards
}

// ---- list reports ----

struct EditorReports : EditorFiles {
    std::string pdf = folder.file("report.pdf");
};

TEST_F(EditorReports, APageHoldsItsLinesAndTheTitleTakesTheFirstSlot) {
    ASSERT_EQ(beginprintjob(pdf), 0);
    ASSERT_EQ(printline(kReportStart, PName("Cards of Home")), 0);
    const int16_t perpage = shell.printlinesperpage;
    ASSERT_GT(perpage, 10);
    EXPECT_EQ(shell.printline, 1);
    for (int16_t i = 0; i < perpage; i++)
        ASSERT_EQ(printline(kReportLine, PName("card " + std::to_string(i))), 0);
    // Page 1 held perpage - 1 lines; page 2 is open with one.
    EXPECT_EQ(shell.printpageno, 2);
    EXPECT_EQ(shell.printline, 1);
    ASSERT_EQ(printline(kReportLastLine, PName("    indented")), 0);
    EXPECT_EQ(shell.printline, 0);
    EXPECT_EQ(PMSessionPageCount(shell.printsession), 2);
    ASSERT_EQ(endprintjob(), 0);
    EXPECT_GT(filesize(pdf), 0);
}

TEST_F(EditorReports, ALineOfSpacesTakesASlot) {
    ASSERT_EQ(beginprintjob(pdf), 0);
    ASSERT_EQ(printline(kReportStart, PName("Spaces")), 0);
    ASSERT_EQ(printline(kReportLine, PName("     ")), 0);
    EXPECT_EQ(shell.printline, 2);
    ASSERT_EQ(printline(kReportLastLine, PName("")), 0);
    ASSERT_EQ(endprintjob(), 0);
}

TEST_F(EditorReports, TwoPrintersKeepTheirOwnPageFormats) {
    KeepState keep(shell.printformat, shell.hasprintformat);
    shell.printformat = PMPaperPageFormat(500, 700, 10, 10, 10, 10);
    shell.hasprintformat = 1;
    storepageformat("test printer A");
    shell.printformat = PMPaperPageFormat(300, 400, 20, 20, 20, 20);
    storepageformat("test printer B");
    ASSERT_TRUE(loadpageformat("test printer A"));
    EXPECT_EQ(shell.printformat.paper.right, 500);
    ASSERT_TRUE(loadpageformat("test printer B"));
    EXPECT_EQ(shell.printformat.page.left, 20);
    // An unreadable value is removed, and the format stays as it was.
    CFStringRef key = CFStringCreateWithCString(nullptr, "test printer A", kCFStringEncodingUTF8);
    const uint8_t junk[5] = {1, 2, 3, 4, 5};
    CFDataRef bad = CFDataCreate(nullptr, junk, 5);
    CFPreferencesSetAppValue(key, bad, editorprefsdomain());
    CFRelease(bad);
    EXPECT_FALSE(loadpageformat("test printer A"));
    EXPECT_EQ(CFPreferencesCopyAppValue(key, editorprefsdomain()), nullptr);
    EXPECT_EQ(shell.printformat.page.left, 20);
    CFPreferencesSetAppValue(key, nullptr, editorprefsdomain());
    CFRelease(key);
    key = CFStringCreateWithCString(nullptr, "test printer B", kCFStringEncodingUTF8);
    CFPreferencesSetAppValue(key, nullptr, editorprefsdomain());
    CFRelease(key);
}

}  // namespace
}  // namespace pellamy
