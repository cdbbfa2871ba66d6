// Graphic spots (kind 0): rectangles, round rectangles, ovals, lines, polygons, arcs and text graphics,
// each a shape with an optional fill and an optional pen frame drawn from the spot's stored colours,
// patterns and transfer mode or with theme brushes, and groups, which draw their member spots.
//
// The fill routines paint a spot's fill area and the stroke routines frame its outline with the pen;
// the composite drawing (`LowDrawGraphicGrc`, and the three named forms the card drawing's table calls)
// puts fill, pen, a text graphic's text and, while graphics are edited, a 50% grey outline of a spot
// that shows neither pen nor fill, together. `depth` is the pixel depth of the target port (for theme
// brushes); `mode` the drawing mode of the card drawing (0 graphics edited ... 4 everything).
//
// Windows that draw through Quartz draw the shapes and text graphics from their recorded PDF crutches
// (crutchRT.h), cached; groups draw their members, each by its own path. Everything draws into the
// current port. Main thread only.
#pragma once
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// ---- fills (the fill area of each style) ----
void LowFillRectangleGrc(SpotRecord* spot, int16_t depth);
void LowFillRoundRectGrc(SpotRecord* spot, int16_t depth);
void LowFillOvalGrc(SpotRecord* spot, int16_t depth);
void LowFillPolygonGrc(SpotRecord* spot, int16_t depth);
void LowFillArcGrc(SpotRecord* spot, int16_t depth);
void LowFillTextGrc(SpotRecord* spot, int16_t depth);

// ---- pens (the outline of each style) ----
void LowStrokeRectangleGrc(SpotRecord* spot, int16_t depth);
void LowStrokeRoundRectGrc(SpotRecord* spot, int16_t depth);
void LowStrokeOvalGrc(SpotRecord* spot, int16_t depth);
void LowStrokeLineGrc(SpotRecord* spot, int16_t depth);
void LowStrokePolygonGrc(SpotRecord* spot, int16_t depth);
void LowStrokeArcGrc(SpotRecord* spot, int16_t depth);
void LowStrokeTextGrc(SpotRecord* spot, int16_t depth);

// ---- whole drawings ----
// The composite drawing of any graphic style 100 to 104, 106 or 107 (nothing for other styles).
void LowDrawGraphicGrc(SpotRecord* spot, int16_t mode, int16_t depth);
void LowDrawPolygonGrc(SpotRecord* spot, int16_t mode, int16_t depth);
void LowDrawArcGrc(SpotRecord* spot, int16_t mode, int16_t depth);
void LowDrawTextGrc(SpotRecord* spot, int16_t mode, int16_t depth);
// Draws a text graphic's text inside its frame (nothing without text). With `limittoview` only the
// text within its view rectangle grown by 2 pixels is redrawn.
// The text is drawn by the instance the graphic keeps in its text instance field when it has a live
// one, else by one made for the drawing (NewTextGrcInstance) and disposed of after it.
void LowDrawTextGrcText(SpotRecord* spot, int16_t limittoview);
// A new text instance holding a text graphic's text over its text rectangle (TextGrcRect: its bounds
// inside its pen, one pixel larger down and right), set up as the drawing needs it, in the current
// port; 0 without text or when none can be made.
WEReference NewTextGrcInstance(const SpotRecord* spot);
Rect TextGrcRect(const SpotRecord* spot);
// The destination and view rectangles of a text graphic's text instance, as a field's are given by
// ldestview: both its text rectangle.
void destview(const SpotRecord* spot, LongRect* dest, LongRect* view);
// Draws the members of a group (its data, a spot list of its own) in drawing mode 3, keeping the
// drawing pass's Quartz state around the nested pass.
void LowDrawGroupGrc(SpotRecord* spot);
