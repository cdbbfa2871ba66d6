// The menu sets, the menu commands and the Dock menu (see menuRT.h).
#include "runtime/dialogmenus/menuRT.h"
#include "runtime/dialogmenus/dialogmenusown.h"

#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_menus.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/commands/newRT.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/usingRT.h"
#include "runtime/objectrefs/cardresolveRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/menurefRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Keeps the menu sets, ordered lists of menus of which one is current, and carries out the script
// commands that change them. A command reads its reference with scanmenu into a tray, resolves it
// to a project and a menu number, and changes the set through lowinsert or deleteline. A line
// holds its project's menu directory and menu record from holdline until releaseline. Most helpers
// act on the current set, so code that must reach every set switches menuSet for a while and puts
// it back. After a change the bar is built again from the lines; the Dock menu has a separate line
// of its own.
constexpr const char* kModule = "menuRT";

// The clamp keeps a bad set number inside the array. The reference belongs to the set that is
// current at the call, so loops that switch sets ask again each time.
MenuSet& currentset() {
    return mainglobals.dialogmenus
        .menusets[std::clamp<int16_t>(mainglobals.appshell.menuSet, 0, kMenuSetCount - 1)];
}

// Returns a copy, so a change has to go back through putline. An index outside the set gives a
// zeroed line, whose project is null.
MenuLine getline(int16_t i) {
    MenuLine l{};
    const MenuSet& s = currentset();
    if (i >= 0 && i < s.count && validhandle(s.lines))
        std::memcpy(&l, HandlePtr(s.lines) + size_t(i) * sizeof l, sizeof l);
    return l;
}
// An index outside the set is ignored. The count does not change here; that is left to qadd and
// qdelete.
void putline(int16_t i, const MenuLine& l) {
    const MenuSet& s = currentset();
    if (i >= 0 && i < s.count && validhandle(s.lines))
        std::memcpy(HandlePtr(s.lines) + size_t(i) * sizeof l, &l, sizeof l);
}
// Inserts the line at i (at the end when i is beyond it).
void qadd(const MenuLine& l, int16_t i) {
    MenuSet& s = currentset();
    if (!validhandle(s.lines)) s.lines = DebugNewHandle(0);
    i = std::clamp<int16_t>(i, 0, s.count);
    checkerr(DebugSetHandleSize(s.lines, Size(s.count + 1) * Size(sizeof l)), kModule, "qadd", __LINE__);
    uint8_t* p = HandlePtr(s.lines);
    std::memmove(p + size_t(i + 1) * sizeof l, p + size_t(i) * sizeof l, size_t(s.count - i) * sizeof l);
    std::memcpy(p + size_t(i) * sizeof l, &l, sizeof l);
    s.count++;
}
// Takes the entry out of the list without releasing the records it holds, which lets lowinsert
// move a line by deleting and adding it. To remove a menu for good, use deleteline.
void qdelete(int16_t i) {
    MenuSet& s = currentset();
    if (i < 0 || i >= s.count) return;
    uint8_t* p = HandlePtr(s.lines);
    std::memmove(p + size_t(i) * sizeof(MenuLine), p + size_t(i + 1) * sizeof(MenuLine),
                 size_t(s.count - i - 1) * sizeof(MenuLine));
    s.count--;
    SetHandleSize(s.lines, Size(s.count) * Size(sizeof(MenuLine)));
}

// A line without menu data reads as having no flags, so it counts as neither protected nor
// disabled.
int32_t menuflags(const MenuLine& l) {
    return validhandle(l.menudata) ? peek32(HandlePtr(l.menudata), offsetof(MenuObject, flags)) : 0;
}
void setmenuflag(const MenuLine& l, int32_t bit, bool on) {
    // The bit is changed in the menu object in memory; the record is not marked as changed here.
    if (!validhandle(l.menudata)) return;
    const int32_t f = menuflags(l);
    poke32(HandlePtr(l.menudata), offsetof(MenuObject, flags), on ? f | bit : f & ~bit);
}
bool isprotected(const MenuLine& l) {
    return (menuflags(l) & menucantremove) != 0;
}
// A refused removal is told in the result text and is not an error, so the callers carry on with
// the remaining menus.
void protectednotice() {
    stringtohand(resultstr(kResultProtectedMenu), mainglobals.valuecore.resulttext);
}
int32_t itemcount(const MenuLine& l) {
    return validhandle(l.items) ? int32_t(GetHandleSize(l.items) / Size(sizeof(MenuItemEntry))) : 0;
}

// Holds the menu directory and the menu record of the line's project and menu number, and fills the
// record id, the directory entry's id, the menu object and its items. Failures are fatal.
void holdline(MenuLine* l, const char* function) {
    Handle lib;
    // Two holds are taken, on the directory and on the menu's record, and releaseline gives back
    // both. A line that is filled but never released keeps them held.
    checkerr(getvir(l->path, menusdirectoryid, &lib), kModule, function, __LINE__);
    BookEntry book{};
    checkerr(getbook(l->path, lib, l->menunum, &book), kModule, function, __LINE__);
    Handle menu;
    checkerr(getvir(l->path, book.recordid, &menu), kModule, function, __LINE__);
    l->menulib = lib;
    l->menurecord = book.recordid;
    l->menuid = book.objectid;
    l->menudata = menu;
    // The items handle belongs to the menu object. The line just keeps a copy of it, so it must
    // not be disposed of through the line.
    l->items = peekhandle(HandlePtr(menu), offsetof(MenuObject, items));
}
// Gives back what holdline held and lets the project close when nothing else holds it.
void releaseline(const MenuLine& l, const char* function) {
    ProjectContext* p = l.path;
    // A line may outlast its project's context; then there is nothing left to give back.
    if (!validcontext(p)) return;
    if (islocked(p) || nodiskspace(p, 40000)) clearvir(p);
    // The holds go back first, then the file is flushed, and dumpfile comes last because it may
    // close the project.
    checkerr(putvir(p, l.menurecord), kModule, function, __LINE__);
    checkerr(putvir(p, menusdirectoryid), kModule, function, __LINE__);
    checkerr(flushstar(p), kModule, function, __LINE__);
    dumpfile(p);
}

void rebuild() {
    buildmenubar();
    drawmenubar();
}

// The line index of the Dock menu's items to renew after a change of its menu.
void renewdock(ProjectContext* project, int32_t menunum) {
    MenuLine l{};
    // Project and menu number are enough here: isdockmenuline and setdockmenuline read nothing
    // else from the line.
    l.path = project;
    l.menunum = menunum;
    if (isdockmenuline(&l)) setdockmenuline(&l);
}

