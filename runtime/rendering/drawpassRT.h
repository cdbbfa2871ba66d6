// The state of a drawing pass that the spot drawing routines share: the Quartz statics a pass sets at
// its start and clears at its end, the spot being drawn (native controls and the paint code read it),
// the flag raised while the members of a group are drawn, the capture flag and rectangle (a card being
// printed, recorded into a picture or a movie, or drawn into an offscreen world for export), the
// clipboard-image flag (spots being imaged for the clipboard, a drag image or printing), the two regions
// made on first use and kept for the life of the process, and the window tests on them: whether a
// window draws through Quartz and with shadows, and its shadow blur and offset.
//
// Between passes the Quartz statics are 0 and the spot being drawn is (none, -1). Main thread only;
// not re-entrant except through the group drawing, which saves and restores the Quartz statics.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The pass (DrawPass, runtime/core/subsystems.h) is mainglobals.rendering.pass.
DrawPass& drawpass();

// The two regions, made on first use (nil when memory runs out).
RgnHandle drawpassregion();
RgnHandle drawscratchregion();

// Sets the Quartz statics from the window (all 0 without Quartz); clears them.
void setdrawpassquartz(const WindRecord* w);
void cleardrawpassquartz();
// Makes the list and index the spot being drawn; clears it (none, -1).
void setspotbeingdrawn(Handle list, int16_t index);
void clearspotbeingdrawn();

// 1 when the window draws through Quartz: a window given, the offscreen buffer present and at least
// 32 bits deep, no picture recorded, neither the capture nor the clipboard-image flag up, and the
// window's antialias flag set.
int16_t windowUsesQuartz(const WindRecord* w);
// The shadow test: a window given, the offscreen buffer present and deeper than 31 bits, the window's
// port not recording a picture, neither the capture nor the clipboard-image flag up, and the window's
// antialias and shadows flags both set.
int16_t windowHasShadows(const WindRecord* w);
// The shadowBlur window property (alternate data 400, exactly 4 bytes) under the shadow test, else 0.
float windowShadowBlur(const WindRecord* w);
// The shadowOffset property (alternate data 401, exactly 8 bytes: x, y) as (x, -y) under the shadow
// test, else (0, 0).
void windowShadowOffset(const WindRecord* w, float* width, float* height);

// The colour search procedure of mask making: pure white is index 0, every other colour 1; answers
// that it handled the colour. Colour paint graphics and movies make their masks with it.
bool PdrawRTmatchproc(const RGBColor* rgb, int32_t* position);
