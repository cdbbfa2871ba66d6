// The Quartz drawing helpers: QuickDraw geometry brought into a Quartz context whose origin is at the
// bottom-left of the port, y upwards (a QuickDraw v becomes port height - v): a region as a clip, a
// polygon's outline, a rounded rectangle path and an arc of an oval. The marquee and knob drawing and
// the crutch outlines use them; `windowUsesQuartz` (drawpassRT.h) decides whether a window draws
// through Quartz at all.
//
// A port whose top is not 0 (a scrolled card) flips about its bottom edge: y = bottom - v, so that x
// stays the port's own h; `portflip` gives that bottom, the height the helpers take.
//
// The helpers change the state of the context they are given (the clip persists after QDRgnToCGClip,
// the path after CGContextAddRRect). Main thread only.
#pragma once
#include "platform/quartz/Quartz.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// The degree factor of the arc helpers.
inline constexpr double kDegreesToRadians = 0.017453292519943295;

// Intersects the context's clip with the region, flipped about `height` (y = height - v);
// an empty or unreadable region leaves the clip as it is.
void QDRgnToCGClip(RgnHandle region, CGContextRef context, int16_t height);
// Strokes the polygon's outline (not closed unless its last point repeats its first) with the
// context's line settings, in the coordinates of the current port.
void CGContextDottedPolygon(CGContextRef context, PolyHandle polygon);
// Adds a closed rounded rectangle: quarter ellipses of radii rx by ry at the corners, never more than
// half the width or height; a plain rectangle when either radius is not above 0.
void CGContextAddRRect(CGContextRef context, float x, float y, float w, float h, float rx, float ry);
// Strokes the arc of the oval inscribed in the rectangle from `start` over `arc` degrees, clockwise
// from twelve o'clock: the curve alone, not the radii of a wedge.
void strokeOval(CGContextRef context, float x, float y, float w, float h, float start, float arc);
// Adds that arc to the path without stroking it (a wedge's fill adds the centre around it).
void addOvalArc(CGContextRef context, float x, float y, float w, float h, float start, float arc);

// A Quartz context over the port's 32-bit pixels whose user space is the port's, flipped about its
// bottom edge (*flip), clipped to the port's clip and visible regions; null for a port of another
// depth. The caller releases it (CGContextSynchronize first, so the pixels hold the drawing).
CGContextRef QDBeginCGContext(CGrafPtr port, int16_t* flip);
// The bottom edge of the port's bounds: its height when its top is 0.
int16_t portflip(CGrafPtr port);
