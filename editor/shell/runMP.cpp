// Running a project in the runtime and coming back (see runMP.h).
#include "editor/shell/runMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/prefsMP.h"
#include "editor/shell/saveMP.h"
#include "editor/shell/startMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/cf/CFBundle.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "platform/text/DateText.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/commands/generalRT.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/valuecore/utilRT_prefs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace pellamy {

namespace {

// The keys of one hand-off, listed for the clearing in opentran; a key added to the hand-off
// belongs here too.
constexpr const char* kTranKeys[] = {"trantime", "tranfile", "tranwind", "trancard"};

void setnumber(const char* key, int32_t value, CFStringRef domain) {
    PrefsName k(key);
    CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
    CFPreferencesSetAppValue(k.ref, n, domain);
    CFRelease(n);
}

// Empty bytes still store a data value, which prefsdata reports as found; readers therefore test
// for an empty string as well.
void setdata(const char* key, const std::string& bytes, CFStringRef domain) {
    PrefsName k(key);
    CFDataRef d =
        CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>(bytes.data()), CFIndex(bytes.size()));
    CFPreferencesSetAppValue(k.ref, d, domain);
    CFRelease(d);
}

// True for a value of any type, where prefsnumber and prefsdata answer false for the wrong one.
// opentran uses it to reset keys that hold something it can't read.
bool present(const char* key, CFStringRef domain) {
    PrefsName k(key);
    CFPropertyListRef v = CFPreferencesCopyAppValue(k.ref, domain);
    if (v) CFRelease(v);
    return v != nullptr;
}

uint32_t now() {
    uint32_t secs = 0;
    GetDateTime(&secs);
    return secs;
}

// The project file's alias: its full path; empty when it has none.
std::string projectalias(const ProjectContext* ctx) {
    std::string path;
    if (!ctx || ctx->untitled || FSRefMakePath(&ctx->store.fsref, &path) != 0) return std::string();
    return path;
}

// A folder can pass the X_OK test too, so the regular-file test is what keeps folders out. It also
// serves as the chooser's filter in runfile.
bool isprogram(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// Closes every project, the first window of the list first: false when a close was refused.
bool closeall() {
    DeskEntry e;
    // Index 0 is asked for again on each turn, as the list shrinks with every close. Projects
    // closed before a refusal stay closed.
    while (editorglobals.shell.opencount > 0 && windat(0, &e)) {
        selectwind(e.window);
        if (closefile(e.window, true) != 0) return false;
    }
    return true;
}

}  // namespace

PrefsName::PrefsName(const char* text)
    : ref(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8)) {}
// CFRelease must not be given null, which ref is when the string could not be made.
PrefsName::~PrefsName() {
    if (ref) CFRelease(ref);
}

bool prefsnumber(const char* key, CFStringRef domain, int32_t* value) {
    PrefsName k(key);
    return CFPreferencesGetAppNumber32(k.ref, domain, value);
}

bool prefsdata(const char* key, CFStringRef domain, std::string* bytes) {
    PrefsName k(key);
    CFPropertyListRef v = CFPreferencesCopyAppValue(k.ref, domain);
    // The type is checked before the cast because a spent "tranfile" holds the number 0, not data.
    // In that case bytes is left as it was.
    const bool ok = v && CFGetTypeID(v) == CFDataGetTypeID();
    if (ok) {
        const CFDataRef d = static_cast<CFDataRef>(v);
        bytes->assign(reinterpret_cast<const char*>(CFDataGetBytePtr(d)), size_t(CFDataGetLength(d)));
    }
    if (v) CFRelease(v);
    return ok;
}

std::string selfpath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// With at = 1000, a when of 990 gives 10, while a when of 1001 wraps round to 4294967295 and
// fails. The zero test matters because opentran marks a used hand-off with 0.
bool freshtrantime(uint32_t when, uint32_t at) {
    return when != 0 && at - when <= kHandOffSeconds;
}

void writetranfile(const ProjectContext* ctx) {
    // Both paths are found before the first key is set, so a missing one leaves the earlier keys
    // whole instead of mixing two hand-offs.
    const std::string alias = projectalias(ctx), editor = selfpath();
    if (alias.empty() || editor.empty()) return;
    PrefsName domain(kRuntimePrefsDomain);
    // Window and card are always 1 here, whatever card the editor shows.
    setnumber("tranwind", 1, domain.ref);
    setnumber("trancard", 1, domain.ref);
    setdata("tranPYapplication", editor, domain.ref);
    setdata("tranfile", alias, domain.ref);
    setnumber("trantime", int32_t(now()), domain.ref);
    CFPreferencesAppSynchronize(domain.ref);
}

int16_t launch(const std::string& program, const std::string& document, bool keeprunning, bool stamp) {
    if (!document.empty() || stamp) {
        PrefsName domain(kRuntimePrefsDomain);
        setnumber("trantime", int32_t(now()), domain.ref);
        CFPreferencesAppSynchronize(domain.ref);
    }
    // The editor that quits has the relaunch tool beside the program start it once the editor has
    // ended (the tool waits on a pipe the editor holds), so that the program does not read its hand-off
    // while this one still writes its files; one that keeps running starts the program at once.
    const std::string tool = program.substr(0, program.rfind('/') + 1) + kRelaunchProgram;
    int held = -1;
    // When the tool isn't found, the program is started directly, even though this editor is about
    // to quit.
    const bool started = keeprunning || FindProgram(tool).empty() ? LaunchDetached(program, {})
                                                                  : LaunchDetached(tool, {program}, &held);
    const int16_t result = started ? 0 : int16_t(fnfErr);
    if (!keeprunning) quitprocess(0);
    return result;
}

