// Menu reference parsing and resolution.
#include "runtime/objectrefs/menurefRT.h"

#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/cardresolveRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstring>

namespace {

// The lowest number among the current menu set's menus of the project; 1 when it has none there.
int32_t defaultmenu(ProjectContext* project) {
    MessageBoxSeam& m = messageboxseam();
    int32_t lowest = 0;
    for (int16_t i = 0, n = m.menulinecount(); i < n; i++) {
        const MenuLine* l = m.menulineat(i);
        // Zero means that nothing has been found yet, so the project's first menu is taken
        // whatever its number. Menus of other projects in the set are skipped.
        if (l && l->path == project && (lowest == 0 || l->menunum < lowest)) lowest = l->menunum;
    }
    return lowest ? lowest : 1;
}

// Names a menu part by its value, which is freed: a number when its text is short and reads as one,
// else a name.
int16_t menuvalue(fred* cell, FormPart* part) {
    Handle text{};
    int16_t err = fredtonewh(cell, &text);
    // Released before the error check, so a failed conversion frees the value as well.
    disposfred(cell);
    if (err) return err;
    Str255 shorttext{};
    appendtruncatehandtostring(text, shorttext);
    int32_t number = 0;
    // The short copy may have been cut, so the length test keeps a long text with digits at its
    // start from passing as a number. The text "2" gives hownumber with value 2.
    if (GetHandleSize(text) <= 255 && stringtolong(shorttext, &number) == 0) {
        DebugDisposeHandle(text);
        part->how = hownumber;
        part->value = number;
        return 0;
    }
    // Only the number branch disposes the text; here the handle goes on to namepart.
    return namepart(part, text);
}

}  // namespace

// Reads an optional ordinal and the word menu or item, then leaves the rest to viewpartrest with
// menuvalue as the reader of values. When neither word follows, the answer is 0 with kind 0, and
// consumed may already count an ordinal, so callers must test kind before using the count.
int16_t viewmenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                 int16_t* kind, FormPart* part, int16_t first) {
    *consumed = 0;
    *kind = 0;
    Atom* a = atom;
    if (!pastof(&a, consumed, first)) return 0;
    int16_t how = hownone;
    int32_t value = 0;
    if (isatomordinal(a->id)) {
        how = ordinalhow(a->id);
        // Counts from 1: atom_firstordinal itself gives 1 and the next atom 2.
        value = a->id - (atom_firstordinal - 1);
        a++;
        *consumed += 1;
    }
    if (a->id == atom_menu)
        *kind = partmenu;
    else if (a->id == atom_item)
        *kind = partitem;
    else
        return 0;
    return viewpartrest(context, a, script, vartable, consumed, part, how, value, 1, menuvalue);
}

int16_t buildtray(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                  MenuTray* tray, int16_t direct) {
    *consumed = 0;
    // The old name handles are given up here and below, so the tray must arrive initialised, as
    // lowmenu's empty one does.
    tray->menu.how = 0;
    tray->proj.how = 0;
    DebugForgetHandle(&tray->proj.name);
    FormPart scratch{};
    int16_t kind = 0;
    int32_t count = 0;
    int16_t err = viewmenu(context, atom, script, vartable, &count, &kind, &scratch, direct);
    if (kind == partmenu) {
        DebugForgetHandle(&tray->menu.name);
        // The copy moves the name handle into the tray, so scratch must not release it on this
        // path. This happens before the error check, which leaves a half-read part to the caller's
        // disposetray.
        tray->menu = scratch;
        *consumed += count;
    } else {
        DebugForgetHandle(&scratch.name);
    }
    if (err) return err;
    Atom* a = atom + *consumed;
    // After a menu part the project needs an "of". With direct set and no menu, the project
    // reference may start at the first atom.
    if (kind == partmenu || !direct) {
        if (a->id != atom_of) return 0;
        a++;
        *consumed += 1;
    }
    count = 0;
    err = viewstack(context, a, script, vartable, &count, &tray->proj);
    if (err) return err;
    *consumed += count;
    return 0;
}

