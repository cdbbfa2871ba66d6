// define and undefine (see defineRT.h).
#include "runtime/setters/defineRT.h"

#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/magicpropRT.h"
#include "runtime/getters/objslotRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setupropRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstring>

namespace {

// Carries out define and undefine on an object's user properties, kept in a handle of packed
// UserPropEntry records. comdefine reads the whole statement before anything changes, then
// lowdefine finds the object's slot and passes its list to comodproperty, which adds or removes
// one entry and hands back the list to keep. lowdefine puts that list into the slot and marks the
// record changed. After a successful define, magicdefined updates a button or list that the name
// configures, and a value given in the statement is stored last.
constexpr Size kEntry = Size(sizeof(UserPropEntry));

// A property name: letters, digits, "_" and "."; not empty and not beginning with the digit 0.
bool wellformed(ConstStr255Param name) {
    // The length byte is tested first, so the first character is looked at only when there is one.
    // "10" passes, "01" does not.
    if (name[0] == 0 || name[1] == '0') return false;
    // The index is an int because a byte would wrap at 255 and never get past a name of full
    // length.
    for (int i = 1; i <= name[0]; i++) {
        const uint8_t c = name[i];
        if (!isalphachar(c) && !(c >= '0' && c <= '9') && c != '_' && c != '.') return false;
    }
    return true;
}

}  // namespace

// An existing list is edited in place and may be disposed here, so the caller must store *out
// whenever *changed is 1.
int16_t comodproperty(Handle list, Handle* out, int16_t* changed, int16_t operation, ConstStr255Param name) {
    *changed = 0;
    *out = list;
    Handle l = list;
    // An object without properties has no list; an empty one lets the lookup and the append below
    // work the same way.
    if (!validhandle(l)) {
        l = DebugNewHandle(0);
        if (!validhandle(l)) {
            *out = nilhandle;
            return kErrNoPropertyListMemory;
        }
    }
    int16_t index = -1;
    const bool found = findprop(l, &index, name);
    int16_t result = 0;
    if (operation == atom_define) {
        if (found) {
            result = putresultitem(kResultAlreadyDefined);
        } else {
            UserPropEntry e{};
            uint32_t key = 0;
            getkey(name, &key);
            e.key = int32_t(key);
            Handle n{};
            if (stringtonewh(name, &n) != 0) return kErrNoMemory;
            e.name = n;
            e.value = DebugNewHandle(0);
            // The append copies the entry's bytes, and from then on the list owns both handles. If
            // it fails nothing else refers to them, so they are freed here.
            if (DebugPtrAndHand(&e, l, kEntry) != noErr) {
                DebugDisposeHandle(e.name);
                DebugDisposeHandle(e.value);
                return kErrNoMemory;
            }
            *changed = 1;
        }
    } else if (found) {
        // The entry is copied out so that its two handles can be freed before its bytes are
        // overwritten.
        UserPropEntry e;
        const size_t at = size_t(index) * size_t(kEntry);
        std::memcpy(&e, HandlePtr(l) + at, sizeof e);
        if (validhandle(e.name)) DebugDisposeHandle(e.name);
        if (validhandle(e.value)) DebugDisposeHandle(e.value);
        const Size size = GetHandleSize(l);
        // Closes the gap: with three entries and index 1, the one entry behind it moves down and
        // the size drops to two. For the last entry zero bytes move.
        std::memmove(HandlePtr(l) + at, HandlePtr(l) + at + kEntry, size_t(size - Size(at) - kEntry));
        DebugSetHandleSize(l, size - kEntry);
        *changed = 1;
    } else {
        result = putresultitem(kResultNotDefined);
    }
    // An empty list is no list (but a list passed in stays when the answer is an error).
    if (GetHandleSize(l) == 0 && (l != list || result == 0)) {
        // Reached when the last entry was removed, or when the list made above received none.
        DebugDisposeHandle(l);
        *out = nilhandle;
        *changed = 1;
    } else {
        *out = l;
    }
    return result;
}

