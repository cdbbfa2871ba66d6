// The card history (see recentRT.h).
#include "runtime/commands/recentRT.h"

#include "runtime/commands/commandsown.h"
#include "runtime/core/mainglobals.h"
#include "runtime/commands/goRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/errorwordsRT.h"

#include <cstring>

namespace {

// An entry's length is stored in 16 bits, so 65535 bytes is the most it can tell; 65536 would be
// stored as 0.
constexpr Size kMaxEntry = 65536;

// The list must hold at least 2 bytes; firstsound checks this before it calls here.
uint16_t firstlength(Handle list) {
    uint16_t n;
    std::memcpy(&n, HandlePtr(list), 2);
    return n;
}

// The list's first entry is sound: a length and as many bytes.
bool firstsound(Handle list) {
    // The size test comes first so that no length is read from a shorter list. Five bytes with
    // length 3 pass (3 + 2 <= 5); with length 9 they fail.
    return GetHandleSize(list) >= 2 && Size(firstlength(list)) + 2 <= GetHandleSize(list);
}

// The current card's long reference text in a new handle (nil when there is no card window).
Handle currentcardtext() {
    if (mainglobals.appshell.windcount == 0 || !validhandle(mainglobals.appshell.currwind.cardata))
        return nilhandle;
    ObjectDescriptor d{};
    d.kind = kObjectCard;
    d.wind = mainglobals.appshell.currwind;
    Handle text = DebugNewHandle(0);
    if (!validhandle(text)) return nilhandle;
    // A text that could not be built is given up, so addrecent records nothing instead of a
    // partial reference.
    if (buildcardid(&d, atom_long, text) != 0) DebugForgetHandle(&text);
    return text;
}

// Resets how each part is named and lets go of the project name. backcard and forthcard start with
// this, so returning early with 0 leaves a form that names the current card.
void clearform(CardForm* form) {
    form->card.how = form->back.how = form->wind.how = form->proj.how = 0;
    DebugForgetHandle(&form->proj.name);
}

// A new handle holding a copy of the bytes (nil when memory is short).
Handle newcopy(const uint8_t* bytes, Size n) {
    // A length of 0 still gives a valid, empty handle, which callers can tell from nil.
    Handle h = DebugNewHandle(n);
    if (validhandle(h) && n > 0) std::memcpy(HandlePtr(h), bytes, size_t(n));
    return h;
}

bool isempty(Handle h) {
    return !validhandle(h) || GetHandleSize(h) == 0;
}

}  // namespace

// The words are lexed from a copy, which keeps the caller's text unchanged. Both the copy and the
// atoms must live until buildform returns, as it works on pointers into them; both are released on
// success and on error.
int16_t parseform(HierSlot* context, Handle vars, Handle text, CardForm* form) {
    Handle source{};
    if (handtonewh(text, &source) != 0) return kErrNoMemory;
    Handle atoms{};
    int16_t err = tokenize(source, &atoms);
    if (!err && validhandle(atoms)) {
        int32_t consumed = 0;
        err = buildform(context, reinterpret_cast<Atom*>(HandlePtr(atoms)), HandlePtr(source), vars,
                        &consumed, form, 1);
    }
    if (validhandle(atoms)) DebugDisposeHandle(atoms);
    DebugDisposeHandle(source);
    return err;
}

void handinsert(Handle* list, Handle text) {
    if (!validhandle(text)) return;
    const Size n = GetHandleSize(text);
    if (n >= kMaxEntry) return;
    if (!validhandle(*list)) *list = DebugNewHandle(0);
    if (!validhandle(*list)) return;
    const Size old = GetHandleSize(*list);
    // The list grows before anything moves, so when memory is short it keeps its old entries and
    // the text is simply not added.
    if (DebugSetHandleSize(*list, old + 2 + n) != noErr) return;
    // The pointer is taken after the resize, which may move the block. Adding "card 2" to a list
    // holding "card 1" makes 8 bytes 16: the old entry moves to offset 8 and the new one fills 0
    // to 7.
    uint8_t* p = HandlePtr(*list);
    std::memmove(p + 2 + n, p, size_t(old));
    const uint16_t length = uint16_t(n);
    std::memcpy(p, &length, 2);
    if (n > 0) std::memcpy(p + 2, HandlePtr(text), size_t(n));
}

