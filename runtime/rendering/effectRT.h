// Visual effects: playing the queue of effects that the visual command (and unlock screen with visual)
// filled, on the next card change of the current window or the unlocking of its screen.
//
// Playing draws each entry's target image (black, white, gray, the new card or the card inverted) into
// the shared offscreen buffer and runs a transition in the card window from what the window shows to
// that image. An effect is named by a 'tran' resource: a four-character effect type, a 16-bit source
// order and flattened parameters (objectrefs/miscRT.h reads them). The name is looked up in the current
// window's project, then in the shared project, then among the application's own effects (the table
// `kAppEffects` of effectRT.cpp: dissolve, wipe, scroll, barn door, iris, zoom, venetian blinds,
// checkerboard, shrink and stretch, each with its directions). A decimal name is a resource id.
//
// Frames are composed in 32-bit worlds: the old image (a copy of the window), the new image (a copy of
// the buffer) and the output, which is copied into the window and flushed for every frame. A transition
// has (speed + 1) × transtep frames, paced at one frame per period: 1/240 s, or trandelay ticks when
// that property is not 0; a frame slower than the period is followed by no wait. An effect type that
// this system cannot draw, a name that nothing holds, or worlds that cannot be had give no transition:
// the target image is copied plainly. Whatever happens, the window ends showing the target image.
//
// The pacing clock is the monotonic clock; under the headless backend it is the virtual clock of
// `mainglobals.rendering.effectclock`, which a wait moves forward instead of sleeping, so scripted runs
// and tests see exact frame times and never block. Main thread only; a play blocks the thread for its
// whole length and handles no events.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "runtime/core/mainglobals.h"

#include <cstdint>

// The images an entry may go through (EffectEntry::image).
inline constexpr int16_t kEffectToBlack = 0, kEffectToCard = 1, kEffectToGray = 2, kEffectToInverse = 3,
                         kEffectToWhite = 4;
// The frame period without trandelay, and the length of one tick, in nanoseconds.
inline constexpr uint64_t kEffectPeriodNs = 4166666, kEffectTickNs = 100000000 / 6;
// The band of the venetian blinds and the square of the checkerboard, in pixels.
inline constexpr int16_t kEffectBand = 16;

// The effect types this system draws (the first field of a 'tran' resource).
inline constexpr OSType kEffectDissolve = FourCC("dslv");
inline constexpr OSType kEffectWipeLeft = FourCC("wplf"), kEffectWipeRight = FourCC("wprt"),
                        kEffectWipeUp = FourCC("wpup"), kEffectWipeDown = FourCC("wpdn");
inline constexpr OSType kEffectScrollLeft = FourCC("sclf"), kEffectScrollRight = FourCC("scrt"),
                        kEffectScrollUp = FourCC("scup"), kEffectScrollDown = FourCC("scdn");
inline constexpr OSType kEffectBarnOpen = FourCC("bdop"), kEffectBarnClose = FourCC("bdcl");
inline constexpr OSType kEffectIrisOpen = FourCC("irop"), kEffectIrisClose = FourCC("ircl");
inline constexpr OSType kEffectZoomOpen = FourCC("zmop"), kEffectZoomClose = FourCC("zmcl");
inline constexpr OSType kEffectBlinds = FourCC("vnbl"), kEffectChecker = FourCC("chkb");
inline constexpr OSType kEffectShrinkTop = FourCC("shtp"), kEffectShrinkBottom = FourCC("shbt"),
                        kEffectShrinkCenter = FourCC("shct");
inline constexpr OSType kEffectStretchTop = FourCC("sttp"), kEffectStretchBottom = FourCC("stbt"),
                        kEffectStretchCenter = FourCC("stct");

// A 32-bit image for composing frames: its pixels, row length in bytes, and size.
struct EffectImage {
    uint8_t* base;
    int32_t rowbytes;
    int16_t width, height;
};

// Composes frame `frame` (0 to count) of the effect from the old image `a` to the new image `b` into
// `out`; all three have out's size. Frame 0 is the old image and frame `count` the new one. 0, or 1 for
// a type this system cannot draw (out unchanged).
int16_t composeeffect(OSType type, int32_t frame, int32_t count, const EffectImage& a, const EffectImage& b,
                      const EffectImage& out);
// The type of the application's own effect of the name (spaces and case do not matter); 0 for none.
OSType appeffecttype(const uint8_t* name, int32_t length);

// The queue (mainglobals.rendering.effects): the next unplayed entry, or false when none is left.
bool popeffect(EffectEntry* out);
// Empties the queue, disposing the names. With the flag and a card window open, its live controls are
// shown again.
void cleareffect(int16_t flag);
// Whether entries wait to be played.
bool effectsqueued();

// Finds the 'tran' data of the name (length-prefixed): 0 with a new handle (the caller's), 1 when
// nothing holds it. The application's own effects answer data made from the table.
int16_t getran(ConstStr255Param name, Handle* out);
// The project's 'tran' resource of the name (with a name) or of the id (name null): true and a new
// handle with a copy of its data.
bool lowgetrandata(ProjectContext* project, ConstStr255Param name, int32_t id, Handle* out);

// Plays the queue in the current card window (an empty queue plays a plain switch to the card). With
// `area`, the effect is confined to it. Nothing while no card window is open or its screen is locked.
void draweffect(int16_t grow, RgnHandle area);
// Copies the port's image over the rectangle into the current port and flushes the window.
void plain(CGrafPtr port, const Rect* r);