bool isend(const Atom* a) {
    return a->id == atom_endofline;
}

// Resolves a tray into project and menu number and lets the project close again unless something holds
// it (the menu sets and the Dock menu hold their own records).
int16_t resolve(MenuTray* tray, ProjectContext** project, int32_t* menunum) {
    const int16_t err = traytonums(tray, project, menunum);
    if (!err) dumpfile(*project);
    return err;
}

// The menu object of a menu, held for a change of its items: the directory and the menu record.
struct HeldMenu {
    ProjectContext* project;
    int32_t recordid;
    Handle menu;
};
// Goes through holdline with a temporary line, so it takes the same two holds; releasemenu gives
// them back without letting the project close.
void holdmenu(ProjectContext* p, int32_t menunum, HeldMenu* h, const char* function) {
    MenuLine l{};
    l.path = p;
    l.menunum = menunum;
    holdline(&l, function);
    *h = HeldMenu{p, l.menurecord, l.menudata};
}
void releasemenu(const HeldMenu& h, bool changed, const char* function) {
    // The record is marked as changed while it is still held, before its hold is given back.
    if (changed) checkerr(changevir(h.project, h.recordid), kModule, function, __LINE__);
    checkerr(putvir(h.project, h.recordid), kModule, function, __LINE__);
    checkerr(putvir(h.project, menusdirectoryid), kModule, function, __LINE__);
}

// A new empty item: the default script of a new menu item, no text, no command key.
int16_t insertitem(ProjectContext* p, int32_t menunum, int32_t item, int16_t mode) {
    // In a locked project the command does nothing and reports no error.
    if (islocked(p)) return 0;
    HeldMenu h{};
    holdmenu(p, menunum, &h, "insertitem");
    Handle items = peekhandle(HandlePtr(h.menu), offsetof(MenuObject, items));
    const int32_t n = int32_t(GetHandleSize(items) / Size(sizeof(MenuItemEntry)));
    // The new id is one above the highest in the menu and at least 100: ids 100 and 104 give 105,
    // an empty menu gives 100. Gaps below the highest are not filled.
    int32_t id = 100;
    for (int32_t i = 0; i < n; i++)
        id = std::max(id, peek32(HandlePtr(items) + size_t(i) * sizeof(MenuItemEntry),
                                 offsetof(MenuItemEntry, itemid)) +
                              1);
    // Starting from zeros leaves the flags clear, so the item is enabled, and leaves the handles
    // not set below nil.
    uint8_t entry[sizeof(MenuItemEntry)] = {};
    poke32(entry, offsetof(MenuItemEntry, itemid), id);
    pokehandle(entry, offsetof(MenuItemEntry, name), DebugNewHandle(0));
    pokehandle(entry, offsetof(MenuItemEntry, script), newscript(kNewScriptMenuItem));
    // mode 0 before, 1 after, 2 into
    int32_t index = mode == 0 ? std::max<int32_t>(item - 1, 0) : mode == 1 ? (item ? item : n) : 0;
    // Item numbers count from 1 and the index from 0: before item 3 gives 2, after item 3 gives 3,
    // after a menu without an item gives the end, and into a menu gives 0, ahead of the first
    // item.
    index = std::clamp<int32_t>(index, 0, n);
    checkerr(DebugSetHandleSize(items, Size(n + 1) * Size(sizeof entry)), kModule, "insertitem", __LINE__);
    // Taken after the resize, which may have moved the block. The handle itself stays the same, so
    // the menu object and the lines that refer to it remain valid.
    uint8_t* b = HandlePtr(items);
    std::memmove(b + size_t(index + 1) * sizeof entry, b + size_t(index) * sizeof entry,
                 size_t(n - index) * sizeof entry);
    std::memcpy(b + size_t(index) * sizeof entry, entry, sizeof entry);
    releasemenu(h, true, "insertitem");
    // Submenus in the current set hang on item numbers and must follow their items. After an
    // insert at index 2, a submenu on item 3 moves to item 4, while one on item 2 stays.
    for (int16_t i = 0; i < currentset().count; i++) {
        MenuLine l = getline(i);
        if (l.kind <= kMenuLinePopUp && l.ownerpath == p && l.ownermenu == menunum && l.item > index) {
            l.item++;
            putline(i, l);
        }
    }
    rebuild();
    renewdock(p, menunum);
    return 0;
}

// `item` counts from 1. Each return after holdmenu goes through releasemenu first, with the
// changed flag set only when an entry was really taken out. Building the bar again is left to the
// callers.
int16_t removeitem(ProjectContext* p, int32_t menunum, int32_t item) {
    if (islocked(p)) return 0;
    HeldMenu h{};
    holdmenu(p, menunum, &h, "removeitem");
    if (peek32(HandlePtr(h.menu), offsetof(MenuObject, flags)) & menucantremove) {
        protectednotice();
        releasemenu(h, false, "removeitem");
        return 0;
    }
    Handle items = peekhandle(HandlePtr(h.menu), offsetof(MenuObject, items));
    const int32_t n = int32_t(GetHandleSize(items) / Size(sizeof(MenuItemEntry)));
    if (item < 1 || item > n) {
        releasemenu(h, false, "removeitem");
        return kErrNoSuchMenuItem;
    }
    // The item's reference text for the script cache, before its entry goes.
    ObjectDescriptor d{};
    d.kind = kObjectMenuItem;
    // The descriptor counts items from 0. It is filled by hand with handles this function already
    // holds, so there is no writeobj for it.
    d.index = int16_t(item - 1);
    d.menuline.path = p;
    d.menuline.menunum = menunum;
    d.menuline.menudata = h.menu;
    d.menuline.items = items;
    Handle owner = DebugNewHandle(0);
    if (HandleIsLive(owner) && builditemid(&d, atom_long, owner) == 0) markhier(1, owner);
    DebugDisposeHandle(owner);
    uint8_t* e = HandlePtr(items) + size_t(item - 1) * sizeof(MenuItemEntry);
    // The entry owns these handles, so they are disposed of before the entries behind it are moved
    // over it; afterwards nothing would refer to them. The address is read anew each round, as
    // disposing may move memory.
    for (size_t off : {offsetof(MenuItemEntry, name), offsetof(MenuItemEntry, script),
                       offsetof(MenuItemEntry, block26), offsetof(MenuItemEntry, userprops),
                       offsetof(MenuItemEntry, block34), offsetof(MenuItemEntry, block38)}) {
        Handle x = peekhandle(HandlePtr(items) + size_t(item - 1) * sizeof(MenuItemEntry), off);
        if (validhandle(x)) DebugDisposeHandle(x);
    }
    e = HandlePtr(items) + size_t(item - 1) * sizeof(MenuItemEntry);
    // With 5 items and item 2 removed, the three entries behind it move down by one before the
    // handle shrinks.
    std::memmove(e, e + sizeof(MenuItemEntry), size_t(n - item) * sizeof(MenuItemEntry));
    SetHandleSize(items, Size(n - 1) * Size(sizeof(MenuItemEntry)));
    releasemenu(h, true, "removeitem");
    // Runs backwards because deleteline shifts the lines behind the deleted one. A submenu on the
    // removed item leaves the set, and those on later items move up one number.
    for (int16_t i = currentset().count - 1; i >= 0; i--) {
        MenuLine l = getline(i);
        if (l.kind > kMenuLinePopUp || l.ownerpath != p || l.ownermenu != menunum) continue;
        if (l.item == item) {
            deleteline(i);
        } else if (l.item > item) {
            l.item--;
            putline(i, l);
        }
    }
    renewdock(p, menunum);
    return 0;
}