// The remembered path is tested again each time, so a runtime that was moved or deleted falls
// through to the search by name.
std::string findruntime() {
    std::string alias;
    if (prefsdata("tranTVapplication", editorprefsdomain(), &alias) && isprogram(alias)) return alias;
    const std::string bundle = CFBundleGetBundlePath();
    const size_t slash = bundle.rfind('/');
    if (slash == std::string::npos) return std::string();
    Str255 name;
    editorstring(kLaunchMessages, kRuntimeNameMessage, name);
    const std::string leaf =
        name[0] ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : kRuntimeProgram;
    // A bundle at "/opt/x/Editor" and an empty list message lead to "/opt/x/Tolvane".
    const std::string beside = bundle.substr(0, slash) + "/" + leaf;
    return isprogram(beside) ? beside : std::string();
}

void runfile() {
    DeskEntry front;
    if (!windat(0, &front)) return;
    ProjectContext* ctx = windowproject(FrontWindow());
    // A front window without a project falls back to the project of the first listed window.
    if (!ctx) ctx = front.project;
    if (!ctx) return;
    if (ctx->store.appfile) {
        // An application project is its own program. Its path is taken before closeall, since ctx
        // must not be used once its project is closed.
        const std::string program = projectalias(ctx);
        writetranfile(ctx);
        if (!closeall()) return;
        editorglobals.shell.quitflag = 1;
        if (editorglobals.shell.relaunching) delay(2);
        dumpglobs();
        launch(program, std::string(), false, false);
        return;
    }
    // An untitled project has no path, and writetranfile would write nothing for it, so it is
    // saved first; a cancelled or failed save stops the run with the project still open.
    if (ctx->untitled && savefile(projectbrowser(ctx)) != 0) return;
    // The keys are written while ctx is still open; after closeall there is no project left to
    // take the path from.
    writetranfile(ctx);
    if (!closeall()) return;
    editorglobals.shell.quitflag = 1;
    if (editorglobals.shell.relaunching) delay(2);
    std::string runtime = findruntime();
    if (runtime.empty()) {
        Chooser c;
        c.kind = ChooserKind::file;
        c.prompt = kWhereIsRuntime;
        c.accept = isprogram;
        // By now the projects are closed and quitflag is set, so cancelling here starts nothing
        // but does not bring them back.
        if (dialogseam().choose(c, &runtime) != 0 || runtime.empty()) return;
        // Kept in the editor's own domain, where findruntime looks first, so the question isn't
        // asked again while the file stays there.
        setdata("tranTVapplication", runtime, editorprefsdomain());
        CFPreferencesAppSynchronize(editorprefsdomain());
    }
    dumpglobs();
    // The stamp renews "trantime": the chooser may have stood open for longer than
    // kHandOffSeconds, and the keys written before it would be stale.
    launch(runtime, std::string(), false, true);
}

void opentran() {
    CFStringRef mine = editorprefsdomain();
    // Holding Option at this point drops any pending hand-off in both directions: setting null
    // removes a key, and nothing is opened.
    if (GetCurrentKeyModifiers() & optionKey) {
        PrefsName theirs(kRuntimePrefsDomain);
        for (CFStringRef domain : {mine, theirs.ref}) {
            for (const char* key : kTranKeys) {
                PrefsName k(key);
                CFPreferencesSetAppValue(k.ref, nullptr, domain);
            }
            CFPreferencesAppSynchronize(domain);
        }
        return;
    }
    int32_t when = 0;
    // A "trantime" that is there but stale, zero or not a number ends the matter, with the other
    // keys left unread. With no "trantime" at all, the age isn't tested.
    if (present("trantime", mine)) {
        prefsnumber("trantime", mine, &when);
        if (when != 0) setnumber("trantime", 0, mine);
        if (!freshtrantime(uint32_t(when), now())) {
            CFPreferencesAppSynchronize(mine);
            return;
        }
    }
    std::string alias;
    const bool hasfile = prefsdata("tranfile", mine, &alias);
    if (present("tranfile", mine)) setnumber("tranfile", 0, mine);
    int32_t wind = 0, card = 0;
    if (prefsnumber("tranwind", mine, &wind) || present("tranwind", mine)) setnumber("tranwind", 0, mine);
    if (prefsnumber("trancard", mine, &card) || present("trancard", mine)) setnumber("trancard", 0, mine);
    // The keys are zeroed and synchronized before the project is opened, so a hand-off whose open
    // fails is not tried again at the next start.
    CFPreferencesAppSynchronize(mine);
    // Only an absolute path is accepted; data of any other form under the key is ignored.
    if (!hasfile || alias.empty() || alias[0] != '/') return;
    if (lowopenpath(alias) != 0) return;
    if (wind && card) {
        // Window first, then card, as the card number belongs to that window. FrontWindow is asked
        // again for the second message because the first may have changed it.
        runmain(kMsgGoTo, wind, FrontWindow());
        runmain(kMsgGoTo, card, FrontWindow());
    }
}

}  // namespace pellamy