int16_t traytonums(MenuTray* tray, ProjectContext** project, int32_t* menu) {
    // The card resolver's project search and opening, over a form of only a project part.
    int16_t open = 0;
    ProjectContext* p = nullptr;
    // The open flag is kept to the end, so that a failure closes only a project this call opened.
    if (int16_t err = hasfile(&tray->proj, &open, &p)) return err;
    if (!open) {
        if (int16_t err = openlocated(&tray->proj, 0, &p)) return err;
    }
    FormPart& m = tray->menu;
    // The part itself is rewritten, so a bare menu passes the same range check as a written
    // number. With menus 3 and 2 of the project in the current set it becomes 2.
    if (m.how == hownone) {
        m.how = hownumber;
        m.value = defaultmenu(p);
    }
    Handle lib;
    int16_t err = holdrecord(p, menusdirectoryid, &lib, "traytonums");
    int32_t found = 0;
    if (!err) {
        const int32_t n = bookcount(lib);
        // An empty directory is refused before a position is chosen; otherwise "last" would give 0
        // and "middle" 1.
        if (n <= 0) {
            err = kErrNoSuchMenu;
        } else {
            switch (m.how) {
            case howlast:
                found = n;
                break;
            case howmiddle:
                // Four menus give 3, five also give 3, and a single one gives 1.
                found = n / 2 + 1;
                break;
            case howany:
                randomrange(n, &found);
                break;
            case hownumber:
                found = m.value;
                // Numbers are 1-based positions in the directory, so with four menus both 0 and 5
                // are refused.
                if (found < 1 || found > n) err = kErrNoSuchMenu;
                break;
            default:
                err = findbookentry(p, lib, n, m, "traytonums", kErrNoSuchMenu, &found);
                break;
            }
        }
        // Released before any dumpfile below, which would leave the project open while its
        // directory is held.
        releaserecord(p, menusdirectoryid, "traytonums");
    }
    if (err) {
        if (!open) dumpfile(p);
        return err;
    }
    *project = p;
    *menu = found;
    return 0;
}

int16_t lowmenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                ObjectDescriptor* desc, int16_t direct) {
    *consumed = 0;
    MenuTray tray{};
    int32_t count = 0;
    int16_t err = buildtray(context, atom, script, vartable, &count, &tray, direct);
    *consumed += count;
    ProjectContext* project = nullptr;
    int32_t menu = 0;
    if (!err) err = traytonums(&tray, &project, &menu);
    disposetray(&tray);
    if (err) return err;
    MenuLine line{};
    int16_t index = 0;
    if (hasmenu(project, menu, &line, &index)) {
        desc->menuline = line;
        // The flag tells the two kinds of line apart: 1 for the set's own, 0 for one that holds
        // records.
        desc->flag = 1;
        return 0;
    }
    Handle lib;
    if ((err = holdrecord(project, menusdirectoryid, &lib, "lowmenu"))) {
        dumpfile(project);
        return err;
    }
    BookEntry book{};
    int16_t r = getbook(project, lib, menu, &book);
    // An answer of 1 from getbook becomes the missing-menu error; other answers pass through, 0
    // included.
    err = r == 1 ? int16_t(kErrNoSuchMenu) : r;
    Handle menudata{};
    if (!err) err = holdrecord(project, book.recordid, &menudata, "lowmenu");
    // On every way here the menu record is not held, so only the hold on the directory is undone
    // before the project is closed.
    if (err) {
        releaserecord(project, menusdirectoryid, "lowmenu");
        dumpfile(project);
        return err;
    }
    line.path = project;
    line.menulib = lib;
    line.menunum = menu;
    line.menurecord = book.recordid;
    line.menuid = book.objectid;
    line.menudata = menudata;
    line.items = peekhandle(HandlePtr(menudata), offsetof(MenuObject, items));
    desc->menuline = line;
    desc->flag = 0;
    return 0;
}