// The object descriptor's menu line for the enable commands: the set's own when the menu is in it.
void releasedesc(ObjectDescriptor* d) {
    writeobj(d);
}

}  // namespace

// Existing handles are kept and the counts set to 0, without releasing what old lines held. It
// therefore belongs at the start, before any menu is inserted.
void initmenusets() {
    for (MenuSet& s : mainglobals.dialogmenus.menusets) {
        if (!validhandle(s.lines)) s.lines = DebugNewHandle(0);
        s.count = 0;
    }
    mainglobals.appshell.menuSet = 0;
}

int16_t menulinecount() {
    return currentset().count;
}

// The pointer leads into the set's handle, so it is good only until the set next changes; copy the
// line if it must last longer. A bad index gives null.
const MenuLine* menulineat(int16_t i) {
    const MenuSet& s = currentset();
    if (i < 0 || i >= s.count || !validhandle(s.lines)) return nullptr;
    return reinterpret_cast<const MenuLine*>(HandlePtr(s.lines) + size_t(i) * sizeof(MenuLine));
}

// Looks in the current set alone and gives -1 when the menu is not there. A menu has one line per
// set, because lowinsert moves a line it finds instead of adding a second.
int16_t findline(ProjectContext* project, int32_t menunum) {
    for (int16_t i = 0; i < currentset().count; i++) {
        const MenuLine l = getline(i);
        if (l.path == project && l.menunum == menunum) return i;
    }
    return -1;
}

// Puts a menu into the current set or moves the line it already has there. `position` is a line
// index for a bar menu but the owner's item number for a submenu. The caller keeps the tray and
// disposes of it. With rebuildflag 0, neither the order of the lines nor the menu bar is touched.
int16_t lowinsert(MenuTray* tray, ProjectContext* ownerpath, int32_t ownermenu, int16_t position,
                  int16_t kind, int16_t rebuildflag) {
    ProjectContext* p = nullptr;
    int32_t menunum = 0;
    if (int16_t err = traytonums(tray, &p, &menunum)) return err;
    MenuSet& s = currentset();
    if (kind == kMenuLineHelp) {
        dialogmenusown().helpmenuinuse = 1;
        // A set has one Help menu, so the earlier one leaves before the new one comes in.
        for (int16_t i = 0; i < s.count; i++)
            if (getline(i).kind == kMenuLineHelp) {
                deleteline(i);
                break;
            }
    }
    if (kind <= kMenuLinePopUp) {
        // An item carries one submenu, so a line already attached to the same owner and item is
        // removed first.
        for (int16_t i = 0; i < s.count; i++) {
            const MenuLine l = getline(i);
            if (l.kind <= kMenuLinePopUp && l.ownerpath == ownerpath && l.ownermenu == ownermenu &&
                l.item == position) {
                deleteline(i);
                break;
            }
        }
    }
    // Submenus and pop-ups go to the end, since for them `position` says nothing about the order
    // of lines.
    int16_t at = kind >= kMenuLineBar ? position : s.count;
    const int16_t old = findline(p, menunum);
    if (old >= 0) {
        // A menu cannot hang on one of its own items. traytonums left the project open, so it is
        // allowed to close again before the error is returned.
        if (kind <= kMenuLinePopUp && ownerpath == p && ownermenu == menunum) {
            dumpfile(p);
            return kErrMenuInItself;
        }
        const MenuLine l = getline(old);
        // The entry moves with the holds it already has, so nothing is released or held anew.
        qdelete(old);
        if (old < at) at--;
        if (at >= s.count + 1) at = s.count;
        qadd(l, at);
        // Repeats the clamp of qadd, so that `at` names the line just added when it is read below.
        at = std::clamp<int16_t>(at, 0, int16_t(s.count - 1));
    } else {
        MenuLine l{};
        l.path = p;
        l.menunum = menunum;
        // A menu new to the set needs its own holds, which stay with the line until deleteline.
        holdline(&l, "lowinsert");
        at = std::clamp<int16_t>(at, 0, s.count);
        qadd(l, at);
    }
    // Both branches end with the line at `at`, and its place and owner are written here for either
    // case.
    MenuLine l = getline(at);
    l.ownerpath = ownerpath;
    l.ownermenu = ownermenu;
    l.kind = kind;
    l.item = position;
    putline(at, l);
    if (rebuildflag) {
        // Order comes first, because the bar is built from the lines as they then stand.
        reorderlines();
        rebuild();
    }
    return 0;
}

void deleteline(int16_t n) {
    if (n < 0 || n >= currentset().count) return;
    // The line is copied before it leaves the set, as releaseline needs its project and record.
    // Later lines move down by one, so a loop that deletes must run backwards or stop.
    const MenuLine l = getline(n);
    qdelete(n);
    releaseline(l, "deleteline");
}

void reorderlines() {
    // A submenu whose owner is not in the set is deleted, and the search starts again because that
    // submenu may own others: if A is gone, its submenu B goes, then B's submenu C. A pop-up line
    // without an owner goes in the same way.
    for (bool again = true; again;) {
        again = false;
        for (int16_t i = 0; i < currentset().count; i++) {
            const MenuLine l = getline(i);
            if (l.kind <= kMenuLinePopUp && findline(l.ownerpath, l.ownermenu) < 0) {
                deleteline(i);
                again = true;
                break;
            }
        }
    }
    // A submenu standing before a bar menu moves to the end, until bar menus come first: S, A, B
    // becomes A, B, S. Only submenu lines move, so the bar keeps its order.
    for (bool moved = true; moved;) {
        moved = false;
        for (int16_t i = 0; i + 1 < currentset().count; i++) {
            if (getline(i).kind <= kMenuLinePopUp && getline(int16_t(i + 1)).kind >= kMenuLineBar) {
                const MenuLine l = getline(i);
                qdelete(i);
                qadd(l, currentset().count);
                moved = true;
            }
        }
    }
}

