// Open window and menu lookups and the closing of projects nothing uses.
#include "runtime/objectrefs/lookupRT.h"

#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

// Scans the open windows and menu lines by index and matches them by project pointer, for the
// lookups together with a number; null entries are passed over. haswind and hasmenu copy out the
// first match and answer 1, or answer 0 and leave the caller's storage untouched. dumpfile closes
// a project on the strength of its entries' holds and does not count its windows itself.
int16_t totwind(ProjectContext* project) {
    WindowSeam& w = windowseam();
    int16_t count = 0;
    for (int16_t i = 0, n = w.windowcount(); i < n; i++) {
        const WindRecord* r = w.windowrecord(i);
        if (r && r->path == project) count++;
    }
    return count;
}

int16_t haswind(ProjectContext* project, int32_t windnum, WindRecord* record) {
    WindowSeam& w = windowseam();
    for (int16_t i = 0, n = w.windowcount(); i < n; i++) {
        const WindRecord* r = w.windowrecord(i);
        if (!r || r->path != project || r->windnum != windnum) continue;
        // A matching record whose window is gone does not end the search; a later one may still be
        // valid.
        if (!r->window || !w.IsValidWindowPtr(r->window)) continue;
        *record = *r;
        return 1;
    }
    return 0;
}

int16_t hasmenu(ProjectContext* project, int32_t menunum, MenuLine* line, int16_t* index) {
    MessageBoxSeam& m = messageboxseam();
    for (int16_t i = 0, n = m.menulinecount(); i < n; i++) {
        const MenuLine* l = m.menulineat(i);
        if (!l || l->path != project || l->menunum != menunum) continue;
        *line = *l;
        *index = i;
        return 1;
    }
    return 0;
}

void dumpfile(ProjectContext* project) {
    // The shared project is never closed here.
    if (!validcontext(project) || project == mainglobals.recordstore.sharedproject) return;
    if (project->vircount > 0 && validhandle(project->vircache)) {
        const uint8_t* p = HandlePtr(project->vircache);
        for (int32_t i = 0; i < project->vircount; i++) {
            VirEntry e;
            std::memcpy(&e, p + size_t(i) * sizeof(VirEntry), sizeof e);
            // A single held entry is enough to keep the whole project open.
            if (e.hold != 0) return;
        }
    }
    checkerr(closevir(project), "utilRT", "dumpfile", __LINE__);
}

const WindRecord* currentwindrecord() {
    return windowseam().currentwindowrecord();
}
