// The editor's fatal errors and its crash log (see fatalMP.h).
#include "editor/core/fatalMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_crashfile.h"
#include "runtime/functions/profilerRT.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace pellamy {

namespace {

constexpr char kCR = '\r';
// The texts of the fatal alert in string list 1000, and the folder of the crash log in list 1002.
constexpr int16_t kQuitButtonItem = 53, kLogButtonItem = 54, kFatalTextItem = 55;
constexpr int16_t kMsgFileError = 32, kMsgLogFolder = 89;

// The results checkerr names a message of list 1002 for; any other takes kMsgFileError.
constexpr struct {
    int16_t err, message;
} kFatalMessages[] = {
    {100, 20},  {101, 21},  {102, 22}, {103, 23}, {104, 24}, {105, 25}, {106, 39}, {211, 88}, {1006, 41},
    {-192, 27}, {-108, 26}, {-41, 26}, {-49, 51}, {-48, 50}, {-43, 31}, {-39, 30}, {-36, 29}, {-33, 28},
};

std::string text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void setshort(StringPtr s, const std::string& t) {
    s[0] = uint8_t(std::min<size_t>(t.size(), 255));
    std::memcpy(s + 1, t.data(), s[0]);
}

std::string leafof(const char* path) {
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : (path ? path : "");
}

// The alert's buttons: the crash log may be asked for only with both bridge bundles loaded.
bool twobuttons() {
    return RunningOnCarbonXdotfive() && editorglobals.hooks.core.bothbundles();
}

// Runs the fatal alert: the item chosen (1 when it can't be shown).
int16_t fatalalert(ConstStr255Param errortext, ConstStr255Param explanation) {
    Str255 quit, log;
    editorstring(kEditorMessages, kQuitButtonItem, quit);
    editorstring(kEditorMessages, kLogButtonItem, log);
    editorglobals.core.nocancelkey = 1;
    const int16_t item = editorglobals.hooks.core.alert(kDialogIconStop, errortext, explanation,
                                                        twobuttons() ? 2 : 1, quit, log);
    return item > 0 ? item : int16_t(1);
}

// The end of a fatal error: the globals released by the shell, then the quit.
void abortandquit() {
    editorglobals.hooks.core.abortglobs();
    quitprocess(1);
}
void dumpandquit() {
    editorglobals.hooks.core.dumpglobs();
    quitprocess(1);
}

std::string timestamp(int64_t when) {
    const time_t t = time_t(when);
    tm local{};
    localtime_r(&t, &local);
    char buf[64];
    return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d %H-%M-%S %z", &local));
}

std::string hostlabel() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string s = host;
    const size_t dot = s.find('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
}

std::string buildline() {
    std::string s = std::string("Pellamy ") + kEditorVersion + " compiled " + __DATE__ + " " + __TIME__;
    for (size_t at; (at = s.find("  ")) != std::string::npos;) s.erase(at, 1);
    return s;
}

// The projects' reference texts, then two returns; nothing when no project is open.
std::string projectsblock() {
    Handle h = DebugNewHandle(0);
    if (!HandleValid(h)) return "";
    editorglobals.hooks.core.crashprojects(h);
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    return s.empty() ? s : s + "\r\r";
}

// Every window of the program from the front, numbered from 1; a window without a title by its
// reference constant.
std::string windowsblock() {
    std::string s;
    long n = 0;
    for (WindowRef w : WindowsFrontToBack()) {
        std::string title = WindowTitle(w);
        if (title.empty()) title = untitledname(GetWRefCon(w), w);
        char first[300], line[800];
        std::snprintf(first, sizeof first, "%ld %.*s", ++n, int(std::min<size_t>(title.size(), 255)),
                      title.c_str());
        std::string project;
        if (editorglobals.hooks.core.crashwindowproject(w, &project))
            std::snprintf(line, sizeof line, "%-40s<-- %.*s\r", first,
                          int(std::min<size_t>(project.size(), 255)), project.c_str());
        else
            std::snprintf(line, sizeof line, "%s\r", first);
        s += line;
    }
    return s;
}

}  // namespace

// ---- the fatal path ----

