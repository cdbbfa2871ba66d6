// The crash log's projects and windows (see crashinfoMP.h).
#include "editor/shell/crashinfoMP.h"

#include "editor/core/fatalMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/starMP.h"
#include "platform/files/Files.h"
#include "runtime/valuecore/pathformRT.h"

namespace pellamy {

namespace {

// Turns the editor's window list into project paths for the crash log; both lookups share one
// helper, which answers an empty string for a nil or untitled project or a path that cannot be
// made.
std::string projectpath(const ProjectContext* project) {
    std::string path;
    if (!project || project->untitled || FSRefMakePath(&project->store.fsref, &path) != noErr) return "";
    return path;
}

}  // namespace

void crashprojects(Handle text) {
    DeskEntry entry;
    bool first = true;
    for (int16_t i = 0; windat(i, &entry); i++) {
        if (entry.kind != kProjectBrowser || !entry.project) continue;
        // The flag, not the index, decides on the separator, because skipped windows before the
        // first project also advance i.
        if (!first) PtrAndHand("\r", text, 1);
        buildfilename(projectpath(entry.project), kFullPathName, text);
        first = false;
    }
}

bool crashwindowproject(WindowRef window, std::string* path) {
    DeskEntry entry;
    if (!getwind(window, &entry)) return false;
    const std::string posix = projectpath(entry.project);
    *path = posix.empty() ? std::string() : posixtohfsutf8(posix);
    return true;
}

}  // namespace pellamy
