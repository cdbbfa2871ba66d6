// The editor's start-up and shut-down (see startMP.h).
#include "editor/shell/startMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_language.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/bridgeMP.h"
#include "editor/shell/aeventsMP.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/prefsMP.h"
#include "editor/shell/procsMP.h"
#include "editor/shell/runMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDText.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/resources/Resources.h"
#include "runtime/filesystem/forksRT.h"
#include "runtime/valuecore/utilRT_prefs.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

namespace pellamy {

namespace {

// The splash window's size, and the smallest window the grow box makes.
constexpr int16_t kSplashWidth = 360, kSplashHeight = 160;
constexpr int16_t kLeastWindowSide = 140;
// The drag bounds are the largest screen inset by this much.
constexpr int16_t kDragInset = 4;

// The start-up's message of list 1000: too little room on the default volume.
constexpr int16_t kNoRoomItem = 20;
// The work file's name in list 1014.
constexpr int16_t kWorkFileItem = 2;
// The shared project: its file name (list 1000), the folder names of its data folder (list 1014 and
// list 1000), the name that takes the place of one that cannot be opened, and the notes of list 1002
// for a file that is busy, old or damaged.
constexpr int16_t kSharedFileItem = 19, kSharedOuterFolderItem = 3, kSharedInnerFolderItem = 38;
constexpr char kTemporarySharedName[] = "Temporary SharedFile";
constexpr int16_t kSharedBusyItem = 36, kSharedOldItem = 40, kSharedDamagedItem = 41;
// The runtime's preference that names where the shared project is.
constexpr char kSharedLocationKey[] = "Last SharedFile Location";

std::string homefolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string();
}

// Makes the folder and its parents: true when it exists as a folder afterwards.
bool makefolder(const std::string& path) {
    if (path.empty()) return false;
    for (size_t at = 1; at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, path.find('/', at));
        mkdir(part.c_str(), 0700);
        if (path.find('/', at) == std::string::npos) break;
    }
    mkdir(path.c_str(), 0700);
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder's volume and id, made when missing; false (both 0) when it cannot be.
bool folderof(const std::string& path, EditorFolder* folder) {
    *folder = EditorFolder{};
    if (!makefolder(path)) return false;
    return FSFolderForPath(path.c_str(), &folder->vrefnum, &folder->dirid) == noErr;
}

// Shows message `item` of list 1000 in a stop alert with the standard button, its explanation after the
// first return; a message no dialog can show goes to the standard error.
void startmessage(int16_t item) {
    const std::string text = editortext(kEditorMessages, item);
    ButtonDialog d;
    const size_t cr = text.find('\r');
    d.prompt = text.substr(0, cr);
    if (cr != std::string::npos) d.explanation = text.substr(cr + 1);
    d.buttons[0] = editortext(kAlertTitleList, kDefaultTitleItem);
    d.icon = kDialogIconStop;
    if (RunButtonDialog(d) < 0) std::fprintf(stderr, "Pellamy: %s\n", d.prompt.c_str());
}

// The screens: the largest width and height of any device.
Rect largestscreen() {
    Rect r{0, 0, 0, 0};
    for (GDHandle d = GetDeviceList(); d; d = GetNextDevice(d)) {
        Rect b{};
        GetDeviceRect(d, &b);
        r.right = std::max<int16_t>(r.right, int16_t(b.right - b.left));
        r.bottom = std::max<int16_t>(r.bottom, int16_t(b.bottom - b.top));
    }
    return r;
}

}  // namespace

std::string xdgfolder(const char* variable, const char* fallback) {
    if (const char* v = std::getenv(variable); v && v[0] == '/') return v;
    const std::string home = homefolder();
    return home.empty() ? std::string() : home + "/" + fallback;
}

std::string userdirfolder(const char* key, const char* fallback) {
    const std::string home = homefolder();
    std::ifstream in(xdgfolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    const std::string prefix = std::string(key) + "=\"";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, prefix.size(), prefix) != 0 || line.back() != '"') continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        if (value.empty() || value[0] != '/') break;  // only absolute and $HOME-relative paths count
        return value;
    }
    if (home.empty()) return std::string();
    return *fallback ? home + "/" + fallback : home;
}

