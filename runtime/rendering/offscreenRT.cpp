// The shared offscreen buffer and its scratch worlds.
#include "runtime/rendering/offscreenRT.h"
#include "runtime/rendering/renderingown.h"

#include "runtime/core/mainglobals.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/types/objdesc.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/WindowSeam.h"

#include <algorithm>
#include <cstring>

namespace {

// The hooks and the colour space are installed or made once; they are the tables this module owns.

constexpr int16_t kTempFlags = 0x101;  // purgeable pixels, native byte order
// The word after the rectangle of the card and background records decides the scratch world's table.
constexpr size_t kTableChoiceOffset = offsetof(CardObject, reserved14);

OffScreenBuffer& buf() {
    return mainglobals.rendering.offscreen;
}

// The depths a world is made in here. A 4-bit screen fails this test, so resyncoffscreen leaves
// the buffer as it is for one.
bool gooddepth(int16_t d) {
    return d == 1 || d == 8 || d == 16 || d == 32;
}

void purgepictures() {
    mainglobals.hooks.offscreen.purgepictures();
}

// Reads one 16-bit word in host order. A record too short to hold it answers 0, which
// initoffscreen takes as not set: the height at byte 20 needs a record of at least 22 bytes. The
// copy through memcpy lets the offset have any alignment.
int16_t recordword(Handle h, size_t at) {
    if (GetHandleSize(h) < int32_t(at + 2)) return 0;
    int16_t v;
    std::memcpy(&v, HandlePtr(h) + at, 2);
    return v;
}

// The lock fields go with the world, so a level held at this moment doesn't carry over to the next
// world. gLimitBounds and gScreenDepth stay, and CreateOffScreen takes the size of the new world
// from those bounds.
void disposeworld() {
    OffScreenBuffer& b = buf();
    DisposeGWorld(b.gOffWorld);
    b.gOffWorld = 0;
    b.gTheLockedPixMap = nullptr;
    b.gPixBaseAddr = nullptr;
    b.gLockedGWorld = 0;
    b.gPixMapUseCount = 0;
}

// The settings record's words read here (host order).
constexpr size_t kSettingsDepth = 16, kSettingsWidth = 18, kSettingsHeight = 20;

}  // namespace

int16_t initoffscreen() {
    int16_t depth = getdepth();
    int16_t want = recordword(mainglobals.recordstore.settings, kSettingsDepth);
    if (want) depth = want;
    mainglobals.rendering.requesteddepth = depth;
    int16_t width = 0, height = 0;
    for (GDHandle d = GetDeviceList(); d; d = GetNextDevice(d)) {
        Rect r;
        GetDeviceRect(d, &r);
        // Screens of 1440 by 900 and 1024 by 1280 give 1440 by 1280, a size neither of them has.
        width = std::max<int16_t>(width, int16_t(r.right - r.left));
        height = std::max<int16_t>(height, int16_t(r.bottom - r.top));
    }
    if (int16_t w = recordword(mainglobals.recordstore.settings, kSettingsWidth)) width = w;
    if (int16_t h = recordword(mainglobals.recordstore.settings, kSettingsHeight)) height = h;
    Rect bounds{0, 0, height, width};
    // The bounds must be stored before the loop, because CreateOffScreen sizes its world from
    // them.
    SetOffScreenBounds(&bounds);
    for (;;) {
        if (CreateOffScreen(mainglobals.rendering.requesteddepth)) return 1;
        // A reference, so each step down is written back to requesteddepth. If 32 and 16 both
        // fail, it ends at 8, and ChangeOffScreenDepth later falls back to that value. A failure
        // at 1 ends the search.
        int16_t& d = mainglobals.rendering.requesteddepth;
        if (d > 16)
            d = 16;
        else if (d > 8)
            d = 8;
        else if (d > 1)
            d = 1;
        else
            return 0;
    }
}

// Overwrites gOffWorld without disposing what it held, so ChangeOffScreenDepth and resyncoffscreen
// call disposeworld first.
int16_t CreateOffScreen(int16_t depth) {
    OffScreenBuffer& b = buf();
    if (!gooddepth(depth)) depth = 8;
    b.gScreenDepth = depth;
    GDHandle device = GetGDevice();
    PixMapHandle dpm = GetDevicePixMap(device);
    GWorldPtr world = 0;
    OSErr err;
    // On an 8-bit screen an 8-bit buffer takes over the device and its colour table, so pixel
    // indexes mean the same colours in both. Other combinations get the default table for their
    // depth.
    if (dpm && dpm->pixelSize == 8 && depth == 8)
        err = NewGWorld(&world, 8, &b.gLimitBounds, dpm->pmTable, device, noNewDevice);
    else
        err = NewGWorld(&world, depth, &b.gLimitBounds, nilhandle, 0, 0);
    // A failed creation leaves 0 here, which LockOffScreenGWorld checks before it reaches for
    // pixels.
    b.gOffWorld = err ? 0 : world;
    if (!b.gOffWorld) return 0;
    // The row bytes are read without touching the pixels: they are made white on first drawing.
    b.gOffrow = uint16_t(GetGWorldRowBytesWord(world));
    b.gPixMapUseCount = 0;
    return 1;
}