void handcut(Handle list, Handle* text) {
    *text = nilhandle;
    if (!validhandle(list)) return;
    // An empty list also ends here, with *text nil.
    if (!firstsound(list)) {
        DebugSetHandleSize(list, 0);
        return;
    }
    const Size n = firstlength(list), size = GetHandleSize(list);
    *text = newcopy(HandlePtr(list) + 2, n);
    // The copy is made before the entry is removed, so a failed allocation leaves the list whole.
    if (!validhandle(*text)) return;
    std::memmove(HandlePtr(list), HandlePtr(list) + 2 + n, size_t(size - 2 - n));
    DebugSetHandleSize(list, size - 2 - n);
}

namespace {

// The first entry cut from the list; none when the list has no entry or its first is empty.
Handle cutentry(Handle list) {
    // An entry of length 0 is still taken off the list, though the caller is told there was none.
    Handle entry{};
    handcut(list, &entry);
    if (isempty(entry)) DebugForgetHandle(&entry);
    return entry;
}

}  // namespace

// Entries can only be walked from the newest, so the loop keeps the size of the last one it
// passed. With ten entries of 1002 bytes and an oldest of 8, the walk ends at 10028 and the list
// is cut to 10020. A single entry over the limit leaves an empty list.
void trimlist(Handle list) {
    if (!validhandle(list) || GetHandleSize(list) <= kRecentLimit) return;
    const Size size = GetHandleSize(list);
    Size at = 0, last = 0;
    while (at + 2 <= size) {
        uint16_t n;
        std::memcpy(&n, HandlePtr(list) + at, 2);
        last = 2 + Size(n);
        if (at + last > size) break;  // a damaged tail goes with the last entry
        at += last;
    }
    // A walk that stops short of the end has met an unsound tail; the cut then falls where that
    // tail starts.
    DebugSetHandleSize(list, at == size ? size - last : at);
}

void getrecent(Handle* text) {
    *text = nilhandle;
    const Handle list = mainglobals.commands.recentcards;
    // The list is only read, so "push recent card" leaves the history as it was.
    if (!validhandle(list) || !firstsound(list)) return;
    const Size n = firstlength(list);
    if (GetHandleSize(list) <= 2 + n) return;  // that entry is the only one
    *text = newcopy(HandlePtr(list) + 2, n);
}

void addrecent() {
    if (commandsown().recentoff || mainglobals.appshell.lockRecent) return;
    Handle text = currentcardtext();
    if (!validhandle(text)) return;
    // A reference, so that the list handinsert makes on the first arrival is kept in the global.
    Handle& list = mainglobals.commands.recentcards;
    if (validhandle(list) && GetHandleSize(list) > 0) {
        // Nothing is put in front of an unsound first entry; the list stays as it is until handcut
        // empties it.
        bool give = !firstsound(list);
        if (!give) {
            Handle first = newcopy(HandlePtr(list) + 2, firstlength(list));
            if (validhandle(first)) {
                give = equalhands(first, text);
                DebugDisposeHandle(first);
            }
        }
        if (give) {
            DebugDisposeHandle(text);
            return;
        }
    }
    // Trimming before the insertion means the new entry is never the one dropped, so the list may
    // exceed the limit by one entry.
    trimlist(list);
    handinsert(&list, text);
    DebugDisposeHandle(text);
}

// The newest recent entry stands for the card being left, the next for the one to go to. From C,
// B, A, C moves to the forth list, B is parsed into the form and A remains; arriving at B then
// records it again.
int16_t backcard(HierSlot* context, Handle vars, CardForm* form) {
    clearform(form);
    Handle current = cutentry(mainglobals.commands.recentcards);
    if (!current) return 0;
    Handle earlier = cutentry(mainglobals.commands.recentcards);
    if (!earlier) {
        // With no earlier card the entry goes back, so the history is unchanged and the form stays
        // cleared.
        handinsert(&mainglobals.commands.recentcards, current);
        DebugDisposeHandle(current);
        return 0;
    }
    trimlist(mainglobals.commands.forthcards);
    handinsert(&mainglobals.commands.forthcards, current);
    DebugDisposeHandle(current);
    const int16_t err = parseform(context, vars, earlier, form);
    DebugDisposeHandle(earlier);
    return err;
}