bool handedoff(uint32_t now) {
    // The time is read whole and kept to its low 32 bits: the runtime stores it as a wider number.
    CFPropertyListRef v = CFPreferencesCopyAppValue(CFSTR("trantime"), editorprefsdomain());
    int64_t wide = 0;
    const bool number = v && CFGetTypeID(v) == CFNumberGetTypeID() &&
                        CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt64Type, &wide);
    if (v) CFRelease(v);
    const uint32_t when = uint32_t(uint64_t(wide));
    return number && freshtrantime(when, now);
}

void splash() {
    EditorShellState& shell = editorglobals.shell;
    Rect screen{};
    GetDeviceRect(GetMainDevice(), &screen);
    const int16_t left = int16_t((screen.left + screen.right - kSplashWidth) / 2);
    const int16_t top = int16_t((screen.top + screen.bottom - kSplashHeight) / 2);
    const Rect bounds{top, left, int16_t(top + kSplashHeight), int16_t(left + kSplashWidth)};
    const WindowRef w = CreateNewWindow(kModalWindowClass, kWindowNoTitleBarAttribute, -1, &bounds);
    if (!w) return;
    SetWindowTitle(w, "Pellamy");
    ShowWindow(w);
    GrafPtr saved = 0;
    GetPort(&saved);
    SetPort(GetWindowPort(w));
    Rect r{0, 0, kSplashHeight, kSplashWidth};
    EraseRect(&r);
    TextSize(24);
    MoveTo(24, 70);
    DrawString(reinterpret_cast<ConstStr255Param>("\x07Pellamy"));
    TextSize(12);
    MoveTo(24, 100);
    DrawString(reinterpret_cast<ConstStr255Param>("\x12The project editor"));
    QDFlushPortBuffer(GetWindowPort(w), nilhandle);
    SetPort(saved);
    shell.splash = w;
    shell.stoptimer = TickCount() + kSplashTicks;
}

void closesplash(bool now) {
    EditorShellState& shell = editorglobals.shell;
    if (!shell.splash) return;
    if (!now)
        while (int32_t(shell.stoptimer - TickCount()) > 0) {
            EventRecord e{};
            WaitNextEvent(0, &e, shell.stoptimer - TickCount());
        }
    DisposeWindow(shell.splash);
    shell.splash = 0;
}

void initglobs() {
    EditorShellState& shell = editorglobals.shell;
    initprocs();
    // The folders: the work file's, the default (the desktop), the documents and the pictures folders.
    if (!folderof(xdgfolder("XDG_CACHE_HOME", ".cache") + "/" + kEditorFolderName, &shell.workfolder))
        folderof(homefolder(), &shell.workfolder);
    if (!folderof(userdirfolder("XDG_DESKTOP_DIR", ""), &shell.defaultfolder))
        folderof(homefolder(), &shell.defaultfolder);
    folderof(userdirfolder("XDG_DOCUMENTS_DIR", "Documents"), &shell.documentsfolder);
    folderof(userdirfolder("XDG_PICTURES_DIR", "Pictures"), &shell.picturesfolder);
    readprefs();
    // The screens: the largest one gives the drag bounds and the grow limits.
    const Rect screen = largestscreen();
    shell.dragbounds =
        Rect{kDragInset, kDragInset, int16_t(screen.bottom - kDragInset), int16_t(screen.right - kDragInset)};
    shell.growlimits =
        Rect{kLeastWindowSide, kLeastWindowSide, int16_t(shell.dragbounds.bottom - shell.dragbounds.top),
             int16_t(shell.dragbounds.right - shell.dragbounds.left)};
    std::srand(unsigned(TickCount()));
    clearwindlist();
    shell.windlist = NewHandle(0);
    shell.quitflag = 0;
    shell.opencount = 0;
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    shell.scrapcount = scrap;
    // The open, reopen and quit events of other programs and the desktop.
    inithandlers();
    // The two-byte interface, from the user's language.
    localeChanged();
}

