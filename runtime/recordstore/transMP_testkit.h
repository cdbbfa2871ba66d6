// Test support for the record-store tests: a handle's text (from testing/handles), and user-property and
// alternate-data lists built from their entries.
#pragma once
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/handles/handles.h"

#include <cstring>
#include <initializer_list>
#include <string>

using tvhandles::text;
inline Handle altlist(std::initializer_list<AltEntry> entries) {
    Handle h = DebugNewHandle(Size(8 * entries.size()));
    int i = 0;
    for (const AltEntry& e : entries) std::memcpy(HandlePtr(h) + 8 * i++, &e, 8);
    return h;
}
inline Handle proplist(std::initializer_list<UserPropEntry> entries) {
    Handle h = DebugNewHandle(Size(12 * entries.size()));
    int i = 0;
    for (const UserPropEntry& e : entries) std::memcpy(HandlePtr(h) + 12 * i++, &e, 12);
    return h;
}
