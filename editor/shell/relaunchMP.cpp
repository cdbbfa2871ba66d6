// The relaunch prompt and the alert runner (see relaunchMP.h).
#include "editor/shell/relaunchMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/prefsMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/files/Files.h"
#include "platform/print/PrintSession.h"
#include "platform/process/Process.h"
#include "platform/text/DateText.h"
#include "platform/toolbox/Windows.h"
#include "runtime/seams/DialogSeam.h"

#include <unistd.h>

#include <string>

namespace pellamy {

namespace {

// A null string gives an empty one, so callers may pass null for a text they don't have. The first
// byte is the length: the bytes 2, 'O', 'K' give "OK".
std::string macroman(ConstStr255Param s) {
    return s ? PMMacRomanToUTF8(std::string(reinterpret_cast<const char*>(s + 1), s[0])) : std::string();
}

// The preferences keep their own reference to the value, so the caller still releases the one it
// made. Nothing is sure to reach other processes until the domain is synchronized.
void setvalue(const char* key, CFPropertyListRef value) {
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFPreferencesSetAppValue(k, value, editorprefsdomain());
    CFRelease(k);
}

void setnumber(const char* key, int32_t n) {
    CFNumberRef v = CFNumberCreate(nullptr, kCFNumberSInt32Type, &n);
    setvalue(key, v);
    CFRelease(v);
}

// readlink writes no terminating zero, so the string is built from the returned length; a failure
// (-1) gives an empty path.
std::string selfpath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

}  // namespace

int16_t runalert(ConstStr255Param message, ConstStr255Param explanation, int16_t iconkind, int16_t buttons,
                 ConstStr255Param first, ConstStr255Param second, ConstStr255Param third, int32_t timeout) {
    ButtonDialog d;
    d.prompt = macroman(message);
    d.explanation = macroman(explanation);
    d.title = "Pellamy";
    d.icon = iconkind == kAlertNote   ? kDialogIconNote
             : iconkind == kAlertStop ? kDialogIconStop
                                      : kDialogIconCaution;
    // The texts stand left to right: with two, the second is the default and the first cancels; with
    // three, the third is the default, the second cancels and the first is the other button.
    d.count = int16_t(std::clamp<int16_t>(buttons, 1, 3));
    // Only the first d.count texts are read, so a two-button caller can pass null as the third.
    ConstStr255Param texts[3] = {first, second, third};
    for (int16_t i = 0; i < d.count; i++) d.buttons[i] = macroman(texts[i]);
    // nocancelkey holds for one alert: it is read here and cleared at the end, on the failure path
    // too, so a caller must set it again before each alert that needs it.
    d.cancel = !editorglobals.core.nocancelkey;
    d.timeout = timeout > 0 ? uint32_t(timeout) : 0;
    notify(0);
    int16_t item = 0;
    // When the dialog can't be shown, the message goes to the log with a beep, and item is put
    // back to 0 whatever the call left in it.
    if (dialogseam().buttondialog(d, &item) != 0) {
        PYBeep(1);
        if (d.explanation.empty())
            Logf("%.*s", int(d.prompt.size()), d.prompt.c_str());
        else
            Logf("%.*s  %.*s", int(d.prompt.size()), d.prompt.c_str(), int(d.explanation.size()),
                 d.explanation.c_str());
        item = 0;
    }
    editorglobals.core.nocancelkey = 0;
    return item;
}

void writerelaunchkeys() {
    DeskEntry e;
    // The hand-off needs a file on disk for the new editor to open, so an untitled project writes
    // no keys at all.
    if (editorglobals.shell.opencount <= 0 || !windat(0, &e) || !e.project || e.project->untitled) return;
    std::string path;
    if (FSRefMakePath(&e.project->store.fsref, &path) != 0 || path.empty()) return;
    // A card layout window in front tells the window and the card, as its card browser numbers them.
    int32_t wind = 0, card = 0;
    if (DeskEntry front; getwind(FrontWindow(), &front) && front.kind == kLayoutEditor)
        editorglobals.hooks.shell.editedcard(front.window, &wind, &card);
    uint32_t now = 0;
    GetDateTime(&now);
    // Seconds since 1904 no longer fit a signed 32-bit number, so the stored value is negative:
    // 3800000000 is kept as -494967296, and the reader's cast back to uint32_t restores it.
    setnumber("trantime", int32_t(now));
    // 0 stands for unknown. One number without the other is left out, as opentran goes to a card
    // only when both are non-zero.
    if (wind && card) {
        setnumber("tranwind", wind);
        setnumber("trancard", card);
    }
    // The path's bytes go in without a terminating zero; prefsdata takes the length from the data
    // itself.
    CFDataRef alias =
        CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>(path.data()), CFIndex(path.size()));
    setvalue("tranfile", alias);
    CFRelease(alias);
    CFPreferencesAppSynchronize(editorprefsdomain());
}

void asktorelaunchapp() {
    // aehold is raised just for the time of the alert and lowered before the answer is looked at,
    // so no early return below can leave it set.
    editorglobals.shell.aehold = 1;
    Str255 text, explanation, relaunch, cancel;
    editorstring(kRelaunchMessages, kRelaunchText, text);
    editorstring(kRelaunchMessages, kRelaunchExplanation, explanation);
    editorstring(kEditorErrors, kRelaunchButton, relaunch);
    editorstring(kEditorErrors, kCancelButton, cancel);
    const int16_t hit = runalert(text, explanation, kAlertCaution, 2, cancel, relaunch, nullptr, 0);
    editorglobals.shell.aehold = 0;
    // Only 1 relaunches. An alert that could not be shown answers 0 and so counts as a refusal.
    if (hit != 1) return;
    const std::string self = selfpath();
    if (self.empty()) return;
    delay(kRelaunchWaitTicks);
    editorglobals.shell.relaunching = 1;
    // The keys must be written and synchronized before the launch, because the new editor may read
    // them as soon as it starts.
    writerelaunchkeys();
    if (!LaunchDetached(self, {})) {
        // Without a new process this editor goes on, so the flag must not stay set: runfile also
        // looks at it.
        editorglobals.shell.relaunching = 0;
        return;
    }
    if (quitfile() == 0) quitprocess(0);
}

}  // namespace pellamy
