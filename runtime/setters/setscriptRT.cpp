// The script setter and the small object setters (see setscriptRT.h).
#include "runtime/setters/setscriptRT.h"

#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/objslotRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstring>

namespace {

constexpr const char* kModule = "settRT";

// Whether the spot descriptor names a field.
bool isfieldspot(const ObjectDescriptor& desc) {
    const Handle list = desc.spotlist;
    if (!validhandle(list) || desc.spotindex < 0) return false;
    const Size at = Size(desc.spotindex) * Size(sizeof(SpotRecord));
    if (at + Size(sizeof(SpotRecord)) > GetHandleSize(list)) return false;
    return peek16(HandlePtr(list) + at, offsetof(SpotRecord, kind)) == spotfieldkind;
}

void mark(const ObjSlot& slot, const char* function, int line) {
    checkerr(changevir(slot.project, slot.record), kModule, function, line);
}

// Resolves the object, evaluates the value after "to" and resolves the object again, held.
int16_t frontandback(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                     ObjectDescriptor* desc, fred* value) {
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, desc, 0, kFrontPush)) return err;
    return doback(context, atom + count, script, vartable, value, desc);
}

// frontandback with the value read as a short string. On an error nothing is held: the object is
// written back when reading the value failed.
int16_t frontandbacktext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                         ObjectDescriptor* desc, StringPtr text) {
    fred value{};
    if (int16_t err = frontandback(context, atom, script, vartable, desc, &value)) return err;
    const int16_t err = fredtostring(&value, text);
    disposfred(&value);
    if (err) writeobj(desc);
    return err;
}

// The script cache levels of an object's compiled script (0: none).
struct LevelRow {
    uint16_t kind;
    int32_t levels[2];
};
constexpr LevelRow kLevels[] = {
    {kObjectMenuItem, {1, 0}},
    {kObjectMenu, {2, 0}},
    {kObjectSpot, {2, 0}},
    {kObjectCard, {3, 0}},
    {kObjectBackground, {4, 0}},
    {kObjectWindow, {5, 0}},
    {kObjectProject, {6, kHierLastLevel}},
    {kObjectSharedProject, {kHierLastLevel, 0}},
};

int16_t buildowner(const ObjectDescriptor* desc, Handle text) {
    switch (desc->kind) {
    case kObjectMenuItem:
        return builditemid(desc, atom_long, text);
    case kObjectMenu:
        return buildmenuid(desc, atom_long, text);
    case kObjectSpot:
        return buildspotid(desc, atom_long, text);
    case kObjectCard:
        return buildcardid(desc, atom_long, text);
    case kObjectBackground:
        return buildbackid(desc, atom_long, text);
    case kObjectWindow:
        return buildwindid(desc, atom_long, text);
    case kObjectProject:
        return buildfilename(desc->wind.path, atom_long, text);
    case kObjectSharedProject:
        return buildfilename(mainglobals.recordstore.sharedproject, atom_long, text);
    default:
        return 0;
    }
}

// Drops the object's compiled script at its levels.
void doomscript(const ObjectDescriptor* desc) {
    Handle owner = DebugNewHandle(0);
    if (!HandleIsLive(owner)) return;
    if (buildowner(desc, owner) == 0)
        for (const LevelRow& row : kLevels)
            if (row.kind == desc->kind)
                for (int32_t level : row.levels)
                    if (level) markhier(level, owner);
    DebugDisposeHandle(owner);
}

// The new script handle: the value's text followed by the tail of the old script (or of the empty
// script when there was none). 0 or the memory error; the old handle is untouched.
int16_t newscripthandle(fred* value, Handle old, Handle* out) {
    uint8_t tail[kScriptTrailer] = {};
    Handle from =
        HandleIsLive(old) && GetHandleSize(old) >= kScriptTrailer ? old : mainglobals.interpreter.emptyscript;
    if (HandleIsLive(from) && GetHandleSize(from) >= kScriptTrailer)
        std::memcpy(tail, HandlePtr(from) + GetHandleSize(from) - kScriptTrailer, kScriptTrailer);
    // The value as text first; then one block for text and tail, taken without the fatal path so that a
    // shortage leaves everything as it was.
    if (formatfred(value, kFredHandText)) return kErrNoMemory;
    const Size n = HandleIsLive(value->texthand) ? GetHandleSize(value->texthand) : 0;
    Handle h = NewHandle(n + kScriptTrailer);
    if (!HandleIsLive(h)) return kErrNoMemory;
    if (n) std::memcpy(HandlePtr(h), HandlePtr(value->texthand), size_t(n));
    std::memcpy(HandlePtr(h) + n, tail, kScriptTrailer);
    *out = h;
    return 0;
}

