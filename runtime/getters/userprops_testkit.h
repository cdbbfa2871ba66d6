// A user-property list of (name, value) entries built for a test, disposed with its handles: for the
// tests of the user-property lookups and of the magic properties.
#pragma once
#include "runtime/types/layouts.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace userpropskit {

struct PropList {
    Handle list = DebugNewHandle(0);
    PropList(std::initializer_list<std::pair<const char*, const char*>> entries = {}) {
        for (auto [name, value] : entries) add(name, value);
    }
    PropList(const PropList&) = delete;
    PropList& operator=(const PropList&) = delete;
    ~PropList() {
        for (Size at = 0; at < GetHandleSize(list); at += Size(sizeof(UserPropEntry))) {
            UserPropEntry e;
            std::memcpy(&e, HandlePtr(list) + at, sizeof e);
            DisposeHandle(e.name);
            DisposeHandle(e.value);
        }
        DebugDisposeHandle(list);
    }
    void add(const char* name, const char* value) {
        Str255 s;
        fredkit::tostr(name, s);
        UserPropEntry e{};
        e.key = int32_t(namekey(s));
        PtrToHand(name, &e.name, Size(std::strlen(name)));
        PtrToHand(value, &e.value, Size(std::strlen(value)));
        PtrAndHand(&e, list, sizeof e);
    }
    int32_t count() const { return int32_t(GetHandleSize(list) / Size(sizeof(UserPropEntry))); }
};

}  // namespace userpropskit
