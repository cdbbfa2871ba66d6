// The File menu and the operations on whole projects (see fileMP.h).
#include "editor/shell/fileMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/importMP_dialogs.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/printMP.h"
#include "editor/shell/recentMP.h"
#include "editor/shell/runMP.h"
#include "editor/shell/saveMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/passwordMP.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/TextCompare.h"
#include "platform/toolbox/Windows.h"
#include "runtime/filesystem/newprojectRT.h"
#include "runtime/recordstore/starRT_io.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/types/layouts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace pellamy {

namespace {

// Item `item` of list 1002, or the given text when the editor's list lacks it.
std::string filemessage(int16_t item, const char* fallback) {
    Str255 s;
    editorstring(kEditorErrors, item, s);
    // An empty string in the list counts as lacking, since its length byte is 0.
    return s[0] ? pstringtext(s) : std::string(fallback);
}

void releasecontext(ProjectContext* ctx) {
    delete ctx;
}

// The project's browser gets message 0 with the context; 0 when one shows it afterwards.
int16_t openbrowser(ProjectContext* ctx) {
    // The message's own result is not used. Success is judged by whether a browser window for the
    // context exists afterwards.
    editorglobals.hooks.windows.runlist(kMsgOpen, reinterpret_cast<intptr_t>(ctx), 0);
    return projectbrowser(ctx) ? 0 : 1;
}

// A project no browser came to show is closed again, so that no project stays open unseen.
int16_t shown(ProjectContext* ctx) {
    // The project is counted before its browser is asked for, because lowclose takes one off the
    // count again. After an answer of 1 the context has been deleted, and callers must not touch
    // it.
    editorglobals.shell.opencount++;
    if (openbrowser(ctx) == 0) return 0;
    lowclose(ctx);
    return 1;
}

// Whether the project's open file takes writes: two bytes at its start read and written back, its
// access and modification dates put back afterwards. A project without an open file counts as writable.
bool writable(ProjectContext* ctx) {
    const int16_t fork = ctx->store.forkref;
    if (!fork) return true;
    // A store marked as not modifiable or a fork opened without write access settles the question
    // before any byte is touched.
    if (ctx->store.cantmodify || !FSForkIsWritable(fork)) return false;
    std::string path;
    struct stat before {};
    const bool dated = FSRefMakePath(&ctx->store.fsref, &path) == 0 && stat(path.c_str(), &before) == 0;
    int64_t at = 0;
    uint8_t two[2];
    uint32_t got = 0;
    // Each step runs only if the one before it worked, so nothing is written unless both bytes
    // were read. A file shorter than two bytes therefore counts as not writable.
    bool ok = FSGetForkPosition(fork, &at) == 0 && FSReadFork(fork, fsFromStart, 0, 2, two, &got) == 0 &&
              got == 2 && FSWriteFork(fork, fsFromStart, 0, 2, two, &got) == 0;
    // The fork's position is put back whether or not the trial worked, so the store's later reads
    // and writes go on from where they were.
    FSSetForkPosition(fork, fsFromStart, at);
    if (dated) {
        const timespec times[2] = {before.st_atim, before.st_mtim};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    return ok;
}

// The save-changes question: 1 save, 2 cancel, 3 don't save.
int16_t askchanges(ProjectContext* ctx, bool quitting, bool canwrite) {
    // The text serves as a printf format. Its "%.*s" takes a length and a pointer, because the
    // project's name is a Pascal string without a terminator. A text from the editor's list must
    // take the same two arguments.
    const std::string format =
        canwrite ? filemessage(kMsgSaveChanges, "Save the changes to the project \"%.*s\"?")
                 : filemessage(kMsgSaveChangesReadOnly,
                               "The project \"%.*s\" can't be written. Save its changes under another name?");
    char line[600];
    std::snprintf(line, sizeof line, format.c_str(), int(ctx->name[0]),
                  reinterpret_cast<const char*>(ctx->name + 1));
    ButtonDialog d;
    d.prompt = line;
    d.explanation = quitting ? "Your changes will be lost if you quit without saving them."
                             : "Your changes will be lost if you close without saving them.";
    d.title = "Pellamy";
    d.buttons[0] = "Don\u2019t Save";
    d.buttons[1] = "Cancel";
    d.buttons[2] = canwrite ? "Save" : "Save As\u2026";
    d.count = 3;
    int16_t item = 0;
    // A dialog that fails counts as a cancel, so the project stays open and its changes are kept.
    if (dialogseam().buttondialog(d, &item) != 0) return 2;
    // The default button is item 1, the cancel button 2 and the first of three item 3.
    return item == 1 ? 1 : item == 3 ? 3 : 2;
}

bool samefolder(const ProjectContext* ctx, int16_t vrefnum, int32_t dirid) {
    return ctx->store.vrefnum == vrefnum && ctx->store.dirid == dirid;
}

// Whether the file is the shared project's (its name compared without regard to case or marks).
bool sharedfile(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    const ProjectContext* shared = editorglobals.shell.sharedproject;
    // The folder must match exactly, and only the name is compared loosely. Without a shared
    // project the answer is false.
    return shared && samefolder(shared, vrefnum, dirid) && RelString(shared->name, name, false, false) == 0;
}

}  // namespace

ProjectContext* windowproject(WindowRef window) {
    DeskEntry e;
    return getwind(window, &e) ? e.project : nullptr;
}

WindowRef projectbrowser(const ProjectContext* ctx) {
    return ctx ? haswind(kProjectBrowser, ctx, 0, 0, 0) : WindowRef(0);
}

// The extension is lowered and framed in commas, then looked for in a list framed the same way:
// "x.AB" is sought as ",ab,". The commas keep a short extension from matching part of a longer
// one. A name without a dot, or with nothing after its last dot, is refused.
bool projectextension(const char* name) {
    const char* dot = std::strrchr(name, '.');
    if (!dot || !dot[1]) return false;
    std::string framed = ",";
    for (const char* c = dot + 1; *c; c++) framed += char(std::tolower(uint8_t(*c)));
    framed += ",";
    return std::strstr(kProjectExtensions, framed.c_str()) != nullptr;
}

bool projectroom() {
    if (editorglobals.shell.opencount >= kMaxProjectsOpen) {
        showmessage(kMsgTooManyProjects);
        return false;
    }
    if (editorglobals.hooks.store.availmem() < kProjectRoomBytes) {
        // Twice the needed room is asked for, but only a second measurement decides. The message
        // appears only if purging did not free enough.
        myPurgeMem(2 * kProjectRoomBytes);
        if (editorglobals.hooks.store.availmem() < kProjectRoomBytes) {
            showmessage(kMsgNoRoom);
            return false;
        }
    }
    return true;
}

int16_t setcreator(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    FSRef ref;
    if (const OSErr err = FSMakeFSRef(vrefnum, dirid, pstringtext(name).c_str(), &ref)) return err;
    FileInfo info{};
    // The present Finder info is read first, so that only the type and creator change and the
    // other fields are written back as they were.
    FSGetFinderInfo(&ref, &info);
    info.fileType = kProjectFileType;
    info.fileCreator = kProjectFileCreator;
    if (const OSErr err = FSSetFinderInfo(&ref, &info)) return err;
    return FSFlushParentFolder(&ref);
}

namespace {

// A new project's script: with "AutoNew" on, the text of the editor's resource 'BOOT' 1 with the trailer
// of a new script; else an empty new script. Nil when memory is short.
Handle newprojectscript() {
    const Handle script = newscript(0);
    // With the preference off, a nil script is passed on as it is, and addnew tests for it.
    if (!script || !editorglobals.shell.prefs.autonew) return script;
    const Handle boot = GetAppResourceHandle(kBootType, kBootScript);
    if (!boot) return script;
    const Size text = GetHandleSize(boot), tail = GetHandleSize(script);
    // The script grows to hold both parts. With a text of 100 bytes and a trailer of 4 it becomes
    // 104 bytes long.
    if (DebugSetHandleSize(script, text + tail) != noErr) {
        DisposeHandle(boot);
        DisposeHandle(script);
        return Handle{};
    }
    // The trailer moves to the end before the text is copied over its old place: in that example
    // to bytes 100 to 103, then the text into 0 to 99. The two places overlap when the text is
    // shorter than the trailer, hence memmove. The pointers are fetched after the resize, which
    // may have moved the block.
    std::memmove(HandlePtr(script) + text, HandlePtr(script), size_t(tail));
    std::memcpy(HandlePtr(script), HandlePtr(boot), size_t(text));
    DisposeHandle(boot);
    return script;
}

}  // namespace

// Fills an empty cache with a new project's first records. Their ids are fixed: the head must
// become record 0 and the directories 1 to kDirectoryRecords, so any other id ends in kVirMissing.
// Once records are being added, a failure leaves those already added to the caller, which drops
// the whole cache.
int16_t addnew(ProjectContext* ctx) {
    HeadObject head{};
    // newfile raises untitledcount only after this call, so the first untitled project has no
    // offset and each later one is shifted one step further down and right.
    const int16_t step = int16_t(kNewProjectStep * editorglobals.shell.untitledcount);
    head.rect = RectBE{int16_t(kNewProjectRect.top + step), int16_t(kNewProjectRect.left + step),
                       int16_t(kNewProjectRect.bottom + step), int16_t(kNewProjectRect.right + step)};
    // The script, and the pattern and brush lists every new project starts with.
    const Handle script = newprojectscript(), patterns = newprojectpatterns(), brushes = newprojectbrushes();
    const Handle obj = NewHandleClear(sizeof(HeadObject));
    if (!script || !patterns || !brushes || !obj) {
        DisposeHandle(script);
        DisposeHandle(patterns);
        DisposeHandle(brushes);
        DisposeHandle(obj);
        return memFullErr;
    }
    // The head refers to its script and lists by handle id, so these three handles are not
    // disposed of once the head is stored.
    head.script = script.id;
    head.patterns = patterns.id;
    head.brushes = brushes.id;
    std::memcpy(HandlePtr(obj), &head, sizeof head);
    int32_t id = -1;
    if (const int16_t err = addvir(ctx, &id, obj)) return err;
    if (id != 0) return kVirMissing;
    for (int32_t n = 1; n <= kDirectoryRecords; n++) {
        const Handle dir = NewHandleClear(kDirectoryBytes);
        if (!dir) return memFullErr;
        // The cleared block supplies the zeros: bytes 0 and 1 hold the value 1, 2 to 5 the entry
        // count and 6 to 9 the next resource id. The id's offset is not a multiple of 4, so the
        // values are copied bytewise instead of being stored through typed pointers.
        uint8_t* p = reinterpret_cast<uint8_t*>(HandlePtr(dir));
        const int16_t one = 1;
        const int32_t next = kFirstResourceId;
        std::memcpy(p, &one, 2);       // then the entry count 0
        std::memcpy(p + 6, &next, 4);  // the next resource id; then a 32-bit and a 16-bit 0
        if (const int16_t err = addvir(ctx, &id, dir)) return err;
        if (id != n) return kVirMissing;
    }
    return 0;
}

void newfile() {
    if (!projectroom()) return;
    ProjectContext* ctx = new ProjectContext{};
    int16_t err = openvir(ctx);
    if (!err) err = addnew(ctx);
    if (err) {
        checkerr(err, "fileMP", "newfile", __LINE__);
        // The cached records are dropped before the cache is closed, and the context that holds it
        // is deleted last.
        dumpvir(ctx);
        closevir(ctx);
        releasecontext(ctx);
        return;
    }
    // The number is taken only once the records exist, so a failed attempt uses none up. The third
    // project is thus placed with a count of 2, two steps along, and then named with the number 3.
    const int16_t number = ++editorglobals.shell.untitledcount;
    const std::string name =
        filemessage(kMsgUntitledName, "Untitled ") + std::to_string(number) + kProjectExtension;
    textpstring(name, ctx->name);
    textpstring(name, ctx->legacyname);
    // On failure shown has already closed and deleted the context, so it must not be used below
    // this line.
    if (shown(ctx) != 0) return;
    if (editorglobals.shell.prefs.autogenerate) {
        runmain(kMsgNew, 0, FrontWindow());
        runmain(kMsgNew, 0, FrontWindow());
    }
    // Whatever the steps above marked as changed is cleared, so an untouched new project closes
    // without the save question.
    ctx->changed = 0;
}

namespace {

// What the store's open answers when the user would not open a file read-only (fsopenit).
constexpr int16_t kOpenDeclined = 1;

// Tells why the store refused to open the file: its own message for each refusal, naming the file. The
// user's own no (to a conversion, to opening read-only) needs none.
void refuseopen(ConstStr255Param name, int16_t err) {
    // A message of 0 marks a refusal that stays silent. An error that is not in the table is shown
    // by its number.
    struct Refusal {
        int16_t err, message;
    };
    static constexpr Refusal kRefusals[] = {
        {kErrBadFile, kMsgProjectDamaged},
        {kVerifyUnknownVersion, kMsgNotAProject},
        {kVerifyBusy, kMsgOpenForWriting},
        {kVerifyNotFound, kMsgFileNotFound},
        {fnfErr, kMsgFileNotFound},
        {eofErr, kMsgNotAProject},
        {kVerifyOldVersion, 0},
        {kOpenDeclined, 0},
        {kVirBadObject, kMsgRecordsDamaged},
    };
    Str255 shown;
    // The name is converted in place for display, so this works on a copy and leaves the caller's
    // string alone.
    std::memcpy(shown, name, size_t(name[0]) + 1);
    utf2legacystr(shown);
    for (const Refusal& r : kRefusals) {
        if (r.err != err) continue;
        if (r.message) showmessagewith(r.message, shown);
        return;
    }
    const std::string number = std::to_string(err);
    // The number becomes a Pascal string: -36 is stored as the length 3 followed by its three
    // characters.
    Str255 param;
    param[0] = uint8_t(number.size());
    std::memcpy(param + 1, number.data(), number.size());
    showmessagewith(kMsgFileError, param);
}

}  // namespace

// Answers true when the caller must stop, after telling the user why. A shortage of memory is
// reported as such, because it says nothing about the record's condition.
bool unreadablerecord(ProjectContext* ctx, int16_t err) {
    if (!err) return false;
    if (err == memFullErr) {
        checkerr(err, "fileMP", "unreadablerecord", __LINE__);
        return true;
    }
    showmessagewith(kMsgRecordDamaged, ctx->legacyname);
    return true;
}

// The counterpart of unreadablerecord for copied data: true means that the paste must not go on
// and that the user has been told.
bool unpastablecopy(int16_t err) {
    if (!err) return false;
    if (err == memFullErr) {
        checkerr(err, "fileMP", "unpastablecopy", __LINE__);
        return true;
    }
    showmessage(kMsgCopyDamaged);
    return true;
}

namespace {

// The records the project browser and the password check read as the project opens: the head record and
// the three directories with every rack they name. 0 when each reads whole.
int16_t openrecords(ProjectContext* ctx) {
    // The first error is kept and the remaining lists are skipped. The head is checked before the
    // directories.
    int16_t err = checkvir(ctx, headrecordid, RecordKind::head);
    for (int32_t lib : {kListWindows, kListMenus, kListResources})
        if (!err)
            err = checklistvir(ctx, lib, RecordKind::lib, offsetof(LibRecord, racks), RecordKind::rack,
                               sizeof(BookEntry));
    return err;
}

}  // namespace

int16_t lowopenpath(const std::string& path) {
    FSRef ref;
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    std::string leaf;
    if (FSPathMakeRef(path.c_str(), &ref, nullptr) != 0 || FSRefGetParent(&ref, &vrefnum, &dirid) != 0 ||
        FSRefGetName(&ref, &leaf) != 0 || leaf.size() > 255)
        return 1;
    Str255 name;
    name[0] = uint8_t(leaf.size());
    std::memcpy(name + 1, leaf.data(), leaf.size());
    return lowopen(vrefnum, dirid, name);
}

int16_t lowopen(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    EditorShellState& shell = editorglobals.shell;
    // The shared project's context exists already, so opening its file only shows a browser for
    // it. This test comes before the search of the windows, and no second context is made for the
    // file.
    if (sharedfile(vrefnum, dirid, name)) {
        if (shell.sharedshown) {
            showmessage(kMsgSharedShown);
            return 1;
        }
        shell.sharedshown = 1;
        shell.opencount++;
        openbrowser(shell.sharedproject);
        return 0;
    }
    DeskEntry e;
    // A project that is already open has its browser brought forward instead of being loaded
    // twice. Names are compared here byte for byte, unlike the shared project's. Untitled projects
    // are passed over.
    for (int16_t i = 0; windat(i, &e); i++) {
        const ProjectContext* p = e.project;
        if (e.kind == kProjectBrowser && p && !p->untitled && samefolder(p, vrefnum, dirid) &&
            p->name[0] == name[0] && std::memcmp(p->name + 1, name + 1, name[0]) == 0) {
            selectwind(e.window);
            return 0;
        }
    }
    // From here each failure undoes the steps taken so far: the cache is closed, then the file,
    // and the context is deleted last. The message uses the caller's name, so that string must not
    // lie inside a context deleted on the way.
    ProjectContext* ctx = new ProjectContext{};
    if (openvir(ctx) != 0) {
        releasecontext(ctx);
        return 1;
    }
    if (const int16_t err = openstar(vrefnum, dirid, name, ctx)) {
        closevir(ctx);
        // The open can fail before or after the fork was opened, so the file is closed only if
        // there is one.
        if (ctx->store.forkref) closestar(ctx);
        releasecontext(ctx);
        refuseopen(name, err);
        return 1;
    }
    // A project whose folder takes no new file can keep no journal: it opens read-only, and says so.
    if (starjournalstranded(&ctx->store)) showmessagewith(kMsgReadOnlyFolder, ctx->legacyname);
    // A project whose head or directories do not read whole can show no browser: it is refused as
    // damaged, before anything of it is shown or written.
    if (const int16_t err = openrecords(ctx)) {
        if (err == memFullErr) checkerr(err, "fileMP", "lowopen", __LINE__);
        dumpvir(ctx);
        closevir(ctx);
        closestar(ctx);
        releasecontext(ctx);
        refuseopen(name, kVirBadObject);
        return 1;
    }
    // This runs after openrecords because the password check reads records that must be whole.
    if (checkpassword(ctx) != 0) {
        showmessage(kMsgNoPassword);
        dumpvir(ctx);
        closevir(ctx);
        closestar(ctx);
        releasecontext(ctx);
        return 1;
    }
    Str255 recentname;
    std::memcpy(recentname, name, size_t(name[0]) + 1);
    // Reached only after the records and the password have passed, so a refused project is not
    // added to the recent ones.
    addToRecentsMenus(vrefnum, dirid, recentname);
    return shown(ctx);
}

// Closes without asking and without saving; closefile puts the question first. Except for the
// shared project, the context is deleted here, so no caller may use it afterwards.
int16_t lowclose(ProjectContext* ctx) {
    EditorShellState& shell = editorglobals.shell;
    if (ctx == shell.sharedproject) {
        // The shared project's file and cache stay open for the editor's life.
        shell.sharedshown = 0;
        if (const WindowRef browser = projectbrowser(ctx)) runmain(kMsgClose, 0, browser);
        if (shell.opencount > 0) shell.opencount--;
        return 0;
    }
    // The browser goes first, while the context and its records still exist for the close message
    // to work with. Only then are the records dropped, the cache and file closed and the context
    // deleted.
    if (const WindowRef browser = projectbrowser(ctx)) runmain(kMsgClose, 0, browser);
    dumpvir(ctx);
    closevir(ctx);
    if (!ctx->untitled && ctx->store.forkref) closestar(ctx);
    releasecontext(ctx);
    if (editorglobals.shell.opencount > 0) editorglobals.shell.opencount--;
    return 0;
}

// Answers 0 when the project was closed and 1 when it stays open: after a cancel, a failed save,
// or for a window that belongs to no project.
int16_t closefile(WindowRef window, bool quitting) {
    ProjectContext* ctx = windowproject(window);
    if (!ctx) return 1;
    // The shared project is not compacted where its volume takes no exclusive access.
    const bool autocompact =
        editorglobals.shell.prefs.autocompact != 0 &&
        !(ctx == editorglobals.shell.sharedproject && !supportsExclusiveFileAccess(ctx->store.vrefnum));
    if (!ctx->changed) {
        if (autocompact) compactfile(window);
        return lowclose(ctx);
    }
    // Tested before the question, because the answer changes both its wording and what the save
    // button does.
    const bool canwrite = writable(ctx);
    switch (askchanges(ctx, quitting, canwrite)) {
    case 1:
        if (canwrite) {
            if (savefile(window) != 0) return 1;
        } else {
            saveasfile();
            // The context's changed mark tells whether saving under another name went through. If
            // it is still set, the project stays open.
            if (ctx->changed) return 1;
        }
        return lowclose(ctx);
    case 3:
        // An untitled project has no file of its own to compact.
        if (autocompact && !ctx->untitled) compactfile(window);
        return lowclose(ctx);
    default:
        return 1;
    }
}

// Closes projects one by one, starting again at the first window each time because closing changes
// the list. A cancel stops the quit, but projects closed before it stay closed. The quit flag is
// set only after the loop has run out.
int16_t quitfile() {
    DeskEntry e;
    while (editorglobals.shell.opencount > 0 && windat(0, &e)) {
        selectwind(e.window);
        if (closefile(e.window, true) != 0) return 1;
    }
    editorglobals.shell.quitflag = 1;
    if (editorglobals.shell.relaunching) delay(2);
    return 0;
}

void revertfile(WindowRef window) {
    ProjectContext* ctx = windowproject(window);
    if (!ctx || ctx->untitled) return;
    // lowclose deletes the context, so the folder and name needed for opening the file again are
    // copied out first.
    const int16_t vrefnum = ctx->store.vrefnum;
    const int32_t dirid = ctx->store.dirid;
    Str255 name;
    std::memcpy(name, ctx->name, size_t(ctx->name[0]) + 1);
    if (ctx->changed) {
        ButtonDialog d;
        d.prompt = "Discard the changes to the project \u201C" + pstringtext(name) + "\u201D?";
        d.explanation = "The project goes back to its last saved version.";
        d.title = "Pellamy";
        d.buttons[0] = "Cancel";
        d.buttons[1] = "Discard Changes";
        d.count = 2;
        int16_t item = 0;
        // The last button is item 1, as in askchanges, so only "Discard Changes" goes on. A failed
        // dialog leaves the project as it is.
        if (dialogseam().buttondialog(d, &item) != 0 || item != 1) return;
    }
    // Drawing is held back over the close and the reopening, so the gap between them does not
    // show. Both holds are released in reverse order whatever lowopen answers.
    lockscreen();
    disableupdates();
    lowclose(ctx);
    lowopen(vrefnum, dirid, name);
    enableupdates();
    unlockscreen();
}

void newlistname(ProjectContext* ctx) {
    const WindowRef browser = projectbrowser(ctx);
    const WindowRef script = haswind(kScriptEditor, ctx, 0, 0, kObjectProject);
    // Without a browser or a project script window there is no title to renew.
    if (!browser && !script) return;
    Handle name = myNewHandle(ctx->name[0]);
    if (name) std::memcpy(HandlePtr(name), ctx->name + 1, ctx->name[0]);
    if (script) maketitle(name, kTitleScriptEditor, kObjectProject, script, 0);
    if (browser) {
        maketitle(name, kTitleProjectBrowser, 0, browser, 0);
        // Only the header strip is marked for redrawing. Its right edge, 32767, is the largest
        // 16-bit coordinate, so the strip spans a window of any width.
        const Rect top{0, 0, kBrowserHeaderHeight, 32767};
        InvalWindowRect(browser, &top);
    }
    if (name) DisposeHandle(name);
    buildwindmenu();
}

void dofilemenu(int16_t item, WindowRef window) {
    switch (item) {
    case kFileNew:
        newfile();
        break;
    case kFileOpen: {
        // Room is checked before the dialog, so that the user does not choose a file that could
        // not be opened anyway.
        if (!projectroom()) break;
        std::string path;
        if (dialogseam().myNavGetProjectDialogReply(filemessage(kMsgOpenPrompt, "Open a project:"), &path) !=
            0)
            break;
        FSRef ref;
        int16_t vrefnum = 0;
        int32_t dirid = 0;
        std::string leaf;
        if (FSPathMakeRef(path.c_str(), &ref, nullptr) != 0 || FSRefGetParent(&ref, &vrefnum, &dirid) != 0 ||
            FSRefGetName(&ref, &leaf) != 0)
            break;
        Str255 name;
        textpstring(leaf, name);
        lowopen(vrefnum, dirid, name);
        break;
    }
    case kFileClose: {
        DeskEntry e;
        // Close shuts just the window when it is not a browser and Option is up. A browser, or any
        // window with Option held, closes the whole project through closefile and its save
        // question.
        if (getwind(window, &e) && e.kind != kProjectBrowser && !(GetCurrentKeyModifiers() & optionKey)) {
            runmain(kMsgClose, 0, window);
            break;
        }
        closefile(window, false);
        break;
    }
    case kFileCloseProject:
        closefile(window, false);
        break;
    case kFileCloseOthers: {
        // The browser gets the close message with 1 here, where closing the project itself sends
        // 0.
        if (const WindowRef browser = projectbrowser(windowproject(window))) runmain(kMsgClose, 1, browser);
        DeskEntry first;
        // If the window now first in the list is collapsed, it is expanded.
        if (windat(0, &first) && IsWindowCollapsed(first.window)) CollapseWindow(first.window, false);
        break;
    }
    case kFileSave:
        savefile(window);
        break;
    case kFileSaveAs:
        saveasfile();
        break;
    case kFileCompact:
        compactfile(window);
        break;
    case kFileRevert:
        revertfile(window);
        break;
    case kFileImportResources:
        importfile(0);
        break;
    case kFileImportGraphic:
        importgraphic();
        break;
    case kFileImportBundles:
        importfile(1);
        break;
    case kFileImportIcons:
        importiconfiles();
        break;
    case kFileImportSounds:
        importaiffile();
        break;
    case kFilePageSetup:
        dopagesetup();
        break;
    case kFilePrint:
        doprint(window);
        break;
    case kFileRun:
        runfile();
        break;
    case kFileQuit:
        quitfile();
        break;
    default:
        break;
    }
}

}  // namespace pellamy