// An open window takes the title bar at once: with the floating class for the change, it loses its
// side and its missing title bar, gains the one the bits name (none and invisible hide it, left puts
// it at the side), gets its class back, and is sized a pixel wider and back so that its frame is laid
// out again.
void retitlebar(WindowRef window, int32_t bits) {
    const int16_t windowclass = GetWindowClass(window);
    SetWindowClass(window, kFloatingWindowClass);
    ChangeWindowAttributes(window, 0, kWindowSideTitlebarAttribute | kWindowNoTitleBarAttribute);
    const uint32_t bar = (bits & kWindowTitleNone)   ? kWindowNoTitleBarAttribute
                         : (bits & kWindowTitleLeft) ? kWindowSideTitlebarAttribute
                                                     : 0;
    ChangeWindowAttributes(window, bar, 0);
    SetWindowClass(window, windowclass);
    Rect port{};
    GetWindowPortBounds(window, &port);
    const int16_t width = int16_t(port.right - port.left), height = int16_t(port.bottom - port.top);
    SizeWindow(window, int16_t(width + 1), height, true);
    SizeWindow(window, width, height, true);
}

}  // namespace

int16_t replacescript(Handle* script, fred* value, bool dropempty) {
    Handle made{};
    if (int16_t err = newscripthandle(value, *script, &made)) return err;
    // A spot whose script is now empty keeps no script handle.
    if (dropempty && GetHandleSize(made) <= kScriptTrailer) {
        DebugDisposeHandle(made);
        made = nilhandle;
    }
    if (HandleIsLive(*script)) DebugDisposeHandle(*script);
    *script = made;
    return 0;
}

int16_t storescript(const ObjectDescriptor* desc, Handle script) {
    ObjSlot slot{};
    if (objectslot(desc, ObjSlotKind::script, &slot) != 0) return kErrBadParameter;
    Handle copy = script;
    if (!HandleIsLive(script) || HandToHand(&copy) != noErr || !HandleIsLive(copy)) return kErrNoMemory;
    if (Handle old = slothandle(slot); HandleIsLive(old)) DebugDisposeHandle(old);
    setslothandle(slot, copy);
    mark(slot, "storescript", __LINE__);
    doomscript(desc);
    return 0;
}

int16_t setscript(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    fred value{};
    if (int16_t err = frontandback(context, atom, script, vartable, &desc, &value)) return err;
    ObjSlot slot{};
    int16_t err = objectslot(&desc, ObjSlotKind::script, &slot);
    if (err) {
        // The application and a closed shared project have no script; other kinds change nothing.
        if (desc.kind != kObjectApplication && desc.kind != kObjectSharedProject) err = 0;
    } else {
        Handle h = slothandle(slot);
        err = replacescript(&h, &value, desc.kind == kObjectSpot);
        if (!err) {
            setslothandle(slot, h);
            mark(slot, "setscript", __LINE__);
            doomscript(&desc);
        }
    }
    disposfred(&value);
    writeobj(&desc);
    return err;
}

int16_t setcontents(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    fred value{};
    if (int16_t err = frontandback(context, atom, script, vartable, &desc, &value)) return err;
    // A field's contents are its packed text: they are stored as a put into the field stores them, so
    // that the text keeps its trailer and the record cache stays in step (the put releases the value
    // and the descriptor).
    if (desc.kind == kObjectSpot && isfieldspot(desc)) {
        if (int16_t err = destfield(&desc)) {
            disposfred(&value);
            return err;
        }
        return pututil(&desc, &value, atom_into);
    }
    int16_t err = 0;
    ObjSlot slot{};
    if (desc.kind == kObjectSharedProject || desc.kind == kObjectApplication) {
        err = kErrBadParameter;
    } else if (objectslot(&desc, ObjSlotKind::contents, &slot) == 0) {
        Handle h = slothandle(slot);
        err = contentutil(&value, &h);
        if (!err) {
            setslothandle(slot, h);
            mark(slot, "setcontents", __LINE__);
            // A search field shows its contents as its text (and its cancel button while it has any):
            // its live control goes, and the next draw builds it with the new text.
            SpotBytes s;
            if (desc.kind == kObjectSpot && readspot(&desc, &s) && s.kind() == spotbutton &&
                s.style() == buttonsearchfield && isversion4spot(s.b))
                flushcontrols(&desc, true);
        }
    }
    disposfred(&value);
    writeobj(&desc);
    return err;
}

