// The getter result helpers (see proputilRT.h).
#include "runtime/getters/proputilRT.h"

#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/handlerecords.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>
#include <string>

namespace {

// The index of the named entry, or -1.
int32_t findentry(Handle list, ConstStr255Param name) {
    // A nil list and an unknown name both give -1, so callers need one test, index < 0, before
    // they touch an entry.
    if (!HandleIsLive(list)) return -1;
    int16_t index = -1;
    return findprop(list, &index, name) ? index : -1;
}

// The index must already be checked against the list. A nil cell ends the call with 0, which is
// what makes a plain existence test possible; an entry whose value handle is nil reads as empty
// text, not as an error.
int16_t copyvalue(Handle list, int32_t index, fred* value) {
    if (!value) return 0;
    const UserPropEntry e = handlerecord<UserPropEntry>(list, index);
    return HandleIsLive(e.value) ? handtonewfred(e.value, value) : charstonewfred("", 0, value);
}

}  // namespace

int16_t proputil(Handle list, ConstStr255Param name, fred* value) {
    const int32_t index = findentry(list, name);
    return index < 0 ? kErrNoSuchUserProperty : copyvalue(list, index, value);
}

int16_t proputilidx(Handle list, int32_t index, fred* value) {
    // The index comes straight from the caller, so both ends are checked: with 3 entries 0 to 2
    // pass, while -1 and 3 are refused.
    if (index < 0 || index >= handlecount<UserPropEntry>(list)) return kErrNoSuchUserProperty;
    return copyvalue(list, index, value);
}

int16_t prophandutil(Handle list, ConstStr255Param name, Handle* out) {
    const int32_t index = findentry(list, name);
    if (index < 0) return kErrNoSuchUserProperty;
    *out = handlerecord<UserPropEntry>(list, index).value;
    return 0;
}

int16_t prophandutilidx(Handle list, int32_t index, Handle* out) {
    if (index < 0 || index >= handlecount<UserPropEntry>(list)) return kErrNoSuchUserProperty;
    *out = handlerecord<UserPropEntry>(list, index).value;
    return 0;
}

int16_t propkillifempty(Handle list, ConstStr255Param name) {
    const int32_t index = findentry(list, name);
    if (index < 0) return kErrNoSuchUserProperty;
    // The record is copied out, so its two handles are still at hand while the list changes. A nil
    // value handle does not count as empty: that entry stays, and the answer is 0.
    const UserPropEntry e = handlerecord<UserPropEntry>(list, index);
    if (HandleIsLive(e.value) && GetHandleSize(e.value) == 0) {
        if (HandleIsLive(e.name)) DebugDisposeHandle(e.name);
        DebugDisposeHandle(e.value);
        // Later entries move down by one, so an index kept from before this call may now name
        // another entry.
        qdelete(list, index, int16_t(sizeof(UserPropEntry)));
    }
    return 0;
}

int16_t propuserutil(Handle list, fred* value) {
    Handle text = DebugNewHandle(0);
    if (!text) return kErrNoMemory;
    const int32_t n = handlecount<UserPropEntry>(list);
    bool any = false;
    for (int32_t i = 0; i < n; ++i) {
        const UserPropEntry e = handlerecord<UserPropEntry>(list, i);
        if (!HandleIsLive(e.name)) continue;
        const Size len = GetHandleSize(e.name);
        const uint8_t* p = HandlePtr(e.name);
        // Skipped before `any` is set, so a hidden name leaves no stray comma: __a, b, c gives
        // b,c.
        if (len >= 2 && p[0] == '_' && p[1] == '_') continue;
        if (any) PtrAndHand(",", text, 1);
        // The name's pointer is taken afresh instead of reusing p, because appending the comma
        // grows a handle and may move memory.
        PtrAndHand(HandlePtr(e.name), text, len);
        any = true;
    }
    // The text handle belongs to this function and is disposed whether or not the value could be
    // made.
    const int16_t r = handtonewfred(text, value);
    DebugDisposeHandle(text);
    return r;
}

int16_t rectoresult(int32_t id, const Rect* r, fred* value) {
    switch (id) {
    case atom_rect:
        return rectonewfred(r, value);
    case atom_loc:
        // The centre. The sums are made in int, and the shift rounds down, also below zero: left
        // 10 and right 21 give 15, left -10 and right 7 give -2, where a division would give -1.
        return loctonewfred(int16_t((r->left + r->right) >> 1), int16_t((r->top + r->bottom) >> 1), value);
    case atom_left:
        return longtonewfred(r->left, value);
    case atom_top:
        return longtonewfred(r->top, value);
    case atom_right:
        return longtonewfred(r->right, value);
    case atom_bottom:
        return longtonewfred(r->bottom, value);
    case atom_width:
        // Not clamped: left 30 and right 10 give -20.
        return longtonewfred(r->right - r->left, value);
    case atom_height:
        return longtonewfred(r->bottom - r->top, value);
    case atom_topleft:
        return loctonewfred(r->left, r->top, value);
    case atom_topright:
        return loctonewfred(r->right, r->top, value);
    case atom_bottomleft:
        return loctonewfred(r->left, r->bottom, value);
    case atom_botright:
        return loctonewfred(r->right, r->bottom, value);
    default:
        return 0;
    }
}

int16_t lowlines(const uint8_t* spot, fred* value) {
    const uint32_t list = uint32_t(peek32(spot, spottextinstanceoff));
    if (!islist(spot) || !list) return kErrNoSuchProperty;
    ListSeam& lists = listseam();
    std::string text;
    int32_t v = 0, h = 0;
    // With true LGetSelect searches on from v,h and stores the selected cell it finds there. Going
    // on at column 0 of the next row names each row once, however many of its cells are selected.
    while (lists.LGetSelect(true, &v, &h, list)) {
        if (!text.empty()) text += ',';
        text += std::to_string(v + 1);
        v++;
        h = 0;
    }
    return charstonewfred(text.data(), int32_t(text.size()), value);
}

int16_t lowcells(const uint8_t* spot, fred* value) {
    const uint32_t list = uint32_t(peek32(spot, spottextinstanceoff));
    if (!istable(spot) || !list) return kErrNoSuchProperty;
    ListSeam& lists = listseam();
    int32_t rows = 0, columns = 0;
    lists.listsize(list, &rows, &columns);
    std::string text;
    for (int32_t v = 0; v < rows; v++)
        for (int32_t h = 0; h < columns; h++) {
            // LGetSelect takes the cell by address, so it gets copies and the loop counters stay
            // untouched.
            int32_t cv = v, ch = h;
            if (!lists.LGetSelect(false, &cv, &ch, list)) continue;
            if (!text.empty()) text += ',';
            // Column first, though the walk is by rows: cells selected at row 0, column 1 and at
            // row 2, column 0 give 2,1,1,3.
            text += std::to_string(h + 1) + "," + std::to_string(v + 1);
        }
    return charstonewfred(text.data(), int32_t(text.size()), value);
}