void DisposeOffScreen() {
    disposeworld();
    // The colour space the buffer's contexts are made with goes too: the record is reset after this at
    // shut-down, and a space still held there would be lost with it.
    CGColorSpace*& space = renderingown().genericrgb;
    CGColorSpaceRelease(space);
    space = nullptr;
}

GWorldPtr GetOffScreenWorld() {
    return buf().gOffWorld;
}
int16_t GetOffScreenDepth() {
    return buf().gScreenDepth;
}
int32_t GetOffRowBytes() {
    PixMapHandle pm = GetGWorldPixMap(buf().gOffWorld);
    // The masked word holds 14 bits, up to 16383. A row of 5000 pixels at 32 bits takes 20000
    // bytes, so the length from the pixel map is answered instead.
    if (pm && PixRowBytes(pm) > kRowBytesMask) return PixRowBytes(pm);
    return buf().gOffrow & kRowBytesMask;
}
Rect GetOffScreenBounds() {
    return buf().gLimitBounds;
}
Rect SetOffScreenBounds(const Rect* r) {
    buf().gLimitBounds = *r;
    return buf().gLimitBounds;
}

int16_t SetOffScreenSize(const Rect* r) {
    OffScreenBuffer& b = buf();
    // Resizing can replace the pixels, which would leave gTheLockedPixMap and gPixBaseAddr
    // pointing at the old ones.
    if (b.gLockedGWorld) return 1;
    GWorldPtr world = b.gOffWorld;
    if (!world || UpdateGWorld(&world, b.gScreenDepth, r, nilhandle, 0, 0) != noErr) return 1;
    b.gOffWorld = world;
    b.gOffrow = uint16_t(GetGWorldPixMap(world)->rowBytes);
    // Stored only after the resize has succeeded, so the bounds keep describing the pixels that
    // exist.
    b.gLimitBounds = *r;
    return 0;
}

int16_t ChangeOffScreenDepth(int16_t depth) {
    if (!gooddepth(depth)) return 0;
    // The old world goes before the new one is made, so the two never need memory together. Its
    // drawing is lost, and callers should hold no lock across this call.
    disposeworld();
    if (CreateOffScreen(depth)) {
        purgepictures();
        return 1;
    }
    // The fallback is the requested depth, not the one just given up: a buffer at 16 with 32
    // requested comes back at 32 when a change to 8 fails.
    CreateOffScreen(mainglobals.rendering.requesteddepth);
    return 0;
}

void resyncoffscreen() {
    int16_t now = getdepth();
    int16_t& seen = renderingown().lastscreendepth;
    const int16_t last = seen;
    // Remembered before the early return, so each change is handled once. A last value of 0 means
    // no depth has been seen yet, and that pass only records.
    seen = now;
    if (last == 0 || last == now) return;
    if (gooddepth(now)) {
        disposeworld();
        if (CreateOffScreen(now))
            purgepictures();
        else
            CreateOffScreen(mainglobals.rendering.requesteddepth);
    }
    mainglobals.rendering.requesteddepth = buf().gScreenDepth;
    // The current card window is drawn again at once, in whatever depth the buffer now has.
    if (mainglobals.seams.draw && windowseam().windowcount() != 0)
        if (const WindRecord* w = windowseam().currentwindowrecord())
            mainglobals.seams.draw->drawedit(w, nullptr);
}

int16_t LockOffScreenGWorld() {
    OffScreenBuffer& b = buf();
    if (b.gLockedGWorld) {
        b.gPixMapUseCount++;
        return 1;
    }
    if (!b.gOffWorld) {
        b.gTheLockedPixMap = nullptr;
        return 0;
    }
    b.gTheLockedPixMap = GetGWorldPixMap(b.gOffWorld);
    if (b.gTheLockedPixMap) {
        // The base address is taken after LockPixels, since it can be relied on only while the
        // pixels are locked.
        b.gLockedGWorld = LockPixels(b.gTheLockedPixMap) ? 1 : 0;
        b.gPixBaseAddr = GetPixBaseAddr(b.gTheLockedPixMap);
    }
    if (b.gLockedGWorld) b.gPixMapUseCount++;
    return b.gLockedGWorld;
}

