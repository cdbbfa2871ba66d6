// Forks of files and a project's resource fork (see forksRT.h).
#include "runtime/filesystem/forksRT.h"
#include "runtime/filesystem/filesystemown.h"

#include "platform/resources/ResourceFiles.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <string>

namespace {

int16_t fileerror(OSErr err) {
    filesystemown().lastsyserr = err;
    return kErrNoSuchPath;
}

}  // namespace

OSErr myFSOpenFork(const FSRef* ref, int8_t permission, int16_t* fork) {
    if (OSErr err = FSOpenFork(ref, permission, fork)) return err;
    if (!FSForkIsWritable(*fork)) {
        Handle& result = mainglobals.valuecore.resulttext;
        if (!HandleIsLive(result)) result = DebugNewHandle(0);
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
    const std::string leaf(reinterpret_cast<const char*>(name + 1), name[0]);
    FSRef ref{};
    if (OSErr err = FSMakeFSRef(vrefnum, dirid, leaf.c_str(), &ref)) return fileerror(err);
    ResFileRefNum r = -1;
    if (OSErr err = FSOpenResourceFile(&ref, permission, &r)) return fileerror(err);
    *refnum = r;
    return 0;
}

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
        return 0;
    }
    if (!project->resref) return 0;
    CloseResFile(project->resref);
    project->resref = 0;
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
