// The editor's system checks, fonts, logging and platform services.
#include "editor/core/utilMP_system.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_text.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDText.h"
#include "platform/text/ScriptManager.h"
#include "platform/text/TextEncoding.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Menus.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/mousetools/listMP.h"
#include "runtime/osservices/probesRT.h"
#include "runtime/valuecore/intlRT_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace pellamy {

namespace {

// The standard font menu's id; it is made for the walk and never installed.
constexpr int16_t kFontMenuID = 20000;
// How long a delay sleeps between its looks at the event queue, in ticks.
constexpr int32_t kDelaySlice = 1;
// The sleep the idle callback asks for at a null event, in ticks.
constexpr int32_t kIdleSleep = 10;

// The answer of a test asked once.
bool remembered(uint8_t& memo, bool (*ask)()) {
    if (memo == kNotAsked) memo = ask() ? kAnsweredYes : kAnsweredNo;
    return memo == kAnsweredYes;
}

// The major and minor version of the release this system poses as.
uint16_t systemmajor() {
    return uint16_t(((kPlatformSystemVersion >> 12) & 0xF) * 10 + ((kPlatformSystemVersion >> 8) & 0xF));
}
uint16_t systemminor() {
    return uint16_t((kPlatformSystemVersion >> 4) & 0xF);
}

bool twobytesystem() {
    return editorglobals.core.scriptcode16 != kScriptNone;
}

// A name the font menu shows for a font it cannot name: "??" at its start or after a word character.
bool unnamed(const uint8_t* name) {
    for (int i = 1; i < name[0]; i++) {
        if (twobytesystem() && ScriptIsLeadByte(editorglobals.core.scriptcode16, name[i])) {
            i++;
            continue;
        }
        if (name[i] == '?' && name[i + 1] == '?' && (i == 1 || wordchar[name[i - 1]])) return true;
    }
    return false;
}

}  // namespace

// ---- version and feature tests ----

bool versionfrommajorminor(bool ok, uint16_t major, uint16_t minor, uint16_t atleastminor) {
    return ok && (major > 10 || minor >= atleastminor);
}

bool RunningOnCarbonXdotfour() {
    return remembered(coreown().xdotfour, [] { return ::RunningOnCarbonXdotfour() != 0; });
}
bool RunningOnCarbonXdotfive() {
    return remembered(coreown().xdotfive, [] { return ::RunningOnCarbonXdotfive() != 0; });
}
bool RunningOnCarbonXdotsix() {
    return remembered(coreown().xdotsix, [] { return ::RunningOnCarbonXdotsix() != 0; });
}
bool RunningOnCarbonXdoten() {
    return remembered(coreown().xdoten,
                      [] { return versionfrommajorminor(true, systemmajor(), systemminor(), 10); });
}
bool RunningOnCarbonXdotwelve() {
    return remembered(coreown().xdotwelve,
                      [] { return versionfrommajorminor(true, systemmajor(), systemminor(), 12); });
}
bool RunningOnCarbonXdotfourteen() {
    return remembered(coreown().xdotfourteen, [] { return ::RunningOnCarbonXdotfourteen() != 0; });
}
bool RunningInRosetta() {
    return remembered(coreown().rosetta, [] { return is_pid_native(0) == 0; });
}
bool hasaevents() {
    // The messages between programs go over the session bus, which the platform always offers.
    return remembered(coreown().aevents, [] { return true; });
}
bool hasquicktime() {
    // The media layer is entered at start-up whenever the program runs.
    return remembered(coreown().quicktime, [] { return true; });
}

int32_t is_pid_native(int32_t pid) {
    return ::is_pid_native(pid);
}

// ---- bundles and fonts ----

int16_t LoadFrameworkBundle(CFStringRef name, CFBundleRef* bundle) {
    if (!bundle) return -1;
    *bundle = nullptr;
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return fnfErr;
    std::string folder(exe, size_t(n));
    folder = folder.substr(0, folder.rfind('/')) + "/Frameworks";
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 && mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return FSErrorFromErrno(errno);
    char leaf[1024];
    if (!name || !CFStringGetCString(name, leaf, sizeof leaf, kCFStringEncodingUTF8)) return 0;
    *bundle = CFBundleCreateWithPath(nullptr, (folder + "/" + leaf).c_str());
    if (*bundle) CFBundleLoadExecutable(*bundle);
    return 0;
}

namespace {

// Adds each family of the font menu, by name and number, to the list and to the second one when given;
// only the families `keep` takes.
template <typename Keep> void addfonts(ListHandle list, ListHandle second, Keep keep) {
    const uint8_t title[] = {0};
    const MenuRef menu = NewMenu(kFontMenuID, title);
    AppendFontMenu(menu);
    for (int16_t item = 1; item <= CountMenuItems(menu); item++) {
        Str255 name;
        GetMenuItemText(menu, item, name);
        int16_t number = 0;
        GetFNum(name, &number);
        if (!keep(name, number)) continue;
        addlist(list, name, number);
        if (second) addlist(second, name, number);
    }
    DisposeMenu(menu);
}

}  // namespace

void getcompletefontlist(ListHandle list, ListHandle second) {
    addfonts(list, second, [](ConstStr255Param, int16_t) { return true; });
}

bool fontsuits(ConstStr255Param name, int16_t number) {
    if (unnamed(name)) return false;
    const int16_t encoding = editorglobals.core.scriptcode16;
    const ScriptCode script = FontToScript(number);
    if (script != smRoman && script != encoding) return false;
    std::u16string units;
    return !twobytesystem() || TextDecodeToUTF16(TextEncoding(encoding), name + 1, name[0], &units);
}

void getfontlist(ListHandle list, ListHandle second) {
    // The family's encoding decides, as the font test of the bridge would: Roman fonts and those of the
    // editor's script go into both lists.
    addfonts(list, second, fontsuits);
}

// ---- logging ----

void Logf(const char* format, ...) {
    char block[kLogfBlock];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(block, sizeof block, format, args);
    va_end(args);
    if (n < 0) return;
    editorglobals.hooks.core.log(block);
}

void WriteToConsole(const char* text) {
    if (text) editorglobals.hooks.core.log(text);
}

void TVDebugMsg(ConstStr255Param text) {
    const std::string line = TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8, text + 1, text[0]);
    std::fprintf(stderr, "%s\n", line.c_str());
}

// ---- waiting and the user ----

void delay(int32_t ticks) {
    const uint32_t until = TickCount() + uint32_t(ticks > 0 ? ticks : 0);
    while (ticks > 0 && TickCount() < until) {
        // A waiting event of another program (a quit among them) ends the wait; it stays queued.
        EventRecord event{};
        if (EventAvail(highLevelEventMask, &event)) return;
        usleepfor(uint64_t(kDelaySlice) * kMicrosecondsPerTick);
    }
}

void PYBeep(int16_t duration) {
    (void)duration;
    SysBeep();
}

int16_t notify(int32_t timeout) {
    (void)timeout;
    // The desktop lets a program bring its own window forward to ask: nothing is asked of it first.
    return 0;
}

bool Psys7MPidleproc(EventRecord* event, int32_t* sleep, Handle* mouseregion) {
    (void)mouseregion;
    if (event && event->what == nullEvent && sleep) *sleep = kIdleSleep;
    if (!isabort()) return false;
    FlushEvents(uint16_t(1u << keyDown | 1u << keyUp | 1u << autoKey));
    return true;
}

}  // namespace pellamy