void killprojmenus(ProjectContext* project, int16_t force) {
    // The helpers work on the current set, so each set is made current in turn. The old number is
    // put back before the rebuild, which must show the user's set.
    const int16_t keep = mainglobals.appshell.menuSet;
    for (int16_t set = 0; set < kMenuSetCount; set++) {
        mainglobals.appshell.menuSet = set;
        // Backwards, so that a deletion does not shift lines still to be looked at.
        for (int16_t i = int16_t(currentset().count - 1); i >= 0; i--) {
            const MenuLine l = getline(i);
            if (l.path != project) continue;
            if (!force && isprotected(l))
                protectednotice();
            else
                deleteline(i);
        }
    }
    mainglobals.appshell.menuSet = keep;
    rebuild();
}

// Empties the current set except for protected menus, which also go when `force` is set. The bar
// is not built again here, so a caller that wants the change shown must do that.
void closemenus(int16_t force) {
    for (int16_t i = int16_t(currentset().count - 1); i >= 0; i--) {
        if (!force && isprotected(getline(i)))
            protectednotice();
        else
            deleteline(i);
    }
}

// Reads a menu or menu item, given directly or as text, into a tray. *count is added to, so
// callers start it at 0. *item is the item number from 1, or 0 for a whole menu. The tray is the
// caller's to dispose of, after an error as well.
int16_t scanmenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                 MenuTray* tray, int32_t* item) {
    *item = 0;
    Handle text = nilhandle, list = nilhandle;
    Atom* a = atom;
    const uint8_t* t = script;
    int32_t used = 0;
    int16_t err = 0;
    const uint16_t kind = whichobj(atom, nullptr);
    if (atom->id == atom_me || (kind != kObjectMenu && kind != kObjectMenuItem)) {
        // The running object's reference, or the text of an operand, read as a reference.
        if (atom->id == atom_me) {
            text = DebugNewHandle(0);
            if (context && validhandle(context->owner)) handtohand(context->owner, text);
            // `me` takes one atom of the script, however long the reference behind it is.
            used = 1;
        } else {
            fred v{};
            if ((err = factor(context, atom, script, vars, &used, &v))) return err;
            err = fredtonewh(&v, &text);
            disposfred(&v);
            if (err) return err;
        }
        if ((err = tokenize(text, &list)) || !HandleIsLive(list)) {
            DebugDisposeHandle(text);
            return err ? err : int16_t(kErrNoMemory);
        }
        // From here the atoms and their text come from the two new handles, so both must live
        // until the reference has been read.
        a = reinterpret_cast<Atom*>(HandlePtr(list));
        t = HandlePtr(text);
    }
    int32_t skip = 0;
    if (whichobj(a, nullptr) == kObjectMenuItem) {
        ObjectDescriptor d{};
        int32_t n = 0;
        err = readobj(context, a, t, vars, &n, &d);
        if (!err) {
            *item = d.index + 1;
            writeobj(&d);
            while (a[skip].id != atom_endofline && a[skip].id != atom_menu) skip++;
        }
    }
    int32_t n = 0;
    if (!err) err = buildtray(context, a + skip, t, vars, &n, tray, 1);
    // The caller advances in its own script, so a reference that came from text counts just the
    // atoms of its operand and not those of the text.
    if (!err) *count += list.id ? used : skip + n;
    // Text must be one reference and nothing more; words left behind it are an error.
    if (list.id && !err && a[skip + n].id != atom_endofline) err = kErrExpectedEndOfLine;
    DebugDisposeHandle(list);
    DebugDisposeHandle(text);
    return err;
}

namespace {

// The menu named at the atom, and its item when one is named (else 0), which must end the line: its
// project and menu number as `find` gives them (resolve lets the project close again, traytonums
// keeps it open).
int16_t menutoend(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars,
                  int16_t (*find)(MenuTray*, ProjectContext**, int32_t*), ProjectContext** project,
                  int32_t* menunum, int32_t* item) {
    MenuTray tray{};
    int32_t used = 0;
    int16_t err = scanmenu(context, atom, script, vars, &used, &tray, item);
    if (!err && !isend(atom + used)) err = kErrExpectedEndOfLine;
    if (!err) err = find(&tray, project, menunum);
    // Disposed of after success and failure alike, since scanmenu may have filled the tray before
    // it met an error.
    disposetray(&tray);
    return err;
}

}  // namespace

// ---- insert and remove ----

int16_t insertmenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    // Handles a new item before, after or into a menu, a menu alone, a menu as help, and a menu
    // placed relative to an anchor menu or item. The menu forms meet at the end, where both trays
    // are disposed of.
    MenuTray tray{}, anchor{};
    int16_t err = 0;
    int32_t item = 0, used = 0;
    if (atom->id == atom_item) {
        const int16_t mode = atom[1].id == atom_before  ? 0
                             : atom[1].id == atom_after ? 1
                             : atom[1].id == atom_into  ? 2
                                                        : -1;
        if (mode < 0) return kErrBadParameter;
        // An item can go into a whole menu but not into another item.
        if (mode == 2 && whichobj(atom + 2, nullptr) != kObjectMenu) return kErrBadParameter;
        ProjectContext* p = nullptr;
        int32_t menunum = 0;
        err = menutoend(context, atom + 2, script, vars, resolve, &p, &menunum, &item);
        return err ? err : insertitem(p, menunum, item, mode);
    }
    if ((err = scanmenu(context, atom, script, vars, &used, &tray, &item))) {
        disposetray(&tray);
        return err;
    }
    Atom* a = atom + used;
    if (isend(a)) {
        // The position lies behind the set's last line, submenus included; reorderlines then moves
        // the submenus behind the new bar menu.
        err = lowinsert(&tray, nullptr, 0, currentset().count, kMenuLineBar, 1);
    } else if (a->id == atom_as) {
        err = a[1].id == atom_help && isend(a + 2)
                  ? lowinsert(&tray, nullptr, 0, currentset().count, kMenuLineHelp, 1)
                  : int16_t(kErrBadParameter);
    } else if (a->id != atom_before && a->id != atom_after && a->id != atom_into) {
        err = kErrBadParameter;
    } else {
        int32_t anchorused = 0, anchoritem = 0;
        err = scanmenu(context, a + 1, script, vars, &anchorused, &anchor, &anchoritem);
        // An item can be an anchor only for "into", which makes the menu its submenu.
        if (!err && anchoritem && a->id != atom_into) err = kErrNotAMenu;
        if (!err && !isend(a + 1 + anchorused)) err = kErrExpectedEndOfLine;
        ProjectContext* p = nullptr;
        int32_t menunum = 0;
        if (!err) err = resolve(&anchor, &p, &menunum);
        // The anchor has to be in the current set already, as its line gives the position.
        const int16_t i = err ? int16_t(-1) : findline(p, menunum);
        if (!err && i < 0) err = kErrNoSuchMenu;
        if (!err) {
            if (anchoritem) {
                err = lowinsert(&tray, p, menunum, int16_t(anchoritem), kMenuLineSubmenu, 1);
            } else if (a->id == atom_into) {
                // "Into" a menu puts the new one in its place. A protected anchor stays, with a
                // notice in the result text, and the new menu goes in before it.
                if (isprotected(getline(i)))
                    protectednotice();
                else
                    deleteline(i);
                err = lowinsert(&tray, nullptr, 0, i, kMenuLineBar, 1);
            } else {
                err =
                    lowinsert(&tray, p, menunum, int16_t(a->id == atom_before ? i : i + 1), kMenuLineBar, 1);
            }
        }
    }
    disposetray(&anchor);
    disposetray(&tray);
    return err;
}

