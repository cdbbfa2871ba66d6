// Name and id setters (see setnameRT.h).
#include "runtime/setters/setnameRT.h"

#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/objslotRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/getters/windpropRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr const char* kModule = "settRT";
constexpr uint8_t kEllipsis = 0xC9;
constexpr uint8_t kAsianEllipsis = 0xFF;
// The native externals' event of a change to the objects of the current window's project.
constexpr int32_t kEventObjectsChanged = 2034;
// The title of a window without a name.
constexpr const char* kUntitledWindow = "Untitled";
// The width of an autoWidth button whose name became too narrow for any.
constexpr int16_t kRenamedEmptyWidth = 4;

void mark(ProjectContext* project, int32_t record, const char* function, int line) {
    checkerr(changevir(project, record), kModule, function, line);
}

// Stores the name into the slot's handle, making one when there is none; with dropempty an empty name
// leaves the slot without a handle. 0 or 37.
int16_t storename(const ObjSlot& slot, ConstStr255Param name, bool dropempty) {
    Handle h = slothandle(slot);
    if (dropempty && name[0] == 0) {
        if (HandleIsLive(h)) DebugDisposeHandle(h);
        setslothandle(slot, nilhandle);
        return 0;
    }
    if (!HandleIsLive(h)) {
        h = DebugNewHandle(0);
        if (!HandleIsLive(h)) return kErrNoMemory;
        setslothandle(slot, h);
    }
    return stringtohand(name, h) == noErr ? int16_t(0) : kErrNoMemory;
}

int32_t namekey(ConstStr255Param name) {
    uint32_t key = 0;
    getkey(name, &key);
    return int32_t(key);
}

// Writes the key into the directory entry n (1-based) of a window or menu directory.
void rekeybook(ProjectContext* project, Handle directory, int32_t n, int32_t key, const char* function) {
    BookEntry entry{};
    if (getbook(project, directory, n, &entry) != 0) return;
    entry.namekey = key;
    checkerr(putbook(project, directory, n, &entry), kModule, function, __LINE__);
}

int16_t renamecard(ObjectDescriptor* desc, const ObjSlot& slot, ConstStr255Param name) {
    const WindRecord& w = desc->wind;
    mainglobals.appshell.cardlistchanges++;
    if (int16_t err = storename(slot, name, false)) return err;
    mark(slot.project, slot.record, "setname", __LINE__);
    CardListEntry entry{};
    if (getword(w.path, w.windata, w.cardnum, &entry) == 0) {
        entry.cardkey = namekey(name);
        checkerr(putword(w.path, w.windata, w.cardnum, &entry), kModule, "setname", __LINE__);
    }
    return 0;
}

int16_t renameback(ObjectDescriptor* desc, const ObjSlot& slot, ConstStr255Param name) {
    const WindRecord& w = desc->wind;
    mainglobals.appshell.cardlistchanges++;
    if (int16_t err = storename(slot, name, false)) return err;
    mark(slot.project, slot.record, "setname", __LINE__);
    const int32_t key = namekey(name);
    const int32_t cards = windcardcount(w.windata);
    CardCursor cursor{w.path, w.windata};
    for (int32_t n = 1; n <= cards; ++n) {
        CardListEntry entry{};
        if (cursorword(&cursor, n, &entry) != 0) break;
        if (entry.backrecord != w.backid) continue;
        entry.backkey = key;
        checkerr(putword(w.path, w.windata, n, &entry), kModule, "setname", __LINE__);
    }
    closecursor(&cursor);
    return 0;
}

int16_t renamewindow(ObjectDescriptor* desc, const ObjSlot& slot, ConstStr255Param name) {
    const WindRecord& w = desc->wind;
    mainglobals.appshell.cardlistchanges++;
    const Handle old = slothandle(slot);
    const bool wasempty = !HandleIsLive(old) || GetHandleSize(old) == 0;
    if (int16_t err = storename(slot, name, false)) return err;
    mark(slot.project, slot.record, "setname", __LINE__);
    rekeybook(w.path, w.windlib, w.windnum, namekey(name), "setname");
    // An open window shows its new name in its title bar (an empty one, but for a palette's, as the
    // shell titles it when it opens); a palette whose title comes or goes is drawn again whole.
    if (!w.window || !IsValidWindowRef(w.window) || !validhandle(w.windata)) return 0;
    std::string title(reinterpret_cast<const char*>(name + 1), name[0]);
    if (!title.empty() && uint8_t(title.back()) == kEllipsis && needAsianEllipses())
        title.back() = char(kAsianEllipsis);
    const int16_t style = peek16(HandlePtr(w.windata), offsetof(WindObject, style));
    const bool palette = style == windpalette || style == windcustompalette;
    if (title.empty() && !palette) title = kUntitledWindow;
    SetWindowTitle(w.window, title);
    WindRecord live{};
    if (style == windpalette && wasempty != (name[0] == 0) && livewindrecord(w.window, &live))
        drawseam().drawedit(&live, nullptr);
    return 0;
}

