// User property setters (see setupropRT.h).
#include "runtime/setters/setupropRT.h"

#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/magicpropRT.h"
#include "runtime/getters/objslotRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/errorwordsRT.h"

#include <utility>
#include <vector>

namespace {

constexpr const char* kModule = "settRT";
// The maximum a bevel button takes when it receives a list of user properties.
constexpr int16_t kMovedBevelMaximum = 10;

// The list of the object, for a write: as objectuserprops, but embedded objects (which keep their
// properties in the field's text) cannot hold one here.
int16_t writablelist(const ObjectDescriptor* desc, ObjSlot* slot) {
    return objectslot(desc, ObjSlotKind::userprops, slot);
}

void markchanged(const ObjSlot& slot, const char* function, int line) {
    checkerr(changevir(slot.project, slot.record), kModule, function, line);
}

// A button's control is built from its magic user properties: once one changes, the control goes and
// the next draw builds it from the new value.
void magicchanged(const ObjectDescriptor* desc, bool magic, bool all) {
    SpotBytes s;
    if (desc->kind != kObjectSpot || !magic || !readspot(desc, &s) || s.kind() != spotbutton) return;
    flushcontrols(desc, all);
}

// A magic user property set by name: on a shown card a live combo box or search field takes the new
// items in place, so that text being typed into it stays; any other control but a pop-up menu's is
// built anew at once and the spot takes the bounds its builder gave it (a segmented control its best
// size), and is drawn again. Otherwise the controls are flushed as above.
void magicset(const ObjectDescriptor* desc, bool magic) {
    SpotBytes s;
    if (desc->kind != kObjectSpot || !magic || !readspot(desc, &s) || s.kind() != spotbutton) return;
    WindRecord live{};
    Rect placed{};
    const Rect old = spotextent(desc);
    const int16_t how = showscard(desc, &live) ? drawseam().magicrebuild(desc, &placed) : kMagicNotRebuilt;
    if (how == kMagicNotRebuilt) {
        flushcontrols(desc, true);
        return;
    }
    readspot(desc, &s);  // the rebuild may have written the spot's range
    const Rect was = s.bounds();
    if (how == kMagicBuiltAt && (placed.top != was.top || placed.left != was.left ||
                                 placed.bottom != was.bottom || placed.right != was.right)) {
        s.setbounds(placed);
        writespot(desc, s);
        markspot(desc, "lowsetuserprop", __LINE__);
    }
    if (how == kMagicBuiltAt) redrawspot(desc, old);
}

}  // namespace

void magiclistcolumns(const ObjectDescriptor* desc, bool magic) {
    SpotBytes s;
    if (desc->kind != kObjectSpot || !magic || !readspot(desc, &s) || s.kind() != spotfieldkind ||
        s.style() != spotscrollinglist || !(s.flags() & spotflagmulticolumn) || !s.w32(spottextinstanceoff))
        return;
    // The cells chosen stay chosen: the text, and so every row and column, is the same.
    ListSeam& lists = listseam();
    const uint32_t before = uint32_t(s.w32(spottextinstanceoff));
    int32_t rows = 0, columns = 0, v = 0, h = 0;
    lists.listsize(before, &rows, &columns);
    std::vector<std::pair<int32_t, int32_t>> chosen;
    while (lists.LGetSelect(true, &v, &h, before)) {
        chosen.emplace_back(v, h);
        if (++h >= columns) h = 0, v++;
    }
    switchlistmode(&s, desc, true, spotscrollinglist);
    if (const uint32_t after = uint32_t(s.w32(spottextinstanceoff)))
        for (const auto& [row, column] : chosen) lists.LSetSelect(true, row, column, after);
    writespot(desc, s);
}

namespace {

// The value into the defined property by name; a magic one changed rebuilds the spot's control as the
// set command does (`set`) or as the define command does.
int16_t setbyname(const ObjectDescriptor* desc, ConstStr255Param name, fred* value, bool set) {
    ObjSlot slot{};
    if (int16_t err = writablelist(desc, &slot)) return err;
    if (int16_t err = modproperty(slothandle(slot), name, value)) return err;
    markchanged(slot, "lowsetuserprop", __LINE__);
    const bool magic = desc->kind == kObjectSpot && ismagicuprop(desc, name);
    magiclistcolumns(desc, magic);
    if (set)
        magicset(desc, magic);
    else
        magicchanged(desc, magic, true);
    return 0;
}

}  // namespace

