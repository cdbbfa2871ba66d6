// Test support for the record-store tests: a handle's text (from testing/handles), and user-property and
// alternate-data lists built from their entries.
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/handles/handles.h"
#include "testing/startup/startupkit.h"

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
// The run-time objects of spots as the packer meets them here: the pictures subsystem's picture
// information, as the player installs it, and no live lists or controls (the stored spots' references
// are made up), so giving one up does nothing.
inline int16_t installspotlive() {
    const int16_t err = startupkit::install({"spotlivehooks"});
    mainglobals.hooks.spotlive.listmodeoff = [](uint8_t*) {};
    mainglobals.hooks.spotlive.disposecontrol = [](uint8_t*) {};
    return err;
}
// Picture information without the pictures subsystem, for data that is no picture: a zeroed record
// (kind 1) and the data as the picture (kind 2) in the spot's second alternate data.
inline void installplainpictinfo() {
    mainglobals.hooks.spotlive.newpictinfo = [](uint8_t* spot) -> int16_t {
        Handle list = DebugNewHandle(0);
        if (setaltdata(list, DebugNewHandleClear(kPictInfoSize), altpictinfo) != 0) return 0;
        pokehandle(spot, offsetof(SpotRecord, altdata2), list);
        return 1;
    };
    mainglobals.hooks.spotlive.setpictinfo = [](uint8_t* spot, Handle picture, int16_t) -> int16_t {
        return setaltdata(peekhandle(spot, offsetof(SpotRecord, altdata2)), picture, altpicture);
    };
}
inline Handle proplist(std::initializer_list<UserPropEntry> entries) {
    Handle h = DebugNewHandle(Size(12 * entries.size()));
    int i = 0;
    for (const UserPropEntry& e : entries) std::memcpy(HandlePtr(h) + 12 * i++, &e, 12);
    return h;
}