// The recent list is not touched here, as the arrival itself adds the card.
int16_t forthcard(HierSlot* context, Handle vars, CardForm* form) {
    clearform(form);
    Handle next = cutentry(mainglobals.commands.forthcards);
    if (!next) return 0;
    const int16_t err = parseform(context, vars, next, form);
    DebugDisposeHandle(next);
    return err;
}

int16_t compush(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    if (a->id == atom_recent && a[1].id == atom_card && atomends(a + 2)) {
        Handle copy{};
        getrecent(&copy);
        if (!isempty(copy)) {
            trimlist(mainglobals.commands.pushcards);
            handinsert(&mainglobals.commands.pushcards, copy);
        }
        DebugForgetHandle(&copy);
        return 0;
    }
    ObjectDescriptor desc{};
    int32_t n = 0;
    if (int16_t err = scanobj(context, a, text, vars, &n, &desc)) return err;
    // Relies on the order of the kind constants: those from card to application can be reduced to
    // a card.
    if (desc.kind < kObjectCard || desc.kind > kObjectApplication) {
        writeobj(&desc);
        return kErrBadParameter;
    }
    Handle ref = DebugNewHandle(0);
    // The kind is changed in a copy, so desc is released with its own kind, and only after the
    // text has been built from what both share.
    ObjectDescriptor card = desc;  // the card the reference designates
    card.kind = kObjectCard;
    const int16_t built = validhandle(ref) ? buildcardid(&card, atom_long, ref) : kErrNoMemory;
    writeobj(&desc);
    int16_t result = built;
    // Checked before the push, so leftover words leave the stack unchanged.
    if (result == 0 && !atomends(a + n)) result = errorword(kErrExpectedEndOfLine, a + n, text);
    if (result == 0) {
        trimlist(mainglobals.commands.pushcards);
        handinsert(&mainglobals.commands.pushcards, ref);
    }
    DebugForgetHandle(&ref);
    return result;
}

int16_t compop(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    if (a->id != atom_card) return errorword(kErrBadParameter, a, text);
    Handle entry{};
    // From here on each way out has to release the entry.
    handcut(mainglobals.commands.pushcards, &entry);
    a++;
    // With a preposition the reference text is put into a container and no card is visited.
    if (!atomends(a)) {
        const int32_t preposition = a->id;
        if (preposition != atom_into && preposition != atom_before && preposition != atom_after) {
            DebugForgetHandle(&entry);
            return errorword(kErrBadParameter, a, text);
        }
        ObjectDescriptor dest{};
        int32_t n = 0;
        if (int16_t err = destination(context, a + 1, text, vars, &n, &dest, 1, 0)) {
            DebugForgetHandle(&entry);
            return err;
        }
        if (!atomends(a + 1 + n)) {
            if (dest.destkind == destspot) writeobj(&dest);
            DebugForgetHandle(&entry);
            return errorword(kErrExpectedEndOfLine, a + 1 + n, text);
        }
        fred value{};
        // An empty stack gives an empty value, so "pop card into" a container still succeeds.
        const int16_t made =
            validhandle(entry) ? handtonewfred(entry, &value) : charstonewfred(nullptr, 0, &value);
        DebugForgetHandle(&entry);
        if (made) return made;
        return pututil(&dest, &value, int16_t(preposition));
    }
    // A plain "pop card" on an empty stack does nothing and is no error.
    if (isempty(entry)) {
        DebugForgetHandle(&entry);
        return 0;
    }
    CardForm form{};
    int16_t err = parseform(context, vars, entry, &form);
    DebugDisposeHandle(entry);
    if (err == 0) {
        err = gotocard(&form);
        // This answer counts as a completed move.
        if (err == kErrMovedElsewhere) err = 0;
    }
    // The form is released after a failed parse too, since it may be partly filled.
    disposeform(&form);
    return err;
}
