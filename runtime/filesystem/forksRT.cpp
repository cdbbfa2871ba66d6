// Forks of files and a project's resource fork (see forksRT.h).
#include "runtime/filesystem/forksRT.h"
#include "runtime/filesystem/filesystemown.h"

#include "platform/resources/ResourceFiles.h"
#include "platform/toolbox/Fonts.h"
#include "platform/toolbox/Menus.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstddef>
#include <string>

namespace {

// Opens and closes data and resource forks, and keeps the Font menu and a project's drawn windows
// in step with the fonts of its resource fork. A system call that fails in fsrefopenfile or
// fspopenresfile goes through one helper, which stores the code in filesystemown().lastsyserr and
// answers kErrNoSuchPath whatever the cause. doresources keeps its state in project->resref, where
// 0 means no open fork, and counts the open resource files around the font deactivation to learn
// whether the fork still needs closing.
int16_t fileerror(OSErr err) {
    filesystemown().lastsyserr = err;
    return kErrNoSuchPath;
}

}  // namespace

OSErr myFSOpenFork(const FSRef* ref, int8_t permission, int16_t* fork) {
    if (OSErr err = FSOpenFork(ref, permission, fork)) return err;
    // The fork itself is asked, not the permission, so a read-write request that ends in a
    // read-only fork leaves the note too.
    if (!FSForkIsWritable(*fork)) {
        Handle& result = mainglobals.valuecore.resulttext;
        if (!HandleIsLive(result)) result = DebugNewHandle(0);
        // Without a live handle the note is skipped and the open still succeeds.
        if (HandleIsLive(result)) stringtohand(resultstr(kResultNotSaved), result);
    }
    return noErr;
}

OSErr myFSCloseFork(int16_t fork) {
    return FSCloseFork(fork);
}

int16_t fsrefopenfile(const FSRef* ref, int16_t* fork) {
    std::string path;
    if (!ref || FSRefMakePath(ref, &path) != noErr) return kErrNoSuchPath;
    if (OSErr err = myFSOpenFork(ref, fsRdWrPerm, fork)) return fileerror(err);
    return 0;
}

int16_t fspopenresfile(int16_t vrefnum, int32_t dirid, ConstStr255Param name, int8_t permission,
                       int16_t* refnum) {
    // name[0] is the length and the text starts at name + 1, while FSMakeFSRef is given a C
    // string.
    const std::string leaf(reinterpret_cast<const char*>(name + 1), name[0]);
    FSRef ref{};
    if (OSErr err = FSMakeFSRef(vrefnum, dirid, leaf.c_str(), &ref)) return fileerror(err);
    ResFileRefNum r = -1;
    if (OSErr err = FSOpenResourceFile(&ref, permission, &r)) return fileerror(err);
    *refnum = r;
    return 0;
}

namespace {

// After the set of fonts changed: the Font menu made again from the fonts there are now.
void fontschanged() {
    if (IsValidMenu(mainglobals.dialogmenus.fontmenu)) updatefontmenu();
}

// The project's open card windows, from the last of the table to the first, drawn again whole with
// their live controls made anew in the fonts there are now.
void redrawwindowsof(const ProjectContext* project) {
    WindRecord r;
    for (int16_t i = int16_t(mainglobals.appshell.windcount - 1); i >= 0; i--) {
        if (!windat(i, &r) || r.path != project) continue;
        for (Handle spots : {r.cardspots, r.backspots}) {
            if (!validhandle(spots)) continue;
            // Visits whole records only. Size and pointer are fetched again at each step, so no
            // stale pointer is used if dropping a control moves the block.
            for (Size at = 0; at + Size(sizeof(SpotRecord)) <= GetHandleSize(spots);
                 at += Size(sizeof(SpotRecord)))
                dumpspotcontrol(reinterpret_cast<SpotRecord*>(HandlePtr(spots) + at));
        }
        Rect area{};
        if (validhandle(r.windata) && GetHandleSize(r.windata) >= Size(sizeof(WindObject))) {
            const uint8_t* w = HandlePtr(r.windata);
            const size_t at = offsetof(WindObject, rect);
            // The window's rectangle moved to the origin: stored top 40, left 60, bottom 340,
            // right 560 give {0, 0, 300, 500}.
            area = Rect{0, 0, int16_t(peek16(w, at + 4) - peek16(w, at)),
                        int16_t(peek16(w, at + 6) - peek16(w, at + 2))};
        }
        drawedit(&r, &area);
    }
}

}  // namespace

int16_t doresources(ProjectContext* project, int16_t open) {
    if (!project || project->appfile) return 0;
    if (open) {
        if (project->resref) {
            UseResFile(project->resref);
            return 0;
        }
        ResFileRefNum r = -1;
        if (FSOpenResourceFile(&project->fsref, fsRdWrPerm, &r) != noErr || r == -1)
            if (FSOpenResourceFile(&project->fsref, fsRdPerm, &r) != noErr) r = -1;
        project->resref = r == -1 ? int16_t(0) : r;
        // A project without a fork leaves here, before any font, menu or window work.
        if (!project->resref) return 0;
        FMActivateFonts(&project->fsref);
        fontschanged();
        redrawwindowsof(project);
        return 0;
    }
    if (!project->resref) return 0;
    // Must be taken before the fonts are deactivated. If it is 3 and still 3 afterwards, the fork
    // is open and is closed here; if it has dropped to 2, a second close of the same number is
    // avoided.
    const int16_t before = countresfiles();
    FMDeactivateFonts(&project->fsref);
    if (countresfiles() == before) CloseResFile(project->resref);
    project->resref = 0;
    fontschanged();
    return 0;
}

int16_t countresfiles() {
    int16_t n = 0;
    for (ResFileRefNum r = GetTopResourceFile(); r != 0; r = GetNextResourceFile(r)) n++;
    return n;
}

bool canclosefile(int16_t count) {
    return countresfiles() != count;
}
