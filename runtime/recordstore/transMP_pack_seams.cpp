// The record packer's legacy bitmap codec, picture information and default text style, and the
// run-time objects of spots through the slots of mainglobals.hooks.spotlive.
#include "runtime/recordstore/transMP_pack_seams.h"

#include "platform/quickdraw/PaintCoding.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>
#include <syslog.h>

namespace {

// An opcode of a stored bitmap that its kind does not know leaves a row at the bottom undecoded, and a
// damaged one leaves the bitmap empty (it draws nothing): each is noted in the system log.
void lognote(const char* text, int32_t times) {
    for (int32_t k = 0; k < times; k++) syslog(LOG_DEBUG, "%s", text);
}

// The stored form of a bitmap of the kind: its row-coded stream.
Handle packkind(const Rect* bounds, Handle data, int16_t kind) {
    PaintGeometry g;
    const bool fits = PaintGeometryOf(bounds, kind, &g);
    const size_t size = fits ? size_t(g.rows) * size_t(g.rowbytes) : 0;
    // A bitmap shorter than its bounds (one that could not be read) is stored as no rows at all.
    if (!fits || !validhandle(data) || size_t(GetHandleSize(data)) < size || size == 0)
        return DebugNewHandle(0);
    if (kind == kPaintColour)
        clearquick(HandlePtr(data), g.rowbytes, g.width, g.rows);
    else
        clearimage(HandlePtr(data), g.rowbytes, g.width, g.rows);
    Handle out = DebugNewHandle(Size(PaintCodedBound(g)));
    if (!out) return nilhandle;
    Ptr scratch = DebugNewPtr(g.rowbytes);
    if (!scratch) {
        DebugDisposeHandle(out);
        return nilhandle;
    }
    const size_t written =
        PaintEncode(kind, g, HandlePtr(data), reinterpret_cast<uint8_t*>(scratch), HandlePtr(out));
    DisposePtr(scratch);
    DebugSetHandleSize(out, Size(written));
    return out;
}

// The pixel rows of a stored bitmap: rows * rowbytes bytes, empty when the stream is damaged.
Handle unpackkind(const Rect* bounds, Handle packed, int16_t kind) {
    PaintGeometry g;
    if (!PaintGeometryOf(bounds, kind, &g)) {
        lognote("Paint bitmap too large for its bounds", 1);
        return DebugNewHandle(0);
    }
    Handle rows = DebugNewHandleClear(Size(g.rows) * g.rowbytes);
    if (!rows) return nilhandle;
    const bool stored = validhandle(packed);
    int32_t unknown = 0;
    if (!PaintDecode(kind, g, stored ? HandlePtr(packed) : nullptr,
                     stored ? size_t(GetHandleSize(packed)) : 0, HandlePtr(rows), &unknown)) {
        lognote("Damaged paint bitmap", 1);
        DebugSetHandleSize(rows, 0);
        return rows;
    }
    lognote(kind == kPaintColour ? "Unknown opcode in color paint object" : "Unknown opcode in one-bit image",
            unknown);
    return rows;
}
}  // namespace

Handle packcolor(const Rect* bounds, Handle data) {
    return packkind(bounds, data, kPaintColour);
}
Handle packimage(const Rect* bounds, Handle data) {
    return packkind(bounds, data, kPaintOneBit);
}
Handle unpackcolor(const Rect* bounds, Handle packed) {
    return unpackkind(bounds, packed, kPaintColour);
}
Handle unpackimage(const Rect* bounds, Handle packed) {
    return unpackkind(bounds, packed, kPaintOneBit);
}

int16_t New_PictInfoHandle(uint8_t* spot) {
    return mainglobals.hooks.spotlive.newpictinfo(spot);
}

int16_t SetPictInfoHandle(uint8_t* spot, Handle picture, int16_t mode) {
    return mainglobals.hooks.spotlive.setpictinfo(spot, picture, mode);
}

void setlistmode(uint8_t* spot, int16_t, int16_t) {
    int16_t style = peek16(spot, offsetof(SpotRecord, style));
    if (style != spotlistfield && style != spotscrollinglist) return;
    mainglobals.hooks.spotlive.listmodeoff(spot);
    poke32(spot, offsetof(SpotRecord, runtime78), 0);
}
// Text instances and live lists go to the text engine and list seams, so that their subsystems
// install one implementation for the whole runtime.
void forcelistload(uint8_t* spot, int16_t flag) {
    listseam().forcelistload(spot, flag);
}
void disposespotlivetext(uint32_t instance) {
    if (instance) textengine().WEDispose(instance);
}
void disposespotcontrol(uint8_t* spot) {
    mainglobals.hooks.spotlive.disposecontrol(spot);
}

void writedefaultail(uint8_t* trailer) {
    int16_t font = 3;
    Handle s = mainglobals.recordstore.settings;
    if (validhandle(s) && GetHandleSize(s) >= 14) font = peek16(HandlePtr(s), 12);
    poke16(trailer, 4, font);
    poke16(trailer, 6, 12);
    poke16(trailer, 8, 0);
}
