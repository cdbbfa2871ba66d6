// Hooks of the record packer into the subsystems above it, with the defaults that stand in for them.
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

int16_t defaultnewpictinfo(uint8_t* spot) {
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

int16_t defaultsetpictinfo(uint8_t* spot, Handle picture, int16_t) {
    Handle list = peekhandle(spot, offsetof(SpotRecord, altdata2));
    if (!validhandle(list)) return nilHandleErr;
    return setaltdata(list, picture, altpicture);
}

// Text instances and live lists go to the text engine and list seams, so that their subsystems
// install one implementation for the whole runtime.
void disposeinstance(uint32_t instance) {
    if (instance) textengine().WEDispose(instance);
}
void clearlistref(uint8_t* spot, int16_t, int16_t) {
    int16_t style = peek16(spot, offsetof(SpotRecord, style));
    if (style == spotlistfield || style == spotscrollinglist)
        poke32(spot, offsetof(SpotRecord, runtime78), 0);
}
void nothingspot(uint8_t*) {}
void loadlist(uint8_t* spot, int16_t flag) {
    listseam().forcelistload(spot, flag);
}
int16_t keepstored(const uint8_t*, Handle* packed) {
    *packed = nilhandle;
    return noErr;
}

void defaultail(uint8_t* trailer) {
    int16_t font = 3;
    Handle s = mainglobals.settings;
    if (validhandle(s) && GetHandleSize(s) >= 14) font = peek16(HandlePtr(s), 12);
    poke16(trailer, 4, font);
    poke16(trailer, 6, 12);
    poke16(trailer, 8, 0);
}

constexpr BitmapCodec kDefaultCodec{copythrough, copythrough, copythrough, copythrough};
constexpr PictInfoHooks kDefaultPict{defaultnewpictinfo, defaultsetpictinfo};
constexpr SpotLiveHooks kDefaultLive{disposeinstance, clearlistref, nothingspot, loadlist, keepstored};

BitmapCodec gCodec = kDefaultCodec;
PictInfoHooks gPict = kDefaultPict;
SpotLiveHooks gLive = kDefaultLive;
DefaultTailHook gTail = defaultail;

}  // namespace

BitmapCodec setbitmapcodec(BitmapCodec codec) {
    BitmapCodec old = gCodec;
    gCodec.packcolor = codec.packcolor ? codec.packcolor : kDefaultCodec.packcolor;
    gCodec.packimage = codec.packimage ? codec.packimage : kDefaultCodec.packimage;
    gCodec.unpackcolor = codec.unpackcolor ? codec.unpackcolor : kDefaultCodec.unpackcolor;
    gCodec.unpackimage = codec.unpackimage ? codec.unpackimage : kDefaultCodec.unpackimage;
    return old;
}
Handle packcolor(const Rect* bounds, Handle data) {
    return gCodec.packcolor(bounds, data);
}
Handle packimage(const Rect* bounds, Handle data) {
    return gCodec.packimage(bounds, data);
}
Handle unpackcolor(const Rect* bounds, Handle packed) {
    return gCodec.unpackcolor(bounds, packed);
}
Handle unpackimage(const Rect* bounds, Handle packed) {
    return gCodec.unpackimage(bounds, packed);
}

PictInfoHooks setpictinfohooks(PictInfoHooks hooks) {
    PictInfoHooks old = gPict;
    gPict.newpictinfo = hooks.newpictinfo ? hooks.newpictinfo : kDefaultPict.newpictinfo;
    gPict.setpictinfo = hooks.setpictinfo ? hooks.setpictinfo : kDefaultPict.setpictinfo;
    return old;
}
int16_t New_PictInfoHandle(uint8_t* spot) {
    return gPict.newpictinfo(spot);
}
int16_t SetPictInfoHandle(uint8_t* spot, Handle picture, int16_t mode) {
    return gPict.setpictinfo(spot, picture, mode);
}

SpotLiveHooks setspotlivehooks(SpotLiveHooks hooks) {
    SpotLiveHooks old = gLive;
    gLive.disposetext = hooks.disposetext ? hooks.disposetext : kDefaultLive.disposetext;
    gLive.setlistmode = hooks.setlistmode ? hooks.setlistmode : kDefaultLive.setlistmode;
    gLive.disposecontrol = hooks.disposecontrol ? hooks.disposecontrol : kDefaultLive.disposecontrol;
    gLive.forcelistload = hooks.forcelistload ? hooks.forcelistload : kDefaultLive.forcelistload;
    gLive.packlivetext = hooks.packlivetext ? hooks.packlivetext : kDefaultLive.packlivetext;
    return old;
}
void setlistmode(uint8_t* spot, int16_t a, int16_t b) {
    gLive.setlistmode(spot, a, b);
}
void forcelistload(uint8_t* spot, int16_t flag) {
    gLive.forcelistload(spot, flag);
}
void disposespotlivetext(uint32_t instance) {
    gLive.disposetext(instance);
}
void disposespotcontrol(uint8_t* spot) {
    gLive.disposecontrol(spot);
}
int16_t packspotlivetext(const uint8_t* spot, Handle* packed) {
    return gLive.packlivetext(spot, packed);
}

DefaultTailHook setdefaulttailhook(DefaultTailHook hook) {
    DefaultTailHook old = gTail;
    gTail = hook ? hook : defaultail;
    return old;
}
void writedefaultail(uint8_t* trailer) {
    gTail(trailer);
}