int16_t fatalmessage(int16_t err) {
    for (const auto& row : kFatalMessages)
        if (row.err == err) return row.message;
    return kMsgFileError;
}

int16_t checkerr(int16_t err, const char* module, const char* function, int line) {
    if (err == 0) return 0;
    if (const FatalHook hook = coreown().fatalhook) {
        hook(err, module, function, line);
        return err;
    }
    const int16_t message = fatalmessage(err);
    if (message == kMsgFileError) {
        Str255 number;
        setshort(number, std::to_string(err));
        setmessageparam(number);
    }
    dofatal(message, err, module, function, line);
    return err;
}

namespace {

// The fatal alert's answer: item 2 writes the crash log with the line (`n` bytes formatted into a
// buffer of `size`) and quits, item 1 quits, any other item is answered to the caller. `quit` releases
// what it must and quits.
int16_t fatalanswer(int16_t item, const char* line, int n, size_t size, void (*quit)()) {
    if (item != 1 && item != 2) return item;
    if (item == 2) {
        Str255 logmessage;
        setshort(logmessage, std::string(line, size_t(std::clamp(n, 0, int(size) - 1))));
        writerrlog(logmessage);
    }
    quit();
    return 0;
}

}  // namespace

int16_t dofatal(int16_t message, int16_t err, const char* path, const char* function, int line) {
    EditorCoreOwn& own = coreown();
    if (own.dejavufatal) {
        abortandquit();
        return 0;
    }
    own.dejavufatal = true;
    own.fatalErrorCode = err;
    Str255 errortext, explanation;
    editorstring(kEditorMessages, kFatalTextItem, errortext);
    if (message == kMsgFileError) {
        // The first "^" and the character after it stand for the dialog's first parameter.
        Str255 raw;
        editorstring(kEditorErrors, message, raw);
        std::string t = text(raw);
        if (const size_t at = t.find('^'); at != std::string::npos)
            t.replace(at, std::min<size_t>(2, t.size() - at), text(editorglobals.core.messageparam));
        setshort(explanation, t);
    } else {
        editorstring(kEditorErrors, message, explanation);
    }
    char buf[600];
    const int n =
        std::snprintf(buf, sizeof buf, "%s %s:%d\r%.*s", leafof(path).c_str(), function ? function : "", line,
                      int(explanation[0]), reinterpret_cast<const char*>(explanation + 1));
    return fatalanswer(fatalalert(errortext, explanation), buf, n, sizeof buf, abortandquit);
}

int16_t doCocoaException(const char* stack, const char* name, const char* reason, const char* path,
                         const char* function, int line) {
    (void)stack;
    EditorCoreOwn& own = coreown();
    if (own.dejavuexception) {
        dumpandquit();
        return 0;
    }
    own.dejavuexception = true;
    own.fatalErrorCode = kCocoaExceptionCode;
    Str255 errortext, explanation;
    setshort(errortext, std::string(name ? name : "") + " Error");
    setshort(explanation, reason ? reason : "");
    char buf[600];
    const int n = std::snprintf(buf, sizeof buf, "%s %s %s:%d\r%s", name ? name : "", leafof(path).c_str(),
                                function ? function : "", line, reason ? reason : "");
    return fatalanswer(fatalalert(errortext, explanation), buf, n, sizeof buf, dumpandquit);
}

void quitprocess(int status) {
    if (const QuitCatch catcher = coreown().quitcatch) {
        catcher(status);
        return;
    }
    // At once, as the editor's own quit ends (myExitToShell): the libraries' static clean-up at exit
    // would give back fontconfig's caches under the desktop's toolkit, which still holds them, and end
    // the process by an assertion instead.
    std::fflush(nullptr);
    _exit(status);
}

// ---- the crash log ----

std::string crashlogname(int64_t when, const char* host) {
    std::string label = host ? host : "";
    if (const size_t dot = label.find('.'); dot != std::string::npos) label.resize(dot);
    return std::string("Pellamy ") + kEditorVersion + "_" + timestamp(when) + "_" + label + ".crash";
}

