// The shared offscreen buffer: the one offscreen world of the runtime (`mainglobals.rendering.offscreen`),
// its size and depth, a nested lock on its pixels, a bracket that wraps the pixels in a Quartz bitmap
// context, the copy to the current port, and short-lived scratch worlds (`TempBuffer`).
//
// Start-up sets the bounds and creates the buffer once (stepping the depth down from 32 to 16, 8 and
// 1 on failure); the bufferMode and windowLimit properties change its depth and size; every idle pass
// follows a change of the screen depth. Locks nest: every lock (and every Quartz bracket and copy)
// adds one level and its unlock takes it away; the count never goes below 0, so an extra unlock is
// refused and later balanced pairs still lock and unlock. The pixels stay put while locked; size and
// depth change only while unlocked.
//
// Row bytes: the buffer's pixel map keeps the classic row-bytes word (flag bits and a 14-bit count);
// a row longer than the word holds is still allocated in full and `GetOffRowBytes` answers its true
// length. Main thread only.
#pragma once
#include "platform/quartz/Quartz.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// Start-up's buffer: from (0, 0) to the largest screen width and the largest screen height, each taken
// over all screens separately; the settings record's 16-bit values at bytes 18 and 20, when not 0,
// replace the width and height, and the one at byte 16, when not 0, the current device's depth as the
// requested depth. The depth falls back from 32 to 16, 8 and 1. Answers 1 when a buffer was made; on 0
// the shell shows its message and ends.
int16_t initoffscreen();
// Answers 1 on success (gOffWorld set), 0 when the world cannot be had. A depth other than 1, 8, 16
// and 32 becomes 8.
int16_t CreateOffScreen(int16_t depth);
// Disposes the world and clears it and the lock, so that nothing reaches the freed pixels; releases the
// generic colour space too.
void DisposeOffScreen();
GWorldPtr GetOffScreenWorld();
int16_t GetOffScreenDepth();
int32_t GetOffRowBytes();
Rect GetOffScreenBounds();
// Stores the bounds only (before creation, and for visual effects).
Rect SetOffScreenBounds(const Rect* r);
// Resizes the world: 1 when refused (the pixels are locked, or the new size cannot be had; then the
// buffer keeps its old size and bounds), 0 when done.
int16_t SetOffScreenSize(const Rect* r);
// 1 when the buffer now has the depth; 0 for a depth other than 1, 8, 16 and 32 (nothing changed) or
// when the new world cannot be had (a world at the requested depth is made again).
int16_t ChangeOffScreenDepth(int16_t depth);
void resyncoffscreen();
// One lock level: 1 when locked. Unlock: 1 while still locked.
int16_t LockOffScreenGWorld();
int16_t UnLockOffScreenGWorld();
PixMap* GetOffScreenBits();
uint8_t* GetOffScreen_Pointer();
// Locks one level and answers a Quartz context over the pixels (null when not locked or not 32 bits);
// QDEndOffScreenContext releases it and the level.
CGContextRef QDBeginOffScreenContext(CGContextRef* out);
void QDEndOffScreenContext(CGContextRef context);
// Copies from the buffer to the current port under its clip; 1 when copied.
int16_t OffToOnScreen(const Rect* source, const Rect* destination, int16_t mode, RgnHandle mask);
CGColorSpaceRef GetGenericRGBColorspace();

struct TempBuffer {
    GWorldPtr world;
    Rect bounds;
    int16_t depth;
    PixMapHandle pixMap;
    int16_t rowBytes;
};
// A scratch world at the depth (other depths become 1) with the current card window's colour table.
int16_t CreateTempBuffer(int16_t depth, const Rect* r, TempBuffer* buffer);
// The picture buffers call this when they move their scratch worlds; a scratch world keeps its pixels
// where they are, so there is nothing to do.
void MoveTempBuffer();
void DeleteTempBuffer(GWorldPtr* world);

// What the buffer asks of other subsystems when it changes is `mainglobals.hooks.offscreen`
// (OffscreenHooks: empty the decoded-picture cache, redraw the current card window).