int16_t lowsetuserprop(const ObjectDescriptor* desc, ConstStr255Param name, fred* value) {
    return setbyname(desc, name, value, false);
}

int16_t lowsetuserpropidx(const ObjectDescriptor* desc, int32_t index, fred* value) {
    ObjSlot slot{};
    if (int16_t err = writablelist(desc, &slot)) return err;
    if (int16_t err = modpropertyidx(slothandle(slot), index, value)) return err;
    markchanged(slot, "lowsetuserpropidx", __LINE__);
    // By index only the tabs and pop-up menus, which show their items, are built anew.
    magicchanged(desc, desc->kind == kObjectSpot && ismagicupropidx(desc, int16_t(index)), false);
    return 0;
}

int16_t setuserprop(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    Atom* nameword = atom->id == atom_the ? atom + 1 : atom;
    fred cell{};
    int32_t taken = 0;
    if (int16_t err = expression(context, nameword, script, vartable, &taken, &cell)) return err;
    Str255 name{};
    int16_t err = fredtostring(&cell, name);
    disposfred(&cell);
    if (err) return err;
    // The name's last atom stands where a property word would.
    Atom* front = nameword + (taken > 0 ? taken - 1 : 0);
    ObjectDescriptor desc{};
    int32_t count = 0;
    if ((err = dofront(context, front, script, vartable, &count, &desc, 0, kFrontPush))) return err;
    fred value{};
    if ((err = doback(context, front + count, script, vartable, &value, &desc))) return err;
    err = hiddenpropname(name) ? kErrNoSuchUserProperty : setbyname(&desc, name, &value, true);
    if (err == kErrNoSuchUserProperty) errorvalue(err, name);
    writeobj(&desc);
    disposfred(&value);
    return err;
}

int16_t lowmoveuprops(ObjectDescriptor* desc, Handle list) {
    ObjSlot slot{};
    if (objectslot(desc, ObjSlotKind::userprops, &slot) == 0 && desc->kind == kObjectSpot) {
        Handle old = slothandle(slot);
        if (HandleIsLive(old)) dumprop(old);
        setslothandle(slot, list);
        markchanged(slot, "lowmoveuprops", __LINE__);
        // A native button of a kind made from its user properties starts again from 0 (a bevel
        // button counts to 10) and its controls are built from the properties it now holds.
        SpotBytes s;
        if (readhasmagicuprops(desc) && readspot(desc, &s)) {
            s.set16(spotcontrolvalueoff, 0);
            s.set16(spotcontrolminoff, 0);
            s.set16(spotcontrolmaxoff, s.style() == buttonbevel ? kMovedBevelMaximum : int16_t(0));
            writespot(desc, s);
            flushcontrols(desc, true);
        }
    }
    writeobj(desc);
    return 0;
}

int16_t shuffleuprops(ObjectDescriptor* desc, int32_t from, int32_t to) {
    Handle spots = desc->kind == kObjectCard ? desc->wind.cardspots : desc->wind.backspots;
    const int32_t count = HandleIsLive(spots) ? int32_t(GetHandleSize(spots) / Size(sizeof(SpotRecord))) : 0;
    if (from < 0 || from >= count || to < 0 || to >= count) {
        writeobj(desc);
        return kErrNotASpot;
    }
    desc->spotowner = desc->kind == kObjectCard ? desc->wind.cardid : desc->wind.backid;
    desc->kind = kObjectSpot;
    desc->spotlist = spots;
    const size_t at = size_t(from) * sizeof(SpotRecord) + offsetof(SpotRecord, userprops);
    Handle moved = peekhandle(HandlePtr(spots), at);
    pokehandle(HandlePtr(spots), at, nilhandle);
    desc->spotindex = int16_t(to);
    return lowmoveuprops(desc, moved);
}