int16_t UnLockOffScreenGWorld() {
    OffScreenBuffer& b = buf();
    // Every unlock lowers the count, an unbalanced one too (it then goes below 0).
    b.gPixMapUseCount--;
    // Only the unlock that brings the count to exactly 0 frees the pixels: after two locks the
    // first unlock leaves 1 and still answers 1.
    if (b.gLockedGWorld && b.gPixMapUseCount == 0) {
        UnlockPixels(b.gTheLockedPixMap);
        b.gTheLockedPixMap = nullptr;
        b.gLockedGWorld = 0;
    }
    return b.gLockedGWorld;
}

PixMap* GetOffScreenBits() {
    return buf().gLockedGWorld ? buf().gTheLockedPixMap : nullptr;
}
// gPixBaseAddr keeps its old value after the last unlock, so the lock flag decides whether it may
// be handed out.
uint8_t* GetOffScreen_Pointer() {
    return buf().gLockedGWorld ? buf().gPixBaseAddr : nullptr;
}

CGContextRef QDBeginOffScreenContext(CGContextRef* out) {
    OffScreenBuffer& b = buf();
    int16_t w = int16_t(b.gLimitBounds.right - b.gLimitBounds.left);
    int16_t h = int16_t(b.gLimitBounds.bottom - b.gLimitBounds.top);
    CGContextRef c = nullptr;
    // The lock is tested first, so its level is held even when the bounds are empty or no context
    // can be made. QDEndOffScreenContext is then still needed to give it back.
    if (LockOffScreenGWorld() && w > 0 && h > 0)
        c = CGBitmapContextCreate(b.gPixBaseAddr, size_t(w), size_t(h), size_t(b.gTheLockedPixMap->cmpSize),
                                  size_t(GetOffRowBytes()), GetGenericRGBColorspace(),
                                  kCGImageAlphaNoneSkipFirst);
    if (out) *out = c;
    return c;
}

void QDEndOffScreenContext(CGContextRef context) {
    CGContextRelease(context);
    UnLockOffScreenGWorld();
}

int16_t OffToOnScreen(const Rect* source, const Rect* destination, int16_t mode, RgnHandle mask) {
    int16_t done = 0;
    if (LockOffScreenGWorld() && buf().gTheLockedPixMap) {
        // The theme's drawing state: the standard pen and black on white.
        PenNormal();
        restcolor();
        StdBits(reinterpret_cast<const BitMap*>(buf().gTheLockedPixMap), source, destination, mode, mask);
        done = 1;
    }
    UnLockOffScreenGWorld();
    return done;
}

// The space stays owned here and callers must not release it; DisposeOffScreen does.
CGColorSpaceRef GetGenericRGBColorspace() {
    CGColorSpaceRef& space = renderingown().genericrgb;  // made on first use, kept to the buffer's end
    if (!space) space = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
    return space;
}

int16_t CreateTempBuffer(int16_t depth, const Rect* r, TempBuffer* buffer) {
    if (!gooddepth(depth)) depth = 1;
    buffer->depth = depth;
    buffer->bounds = *r;
    CTabHandle table = nilhandle;
    if (windowseam().windowcount() != 0) {
        if (const WindRecord* w = windowseam().currentwindowrecord()) {
            // The lower word wins: 0 in the background and 1 in the card picks backclut, while
            // equal words pick cardclut.
            bool back =
                recordword(w->backdata, kTableChoiceOffset) < recordword(w->cardata, kTableChoiceOffset);
            table = back ? w->backclut : w->cardclut;
        }
    }
    GWorldPtr world = 0;
    // On failure only depth and bounds have been filled in, so the other fields of the buffer are
    // not to be used.
    if (NewGWorld(&world, depth, &buffer->bounds, table, 0, kTempFlags) != noErr || !world) return 0;
    buffer->world = world;
    buffer->pixMap = GetGWorldPixMap(world);
    buffer->rowBytes = int16_t(buffer->pixMap->rowBytes & kRowBytesMask);
    return 1;
}

void MoveTempBuffer() {}

void DeleteTempBuffer(GWorldPtr* world) {
    if (!world || !*world) return;
    // A value that isn't a live port is not disposed, but the caller's variable is cleared either
    // way, which makes a second call do nothing.
    if (PointerPasses32(*world) && IsValidPort(*world)) DisposeGWorld(*world);
    *world = 0;
}
