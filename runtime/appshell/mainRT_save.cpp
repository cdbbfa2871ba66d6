// Save and revert (see mainRT_save.h).
#include "runtime/appshell/mainRT_save.h"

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
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kMemoryFactor = 3;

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

int16_t installwindowcommands() {
    installwindows();
    static const WindowCommandHooks hooks{gotowindow, savewindows, revertcard, quitall};
    setwindowcommandhooks(&hooks);
    return 0;
}