int16_t removemenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    if (atom->id == atom_all) {
        if (atom[1].id != atom_menus) return kErrBadParameter;
        Atom* a = atom + 2;
        if (isend(a)) {
            // Without a project, the command empties the current set; with "of" a project it goes
            // through every set, since killprojmenus does. Protected menus stay in both cases.
            closemenus(0);
            rebuild();
            return 0;
        }
        if (a->id != atom_of) return kErrExpectedEndOfLine;
        ObjectDescriptor d{};
        int32_t used = 0;
        if (int16_t err = scanobj(context, a + 1, script, vars, &used, &d)) return err;
        int16_t err = 0;
        if (!isend(a + 1 + used))
            err = kErrExpectedEndOfLine;
        else if (d.kind != kObjectProject)
            err = kErrBadParameter;
        else
            killprojmenus(d.wind.path, 0);
        // The descriptor is released only after its project has been used.
        writeobj(&d);
        if (!err) {
            reorderlines();
            rebuild();
        }
        return err;
    }
    ProjectContext* p = nullptr;
    int32_t menunum = 0, item = 0;
    int16_t err = menutoend(context, atom, script, vars, resolve, &p, &menunum, &item);
    if (err) return err;
    if (item) {
        if ((err = removeitem(p, menunum, item))) return err;
    } else {
        const int16_t i = findline(p, menunum);
        // Removing a menu that is not in the current set is not an error.
        if (i < 0) return 0;
        if (isprotected(getline(i)))
            protectednotice();
        else
            deleteline(i);
    }
    // The removed menu's submenus have lost their owner, and this takes them out before the bar is
    // drawn.
    reorderlines();
    rebuild();
    return 0;
}

// ---- insert and remove of front and back scripts ----

namespace {

// ["editor"] "front" | "back" as the group of front and back scripts it names: 0 with *kind set, or 2.
int16_t usinggroup(Atom** at, const uint8_t* script, int16_t* kind) {
    // The caller's position moves past the words only on success, so after an error it still
    // points at their start.
    Atom* a = *at;
    const bool editor = a->id == atom_editor;
    if (editor) a++;
    if (a->id != atom_front && a->id != atom_back) return errorword(kErrBadParameter, a, script);
    *kind = a->id == atom_back ? (editor ? kUsingEditBack : kUsingBack)
                               : (editor ? kUsingEditFront : kUsingFront);
    *at = a + 1;
    return 0;
}

// The script forms of insert and remove at "script" or "all": *script of OBJECT into|from [editor]
// front|back* puts the object's script into the group or takes it out, *all scripts from [editor]
// front|back* (remove only) empties the group but for the running script. 0; 5 without "of" after
// "script", 114 without "into", 46 without "from", 2 for another group word, 19 for words left, or the
// reference's error.
int16_t lowusing(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t insert) {
    Atom* a = atom;
    int16_t kind = 0;
    if (a->id == atom_all) {
        if (a[1].id != atom_scripts) return errorword(kErrBadParameter, a + 1, script);
        a += 2;
        if (a->id != atom_from) return kErrExpectedFrom;
        a++;
        if (int16_t err = usinggroup(&a, script, &kind)) return err;
        if (!isend(a)) return errorword(kErrExpectedEndOfLine, a, script);
        killusings(kind, context);
        return 0;
    }
    a++;
    if (a->id != atom_of) return kErrChunkNoOf;
    a++;
    ObjectDescriptor d{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, a, script, vars, &used, &d)) return err;
    a += used;
    // From here the descriptor is held, so errors are collected and writeobj runs before the
    // return.
    int16_t err = 0;
    if (a->id != (insert ? atom_into : atom_from)) {
        err = insert ? kErrNotAMenu : kErrExpectedFrom;
    } else {
        a++;
        err = usinggroup(&a, script, &kind);
        if (!err && !isend(a)) err = errorword(kErrExpectedEndOfLine, a, script);
    }
    // The group changes only after the whole line has been read without an error.
    if (!err) usingscript(kind, context, &d, insert);
    writeobj(&d);
    return err;
}

}  // namespace

int16_t cominsert(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    // The command word is atom 0 and a "the" after it is skipped. The word "script" leads to the
    // script groups; the rest is read as a menu form.
    Atom* a = atom[1].id == atom_the ? atom + 2 : atom + 1;
    if (a->id == atom_script) return lowusing(context, a, script, vars, 1);
    return insertmenu(context, a, script, vars);
}

int16_t comremove(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    // An old result text goes first, so that what stands there afterwards, such as the notice
    // about a protected menu, comes from this command.
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    Atom* a = atom[1].id == atom_the ? atom + 2 : atom + 1;
    if (a->id == atom_filter || a->id == atom_filters)
        return mainglobals.hooks.filtercommand.filters(context, a, script, vars, kFilterRemove);
    // "all" needs a look at the word behind it: "all scripts" belongs here, "all menus" to
    // removemenu.
    if (a->id == atom_script || (a->id == atom_all && a[1].id == atom_scripts))
        return lowusing(context, a, script, vars, 0);
    // remove movies [from WINDOW]: every movie of the current card window, or of the window named,
    // which is drawn again.
    if (a->id == atom_movie || a->id == atom_movies) {
        WindowRef window = mainglobals.appshell.currwind.window;
        a++;
        if (a->id == atom_from) {
            ObjectDescriptor d{};
            int32_t used = 0;
            if (int16_t err = scanobj(context, a + 1, script, vars, &used, &d)) return err;
            const bool iswindow = d.kind == kObjectWindow;
            // Kind and window are copied before writeobj releases the descriptor.
            window = d.wind.window;
            writeobj(&d);
            if (!iswindow) return kErrBadParameter;
            a += 1 + used;
        }
        if (!isend(a)) return errorword(kErrExpectedEndOfLine, a, script);
        if (window) mediaseam().dumpmoovs(window, 1);
        return 0;
    }
    return removemenu(context, a, script, vars);
}

