// Save, Save As and Compact (see saveMP.h).
#include "editor/shell/saveMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/recentMP.h"
#include "editor/shell/titleMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/cacheMP.h"
#include "platform/files/Files.h"
#include "platform/toolbox/Windows.h"
#include "runtime/seams/DialogSeam.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace pellamy {

namespace {

std::string prompt(int16_t item, const char* fallback) {
    const std::string s = editortext(kEditorErrors, item);
    return s.empty() ? std::string(fallback) : s;
}

// The front listed window when `window` is null.
WindowRef orfront(WindowRef window) {
    if (window) return window;
    DeskEntry e;
    return getwind(FrontWindow(), &e) ? e.window : WindowRef(0);
}

// The open editors of the project store their pending edits.
void storeedits(WindowRef window, const ProjectContext* ctx) {
    DeskEntry e;
    if (getwind(window, &e) && e.kind == kLayoutEditor) runmain(kMsgSave, 0, window);
    for (int16_t i = 0; windat(i, &e); i++)
        if (e.project == ctx && (e.kind == kLayoutEditor || e.kind == kScriptEditor))
            runmain(kMsgSave, 0, e.window);
}

void redrawheader(const ProjectContext* ctx) {
    if (const WindowRef browser = projectbrowser(ctx)) {
        const Rect top{0, 0, kBrowserHeaderHeight, 32767};
        InvalWindowRect(browser, &top);
    }
}

// After a save the project's windows lose their modified marks and stand for its file.
void marksaved(WindowRef window, const ProjectContext* ctx) {
    updatemodifieds();
    std::string path;
    if (FSRefMakePath(&ctx->store.fsref, &path) == 0) updatewindowproxies(window, path);
}

bool enoughmemory(ProjectContext* ctx) {
    const auto fits = [ctx] {
        return int64_t(editorglobals.hooks.store.availmem()) >=
               2 * int64_t(ctx->largestobject) + kSaveMemoryBase;
    };
    if (fits()) return true;
    maxsavevir(ctx);
    if (fits()) return true;
    showmessage(kMsgNoSaveMemory);
    return false;
}

// The put dialog: 0 with the chosen folder and name, 1 when cancelled or the choice is a folder.
int16_t askwhere(int16_t promptitem, const char* fallback, ConstStr255Param defaultname, int16_t* vrefnum,
                 int32_t* dirid, StringPtr name) {
    std::string path;
    if (dialogseam().myNavPutProjectDialogReply(prompt(promptitem, fallback), pstringtext(defaultname),
                                                &path) != 0)
        return 1;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return 1;
    textpstring(path.substr(slash + 1), name);
    FSRef ref;
    Boolean folder = false;
    if (FSPathMakeRef(path.c_str(), &ref, &folder) == 0 && folder) {
        showmessagewith(kMsgIsFolder, name);
        return 1;
    }
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    return FSFolderForPath(parent.c_str(), vrefnum, dirid) == 0 ? 0 : 1;
}

bool fatal(int16_t err, const char* function) {
    if (!err) return false;
    checkerr(err, "fileMP", function, __LINE__);
    return true;
}

// A save or compaction of an open project that the store failed: its file goes back to the last save (the
// journal rolls back what the failed commit wrote, and the store is opened again as it is now), the project
// keeps its changes in the cache and stays open, and the person is told which project and why, so that it
// can be saved again or under another name. The editor and every other project go on.
// The project's store opened again from its file, as it is now: 0 or the open's error. A file that could
// not be taken back to its last save (the rollback itself could not write) is read as last saved all the
// same, its journal rolled back in memory only (`openforreading`), so that the project's windows go on
// reading it; the next save or compaction opens it again first.
int16_t reopenstore(ProjectContext* ctx) {
    const int16_t changed = ctx->changed;
    const int16_t vrefnum = ctx->store.vrefnum;
    const int32_t dirid = ctx->store.dirid;
    Str255 name;
    std::memcpy(name, ctx->name, size_t(ctx->name[0]) + 1);
    if (ctx->store.forkref) closestar(ctx);
    ctx->store = ::ProjectContext{};
    const int16_t err = openstar(vrefnum, dirid, name, ctx);
    if (err) {
        if (ctx->store.forkref) closestar(ctx);
        ctx->store = ::ProjectContext{};
        ctx->store.openforreading = 1;
        if (::openstar(vrefnum, dirid, name, &ctx->store) != 0) {
            ctx->store = ::ProjectContext{};
            ctx->store.openforreading = 1;
            ctx->store.vrefnum = vrefnum;
            ctx->store.dirid = dirid;
        }
    }
    ctx->changed = changed;
    return err;
}

// The store is not the file's own writable store since a failed save: it is opened again before the next.
bool takenback(const ProjectContext* ctx) {
    return ctx->store.forkref && !ctx->store.openforreading;
}

bool failed(ProjectContext* ctx, int16_t err, int16_t message) {
    if (!err) return false;
    reopenstore(ctx);
    if (message == kMsgSaveFailed && err == dskFulErr) message = kMsgSaveDiskFull;
    showmessagewith(message, ctx->legacyname);
    return true;
}

int16_t saveuntitled(WindowRef window, ProjectContext* ctx) {
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name;
    if (askwhere(kMsgSavePrompt, "Save the new project as:", ctx->name, &vrefnum, &dirid, name) != 0)
        return 1;
    uint32_t total = 0;
    if (totalvir(ctx, &total) != 0) return 1;
    if (!enoughmemory(ctx)) return 1;
    if (fsfilerr(vrefnum, dirid, name, total) != 0) return 1;
    // A first save the store fails (a full disk, a write error) leaves no file of its own behind and
    // the project as it was: untitled, with its changes and its windows, to be saved again.
    FSRef there;
    const bool existed = FSMakeFSRef(vrefnum, dirid, pstringtext(name).c_str(), &there) == noErr;
    const ProjectContext before = *ctx;
    const auto undo = [&](int16_t err) {
        if (ctx->store.forkref) closestar(ctx);
        if (!existed) deletestar(vrefnum, dirid, name);
        const Handle cache = ctx->vircache;
        const int32_t count = ctx->vircount;
        *ctx = before;
        ctx->vircache = cache;
        ctx->vircount = count;
        ctx->changed = 1;
        showmessagewith(err == dskFulErr ? kMsgSaveDiskFull : kMsgSaveFailed, ctx->legacyname);
        return int16_t(1);
    };
    if (const int16_t err = createstar(vrefnum, dirid, name)) return undo(err);
    setcreator(vrefnum, dirid, name);
    if (const int16_t err = openstar(vrefnum, dirid, name, ctx)) return undo(err);
    // openstar took the file: the cache's objects are all new to it.
    ctx->changed = 1;
    if (const int16_t err = savevir(ctx)) return undo(err);
    newlistname(ctx);
    addToRecentsMenus(vrefnum, dirid, name);
    marksaved(window, ctx);
    return 0;
}

}  // namespace

