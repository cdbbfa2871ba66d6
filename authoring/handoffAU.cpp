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

// Card `card` of window `wind` of the project file at the path, as lowopen opens card 1 of window 1.
int16_t openat(const std::string& path, int32_t wind, int32_t card) {
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name;
    // Splits the path into the volume, folder and name that the form wants; a path that cannot be
    // split is reported as a missing file.
    if (!splitposixpath(path, &vrefnum, &dirid, name)) return kErrFileNotFound;
    CardForm form{};
    form.card.how = hownumber, form.card.value = card;
    form.wind.how = hownumber, form.wind.value = wind;
    form.proj.how = vrefnum;
    form.proj.folder = dirid;
    // The handle takes the characters without the length byte, hence the size name[0] and the copy
    // from name + 1.
    form.proj.name = NewHandle(name[0]);
    if (!form.proj.name) return kErrNoMemory;
    std::memcpy(HandlePtr(form.proj.name), name + 1, name[0]);
    int16_t err = openwindow(&form, 0, 0);
    disposeform(&form);
    // This error with a window open is counted as success, since readtranfile needs an open window
    // and not a particular return value.
    if (err == kErrMovedElsewhere && mainglobals.appshell.windcount > 0) err = 0;
    return err;
}

}  // namespace

int16_t readtranfile() {
    if (amialone()) return 0;
    const pellamy::PrefsName domain(kRuntimePrefsDomain);
    int32_t when = 0;
    uint32_t now = 0;
    GetDateTime(&now);
    // A missing time and an old one are treated alike, so a hand-off left from an earlier run does
    // not open its project again.
    if (!pellamy::prefsnumber("trantime", domain.ref, &when) || !pellamy::freshtrantime(uint32_t(when), now))
        return 0;
    std::string project;
    pellamy::prefsdata("tranfile", domain.ref, &project);
    if (project.empty() || project[0] != '/') return 0;
    int32_t wind = 0, card = 0;
    pellamy::prefsnumber("tranwind", domain.ref, &wind);
    pellamy::prefsnumber("trancard", domain.ref, &card);
    // The two numbers stand or fall together: window 3 with card 0 opens card 1 of window 1, not
    // of window 3.
    if (wind <= 0 || card <= 0) wind = 1, card = 1;
    if (openat(project, wind, card) != 0 || mainglobals.appshell.windcount == 0) return 0;
    // Set once the project is open, so a failed hand-off leaves the runtime as one started by the
    // user.
    mainglobals.appshell.fromeditor = 1;
    std::string editor;
    pellamy::prefsdata("tranPYapplication", domain.ref, &editor);
    // The result is not looked at: the project is open, and the function returns 1 even if the
    // editor cannot be started again.
    relaunchwhendone(editor);
    return 1;
}

bool relaunchwhendone(const std::string& editor) {
    if (editor.empty() || editor[0] != '/' || access(editor.c_str(), X_OK) != 0) return false;
    std::string tool = pellamy::selfpath();
    if (tool.empty()) return false;
    // Keeps the folder with its slash, so "/a/b/Prog" gives "/a/b/" before the tool's name.
    // Without a slash, rfind gives npos, npos + 1 is 0, and the tool's name stands alone.
    tool = tool.substr(0, tool.rfind('/') + 1) + kRelaunchProgram;
    if (FindProgram(tool).empty()) return false;
    // The pipe's other end stays open, close-on-exec, until this process ends: then the tool starts
    // the editor.
    int held = -1;
    return LaunchDetached(tool, {editor}, &held);
}
