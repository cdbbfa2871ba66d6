// Drawing a card: the window's theme background, the background's spots, the card's spots and, on
// top, the objects being edited live (the field being typed into, the text graphic being typed into,
// the bitmap being painted). `lowdrawspots` is the one place where a spot's style code chooses its
// drawing routine (one table by style). Spot lists are handles of consecutive 98-byte SpotRecords,
// drawn from index 0 upwards, so the last spot lies in front.
//
// Everything draws into the current port in card coordinates. Main thread only; the pass state (the
// drawing-pass statics and the spot being drawn) exists only during a pass.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// Draws the current card of the current card window into the current port. Card windows call it with
// 0 after erasing the card area themselves; exports of a card call it with 1 to draw the window's
// theme background first.
void backspot(int16_t drawtheme);
// Draws every spot of the list into the current port in drawing mode 3.
void drawspot(Handle spots);
// Draws spot `index` of the list into the port. `mode` is the drawing mode (0 graphics edited,
// 1 buttons, 2 fields, 3 nothing, 4 everything); `update` (or none) is the region spots must meet
// to be drawn; `keeptheme` saves and restores the theme drawing state around the spot.
void lowdrawspots(int16_t mode, Handle spots, int16_t index, RgnHandle update, int16_t keeptheme,
                  CGrafPtr port);
// Draws the text graphic being edited, with its live text, into the current port.
void drawgraph();
