// Save and revert (see mainRT_save.h).
#include "runtime/appshell/mainRT_save.h"

#include "platform/files/Files.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/fatalRT.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/appshell/mainglobals.h"
#include "runtime/commands/goRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMemoryFactor = 3;
constexpr int16_t kProjectInUseItem = 10, kFileInTheWayItem = 3;  // messages of list 1001
constexpr OSType kProjectType = FourCC("ZIRi"), kProjectCreator = FourCC("DAVa");

void check(int16_t err) {
    CHECKERR(err, "mainRT");
}

// Writes every dirty cached record of the project, then its header and id table.
void flushproject(ProjectContext* project) {
    std::vector<int32_t> dirty;
    if (project->vircount > 0 && validhandle(project->vircache)) {
        const uint8_t* p = HandlePtr(project->vircache);
        for (int32_t i = 0; i < project->vircount; i++) {
            VirEntry e;
            std::memcpy(&e, p + size_t(i) * sizeof(VirEntry), sizeof e);
            if (e.dirty) dirty.push_back(e.id);
        }
    }
    for (int32_t id : dirty) check(savevir(project, id));
    check(flushstar(project));
}

// Brings the card-list entry of every window of the project (all projects when project is null) up to
// date, writing the records back into the table.
void updatewindows(ProjectContext* project) {
    for (int16_t i = 0; i < mainglobals.windcount; i++) {
        WindRecord r{};
        if (!windat(i, &r) || (project && r.path != project)) continue;
        updateword(&r);
        putwind(r.window, &r);
    }
}

}  // namespace

int16_t savewindows(int16_t form) {
    WindRecord& c = mainglobals.currwind;
    if (mainglobals.windcount == 0 || !validcontext(c.path)) return 0;
    const int32_t size = getsize(c.cardata) + getsize(c.backdata);
    if (nomemory(kMemoryFactor * size)) return kErrNoMemory;
    const int32_t s = c.cardflip;
    if (mainglobals.openfield >= 0)
        if (int16_t err = fieldseam().putdownfield()) return err;
    if (c.cardflip != s) return 0;
    updateword(&c);
    putwind(c.window, &c);
    switch (form) {
    case savecard:
        check(savevir(c.path, c.cardid));
        check(savevir(c.path, c.backid));
        check(savevir(c.path, c.windid));
        check(flushstar(c.path));
        break;
    case saveproject:
        updatewindows(c.path);
        flushproject(c.path);
        break;
    default: {
        updatewindows(nullptr);
        std::vector<ProjectContext*> projects;
        for (int16_t i = 0; i < mainglobals.windcount; i++) {
            WindRecord r{};
            if (windat(i, &r)) projects.push_back(r.path);
        }
        for (ProjectContext* p : projects) flushproject(p);
        ProjectContext* shared = mainglobals.sharedproject;
        if (shared && validcontext(shared) && !islocked(shared)) {
            check(savevir(shared, headrecordid));
            check(flushstar(shared));
        }
        break;
    }
    }
    return 0;
}

int16_t revertcard() {
    WindRecord& c = mainglobals.currwind;
    if (mainglobals.windcount == 0 || !validcontext(c.path)) return 0;
    const int32_t s = c.cardflip;
    if (mainglobals.openfield >= 0)
        if (int16_t err = fieldseam().putdownfield()) return err;
    if (c.cardflip != s) return 0;
    mainglobals.openfield = -1;
    check(revertvir(c.path, c.cardid, &c.cardata));
    check(revertvir(c.path, c.backid, &c.backdata));
    c.cardspots = peekhandle(HandlePtr(c.cardata), offsetof(CardObject, spots));
    c.backspots = peekhandle(HandlePtr(c.backdata), offsetof(BackObject, spots));
    check(putbacktext(c.backspots, peekhandle(HandlePtr(c.cardata), offsetof(CardObject, backtexts))));
    Handle alt = peekhandle(HandlePtr(c.cardata), offsetof(CardObject, altdata));
    check(putbacktextextras(c.backspots, &alt));
    pokehandle(HandlePtr(c.cardata), offsetof(CardObject, altdata), alt);
    putwind(c.window, &c);
    // The compiled scripts of the old objects are no longer used by anything.
    cleanhiers();
    return 0;
}

void getwtitle(WindowRef window, StringPtr title) {
    static constexpr struct {
        int16_t kind;
        const char* title;
    } kTitles[] = {
        {8, "-=[About Box]=-"},
        {132, "-=[About Box]=-"},
        {108, "-=[Foreign Window]=-"},
        {116, "-=[XRtn Window]=-"},
        {117, "-=[XRtn Window]=-"},
        {118, "-=[Message Box]=-"},
        {119, "-=[Tool Palette]=-"},
        {124, "-=[Resource Based Dialog]=-"},
        {126, "-=[ScriptEditor SubWindow]=-"},
        {127, "-=[ScriptEditor SubWindow]=-"},
        {129, "-=[Tracer SubWindow]=-"},
        {130, "-=[UserProperty Editor]=-"},
        {131, "-=[UserProperty SubWindow]=-"},
        {134, "-=[Backdrop Window]=-"},
    };
    std::string t = IsValidWindowRef(window) ? WindowTitle(window) : std::string();
    if (t.empty()) {
        t = "<Untitled>";
        const int16_t kind = IsValidWindowRef(window) ? WindowKind(window) : int16_t(0);
        for (const auto& row : kTitles)
            if (row.kind == kind) t = row.title;
    }
    const size_t n = std::min<size_t>(t.size(), 255);
    title[0] = uint8_t(n);
    std::memcpy(title + 1, t.data(), n);
}

const char* valid(int16_t flag) {
    return flag ? "valid" : "invalid";
}

int16_t fsdesterr(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    const std::string leaf(reinterpret_cast<const char*>(name + 1), name[0]);
    FSRef ref{};
    if (leaf.empty() || FSMakeFSRef(vrefnum, dirid, leaf.c_str(), &ref) != 0) return 0;
    std::string path;
    Boolean folder = false;
    if (FSRefMakePath(&ref, &path) != 0 || FSPathMakeRef(path.c_str(), &ref, &folder) != 0 || folder)
        return 0;
    FileInfo info{};
    if (FSGetFinderInfo(&ref, &info) != 0) return 0;
    // A project file whose type came from its extension records no creator.
    const bool nocreator = info.fileCreator == 0 || info.fileCreator == FourCC("????");
    if (info.fileType == kProjectType && (info.fileCreator == kProjectCreator || nocreator)) {
        for (ProjectContext* p = mainglobals.projects; p; p = p->next)
            if (p->forkref != 0 && FSCompareFSRefs(&p->fsref, &ref)) {
                dialogseam().domessage(kFatalList, kProjectInUseItem, nullptr);
                return 1;
            }
        return 0;
    }
    dialogseam().domessage(kFatalList, kFileInTheWayItem, name);
    return 1;
}

int16_t installwindowcommands() {
    installwindows();
    static const WindowCommandHooks hooks{gotowindow, savewindows, revertcard, quitall};
    setwindowcommandhooks(&hooks);
    return 0;
}
