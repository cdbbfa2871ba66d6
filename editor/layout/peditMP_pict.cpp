// A picture from the system clipboard taken apart into graphic objects (see peditMP_pict.h).
#include "editor/layout/peditMP_pict.h"

#include "editor/layout/peditMP.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/commands/clipRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/pictospotRT.h"
#include "runtime/rendering/mainRT_clut.h"
#include "runtime/rendering/objRT.h"

#include <algorithm>
#include <cstring>

namespace pellamy::pedit {

namespace {

// The clipboard colour table: 256 entries.
constexpr int32_t kClutEntries = 256;
constexpr Size kClutBytes = kCTabHeader + kClutEntries * Size(sizeof(ColorSpec));
// The depths of the temporary device the objects are gathered through.
constexpr int16_t kColourDepth = 8, kMonoDepth = 1;

Handle& clipclut() {
    return ::mainglobals.commands.clipclut;
}

bool isempty(Handle h) {
    return !HandleIsLive(h) || GetHandleSize(h) <= 0;
}

// Sets the table to the 256 entries of the clipboard colour table, the source's first entries in
// their places and the rest black; false when memory is short.
bool copyclut(CTabHandle source, Handle clut) {
    SetHandleSize(clut, kClutBytes);
    if (MemError() != noErr) return false;
    std::memset(HandlePtr(clut), 0, size_t(kClutBytes));
    const int16_t n = int16_t(std::min<int32_t>(CTabCount(source), kClutEntries));
    std::memcpy(HandlePtr(clut), HandlePtr(source), size_t(kCTabHeader + n * Size(sizeof(ColorSpec))));
    return true;
}

// The editor's default colour table for the screen's depth into the clipboard colour table.
void defaultclut(Handle clut) {
    Handle def = nilhandle;
    getclut(nullptr, defclutid(), &def);
    if (!HandleIsLive(def)) return;
    SetHandleSize(clut, GetHandleSize(def));
    if (MemError() == noErr) std::memcpy(HandlePtr(clut), HandlePtr(def), size_t(GetHandleSize(def)));
    DisposeHandle(def);
}

// The picture's frame made the right way round, written back so that it is drawn at it.
Rect frameof(PicHandle picture) {
    Rect frame{};
    QDGetPictureBounds(picture, &frame);
    frame.left = std::min(frame.left, frame.right);
    frame.top = std::min(frame.top, frame.bottom);
    QDSetPictureBounds(picture, &frame);
    return frame;
}

// Draws the picture once into the current port with only the colour pre-pass's bits procedure.
void prepass(PicHandle picture) {
    CGrafPtr port = 0;
    GDHandle device{};
    GetGWorld(&port, &device);
    CQDProcs procs, saved;
    SetStdCProcs(&procs);
    procs.bitsProc = PscrapMPgrabits;
    GetPortGrafProcs(port, &saved);
    SetPortGrafProcs(port, &procs);
    HidePen();
    const Rect frame = frameof(picture);
    DrawPicture(picture, &frame);
    ShowPen();
    SetPortGrafProcs(port, &saved);
}

}  // namespace

bool ownclut(const BitMap* source) {
    if (!source || !(source->rowBytes & int16_t(0x8000))) return false;
    const PixMap* pm = reinterpret_cast<const PixMap*>(source);
    return pm->pixelSize > 1 && pm->pixelSize <= 8 && HandleIsLive(pm->pmTable) && CTabCount(pm->pmTable) > 0;
}

void PscrapMPgrabits(const BitMap* source, const Rect*, const Rect*, int16_t, RgnHandle) {
    Handle clut = clipclut();
    if (!HandleIsLive(clut) || !isempty(clut) || !ownclut(source)) return;
    if (copyclut(reinterpret_cast<const PixMap*>(source)->pmTable, clut)) layoutstate().clipfrompicture = 1;
}

Handle pictospot(PicHandle picture) {
    layoutstate().clipfrompicture = 0;
    Handle& clut = clipclut();
    if (!HandleIsLive(clut)) clut = NewHandle(0);
    if (HandleIsLive(clut)) SetHandleSize(clut, 0);
    if (!HandleIsLive(picture) || GetHandleSize(picture) <= 0) return NewHandle(0);
    CGrafPtr savedport = 0;
    GDHandle saveddevice{};
    GetGWorld(&savedport, &saveddevice);
    const bool colour = ::mainglobals.rendering.hascolor != 0 && HandleIsLive(clut);
    // The temporary port: one pixel at 8 bits over the clipboard colour table in colour, else 1.
    const Rect one{0, 0, 1, 1};
    GWorldPtr world = 0;
    if (colour) {
        if (NewGWorld(&world, kColourDepth, &one, nilhandle, GDHandle{}, 0) != noErr || !world)
            return NewHandle(0);
        SetGWorld(world, GDHandle{});
        prepass(picture);
        SetGWorld(savedport, saveddevice);
        DisposeGWorld(world);
        world = 0;
        if (isempty(clut)) defaultclut(clut);
        cleanclut(clut, GetCTSeed());
    }
    if (NewGWorld(&world, colour ? kColourDepth : kMonoDepth, &one, colour ? clut : nilhandle, GDHandle{},
                  0) != noErr ||
        !world)
        return NewHandle(0);
    SetGWorld(world, GDHandle{});
    const Handle previous = ::mainglobals.rendering.curclut;
    if (colour) ::mainglobals.rendering.curclut = clut;
    Handle list = getlayer(picture);
    ::mainglobals.rendering.curclut = previous;
    SetGWorld(savedport, saveddevice);
    DisposeGWorld(world);
    return list ? list : NewHandle(0);
}

}  // namespace pellamy::pedit