void savename(ConstStr255Param name, StringPtr out) {
    std::string n = pstringtext(name);
    const size_t ext = std::strlen(kProjectExtension);
    if (n.size() < ext || n.compare(n.size() - ext, ext, kProjectExtension) != 0) {
        if (n.size() > size_t(kLongestSaveName)) n.resize(kLongestSaveName);
        n += kProjectExtension;
    }
    textpstring(n, out);
}

int16_t savefile(WindowRef window) {
    window = orfront(window);
    ProjectContext* ctx = windowproject(window);
    if (!ctx) return 1;
    storeedits(window, ctx);
    if (ctx->untitled) return saveuntitled(window, ctx);
    if (!ctx->changed) return 0;
    // A failed save that could not take the file back left its store closed: it is opened again first.
    if (!takenback(ctx) && failed(ctx, reopenstore(ctx), kMsgSaveFailed)) return 1;
    uint32_t total = 0;
    int16_t locked = ctx->store.cantmodify;
    if (totalvir(ctx, &total) != 0 || !enoughmemory(ctx) || islockedpath(&ctx->store.fsref, &locked) != 0 ||
        fsfilerr(ctx->store.vrefnum, ctx->store.dirid, nullptr, total) != 0) {
        PYBeep(1);
        return 1;
    }
    if (failed(ctx, savevir(ctx), kMsgSaveFailed)) return 1;
    redrawheader(ctx);
    marksaved(window, ctx);
    return 0;
}

int16_t lowtrans(int16_t source, int16_t destination, int64_t count) {
    if (count <= 0) return 0;
    const int64_t room = std::max<int64_t>(editorglobals.hooks.store.availmem(), 0);
    const int64_t size = std::min<int64_t>(count, std::min<int64_t>(room, 1 << 20));
    if (size <= 0) return memFullErr;
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    while (count > 0) {
        const uint32_t n = uint32_t(std::min<int64_t>(count, size));
        uint32_t got = 0;
        if (const OSErr err = FSReadFork(source, fsAtMark, 0, n, buffer.data(), &got)) return err;
        if (got != n) return eofErr;
        if (const OSErr err = FSWriteFork(destination, fsAtMark, 0, n, buffer.data(), &got)) return err;
        count -= n;
    }
    return 0;
}

