// The dimmed look of spots in inactive windows: whether a spot should be drawn dimmed now, and the
// routine that dims a rectangle of the current port to show disabled or inactive content.
//
// Main thread only; no state.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// 1 when the spot has autoDim, the clipboard-image flag is clear, and the current card window is not
// highlighted or its root control is inactive.
int16_t bgShouldBeGrayed(const SpotRecord* spot);
// Dims the rectangle of the current port: on a device that shows grey, every component of every pixel
// is raised to at least the grey between the background (white) and the foreground (black), so dark
// pixels lighten and light ones stay; on a one-bit device every other pixel goes to the background
// colour. The pen state and the colours are put back.
void GrayOutBox(const Rect* r);