namespace {

// The folder of the shared project: the folder of the file the runtime's preference names when that
// file is there, else the editor's data folder.
EditorFolder sharedfolder(ConstStr255Param filename) {
    EditorFolder folder;
    CFStringRef domain = CFStringCreateWithCString(nullptr, kRuntimePrefsDomain, kCFStringEncodingUTF8);
    CFStringRef key = CFStringCreateWithCString(nullptr, kSharedLocationKey, kCFStringEncodingUTF8);
    CFPropertyListRef v = CFPreferencesCopyAppValue(key, domain);
    CFRelease(key);
    CFRelease(domain);
    std::string path;
    if (v && CFGetTypeID(v) == CFStringGetTypeID()) {
        char buf[4096];
        if (CFStringGetCString(static_cast<CFStringRef>(v), buf, sizeof buf, kCFStringEncodingUTF8))
            path = buf;
    }
    if (v) CFRelease(v);
    struct stat st {};
    if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        const std::string parent = path.substr(0, path.rfind('/'));
        if (FSFolderForPath(parent.empty() ? "/" : parent.c_str(), &folder.vrefnum, &folder.dirid) == noErr)
            return folder;
    }
    (void)filename;
    folderof(xdgfolder("XDG_DATA_HOME", ".local/share") + "/" +
                 editortext(kEditorNames, kSharedOuterFolderItem) + "/" +
                 editortext(kEditorMessages, kSharedInnerFolderItem),
             &folder);
    return folder;
}

// Makes the shared project new under the name: the store, a project's first objects saved, and its
// resource file with the project's type and creator.
int16_t makeshared(ProjectContext* ctx, const EditorFolder& folder, ConstStr255Param name) {
    int16_t err = createstar(folder.vrefnum, folder.dirid, name);
    if (!err) err = openstar(folder.vrefnum, folder.dirid, name, ctx);
    if (!err) {
        // The shared project starts with an empty script whatever "AutoNew" says.
        int16_t& autonew = editorglobals.shell.prefs.autonew;
        const int16_t kept = autonew;
        autonew = 0;
        err = addnew(ctx);
        autonew = kept;
    }
    if (!err) err = savevir(ctx);
    if (!err)
        err = fscreateresfile(folder.vrefnum, folder.dirid, name, kProjectFileType, kProjectFileCreator,
                              nullptr);
    if (!err) err = setcreator(folder.vrefnum, folder.dirid, name);
    if (!err) {
        int16_t ref = 0;
        err = fspopenresfile(folder.vrefnum, folder.dirid, name, fsCurPerm, &ref);
        if (!err) CloseResFile(ref);
    }
    return err;
}

}  // namespace

int16_t inithome() {
    EditorShellState& shell = editorglobals.shell;
    Str255 name;
    editorstring(kEditorMessages, kSharedFileItem, name);
    auto* ctx = new ProjectContext{};
    shell.sharedproject = ctx;
    checkerr(openvir(ctx), "mainMP", "inithome", __LINE__);
    const EditorFolder folder = sharedfolder(name);
    shell.sharedfolder = folder;
    editorglobals.core.openingshared = 1;
    const int16_t opened = openstar(folder.vrefnum, folder.dirid, name, ctx);
    editorglobals.core.openingshared = 0;
    if (opened != 0) {
        if (ctx->store.forkref) closestar(ctx);
        if (opened != kVerifyNotFound) {
            // The file stays as it is; a temporary one takes its place for this run.
            name[0] = uint8_t(sizeof kTemporarySharedName - 1);
            std::memcpy(name + 1, kTemporarySharedName, name[0]);
            deletestar(folder.vrefnum, folder.dirid, name);
            const int16_t note = opened == kVerifyBusy         ? kSharedBusyItem
                                 : opened == kVerifyOldVersion ? kSharedOldItem
                                 : opened == kVerifyDamaged    ? kSharedDamagedItem
                                                               : 0;
            if (note) domessage(kEditorErrors, note, kNoteAlert);
        }
        checkerr(makeshared(ctx, folder, name), "mainMP", "inithome", __LINE__);
    }
    int16_t ref = 0;
    const int8_t permission = supportsExclusiveFileAccess(folder.vrefnum) ? fsCurPerm : fsRdPerm;
    checkerr(fspopenresfile(folder.vrefnum, folder.dirid, name, permission, &ref), "mainMP", "inithome",
             __LINE__);
    shell.sharedresfile = ref;
    return 0;
}

