// Drawing a card: the window's theme background, the background's spots, the card's spots and, on
// top, the objects being edited live (the field being typed into, the text graphic being typed into,
// the bitmap being painted). `lowdrawspots` is the one place where a spot's style code chooses its
// drawing routine (one table by style). Spot lists are handles of consecutive 98-byte SpotRecords,
// drawn from index 0 upwards, so the last spot lies in front.
//
// The drawing mode says which kind of spot the current tool edits, so that spots without pen or fill
// are outlined for it: 0 graphics, 1 buttons, 2 fields, 3 nothing, 4 everything.
//
// Everything draws into the current port in card coordinates. Main thread only; the pass state (the
// drawing-pass statics and the spot being drawn, drawpassRT.h) exists only during a pass.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Draws the current card of the current card window into the current port. Card windows call it with
// 0 after erasing the card area themselves; exports of a card call it with 1 to draw the window's
// theme background first.
void backspot(int16_t drawtheme);
// Draws every spot of the list into the current port in drawing mode 3.
void drawspot(Handle spots);
// Draws spot `index` of the list into the port. `update` (or none) is the region a spot must meet to
// be drawn; `keeptheme` saves and restores the theme drawing state around the spot.
void lowdrawspots(int16_t mode, Handle spots, int16_t index, RgnHandle update, int16_t keeptheme,
                  CGrafPtr port);
// Whether the rectangle meets the region: the bounding boxes first, which decides for rectangular
// regions; else the intersection.
bool RectInRgn(const Rect* r, RgnHandle rgn);
// Draws the text graphic being edited, with its live text, into the current port.
void drawgraph();
// Draws the field being edited (its frame, its live text, its scroll bar and focus) into the port.
void drawlivefield(CGrafPtr port);

// The drawing modes of the background's and the card's spots under a tool (`thetool`); `theback`
// says whether the background is being edited.
void drawmodes(int16_t tool, int16_t theback, int16_t* backmode, int16_t* cardmode);

// The objects being edited live: each is skipped in its layer and drawn on top by `backspot`. The field
// editing, the text graphic editing and the painting fill these in; none is edited while the index is
// negative.
// The record (LiveObjects, runtime/core/subsystems.h) is mainglobals.rendering.live.
LiveObjects& liveobjects();

// A new region (the caller's) of the outline a spot's focus ring goes round: the spot's own outline
// (`getrgnfromspot`), or its bounds for a style that has none (208 and 227 draw nothing of their own
// and still get a ring).
RgnHandle focusoutline(const SpotRecord* spot);

// How many spots `lowdrawspots` has handed to a drawing routine since the process started: what tests
// of partial redraws compare.
int32_t drawdispatchcount();