namespace {

// Save As's copy of the store into the new file's open fork: the header, then the records from the
// old store's base on, the copy's store starting at the file's start; the resource fork of a file that
// is no project application. The free list and its total stay as they are, since the copy holds the free
// blocks' bytes too: a total of 0 beside a free list in use would be a header the store refuses as
// damaged. 0 or the first error.
int16_t copystore(const ::ProjectContext& s, const FSRef& made, int16_t fork) {
    uint32_t wrote = 0;
    int16_t err = FSSetForkPosition(s.forkref, fsFromStart, 0);
    if (!err) err = lowtrans(s.forkref, fork, kProjectHeaderBytes);
    if (!err) err = FSSetForkPosition(s.forkref, fsFromStart, int64_t(s.head.base) + kProjectHeaderBytes);
    if (!err) err = FSSetForkPosition(fork, fsFromStart, kProjectHeaderBytes);
    if (!err) err = lowtrans(s.forkref, fork, int64_t(s.head.storesize) - kProjectHeaderBytes);
    if (!err && !s.appfile) {
        std::vector<uint8_t> resources;
        if (FSReadResourceFork(&s.fsref, &resources) == 0 && !resources.empty())
            err = FSWriteResourceFork(&made, resources);
    }
    const uint32_t base = 0;
    if (!err) err = FSWriteFork(fork, fsFromStart, kHeaderBaseAt, 4, &base, &wrote);
    return err;
}

}  // namespace

void saveasfile() {
    const WindowRef window = orfront(0);
    ProjectContext* ctx = windowproject(window);
    if (!ctx) return;
    if (ctx->untitled) {
        savefile(window);
        return;
    }
    Str255 offered, name;
    savename(ctx->name, offered);
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    if (askwhere(kMsgSaveAsPrompt, "Save the project as:", offered, &vrefnum, &dirid, name) != 0) return;
    if (vrefnum == ctx->store.vrefnum && dirid == ctx->store.dirid && name[0] == ctx->name[0] &&
        std::memcmp(name + 1, ctx->name + 1, name[0]) == 0) {
        savefile(window);
        return;
    }
    const ::ProjectContext& s = ctx->store;
    if (fsfilerr(vrefnum, dirid, name, s.head.storesize) != 0) return;
    // A copy the disk does not take (full, or a write error) is deleted, and the project goes on in its
    // old file with its changes, as a failed save leaves it.
    const auto refuse = [&](int16_t err) {
        showmessagewith(err == dskFulErr ? kMsgSaveDiskFull : kMsgSaveFailed, ctx->legacyname);
    };
    FSRef made;
    const std::string leaf = pstringtext(name);
    if (const OSErr err =
            FSCreateFile(vrefnum, dirid, leaf.c_str(), kProjectFileType, kProjectFileCreator, &made)) {
        refuse(err);
        return;
    }
    int16_t fork = 0;
    int16_t err = FSOpenFork(&made, fsRdWrPerm, &fork);
    if (!err) err = copystore(s, made, fork);
    if (fork) FSCloseFork(fork);
    if (err) {
        deletestar(vrefnum, dirid, name);
        refuse(err);
        return;
    }
    // The context takes the copy as the store of its file, with the copy's own journal; the cache's
    // pending changes then go into it. A copy that does not open leaves the project in its old file.
    const int16_t oldvrefnum = s.vrefnum;
    const int32_t olddirid = s.dirid;
    Str255 oldname;
    std::memcpy(oldname, ctx->name, size_t(ctx->name[0]) + 1);
    closestar(ctx);
    if ((err = openstar(vrefnum, dirid, name, ctx)) != 0) {
        if (ctx->store.forkref) closestar(ctx);
        deletestar(vrefnum, dirid, name);
        if (fatal(openstar(oldvrefnum, olddirid, oldname, ctx), "saveasfile")) return;
        ctx->changed = 1;
        refuse(err);
        return;
    }
    ctx->store.appfile = 0;
    ctx->changed = 1;
    newlistname(ctx);
    savefile(window);
}

void compactfile(WindowRef window) {
    window = orfront(window);
    ProjectContext* ctx = windowproject(window);
    if (!ctx || ctx->untitled) return;
    if (!takenback(ctx) && failed(ctx, reopenstore(ctx), kMsgCompactFailed)) return;
    int16_t locked = ctx->store.cantmodify;
    if (islockedpath(&ctx->store.fsref, &locked) != 0) return;
    if (fsfilerr(ctx->store.vrefnum, ctx->store.dirid, nullptr, 0) != 0) return;
    int16_t err = compactstar(ctx);
    if (!err) err = flushstar(ctx);
    if (failed(ctx, err, kMsgCompactFailed)) return;
    redrawheader(ctx);
}

}  // namespace pellamy