// ---- enable, disable, protect, unprotect ----

int16_t comenabdisab(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    const bool disable = atom->id == atom_disable;
    Atom* a = atom + 1;
    if (a->id == atom_filter || a->id == atom_filters || (a->id == atom_the && a[1].id == atom_filters)) {
        return mainglobals.hooks.filtercommand.filters(context, a, script, vars,
                                                       disable ? kFilterDisable : kFilterEnable);
    }
    const bool all = a->id == atom_all && a[1].id == atom_items && a[2].id == atom_of;
    if (all) a += 3;
    ObjectDescriptor d{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, a, script, vars, &used, &d)) return err;
    if (!isend(a + used)) {
        writeobj(&d);
        return kErrMessageBoxObject;
    }
    int16_t err = 0;
    auto flip = [&](uint8_t* base, size_t off, int32_t bit) {
        // The bits mean "disabled", so disable sets them and enable clears them, with the other
        // flags left as they were.
        const int32_t f = peek32(base, off);
        poke32(base, off, disable ? f | bit : f & ~bit);
    };
    // Tells whether the menu is in the current set, in which case the menu bar has to be built
    // again after the change.
    const bool inset = (d.kind == kObjectMenu || d.kind == kObjectMenuItem) &&
                       findline(d.menuline.path, d.menuline.menunum) >= 0;
    if (all) {
        if (d.kind != kObjectMenu) {
            err = kErrBadParameter;
        } else {
            // A menu without items is left as it is, without an error.
            for (int32_t i = 0; i < itemcount(d.menuline); i++)
                flip(HandlePtr(d.menuline.items) + size_t(i) * sizeof(MenuItemEntry),
                     offsetof(MenuItemEntry, flags), itemdisabled);
        }
    } else if (d.kind == kObjectMenu) {
        flip(HandlePtr(d.menuline.menudata), offsetof(MenuObject, flags), menudisabled);
    } else if (d.kind == kObjectMenuItem) {
        flip(HandlePtr(d.menuline.items) + size_t(d.index) * sizeof(MenuItemEntry),
             offsetof(MenuItemEntry, flags), itemdisabled);
    } else if (d.kind == kObjectSpot) {
        flip(HandlePtr(d.spotlist) + size_t(d.spotindex) * sizeof(SpotRecord), spotflagsoff,
             spotflagdisabled);
        // The record that holds the spot is marked as changed before the card field code draws the
        // spot in its new state.
        checkerr(changevir(d.wind.path, d.spotowner), kModule, "comenabdisab", __LINE__);
        fieldseam().drawread(&d);
    } else {
        err = kErrBadParameter;
    }
    if (!err && (d.kind == kObjectMenu || d.kind == kObjectMenuItem)) {
        // Marked as changed while the descriptor still holds the record, before releasedesc.
        checkerr(changevir(d.menuline.path, d.menuline.menurecord), kModule, "comenabdisab", __LINE__);
        if (inset) {
            buildmenubar();
            // The bar shows menu titles, so it is drawn again for a whole menu; an item's state
            // shows when its menu opens.
            if (d.kind == kObjectMenu) drawmenubar();
        }
    }
    releasedesc(&d);
    return err;
}

namespace {

// Sets or clears the protection bit that removeitem, closemenus and killprojmenus test. "the" or
// "all" before "inserted menus" may be left out.
int16_t protection(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, bool on) {
    Atom* a = atom + 1;
    if (a->id == atom_the || a->id == atom_all) a++;
    if (a->id != atom_inserted || a[1].id != atom_menus) return kErrBadParameter;
    a += 2;
    ProjectContext* only = nullptr;
    ObjectDescriptor d{};
    if (a->id == atom_of) {
        int32_t used = 0;
        if (int16_t err = scanobj(context, a + 1, script, vars, &used, &d)) return err;
        int16_t err = !isend(a + 1 + used)       ? int16_t(kErrExpectedEndOfLine)
                      : d.kind != kObjectProject ? int16_t(kErrBadParameter)
                                                 : int16_t(0);
        if (err) {
            writeobj(&d);
            return err;
        }
        only = d.wind.path;
    }
    const int16_t keep = mainglobals.appshell.menuSet;
    // Protection covers every set; without a project named, `only` is null and each line is taken.
    for (int16_t set = 0; set < kMenuSetCount; set++) {
        mainglobals.appshell.menuSet = set;
        for (int16_t i = 0; i < currentset().count; i++) {
            const MenuLine l = getline(i);
            if (!only || l.path == only) setmenuflag(l, menucantremove, on);
        }
    }
    mainglobals.appshell.menuSet = keep;
    if (only) {
        // `only` came from this descriptor, so it is held until the loop is done.
        writeobj(&d);
        return 0;
    }
    return isend(a) ? int16_t(0) : int16_t(kErrExpectedEndOfLine);
}

}  // namespace

int16_t comprotect(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    return protection(context, atom, script, vars, true);
}
int16_t comunprotect(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    return protection(context, atom, script, vars, false);
}

// ---- doMenu and popUp ----

int16_t comdomenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    fred v{};
    int32_t used = 0;
    if (int16_t err = expression(context, atom + 1, script, vars, &used, &v)) return err;
    Str255 wanted;
    const int16_t err = fredtostring(&v, wanted);
    disposfred(&v);
    if (err) return err;
    if (!isend(atom + 1 + used)) return kErrExpectedEndOfLine;
    // The bar's menus by ID from 1 up to the first gap, then from 1023 up to the next gap.
    MenuID id = 1;
    while (true) {
        const MenuRef m = GetMenuHandle(id);
        if (!m) {
            // The first gap below 1023 sends the search on to 1023; a gap from there on ends it.
            if (id < 1023) {
                id = 1023;
                continue;
            }
            break;
        }
        for (int16_t i = 1, n = CountMenuItems(m); i <= n; i++) {
            Str255 t;
            GetMenuItemText(m, i, t);
            // Zero bytes at the start of an item's text are left out of the comparison: four bytes
            // with one leading zero become three.
            uint8_t skip = 0;
            while (skip < t[0] && t[1 + skip] == 0) skip++;
            if (skip) {
                std::memmove(t + 1, t + 1 + skip, size_t(t[0] - skip));
                t[0] = uint8_t(t[0] - skip);
            }
            // The first item with the text wins. Its command has the menu ID in the high 16 bits
            // and the item in the low ones: item 2 of menu 3 is 0x00030002.
            if (myequalstring(t, wanted))
                return docommand(int32_t(uint32_t(uint16_t(id)) << 16 | uint32_t(i)));
        }
        id++;
    }
    return kErrNoSuchMenuItem;
}

