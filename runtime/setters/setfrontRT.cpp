// Set target resolution and the atom stack (see setfrontRT.h).
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/settersown.h"

#include "platform/process/SystemLog.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstring>

namespace {

// One pushed phrase: the atom list and index when the atom lies in the running script's list, else the
// caller's own atoms (a statement list that lives for the whole set command).
struct AtomStackEntry {
    // When this is set, the position is list plus index and atom is nullptr; when it is nil, atom
    // holds the position itself.
    Handle list;
    int32_t index;
    Atom* atom;
};

void misuse(const char* line) {
    DebugBeep(0);
    WriteSystemLog(kSystemLogNotice, line);
}

// The stack is settersown().atomstack: the entries in push order, the last the top.
int32_t depth() {
    // There is no separate counter: the handle's byte size divided by the entry size is the depth,
    // so a missing or dead handle reads as 0.
    const Handle stack = settersown().atomstack;
    return HandleIsLive(stack) ? int32_t(GetHandleSize(stack) / Size(sizeof(AtomStackEntry))) : 0;
}

// The index is checked against the list's present size, so a list that has shrunk gives nullptr:
// index 3 needs room for four atoms.
Atom* lookup(const AtomStackEntry& e) {
    if (!e.list) return e.atom;
    if (!HandleIsLive(e.list)) return nullptr;
    const Size size = GetHandleSize(e.list);
    if (e.index < 0 || Size(e.index + 1) * Size(sizeof(Atom)) > size) return nullptr;
    return reinterpret_cast<Atom*>(HandlePtr(e.list)) + e.index;
}

// Needs depth() of at least 1, since the offset is depth minus one. The entry is copied out, so
// resizing the stack afterwards does not affect it.
AtomStackEntry top() {
    AtomStackEntry e;
    std::memcpy(&e, HandlePtr(settersown().atomstack) + size_t(depth() - 1) * sizeof e, sizeof e);
    return e;
}

// Clears what the released descriptor would otherwise still name: the record handles and lists.
void dropholds(ObjectDescriptor* desc) {
    // The window reference, path and ids are left as they are; setscroll and setoffset still test
    // wind.window after a release.
    WindRecord& w = desc->wind;
    w.headata = w.windata = w.cardata = w.backdata = nilhandle;
    w.cardspots = w.backspots = w.cardclut = w.backclut = w.windlib = nilhandle;
    desc->spotlist = nilhandle;
    desc->menuline.menulib = desc->menuline.menudata = desc->menuline.items = nilhandle;
}

}  // namespace

int32_t atomstackdepth() {
    return depth();
}

void pushatom(HierSlot* context, Atom* atom) {
    if (!atom) {
        misuse("Attempted to push empty atomptr!\n");
        return;
    }
    AtomStackEntry e{nilhandle, 0, atom};
    if (context && HandleIsLive(context->atoms)) {
        const uint8_t* base = HandlePtr(context->atoms);
        const Size size = GetHandleSize(context->atoms);
        const uint8_t* at = reinterpret_cast<const uint8_t*>(atom);
        // An atom outside the block keeps the plain pointer form set above. Inside it, the byte
        // distance is turned into an index, which stays right when the block moves.
        if (base && at >= base && at < base + size) {
            e = {context->atoms, int32_t((at - base) / Size(sizeof(Atom))), nullptr};
        }
    }
    // Taken by reference, so a stack created here is stored back in the shared settersown() state.
    Handle& stack = settersown().atomstack;
    if (!HandleIsLive(stack)) stack = DebugNewHandle(0);
    if (!HandleIsLive(stack)) return;
    PtrAndHand(&e, stack, Size(sizeof e));
}

Atom* readatom() {
    if (depth() == 0) {
        misuse("Attempted to read empty atomstack!\n");
        return nullptr;
    }
    return lookup(top());
}

void popatom(Atom** out) {
    if (depth() == 0) {
        misuse("Attempted to pop empty atomstack!\n");
        return;
    }
    // The top entry has to be copied before the shrink, because its bytes are cut off with it. It
    // is removed even when its list is gone and lookup gives nullptr.
    const AtomStackEntry e = top();
    SetHandleSize(settersown().atomstack, Size(depth() - 1) * Size(sizeof e));
    if (out) *out = lookup(e);
}

int16_t dofront(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                ObjectDescriptor* desc, int16_t keep, int16_t mode) {
    desc->chunkflag = 0;
    *count = 0;
    bool pushed = false;
    switch (mode) {
    case kFrontPush:
        if (atom) {
            pushatom(context, atom);
            pushed = true;
        } else {
            misuse("Attempted to push empty atomptr!\n");
        }
        break;
    case kFrontRead:
        if (depth() == 0)
            misuse("Attempted to read empty atomstack!\n");
        else
            atom = lookup(top());
        break;
    case kFrontPop:
        // Cleared first, so an empty stack leaves no position and ends in kErrBadParameter below.
        atom = nullptr;
        popatom(&atom);
        break;
    default:
        break;
    }
    // Undoes this call's own push only; an entry taken by kFrontPop is already gone, and one read
    // by kFrontRead stays.
    auto fail = [&](int16_t err) {
        if (pushed) popatom(nullptr);
        return err;
    };
    if (!atom) return fail(kErrBadParameter);
    int32_t n = 0;
    // For "the hilite of button 1 to", n steps over three atoms, the object takes two and "to" is
    // the sixth, so the count becomes 6. Without "the" it is 5.
    if (atom[n].id == atom_the) ++n;
    if (endatom(atom[n].id)) return fail(kErrChunkNoOf);
    ++n;  // the property word
    if (atom[n].id != atom_of) return fail(kErrChunkNoOf);
    ++n;
    Atom* ref = atom + n;
    int32_t used = 0;
    const int16_t err = propertyobject(context, ref, script, vartable, &used, desc);
    if (err) return fail(err);
    n += used;
    // The object has been resolved by now, so this failure has to release it, unlike the earlier
    // ones. writeobj comes first because dropholds wipes the handles in the descriptor.
    if (atom[n].id != atom_to) {
        writeobj(desc);
        dropholds(desc);
        return fail(kErrChunkBadIndex);
    }
    *count = n + 1;
    if (!keep) {
        writeobj(desc);
        dropholds(desc);
    }
    return 0;
}

int16_t doback(HierSlot* context, Atom* value, const uint8_t* script, Handle vartable, fred* out,
               ObjectDescriptor* desc) {
    int32_t used = 0;
    // The value stays in this local cell until the object is resolved too; out is written only on
    // full success.
    fred cell{};
    int16_t err = expression(context, value, script, vartable, &used, &cell);
    if (err) {
        popatom(nullptr);
        return err;
    }
    if (!endatom(value[used].id)) {
        popatom(nullptr);
        disposfred(&cell);
        return kErrExpectedEndOfLine;
    }
    *desc = ObjectDescriptor{};
    int32_t again = 0;
    // No atom is passed because kFrontPop takes the position from the stack. The entry is gone
    // whether or not this succeeds, so the failure path below must not pop again.
    err = dofront(context, nullptr, script, vartable, &again, desc, 1, kFrontPop);
    if (err) {
        disposfred(&cell);
        return err;
    }
    *out = cell;
    return 0;
}