std::string untitledname(uint32_t refcon, uint32_t window) {
    static constexpr struct {
        const char kind[5];
        const char* name;
    } kNames[] = {
        {"popu", "-=[Colors Popup]=-"},
        {"prop", "-=[User Property Editor]=-"},
        {"newp", "-=[New User Property]=-"},
        {"slin", "-=[Script Editor Go To Line]=-"},
        {"stex", "-=[Script Editor Text Font]=-"},
        {"text", "-=[Text Attributes]=-"},
        {"sfin", "-=[Script Editor Find]=-"},
        {"srep", "-=[Script Editor Replace]=-"},
    };
    for (const auto& row : kNames)
        if (refcon == FourCC(row.kind)) return row.name;
    char buf[32];
    std::snprintf(buf, sizeof buf, "<Untitled 0x%08X>", unsigned(window));
    return buf;
}

int16_t crashlogfolder(std::string* folder) {
    Str255 item;
    editorstring(kEditorErrors, kMsgLogFolder, item);
    std::string path = text(item);
    const char* state = std::getenv("XDG_STATE_HOME");
    if (path.empty() || path.rfind("~/Library/", 0) == 0) {
        // The user's library folders of the desktop the editor was first written for are the
        // freedesktop state folder here.
        path = state && state[0] == '/' ? std::string(state) + "/pellamy/logs"
                                        : crashloghome() + "/.local/state/pellamy/logs";
    } else if (path[0] == '~') {
        path = crashloghome() + path.substr(1);
    }
    struct stat st {};
    if (!path.empty() && path[0] == '/' &&
        (stat(path.c_str(), &st) == 0 ? S_ISDIR(st.st_mode) : makecrashfolders(path))) {
        *folder = path;
        return 0;
    }
    // The editor's default folder, the desktop unless the user chose another.
    std::string fallback;
    if (FSFolderPath(editorglobals.shell.defaultfolder.vrefnum, editorglobals.shell.defaultfolder.dirid,
                     &fallback) != noErr ||
        editorglobals.shell.defaultfolder.dirid == 0)
        fallback = crashloghome() + "/Desktop";
    *folder = fallback;
    return dirNFErr;
}

int16_t writerrlog(ConstStr255Param message) {
    EditorCoreOwn& own = coreown();
    if (own.dejavulog) return 1;
    own.dejavulog = true;
    Handle frames = editorglobals.hooks.core.callstack ? editorglobals.hooks.core.callstack() : NewHandle(0);
    if (!HandleIsLive(frames)) return 0;
    const std::string stack(reinterpret_cast<const char*>(HandlePtr(frames)), size_t(GetHandleSize(frames)));
    DisposeHandle(frames);
    std::string sections = crashlogstack(stack);
    sections += projectsblock();
    sections += windowsblock();
    sections += kCR;
    const int64_t now = int64_t(std::time(nullptr));
    std::string folder;
    crashlogfolder(&folder);
    const std::string path = folder + "/" + crashlogname(now, hostlabel().c_str());
    // A log of the same name (the same second) and its sidecar go first.
    unlink(path.c_str());
    unlink(FSSidecarPath(path).c_str());
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    const size_t slash = path.rfind('/');
    FSRef ref;
    if (FSFolderForPath(folder.c_str(), &vrefnum, &dirid) == noErr)
        FSCreateFile(vrefnum, dirid, path.substr(slash + 1).c_str(), FourCC("TEXT"), FourCC("ttxt"), &ref);
    const int16_t err =
        writecrashfile(path, crashloghead(now, buildline(), own.fatalErrorCode, message), sections);
    // The log is opened for the user in the desktop's application for it; without a screen its path
    // goes to the terminal.
    if (toolbox().headless() || !LSOpenFileWithDefaultApplication(path))
        std::fprintf(stderr, "Crash log: %s\n", path.c_str());
    return err;
}

void buildfilename(const std::string& posixpath, int16_t form, Handle h) {
    (void)form;
    std::string s = "project \"";
    if (!posixpath.empty()) s += posixtohfsutf8(posixpath) + "\"";
    DebugPtrAndHand(s.data(), h, Size(s.size()));
}

}  // namespace pellamy