// Reads the menu, the place and an optional item to open on, shows the menu, carries out the
// choice and leaves its text in the result. A menu that is not in the set gets a line for the time
// of the call.
int16_t compopup(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    MenuTray tray{};
    int32_t used = 0, item = 0;
    int16_t err = scanmenu(context, atom + 1, script, vars, &used, &tray, &item);
    Atom* a = atom + 1 + used;
    if (!err && a->id != atom_at) err = kErrPopUpNeedsAt;
    // Without "with item" the menu opens on its first item.
    int32_t h = 0, v = 0, chosen = 1;
    if (!err) {
        int32_t n = 0;
        err = getloc(context, a + 1, script, vars, &n, &h, &v);
        a += 1 + n;
    }
    if (!err && a->id == atom_with && a[1].id == atom_item) {
        fred cell{};
        int32_t n = 0;
        err = expression(context, a + 2, script, vars, &n, &cell);
        if (!err) err = fredtolong(&cell, &chosen);
        disposfred(&cell);
        a += 2 + n;
    }
    if (!err && !isend(a)) err = kErrExpectedEndOfLine;
    ProjectContext* p = nullptr;
    int32_t menunum = 0;
    if (!err) err = resolve(&tray, &p, &menunum);
    if (err) {
        disposetray(&tray);
        return err;
    }
    const WindRecord* w = currentwindrecord();
    if (w && w->window) {
        const Rect b = WindowBounds(w->window);
        // The place is given relative to the current window, so the window's left and top are
        // added to get screen coordinates. Without a window it is taken as it stands.
        h += b.left, v += b.top;
    }
    int16_t i = findline(p, menunum);
    MenuID id = 0;
    if (i < 0) {
        // The last argument is 0, so the lines are not reordered: reorderlines would drop this
        // ownerless line. The new line is therefore the last one.
        err = lowinsert(&tray, nullptr, 0, currentset().count, kMenuLinePopUp, 0);
        i = int16_t(currentset().count - 1);
    }
    disposetray(&tray);
    if (err) return err;
    // The kind is changed in a copy, so a menu that stands in the bar keeps its own kind in the
    // set.
    MenuLine copy = getline(i);
    copy.kind = kMenuLinePopUp;
    id = MenuID(i + 1);
    const MenuRef menu = loadmenu(&copy, id);
    // The call takes the vertical place before the horizontal one.
    const int32_t choice = PopUpMenuSelect(menu, int16_t(v), int16_t(h), int16_t(chosen));
    if (validhandle(mainglobals.valuecore.resulttext)) SetHandleSize(mainglobals.valuecore.resulttext, 0);
    int16_t result = 0;
    if (choice) {
        Str255 text;
        // The text is read before the command runs, because the command may change the menus. It
        // is stored afterwards, so it is what the result text holds at the end.
        GetMenuItemText(menu, int16_t(choice & 0xFFFF), text);
        result = docommand(choice);
        stringtohand(text, mainglobals.valuecore.resulttext);
    }
    // Looks the line up again instead of using the old index, as the command may have changed the
    // set. The test of the kind leaves a menu that was there as a bar menu or submenu alone.
    for (int16_t k = 0; k < currentset().count; k++) {
        const MenuLine l = getline(k);
        if (l.path == p && l.menunum == menunum && l.kind == kMenuLinePopUp) {
            deleteline(k);
            break;
        }
    }
    buildmenubar();
    return result;
}

// ---- the Dock menu ----

int16_t setdockmenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    // "none" takes the Dock menu away, and does so without an error when there is none.
    if (atom->id == atom_none) {
        removedockmenu();
        return 0;
    }
    ProjectContext* p = nullptr;
    int32_t menunum = 0, item = 0;
    // traytonums keeps the project open until setdockmenuline has taken its own holds; only then
    // does dumpfile let it close.
    if (int16_t err = menutoend(context, atom, script, vars, traytonums, &p, &menunum, &item)) return err;
    MenuLine l{};
    l.path = p;
    l.menunum = menunum;
    setdockmenuline(&l);
    dumpfile(p);
    return 0;
}

void setdockmenuline(const MenuLine* line) {
    MenuLine l{};
    // Both fields are copied before removedockmenu clears the stored Dock line, as the caller's
    // pointer may lead to that very line.
    l.path = line->path;
    l.menunum = line->menunum;
    removedockmenu();
    holdline(&l, "setdockmenuline");
    l.kind = kMenuLineDock;
    l.item = kMenuLineDock;
    l.ownerpath = l.path;
    l.ownermenu = l.menurecord;
    Str255 title{};
    handtostring(peekhandle(HandlePtr(l.menudata), offsetof(MenuObject, name)), title);
    const MenuRef menu = NewMenu(kDockMenuID, title);
    drawmenuitem(menu, &l);
    // Items get command IDs from DM01 to DM99, packed with the first character in the high byte:
    // item 7 is "DM07", 0x444D3037. Two digits set the limit of 99.
    for (int16_t n = 1; n <= CountMenuItems(menu) && n <= 99; n++) {
        char id[8];
        std::snprintf(id, sizeof id, "DM%02u", unsigned(n));
        if (!SetMenuItemCommandID(menu, n,
                                  uint32_t(id[0]) << 24 | uint32_t(id[1]) << 16 | uint32_t(id[2]) << 8 |
                                      uint32_t(id[3])))
            break;
    }
    // Item 0 stands for the menu as a whole.
    if (menuflags(l) & menudisabled) DisableMenuItem(menu, 0);
    // The line is kept because its holds last as long as the Dock menu; removedockmenu gives them
    // back.
    mainglobals.dialogmenus.dockline = l;
    mainglobals.dialogmenus.dockmenu = menu;
    SetApplicationDockTileMenu(menu);
}

void removedockmenu() {
    DialogMenusState& g = mainglobals.dialogmenus;
    if (!g.dockmenu) return;
    // The Dock lets go of the menu before it is disposed of.
    SetApplicationDockTileMenu(0);
    DisposeMenu(g.dockmenu);
    g.dockmenu = 0;
    // The line is copied and the stored one cleared before the release, which may close the
    // project, so the state does not name a project that is gone.
    const MenuLine l = g.dockline;
    g.dockline = MenuLine{};
    releaseline(l, "removedockmenu");
}