int16_t lowdefine(const ObjectDescriptor* desc, ConstStr255Param name, int16_t operation) {
    if (desc->kind == kObjectSharedProject || desc->kind == kObjectApplication) return kErrBadParameter;
    static constexpr uint16_t kWithProperties[] = {kObjectMenuItem, kObjectMenu,       kObjectSpot,
                                                   kObjectCard,     kObjectBackground, kObjectWindow,
                                                   kObjectProject};
    bool carries = false;
    for (uint16_t k : kWithProperties) carries = carries || desc->kind == k;
    // Other kinds of object are passed over without an error, unlike the two refused above.
    if (!carries) return 0;
    ObjSlot slot{};
    if (int16_t err = objectslot(desc, ObjSlotKind::userprops, &slot)) return err;
    Handle list = slothandle(slot), fresh{};
    int16_t changed = 0;
    if (int16_t err = comodproperty(list, &fresh, &changed, operation, name)) return err;
    if (!changed) return 0;
    // The old handle may be gone by now, so the slot must take the new one, or none, before the
    // record is marked.
    setslothandle(slot, fresh);
    checkerr(changevir(slot.project, slot.record), "setRT", "lowdefine", __LINE__);
    return 0;
}

namespace {

// A button's control reads its content from a magic user property: once one is defined, the button
// counts from 0 to 1 at 1, and its next drawing builds its control anew from the property; a
// multicolumn scrolling list's columns follow its column properties at once.
void magicdefined(ObjectDescriptor* desc, ConstStr255Param name) {
    if (desc->kind != kObjectSpot || !ismagicuprop(desc, name)) return;
    magiclistcolumns(desc, true);
    SpotBytes s;
    if (!readspot(desc, &s) || s.kind() != spotbutton) return;
    // Taken before the button changes, so that the redraw gets the area it covered until now.
    const Rect old = spotextent(desc);
    s.set16(spotcontrolvalueoff, 1);
    s.set16(spotcontrolminoff, 0);
    s.set16(spotcontrolmaxoff, 1);
    // s is only a copy: it has to be written back before the controls are flushed and the button
    // redrawn.
    writespot(desc, s);
    markspot(desc, "comdefine", __LINE__);
    flushcontrols(desc, true);
    redrawspot(desc, old);
}

}  // namespace

int16_t comdefine(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable) {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    // The command word's own id is the operation code, so one routine serves both commands.
    const int16_t operation = int16_t(atom->id);
    Atom* a = atom + 1;
    if (a->id == atom_the) a++;
    fred cell{};
    int32_t n = 0;
    if (int16_t err = expression(context, a, script, vartable, &n, &cell)) return err;
    Str255 name;
    const int16_t converr = fredtostring(&cell, name);
    // Freed before the conversion's error is tested, so both outcomes release it.
    disposfred(&cell);
    if (converr) return converr;
    if (int16_t err = badname(name)) return err;
    if (!wellformed(name)) return errorvalue(kErrBadName, name);
    a += n;
    if (a->id != atom_of) return kErrChunkNoOf;
    a++;
    ObjectDescriptor desc{};
    // Once this succeeds, each way out passes desc to writeobj.
    if (int16_t err = scanobj(context, a, script, vartable, &n, &desc)) return err;
    a += n;
    fred value{};
    bool hasvalue = false;
    if (a->id == atom_as || a->id == atom_to) {
        if (int16_t err = expression(context, a + 1, script, vartable, &n, &value)) {
            writeobj(&desc);
            return err;
        }
        hasvalue = true;
        a += 1 + n;
    }
    int16_t result = 0;
    // Leftover words are an error found before the object is touched.
    if (!atomends(a)) {
        result = errorword(kErrExpectedEndOfLine, a, script);
    } else {
        result = lowdefine(&desc, name, operation);
        if (result == 0 && operation == int16_t(atom_define)) magicdefined(&desc, name);
        if (result == 0 && hasvalue) result = lowsetuserprop(&desc, name, &value);
    }
    if (hasvalue) disposfred(&value);
    writeobj(&desc);
    return result;
}
