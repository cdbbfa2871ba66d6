// The authoring program's side of the editor's Run (see handoffAU.h).
#include "authoring/handoffAU.h"
#include "editor/shell/runMP.h"

#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/memory/Memory.h"
#include "platform/process/Process.h"
#include "platform/text/DateText.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/commands/generalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/types/cardform.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_prefs.h"

#include <unistd.h>

#include <cstring>

namespace {

// A CF string that releases itself.
struct Key {
    CFStringRef ref;
    explicit Key(const char* text) : ref(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8)) {}
    ~Key() {
        if (ref) CFRelease(ref);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};

// The number under the key (false when there is none or it is of another kind).
bool number(const char* key, CFStringRef domain, int32_t* value) {
    Key k(key);
    return CFPreferencesGetAppNumber32(k.ref, domain, value);
}

// The bytes of the data under the key (an alias record: on this system the file's path); empty when
// there is none.
std::string data(const char* key, CFStringRef domain) {
    Key k(key);
    CFPropertyListRef v = CFPreferencesCopyAppValue(k.ref, domain);
    std::string bytes;
    if (v && CFGetTypeID(v) == CFDataGetTypeID()) {
        const CFDataRef d = static_cast<CFDataRef>(v);
        bytes.assign(reinterpret_cast<const char*>(CFDataGetBytePtr(d)), size_t(CFDataGetLength(d)));
    }
    if (v) CFRelease(v);
    return bytes;
}

// Card `card` of window `wind` of the project file at the path, as lowopen opens card 1 of window 1.
int16_t openat(const std::string& path, int32_t wind, int32_t card) {
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name;
    if (!splitposixpath(path, &vrefnum, &dirid, name)) return kErrFileNotFound;
    CardForm form{};
    form.card.how = hownumber, form.card.value = card;
    form.wind.how = hownumber, form.wind.value = wind;
    form.proj.how = vrefnum;
    form.proj.folder = dirid;
    form.proj.name = NewHandle(name[0]);
    if (!form.proj.name) return kErrNoMemory;
    std::memcpy(HandlePtr(form.proj.name), name + 1, name[0]);
    int16_t err = openwindow(&form, 0, 0);
    disposeform(&form);
    if (err == kErrMovedElsewhere && mainglobals.appshell.windcount > 0) err = 0;
    return err;
}

}  // namespace

int16_t readtranfile() {
    if (amialone()) return 0;
    Key domain(kRuntimePrefsDomain);
    int32_t when = 0;
    uint32_t now = 0;
    GetDateTime(&now);
    if (!number("trantime", domain.ref, &when) || !pellamy::freshtrantime(uint32_t(when), now)) return 0;
    const std::string project = data("tranfile", domain.ref);
    if (project.empty() || project[0] != '/') return 0;
    int32_t wind = 0, card = 0;
    number("tranwind", domain.ref, &wind);
    number("trancard", domain.ref, &card);
    if (wind <= 0 || card <= 0) wind = 1, card = 1;
    if (openat(project, wind, card) != 0 || mainglobals.appshell.windcount == 0) return 0;
    mainglobals.appshell.fromeditor = 1;
    relaunchwhendone(data("tranPYapplication", domain.ref));
    return 1;
}

bool relaunchwhendone(const std::string& editor) {
    if (editor.empty() || editor[0] != '/' || access(editor.c_str(), X_OK) != 0) return false;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    std::string tool(self, size_t(n));
    tool = tool.substr(0, tool.rfind('/') + 1) + kRelaunchProgram;
    if (FindProgram(tool).empty()) return false;
    // The pipe's other end stays open, close-on-exec, until this process ends: then the tool starts
    // the editor.
    int held = -1;
    return LaunchDetached(tool, {editor}, &held);
}