int16_t isdockmenuline(const MenuLine* line) {
    const DialogMenusState& g = mainglobals.dialogmenus;
    return g.dockmenu && line->path == g.dockline.path && line->menunum == g.dockline.menunum ? 1 : 0;
}

// Gives a copy of the Dock menu's line. Without a Dock menu the caller's line is left as it was.
bool dockmenuline(MenuLine* line) {
    if (!mainglobals.dialogmenus.dockmenu) return false;
    *line = mainglobals.dialogmenus.dockline;
    return true;
}

// ---- the menus' global properties ----

int16_t setmenuglobal(HierSlot* context, Atom* value, const uint8_t* script, Handle vars, int16_t prop) {
    AppShellState& a = mainglobals.appshell;
    // The Dock menu's value is a menu reference or "none", so it is handed on before the value is
    // evaluated as an expression.
    if (prop == atom_dockmenu) return setdockmenu(context, value, script, vars);
    fred cell{};
    int32_t used = 0;
    if (int16_t err = expression(context, value, script, vars, &used, &cell)) return err;
    if (!isend(value + used)) {
        disposfred(&cell);
        return kErrExpectedEndOfLine;
    }
    int16_t err = 0;
    if (prop == atom_menuset) {
        Str255 text{};
        err = fredtostring(&cell, text);
        int16_t set = -1;
        // The words "editor1" to "editor6" name the sets 10 to 15, counted from 0.
        for (int16_t k = 1; k <= 6 && !err && set < 0; k++) {
            Str255 word = "\x07"
                          "editor0";
            word[7] = uint8_t('0' + k);
            if (myequalstring(text, word)) set = int16_t(9 + k);
        }
        if (!err && set < 0) {
            int32_t n = 0;
            err = fredtolong(&cell, &n);
            // Other values are numbers from 1 to 10, stored from 0: 3 gives set 2, 0 gives set 0
            // and 12 gives set 9. The editor sets cannot be reached by number.
            set = int16_t(std::clamp<int32_t>(n, 1, 10) - 1);
        }
        if (!err && set != a.menuSet) {
            a.menuSet = set;
            // While the menus are locked the new set is noted but not shown; unlocking builds the
            // bar.
            if (!a.lockMenus) rebuild();
        }
    } else {
        int16_t flag = 0;
        err = fredtobool(&cell, &flag);
        if (!err && prop == atom_lockmenus) {
            a.lockMenus = flag;
            if (!flag) rebuild();
        } else if (!err && prop == atom_showallfonts) {
            a.showAllFonts = flag;
            // The font menu is made anew before the bar that shows it.
            rebuildfontmenu("NONE", "NONE");
            rebuild();
        } else if (!err && prop == atom_wysiwygfontmenu) {
            a.wysiwygFontMenu = flag;
            rebuild();
        } else if (!err) {
            err = kErrNoSuchProperty;
        }
    }
    disposfred(&cell);
    return err;
}

// Empties every set, protected menus included, and then gives up the Dock menu, so that no line
// holds a project any longer. The bar is not built again.
void closeallmenus() {
    const int16_t keep = mainglobals.appshell.menuSet;
    for (int16_t set = 0; set < kMenuSetCount; set++) {
        mainglobals.appshell.menuSet = set;
        closemenus(1);
    }
    mainglobals.appshell.menuSet = keep;
    removedockmenu();
}

// To be called after a menu's contents have changed. The bar is built again if the current set has
// the menu, and the Dock menu is made anew if it is the one.
void menuchanged(const MenuLine* line) {
    if (findline(line->path, line->menunum) >= 0) rebuild();
    if (isdockmenuline(line)) setdockmenuline(line);
}

// ---- delete menu and delete menu item ----

int16_t menuclear(ObjectDescriptor* desc) {
    // What is needed later is copied first, because writeobj gives the descriptor back before
    // anything is deleted.
    ProjectContext* p = desc->menuline.path;
    const int32_t menunum = desc->menuline.menunum;
    const bool item = desc->kind == kObjectMenuItem;
    const int32_t itemnum = desc->index + 1;
    writeobj(desc);
    if (item) {
        const int16_t err = removeitem(p, menunum, itemnum);
        if (!err) rebuild();
        return err;
    }
    // With a closed or locked project nothing is deleted and no error is reported.
    if (!validcontext(p) || islocked(p)) return 0;
    Handle lib{};
    checkerr(getvir(p, menusdirectoryid, &lib), kModule, "menuclear", __LINE__);
    BookEntry book{};
    checkerr(getbook(p, lib, menunum, &book), kModule, "menuclear", __LINE__);
    // Menu numbers count from 1, entries in the directory from 0.
    const int32_t index = menunum - 1;
    // The menu leaves every set; the project's later menus move up one number in each.
    const int16_t keep = mainglobals.appshell.menuSet;
    for (int16_t set = 0; set < kMenuSetCount; set++) {
        mainglobals.appshell.menuSet = set;
        // The lines go before the record does, so that they no longer hold it when deletevir runs.
        for (int16_t i = int16_t(currentset().count - 1); i >= 0; i--) {
            const MenuLine l = getline(i);
            if (l.path == p && l.menunum == menunum) deleteline(i);
        }
        // When menu 2 is deleted, menu 3 becomes 2 and menu 4 becomes 3. The owner's number is
        // renumbered separately, since a submenu may come from another project than its owner.
        for (int16_t i = 0; i < currentset().count; i++) {
            MenuLine l = getline(i);
            bool changed = false;
            if (l.path == p && l.menunum > index + 1) {
                l.menunum--;
                changed = true;
            }
            if (l.ownerpath == p && l.ownermenu > index + 1) {
                l.ownermenu--;
                changed = true;
            }
            if (changed) putline(i, l);
        }
    }
    mainglobals.appshell.menuSet = keep;
    reorderlines();
    rebuild();
    // The record goes first, by the id read earlier, and then its directory entry. The directory
    // is given back, saved and flushed last, so the file holds the shortened list.
    checkerr(deletevir(p, book.recordid), kModule, "menuclear", __LINE__);
    checkerr(dropbookentry(p, lib, menusdirectoryid, index), kModule, "menuclear", __LINE__);
    checkerr(putvir(p, menusdirectoryid), kModule, "menuclear", __LINE__);
    checkerr(savevir(p, menusdirectoryid), kModule, "menuclear", __LINE__);
    checkerr(flushstar(p), kModule, "menuclear", __LINE__);
    return 0;
}
