// Background field texts of cards: the texts go through the player's routines, whose stored forms are
// the same; the per-card extras are the editor's, which keeps every alternate-data entry of a field and
// leaves a button without an entry as it is.
#include "editor/store/bgtextMP.h"
#include "editor/core/memoryMP.h"
#include "editor/store/transMP.h"
#include "editor/store/transMP_write.h"
#include "editor/store/userpropsMP.h"

#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace pellamy {

namespace {

// An unshared hilite entry: spot id, length, hilite, control value, 4 zero bytes.
constexpr int32_t kHiliteEntry = 16;
constexpr int32_t kHiliteLength = kHiliteEntry - 8;
constexpr int16_t kHilited = 64;
// The control parts a native button is hilited with: none, the button, its second part (for a button
// whose flags ask for it, spotflagmixedvalue).
constexpr int16_t kPartNone = 0, kPartOne = 1, kPartTwo = 2;

bool istextfield(const uint8_t* s) {
    int16_t style = peek16(s, spottypeoff);
    return peek16(s, spotkindoff) == spotfieldkind && (style == spotfield || style == spotscrollingfield);
}
bool isunsharedbutton(const uint8_t* s) {
    return peek16(s, spotkindoff) == spotbutton && (peek32(s, spotflagsoff) & spotflagpercardhilite);
}

// The first entry of a block with the spot id (findextra), for a block the editor's handle rule
// passes.
bool findentry(Handle block, int32_t id, int32_t* at, int32_t* length) {
    return pellamy::ishandlevalid(block) && findextra(block, id, at, length);
}

int16_t collectextras(Handle backspots, Handle extras, Handle hilites) {
    const int32_t n = pellamy::ishandlevalid(backspots) ? GetHandleSize(backspots) / kSpotSize : 0;
    int32_t pos = 0, cap = 0;
    uint8_t s[kSpotSize];
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(s, HandlePtr(backspots) + size_t(i) * kSpotSize, kSpotSize);
        Handle alt = peekhandle(s, spotpictaltoff);
        if (!istextfield(s) || !pellamy::ishandlevalid(alt)) continue;
        const int32_t at = pos;
        const int32_t head[2] = {peek32(s, spotidoff), 0};
        if (int16_t err = appendbytes(extras, &pos, &cap, head, sizeof head)) return err;
        if (int16_t err = writealts(extras, &pos, &cap, alt)) return err;
        poke32(HandlePtr(extras), size_t(at) + 4, pos - at - 8);
    }
    SetHandleSize(extras, pos);
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(s, HandlePtr(backspots) + size_t(i) * kSpotSize, kSpotSize);
        if (!isunsharedbutton(s)) continue;
        const int32_t flags = peek32(s, spotflagsoff);
        uint8_t entry[kHiliteEntry] = {};
        poke32(entry, 0, peek32(s, spotidoff));
        poke32(entry, 4, kHiliteLength);
        poke16(entry, 8, (flags & spotflaghilite) ? kHilited : 0);
        poke16(entry, 10, (flags & spotflagversion4) ? peek16(s, spotcontrolvalueoff) : 0);
        if (OSErr err = DebugPtrAndHand(entry, hilites, kHiliteEntry)) return err;
    }
    return noErr;
}

}  // namespace

int16_t getbacktext(Handle backspots, Handle list) {
    return ::getbacktext(backspots, list);
}

int16_t putbacktext(Handle backspots, Handle list) {
    return ::putbacktext(backspots, list);
}

void cleanbacktext(Handle list, Handle out) {
    ::cleanbacktext(list, out);
}

int16_t getbacktextextras(Handle backspots, Handle* cardalt) {
    if (!cardalt) return noErr;
    pellamy::deletealt(*cardalt, altbacktextextras);
    pellamy::deletealt(*cardalt, altunsharedhilites);
    Handle extras = DebugNewHandle(0), hilites = DebugNewHandle(0);
    if (!extras || !hilites || collectextras(backspots, extras, hilites) != noErr) {
        DebugDisposeHandle(extras);
        DebugDisposeHandle(hilites);
        return 1;
    }
    for (auto [block, kind] :
         {std::pair{extras, int32_t(altbacktextextras)}, std::pair{hilites, int32_t(altunsharedhilites)}}) {
        if (GetHandleSize(block) == 0) {
            DebugDisposeHandle(block);
            continue;
        }
        if (!pellamy::ishandlevalid(*cardalt)) *cardalt = DebugNewHandle(0);
        pellamy::setaltdata(*cardalt, block, kind);
        if (pellamy::getaltdata(*cardalt, kind) != block) {
            DebugDisposeHandle(block);
            return 1;
        }
    }
    if (pellamy::ishandlevalid(*cardalt) && GetHandleSize(*cardalt) < int32_t(sizeof(AltEntry))) {
        DebugDisposeHandle(*cardalt);
        *cardalt = nilhandle;
    }
    return noErr;
}

int16_t putbacktextextras(Handle backspots, Handle cardalt) {
    const Handle extras = pellamy::getaltdata(cardalt, altbacktextextras);
    const Handle hilites = pellamy::getaltdata(cardalt, altunsharedhilites);
    const int32_t n = pellamy::ishandlevalid(backspots) ? GetHandleSize(backspots) / kSpotSize : 0;
    uint8_t s[kSpotSize];
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(s, HandlePtr(backspots) + size_t(i) * kSpotSize, kSpotSize);
        if (!istextfield(s)) continue;
        // The list the previous card left goes before the field takes this card's.
        pellamy::clearalt(s);
        Handle list = DebugNewHandle(0);
        int32_t at, length;
        if (list && findentry(extras, peek32(s, spotidoff), &at, &length) &&
            DebugPtrToXHand(HandlePtr(extras) + at, list, length) == noErr)
            pellamy::unpackalt(list);
        pokehandle(s, spotpictaltoff, list);
        std::memcpy(HandlePtr(backspots) + size_t(i) * kSpotSize, s, kSpotSize);
    }
    for (int32_t i = 0; i < n; i++) {
        std::memcpy(s, HandlePtr(backspots) + size_t(i) * kSpotSize, kSpotSize);
        int32_t at, length;
        if (!isunsharedbutton(s) || !findentry(hilites, peek32(s, spotidoff), &at, &length) || length < 4)
            continue;
        const bool hilited = (peek16(HandlePtr(hilites), size_t(at)) & kHilited) != 0;
        const int16_t value = peek16(HandlePtr(hilites), size_t(at) + 2);
        int32_t flags = peek32(s, spotflagsoff);
        flags = hilited ? flags | spotflaghilite : flags & ~spotflaghilite;
        poke32(s, spotflagsoff, flags);
        if (flags & spotflagversion4) {
            poke16(s, spotcontrolvalueoff, value);
            const ControlRef control = ControlRef(peek32(s, spotcontroloff));
            if (control) {
                listseam().SetControlValue(control, value);
                listseam().HiliteControl(control, !hilited                       ? kPartNone
                                                  : (flags & spotflagmixedvalue) ? kPartTwo
                                                                                 : kPartOne);
            }
        }
        std::memcpy(HandlePtr(backspots) + size_t(i) * kSpotSize, s, kSpotSize);
    }
    return noErr;
}

}  // namespace pellamy