int16_t setitle(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    Str255 text{};
    if (int16_t err = frontandbacktext(context, atom, script, vartable, &desc, text)) return err;
    static constexpr std::pair<int16_t, int32_t> kBars[] = {
        {atom_top, 0},
        {atom_left, kWindowTitleLeft},
        {atom_none, kWindowTitleNone},
        {atom_invisible, kWindowTitleLeft | kWindowTitleNone},
    };
    int32_t bits = -1;
    if (desc.kind == kObjectWindow) {
        const int16_t word = stringtotoken(text + 1, text[0]);
        for (auto [id, b] : kBars)
            if (id == word) bits = b;
    }
    const int16_t err = bits < 0 ? kErrBadParameter : 0;
    if (!err) {
        uint8_t* p = HandlePtr(desc.wind.windata);
        const int32_t flags = peek32(p, offsetof(WindObject, flags));
        poke32(p, offsetof(WindObject, flags), (flags & ~(kWindowTitleLeft | kWindowTitleNone)) | bits);
        checkerr(changevir(desc.wind.path, desc.wind.windid), kModule, "setitle", __LINE__);
        if (desc.wind.window && IsValidWindowRef(desc.wind.window)) retitlebar(desc.wind.window, bits);
    }
    writeobj(&desc);
    return err;
}

int16_t setcmdchar(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    Str255 text{};
    if (int16_t err = frontandbacktext(context, atom, script, vartable, &desc, text)) return err;
    const int16_t err = desc.kind != kObjectMenuItem ? kErrBadParameter : 0;
    if (!err) {
        uint8_t* entry = HandlePtr(desc.menuline.items) + size_t(desc.index) * sizeof(MenuItemEntry);
        poke16(entry, offsetof(MenuItemEntry, cmdchar), int16_t(text[0] ? text[1] : 0));
        checkerr(changevir(desc.menuline.path, desc.menuline.menurecord), kModule, "setcmdchar", __LINE__);
        menubarseam().menuchanged(&desc.menuline);
    }
    writeobj(&desc);
    return err;
}

int16_t setcmdmodifiers(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 1, kFrontPlain)) return err;
    if (desc.kind != kObjectMenuItem) {
        writeobj(&desc);
        return kErrBadParameter;
    }
    static constexpr std::pair<int16_t, int32_t> kKeys[] = {
        {atom_shiftkey, kItemShiftKey}, {atom_optionkey, kItemOptionKey}, {atom_controlkey, kItemControlKey}};
    auto keybit = [](int32_t id) -> int32_t {
        for (auto [k, bit] : kKeys)
            if (k == id) return bit;
        return -1;
    };
    auto end = [](int32_t id) { return id == atom_endofline || id == atom_endofhand; };
    // The words are read as written: the first one, then up to two more, each after a separator.
    const Atom* w = atom + count;
    int32_t bits = 0;
    int16_t err = 0;
    if (end(w[0].id) || (w[0].id != atom_none && w[0].id != atom_empty && keybit(w[0].id) < 0))
        err = kErrBadParameter;
    else if (keybit(w[0].id) > 0)
        bits |= keybit(w[0].id);
    for (int32_t i = 1; !err && i <= 3 && !end(w[i].id); i += 2) {
        if (end(w[i + 1].id)) break;
        const int32_t bit = keybit(w[i + 1].id);
        if (bit < 0)
            err = kErrBadParameter;
        else
            bits |= bit;
    }
    if (!err) {
        uint8_t* entry = HandlePtr(desc.menuline.items) + size_t(desc.index) * sizeof(MenuItemEntry);
        const int32_t flags = peek32(entry, offsetof(MenuItemEntry, flags));
        poke32(entry, offsetof(MenuItemEntry, flags),
               (flags & ~(kItemShiftKey | kItemOptionKey | kItemControlKey)) | bits);
        checkerr(changevir(desc.menuline.path, desc.menuline.menurecord), kModule, "setcmdmodifiers",
                 __LINE__);
        menubarseam().menuchanged(&desc.menuline);
    }
    writeobj(&desc);
    return err;
}
