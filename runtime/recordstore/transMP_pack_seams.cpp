// The record packer's legacy bitmap codec, picture information and default text style, and the
// run-time objects of spots: the installed slots of mainglobals.hooks.spotlive, else the packer's own.
#include "runtime/recordstore/transMP_pack_seams.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace {

// The bitmap coders' stand-in: a copy of the data.
Handle copythrough(const Rect*, Handle data) {
    if (!validhandle(data)) return nilhandle;
    Handle c = data;
    if (DebugHandToHand(&c) != noErr || c == data) return nilhandle;
    return c;
}

// The packer's own run-time object handling, for each SpotLiveHooks slot that is empty. Text
// instances and live lists go to the text engine and list seams, so that their subsystems install one
// implementation for the whole runtime.
void disposeinstance(uint32_t instance) {
    if (instance) textengine().WEDispose(instance);
}
void nothingspot(uint8_t*) {}
void loadlist(uint8_t* spot, int16_t flag) {
    listseam().forcelistload(spot, flag);
}
int16_t keepstored(const uint8_t*, Handle* packed) {
    *packed = nilhandle;
    return noErr;
}

}  // namespace

Handle packcolor(const Rect* bounds, Handle data) {
    return copythrough(bounds, data);
}
Handle packimage(const Rect* bounds, Handle data) {
    return copythrough(bounds, data);
}
Handle unpackcolor(const Rect* bounds, Handle packed) {
    return copythrough(bounds, packed);
}
Handle unpackimage(const Rect* bounds, Handle packed) {
    return copythrough(bounds, packed);
}

int16_t New_PictInfoHandle(uint8_t* spot) {
    if (const auto make = mainglobals.hooks.spotlive.newpictinfo) return make(spot);
    Handle list = peekhandle(spot, offsetof(SpotRecord, altdata2));
    bool made = false;
    if (!validhandle(list)) {
        list = DebugNewHandle(0);
        if (!list) return 0;
        made = true;
    }
    if (!getaltdata(list, altpictinfo)) {
        Handle info = DebugNewHandleClear(kPictInfoSize);
        if (!info || setaltdata(list, info, altpictinfo) != noErr) {
            DebugDisposeHandle(info);
            if (made) DebugDisposeHandle(list);
            return 0;
        }
    }
    if (!getaltdata(list, altpicture)) {
        Handle empty = DebugNewHandle(0);
        if (!empty || setaltdata(list, empty, altpicture) != noErr) {
            DebugDisposeHandle(empty);
            if (made) dumpalt(list);
            return 0;
        }
    }
    pokehandle(spot, offsetof(SpotRecord, altdata2), list);
    return 1;
}

int16_t SetPictInfoHandle(uint8_t* spot, Handle picture, int16_t mode) {
    if (const auto install = mainglobals.hooks.spotlive.setpictinfo) return install(spot, picture, mode);
    Handle list = peekhandle(spot, offsetof(SpotRecord, altdata2));
    if (!validhandle(list)) return nilHandleErr;
    return setaltdata(list, picture, altpicture);
}

void setlistmode(uint8_t* spot, int16_t, int16_t) {
    int16_t style = peek16(spot, offsetof(SpotRecord, style));
    if (style == spotlistfield || style == spotscrollinglist)
        poke32(spot, offsetof(SpotRecord, runtime78), 0);
}
void forcelistload(uint8_t* spot, int16_t flag) {
    const auto reload = mainglobals.hooks.spotlive.forcelistload;
    (reload ? reload : loadlist)(spot, flag);
}
void disposespotlivetext(uint32_t instance) {
    const auto dispose = mainglobals.hooks.spotlive.disposetext;
    (dispose ? dispose : disposeinstance)(instance);
}
void disposespotcontrol(uint8_t* spot) {
    const auto dispose = mainglobals.hooks.spotlive.disposecontrol;
    (dispose ? dispose : nothingspot)(spot);
}
int16_t packspotlivetext(const uint8_t* spot, Handle* packed) {
    const auto pack = mainglobals.hooks.spotlive.packlivetext;
    return (pack ? pack : keepstored)(spot, packed);
}

void writedefaultail(uint8_t* trailer) {
    int16_t font = 3;
    Handle s = mainglobals.recordstore.settings;
    if (validhandle(s) && GetHandleSize(s) >= 14) font = peek16(HandlePtr(s), 12);
    poke16(trailer, 4, font);
    poke16(trailer, 6, 12);
    poke16(trailer, 8, 0);
}