int16_t dumphome() {
    EditorShellState& shell = editorglobals.shell;
    ProjectContext*& ctx = shell.sharedproject;
    if (!ctx) return 0;
    dumpvir(ctx);
    closevir(ctx);
    if (ctx->store.forkref)
        if (const int16_t err = closestar(ctx)) return err;
    delete ctx;
    ctx = nullptr;
    if (shell.sharedresfile) CloseResFile(shell.sharedresfile);
    shell.sharedresfile = 0;
    return ResError();
}

void workfilename(StringPtr name) {
    editorstring(kEditorNames, kWorkFileItem, name);
}

int16_t initwork() {
    EditorShellState& shell = editorglobals.shell;
    Str255 name;
    workfilename(name);
    deletestar(shell.workfolder.vrefnum, shell.workfolder.dirid, name);
    auto* ctx = new ProjectContext{};
    int16_t err = createstar(shell.workfolder.vrefnum, shell.workfolder.dirid, name);
    if (!err) err = openstar(shell.workfolder.vrefnum, shell.workfolder.dirid, name, ctx);
    if (err) {
        closestar(ctx);
        delete ctx;
        return err;
    }
    // The work file is made new at every start: no journal.
    ctx->store.nojournal = 1;
    editorglobals.store.workfile = ctx;
    return 0;
}

int16_t dumpwork() {
    EditorShellState& shell = editorglobals.shell;
    ProjectContext*& work = editorglobals.store.workfile;
    if (!work) return 0;
    int16_t err = closestar(work);
    if (!err) {
        Str255 name;
        workfilename(name);
        err = deletestar(shell.workfolder.vrefnum, shell.workfolder.dirid, name);
    }
    if (!err) {
        delete work;
        work = nullptr;
    }
    return err;
}

int16_t DoInitialize(std::span<const StartupInstall> installs) {
    cleareditorglobals();
    if (const int16_t err = runinstalls(installs); err != 0) return 0;
    EditorShellState& shell = editorglobals.shell;
    const bool quiet = handedoff(uint32_t(std::time(nullptr)));
    if (!quiet) splash();
    FlushEvents(everyEvent);
    if (!shell.dragtracking) SetThemeCursor(kThemeWatchCursor);
    // The bridge bundles: start-up goes on whatever the binding answers.
    InitCocoaBundles();
    initglobs();
    initprocs();
    // The preferences folder: the editor's own in the configuration folder.
    folderof(xdgfolder("XDG_CONFIG_HOME", ".config") + "/" + kEditorFolderName, &shell.prefsfolder);
    if (initmenus() != 0) return 0;
    // Free space on the default volume.
    uint64_t free = 0;
    checkerr(FSGetVolumeFreeBytes(shell.defaultfolder.vrefnum, &free), "mainMP", "badhome", __LINE__);
    if (FSVolumeIsLocked(shell.defaultfolder.vrefnum) || int64_t(free) < kLeastFreeBytes) {
        closesplash(true);
        startmessage(kNoRoomItem);
        return 0;
    }
    // The work file, made new: an old one a crash left is deleted whatever it holds.
    checkerr(initwork(), "mainMP", "initwork", __LINE__);
    inithome();
    if (!shell.dragtracking) SetThemeCursor(kThemeArrowCursor);
    // On a display the splash stays while the start goes on: the main loop closes it once its time
    // has passed, and a project's window opened meanwhile takes its place at once (mainloopMP,
    // aeventsMP). Without a display nothing shows it: start-up waits out its time here.
    if (toolbox().headless()) closesplash(false);
    return 1;
}

int16_t dumpglobs() {
    forgetbridge();
    disposeprefs();
    clearwindlist();
    closesplash(true);
    checkerr(dumpwork(), "mainMP", "dumpglobs", __LINE__);
    return checkerr(dumphome(), "mainMP", "dumpglobs", __LINE__);
}

int16_t abortglobs() {
    disposeprefs();
    closesplash(true);
    dumpwork();
    dumphome();
    return 0;
}

}  // namespace pellamy
