// The group and ungroup commands (see groupRT.h).
#include "runtime/commands/groupRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/commands/newRT.h"
#include "runtime/commands/spotlistRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr Size kSpot = Size(sizeof(SpotRecord));

// Takes the record at i out of the list (its blocks stay with whoever holds the copy).
void removeat(Handle list, int32_t i) {
    Munger(list, int32_t(i * kSpot), nullptr, int32_t(kSpot), "", 0);
}

// Appends a record to the list: 0 or 37.
int16_t appendrecord(Handle list, const uint8_t* spot) {
    return DebugPtrAndHand(spot, list, kSpot) == 0 ? int16_t(0) : kErrNoMemory;
}

void unionrect(RectBE* into, const RectBE& r, bool first) {
    if (first) {
        *into = r;
        return;
    }
    into->top = std::min(into->top, r.top);
    into->left = std::min(into->left, r.left);
    into->bottom = std::max(into->bottom, r.bottom);
    into->right = std::max(into->right, r.right);
}

// The spot list the current window works on, and the record that holds it.
Handle currentlist(int32_t* owner) {
    const WindRecord& w = mainglobals.appshell.currwind;
    *owner = w.theback ? w.backid : w.cardid;
    return w.theback ? w.backspots : w.cardspots;
}

// Runs the list operation on the current list, redraws the window and marks the record changed.
int16_t regroup(Atom* atom, const uint8_t* text, int16_t (*work)(Handle)) {
    if (atom[1].id != atom_endofline) return errorword(kErrExpectedEndOfLine, atom + 1, text);
    WindRecord& w = mainglobals.appshell.currwind;
    if (!w.path) return kErrBadContext;
    int32_t owner = 0;
    Handle list = currentlist(&owner);
    if (!validhandle(list)) return 0;
    const int16_t err = work(list);
    if (w.window) drawseam().drawedit(&w, nullptr);
    checkerr(changevir(w.path, owner), "groupRT", "regroup", __LINE__);
    return err;
}

}  // namespace

int16_t setgroup(Handle list) {
    int32_t graphics = 0;
    const int32_t n = spotlist::count(list);
    for (int32_t i = 0; i < n; i++) {
        uint8_t* s = spotlist::at(list, i);
        if (!peek16(s, spotselectoff)) continue;
        if (peek16(s, spotkindoff) == spotgraphic)
            graphics++;
        else
            poke16(s, spotselectoff, 0);
    }
    if (graphics < 2) return 0;
    Handle members = DebugNewHandle(0);
    if (!validhandle(members) || nomemoryfor(int64_t(graphics) * kSpot) != 0) {
        if (validhandle(members)) DebugDisposeHandle(members);
        return kErrNoMemory;
    }
    // The selected graphics move, records and blocks, into the member list in their drawing order.
    RectBE bounds{};
    bool first = true;
    for (int32_t i = 0; i < spotlist::count(list);) {
        uint8_t spot[sizeof(SpotRecord)];
        std::memcpy(spot, spotlist::at(list, i), sizeof spot);
        if (!peek16(spot, spotselectoff)) {
            i++;
            continue;
        }
        if (appendrecord(members, spot) != 0) {
            // Nothing is lost: what moved so far goes back on top of the list.
            for (int32_t k = 0; k < spotlist::count(members); k++)
                appendrecord(list, spotlist::at(members, k));
            DebugDisposeHandle(members);
            return kErrNoMemory;
        }
        RectBE r;
        std::memcpy(&r, spot + spotboundsoff, sizeof r);
        unionrect(&bounds, r, first);
        first = false;
        removeat(list, i);
    }
    uint8_t group[sizeof(SpotRecord)] = {};
    defaultspot(group);
    poke16(group, spottypeoff, spotgroup);
    poke16(group, spotkindoff, spotgraphic);
    poke32(group, spotidoff, uniqueid(list, 0));
    std::memcpy(group + spotboundsoff, &bounds, sizeof bounds);
    Pattern gray{};
    GetQDGlobalsGray(&gray);
    std::memcpy(group + spotfillpatoff, &gray, sizeof gray);
    poke16(group, spotmodeoff, 0);
    pokehandle(group, spotdataoff, members);
    if (appendrecord(list, group) != 0) {
        for (int32_t k = 0; k < spotlist::count(members); k++) appendrecord(list, spotlist::at(members, k));
        DebugDisposeHandle(members);
        return kErrNoMemory;
    }
    return 0;
}

int16_t setungroup(Handle list) {
    int32_t groups = 0;
    int64_t members = 0;
    for (int32_t i = 0; i < spotlist::count(list); i++) {
        const uint8_t* s = spotlist::at(list, i);
        if (peek16(s, spotselectoff) && peek16(s, spottypeoff) == spotgroup) {
            groups++;
            members += spotlist::count(peekhandle(s, spotdataoff));
        }
    }
    if (!groups) return 0;
    // The list must be able to take every member before any group is taken apart.
    if (nomemoryfor(members * kSpot) != 0 ||
        DebugSetHandleSize(list, GetHandleSize(list) + Size(members) * kSpot) != 0)
        return kErrNoMemory;
    DebugSetHandleSize(list, GetHandleSize(list) - Size(members) * kSpot);
    Handle collected = DebugNewHandle(Size(members) * kSpot);
    if (!validhandle(collected)) return kErrNoMemory;
    int32_t filled = 0;
    for (int32_t i = 0; i < spotlist::count(list);) {
        uint8_t group[sizeof(SpotRecord)];
        std::memcpy(group, spotlist::at(list, i), sizeof group);
        if (!peek16(group, spotselectoff) || peek16(group, spottypeoff) != spotgroup) {
            i++;
            continue;
        }
        Handle inner = peekhandle(group, spotdataoff);
        const int32_t m = spotlist::count(inner);
        if (m)
            std::memcpy(HandlePtr(collected) + size_t(filled) * sizeof(SpotRecord), HandlePtr(inner),
                        size_t(m) * sizeof(SpotRecord));
        filled += m;
        if (validhandle(inner)) DebugDisposeHandle(inner);
        // The group's own blocks go with it; its members now belong to the collecting list.
        pokehandle(group, spotdataoff, nilhandle);
        removeat(list, i);
        // dumpspot releases the one-record list with the blocks its record owns.
        Handle alone = DebugNewHandle(0);
        if (validhandle(alone) && appendrecord(alone, group) != 0) DebugDisposeHandle(alone);
        if (validhandle(alone)) dumpspot(alone);
    }
    for (int32_t k = 0; k < filled; k++) {
        uint8_t spot[sizeof(SpotRecord)];
        std::memcpy(spot, HandlePtr(collected) + size_t(k) * sizeof spot, sizeof spot);
        const int32_t id = peek32(spot, spotidoff);
        bool taken = false;
        for (int32_t i = 0; i < spotlist::count(list) && !taken; i++)
            taken = peek32(spotlist::at(list, i), spotidoff) == id;
        if (taken) poke32(spot, spotidoff, uniqueid(list, 0));
        appendrecord(list, spot);  // the room was made above
    }
    DebugDisposeHandle(collected);
    drawseam().hilitespot(list, kHiliteRepaint, 1);
    return 0;
}

int16_t comgroup(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    return regroup(atom, text, setgroup);
}

int16_t comungroup(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    regroup(atom, text, setungroup);
    return 0;
}