int16_t renamemenu(ObjectDescriptor* desc, const ObjSlot& slot, ConstStr255Param name) {
    const MenuLine& l = desc->menuline;
    if (int16_t err = storename(slot, name, false)) return err;
    mark(slot.project, slot.record, "setname", __LINE__);
    rekeybook(l.path, l.menulib, l.menunum, namekey(name), "setname");
    menubarseam().menuchanged(&l);
    return 0;
}

int16_t renameitem(ObjectDescriptor* desc, const ObjSlot& slot, ConstStr255Param name) {
    if (int16_t err = storename(slot, name, false)) return err;
    mark(slot.project, slot.record, "setname", __LINE__);
    menubarseam().menuchanged(&desc->menuline);
    return 0;
}

// The kinds whose controls show their name beyond their title (a group box, or the item of the menu
// "popupData" or "radioData" chooses by it): renamed, their controls are built anew.
bool namedcontrol(int16_t style) {
    return style == buttonprimarygroup || style == buttonsecondarygroup || style == buttonbevel ||
           style == buttonpopupmenu || style == buttoncombobox || style == buttonsearchfield ||
           style == buttonradio;
}

// The button kinds whose width follows their name when autoWidth is set.
bool widthfollowsname(const SpotBytes& s) {
    const int16_t style = s.style();
    return s.kind() == spotbutton && (s.flags() & spotflagautowidth) &&
           (style == spotrectbutton || style == spotroundrectbutton || style == buttonbevel ||
            style == buttonpopupmenu);
}

// The objects of the current window's project changed: the native externals are told.
void objectschanged(const ObjectDescriptor* desc) {
    const WindRecord* current = windowseam().currentwindowrecord();
    if (current && desc->wind.path && desc->wind.path == current->path)
        externalsseam().sendxrtnevent(0, kEventObjectsChanged, nullptr);
}

int16_t renamespot(ObjectDescriptor* desc, const ObjSlot& slot, ConstStr255Param name) {
    SpotBytes before;
    if (!readspot(desc, &before)) return kErrNotASpot;
    const Rect old = spotextent(desc);
    Str255 oldname;
    spotnametext(before, oldname);
    if (int16_t err = storename(slot, name, true)) return err;
    SpotBytes s;
    readspot(desc, &s);
    // A button whose width follows its name grows or shrinks by the change of the name's width.
    if (widthfollowsname(s)) {
        Rect r = s.bounds();
        r.right = int16_t(r.right + spottextwidth(s, name) - spottextwidth(s, oldname));
        if (r.right <= r.left) r.right = int16_t(r.left + kRenamedEmptyWidth);
        drawseam().mapspot(desc->spotlist, desc->spotindex, &r, 1);
        readspot(desc, &s);
    }
    mark(slot.project, slot.record, "setname", __LINE__);
    if (s.kind() == spotbutton && isversion4spot(s.b) && namedcontrol(s.style())) flushcontrols(desc, true);
    // A button shows its name: it is drawn again where it was and where it is now.
    if (s.kind() == spotbutton && spotredrawn(desc, s)) redrawspot(desc, old);
    objectschanged(desc);
    return 0;
}

using Renamer = int16_t (*)(ObjectDescriptor* desc, const ObjSlot& slot, ConstStr255Param name);
struct RenameRow {
    uint16_t kind;
    Renamer rename;
};
constexpr RenameRow kRenamers[] = {
    {kObjectMenuItem, renameitem}, {kObjectMenu, renamemenu},       {kObjectSpot, renamespot},
    {kObjectCard, renamecard},     {kObjectBackground, renameback}, {kObjectWindow, renamewindow},
};

bool calendarword(int32_t id) {
    return id == atom_calendar || id == atom_event || id == atom_task;
}

// Whether the card list of the window has an entry whose card (or background) id is `id`.
bool listuses(ProjectContext* project, Handle windata, int32_t id, bool background) {
    const int32_t cards = windcardcount(windata);
    CardCursor cursor{project, windata};
    bool used = false;
    for (int32_t n = 1; n <= cards && !used; ++n) {
        CardListEntry entry{};
        if (cursorword(&cursor, n, &entry) != 0) break;
        used = (background ? entry.backid : entry.cardid) == id;
    }
    closecursor(&cursor);
    return used;
}

