// User-property list helpers (see peditMP_props.h).
#include "editor/layout/peditMP_props.h"

#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_lists.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>

namespace pellamy::pedit {

namespace {

// Offsets into a list are an index times this size, and the entry count is the handle size divided
// by it, so no separate count has to be kept in step.
constexpr int32_t kEntry = int32_t(sizeof(UserPropEntry));
// What a missing list may also hold.
constexpr uint32_t kNoList = 0xFFFFFFFF;

bool missing(Handle list) {
    return list == nilhandle || list.id == kNoList;
}
int32_t entries(Handle list) {
    return HandleIsLive(list) ? GetHandleSize(list) / kEntry : 0;
}
// The entry is a copy, but its name and value handles are still the ones the list owns. The index
// is not checked here.
UserPropEntry entryat(Handle list, int32_t i) {
    UserPropEntry e;
    std::memcpy(&e, HandlePtr(list) + i * kEntry, sizeof e);
    return e;
}

// Appends a new entry of the name with an empty value at the insertion position: false (the list as
// it was) when it cannot grow.
bool addentry(Handle list, ConstStr255Param name) {
    const int32_t n = entries(list);
    SetHandleSize(list, Size((n + 1) * kEntry));
    if (MemError() != noErr || GetHandleSize(list) != (n + 1) * kEntry) return false;
    uint32_t key = 0;
    getkey(name, &key);
    UserPropEntry e{int32_t(key), myNewHandle(name[0]), myNewHandle(0)};
    if (e.name && name[0]) std::memcpy(HandlePtr(e.name), name + 1, name[0]);
    // Up to the limit a new entry goes last; in a longer list it goes in at the limit and the
    // entries from there on move up one place.
    const int32_t at = std::min(n, kPropInsertLimit);
    // Taken only after the resize and the two allocations, since the block may move while memory
    // is being allocated.
    uint8_t* p = HandlePtr(list);
    std::memmove(p + (at + 1) * kEntry, p + at * kEntry, size_t((n - at) * kEntry));
    std::memcpy(p + at * kEntry, &e, sizeof e);
    return true;
}

// The entry's own handles are disposed of before its bytes are overwritten. Removing index 1 of 4
// then moves 2 entries, 24 bytes, down one place.
void removeentry(Handle list, int32_t at) {
    const UserPropEntry e = entryat(list, at);
    if (HandleIsLive(e.name)) DisposeHandle(e.name);
    if (HandleIsLive(e.value)) DisposeHandle(e.value);
    const int32_t n = entries(list);
    uint8_t* p = HandlePtr(list);
    std::memmove(p + at * kEntry, p + (at + 1) * kEntry, size_t((n - at - 1) * kEntry));
    SetHandleSize(list, Size((n - 1) * kEntry));
}

}  // namespace

int16_t comodproperty(Handle list, Handle* out, int16_t* changed, int16_t command, ConstStr255Param name) {
    *changed = 0;
    if (missing(list) || !HandleIsLive(list)) {
        list = myNewHandle(0);
        if (!list) {
            *out = nilhandle;
            return 1;
        }
    }
    int16_t found = -1;
    // The lookup only serves removal: defining a name that is there adds a second entry, and a
    // later removal takes just the first match.
    const bool there = pellamy::findprop(list, &found, name);
    if (command == kDefineProperty) {
        if (addentry(list, name)) *changed = 1;
    } else if (there) {
        removeentry(list, found);
        *changed = 1;
    }
    if (entries(list) == 0) {
        DisposeHandle(list);
        *changed = 1;
        *out = nilhandle;
    } else {
        *out = list;
    }
    return 0;
}

bool modproperty(Handle list, Handle* out, int16_t* changed, int16_t mode, ConstStr255Param name) {
    *changed = 0;
    bool made = false;
    if (missing(list)) {
        list = myNewHandle(0);
        if (!list) {
            *out = nilhandle;
            return true;
        }
        made = true;
    }
    int16_t found = -1;
    const bool there = pellamy::findprop(list, &found, name);
    bool result = true;
    if (mode == kPropDefine) {
        // The result tells whether the name was missing, `changed` whether an entry was really
        // added; lowdefineprop needs both.
        result = !there;
        if (!there && addentry(list, name)) *changed = 1;
    } else if (mode == kPropUndefine) {
        result = there;
        if (there) {
            removeentry(list, found);
            *changed = 1;
        }
    }
    if (entries(list) == 0) {
        // A list made here is disposed of in any case, the caller's own empty list only on a true
        // result; after false that handle still stands although *out is none.
        if (made || result) DisposeHandle(list);
        *changed = 1;
        *out = nilhandle;
    } else {
        *out = list;
    }
    return result;
}

bool lowdefineprop(Handle* list, ConstStr255Param name) {
    Handle out = nilhandle;
    int16_t changed = 0;
    const bool result = modproperty(*list, &out, &changed, kPropDefine, name);
    if (result && changed) *list = out;
    return result;
}

void propkillifempty(Handle list, ConstStr255Param name) {
    int16_t found = -1;
    if (missing(list) || !HandleIsLive(list) || !pellamy::findprop(list, &found, name)) return;
    const UserPropEntry e = entryat(list, found);
    // A value handle that is not live does not count as empty, so such an entry stays.
    if (!HandleIsLive(e.value) || GetHandleSize(e.value) != 0) return;
    removeentry(list, found);
}

}  // namespace pellamy::pedit