// Rewrites the card (or background) id of the entries that carry `old`: the first only for a card.
void relist(ProjectContext* project, Handle windata, int32_t old, int32_t id, bool background) {
    const int32_t cards = windcardcount(windata);
    CardCursor cursor{project, windata};
    for (int32_t n = 1; n <= cards; ++n) {
        CardListEntry entry{};
        if (cursorword(&cursor, n, &entry) != 0) break;
        int32_t& slot = background ? entry.backid : entry.cardid;
        if (slot != old) continue;
        slot = id;
        checkerr(putword(project, windata, n, &entry), kModule, "setid", __LINE__);
        if (!background) break;
    }
    closecursor(&cursor);
}

void raisecounter(const WindRecord& w, int32_t id) {
    uint8_t* p = HandlePtr(w.windata);
    if (peek32(p, offsetof(WindObject, nextid)) <= id) poke32(p, offsetof(WindObject, nextid), id + 1);
}

// The current window record and its window table entry take the new id when the descriptor's card is
// the one the current window shows.
void updatecurrent(bool oncurrent, int32_t id, bool background) {
    if (!oncurrent) return;
    const WindRecord* current = windowseam().currentwindowrecord();
    if (!current) return;
    WindRecord copy = *current, saved{};
    (background ? copy.backuser : copy.carduser) = id;
    windowseam().swapcurrentwindow(&copy, &saved);
    windowseam().putwind(copy.window, &copy);
}

// Whether the descriptor reached the card the current window shows.
bool samecard(const WindRecord& a, const WindRecord& b) {
    return a.path == b.path && a.windid == b.windid && a.cardid == b.cardid && a.window == b.window;
}

}  // namespace

int16_t setname(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop) {
    const Atom* a = atom->id == atom_the ? atom + 1 : atom;
    // The calendar's objects have their own setter.
    if (a[0].id == atom_name && a[1].id == atom_of && calendarword(a[2].id))
        return setcalendarphrase(context, atom, script, vartable, prop);
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPush)) return err;
    fred value{};
    if (int16_t err = doback(context, atom + count, script, vartable, &value, &desc)) return err;
    Str255 name{};
    int16_t err = fredtostring(&value, name);
    disposfred(&value);
    if (!err && name[0] && name[name[0]] == kAsianEllipsis && needAsianEllipses()) name[name[0]] = kEllipsis;
    if (!err) {
        if (desc.kind == kObjectProject || desc.kind == kObjectSharedProject ||
            desc.kind == kObjectApplication) {
            err = kErrReadOnlyProperty;
        } else {
            for (const RenameRow& row : kRenamers) {
                if (row.kind != desc.kind) continue;
                ObjSlot slot{};
                err = objectslot(&desc, ObjSlotKind::name, &slot);
                if (!err) err = row.rename(&desc, slot, name);
            }
        }
    }
    writeobj(&desc);
    return err;
}

int16_t setid(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 1, kFrontPlain)) return err;
    int32_t used = 0;
    int32_t id = 0;
    int16_t err = expressionlong(context, atom + count, script, vartable, &used, &id);
    if (!err && !endatom(atom[count + used].id))
        err = errorword(kErrExpectedEndOfLine, atom + count + used, script);
    // 0 names no object, and the counter must stay above every id.
    if (!err && (id < 1 || id == INT32_MAX)) err = errornowords(kErrNotInteger);
    if (!err && desc.kind != kObjectCard && desc.kind != kObjectBackground && desc.kind != kObjectSpot)
        err = kErrReadOnlyProperty;
    if (err) {
        writeobj(&desc);
        return err;
    }
    const WindRecord& w = desc.wind;
    const WindRecord* current = windowseam().currentwindowrecord();
    const bool oncurrent = current && samecard(*current, w);
    bool inuse = false;
    if (desc.kind == kObjectCard || desc.kind == kObjectBackground) {
        const bool background = desc.kind == kObjectBackground;
        inuse = listuses(w.path, w.windata, id, background);
        if (!inuse) {
            relist(w.path, w.windata, background ? w.backuser : w.carduser, id, background);
            raisecounter(w, id);
            mark(w.path, w.windid, "setid", __LINE__);
            updatecurrent(oncurrent, id, background);
        }
    } else {
        const size_t spots = size_t(GetHandleSize(desc.spotlist)) / sizeof(SpotRecord);
        for (size_t i = 0; i < spots && !inuse; ++i)
            inuse = peek32(HandlePtr(desc.spotlist) + i * sizeof(SpotRecord), offsetof(SpotRecord, id)) == id;
        if (!inuse) {
            poke32(HandlePtr(desc.spotlist) + size_t(desc.spotindex) * sizeof(SpotRecord),
                   offsetof(SpotRecord, id), id);
            mark(w.path, desc.spotowner, "setid", __LINE__);
            raisecounter(w, id);
            mark(w.path, w.windid, "setid", __LINE__);
        }
    }
    if (inuse) putresultitem(kResultIdInUse);
    if (desc.kind == kObjectSpot) objectschanged(&desc);
    writeobj(&desc);
    return 0;
}
