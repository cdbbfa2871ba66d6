// QuickDraw drawn into a Quartz context as vectors: while a port is bound to a context, its drawing
// procedures turn every rectangle, rounded rectangle, oval, arc, polygon, region and line verb into a
// path filled in the port's colour, every text into the glyphs of the font QuickDraw draws it in (so
// that a PDF keeps it as text), and every pixel copy into an image, each clipped to the port's clip
// and visible region. Pixel (h, v) of the port stands at (h - origin.h, v - origin.v) from the
// context's top-left corner.
//
// What has no vector form (a pattern that is neither all ink nor all paper, an inverting or arithmetic
// transfer mode, a styled face QuickDraw synthesises, a region frame) is drawn into the port's pixels by
// the standard procedure instead. Drawing is gathered in groups (a group is one object of the card):
// a group ends kept on the page or left out, and it answers whether all its drawing went into vectors,
// its port's pixels untouched; a caller whose group was not all vectors leaves it out and puts an image
// of the object in its place. Main thread only; one binding at a time.
#pragma once
#include "platform/quartz/Images.h"
#include "platform/quartz/Quartz.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// Binds the port to the context (saving the port's drawing procedures) until QDVectorEnd.
void QDVectorBegin(CGContextRef context, CGrafPtr port, Point origin);
// Gives the port its procedures back; an open group is left out.
void QDVectorEnd();
// The context a port is bound to now (null when none), and that port (0 when none).
CGContextRef QDVectorContext();
CGrafPtr QDVectorPort();
// Whether a group is open.
bool QDVectorInGroup();
// Starts a group of drawing; the port's pixels are noted to tell later whether anything reached them.
void QDVectorGroupBegin();
// Ends the group, kept on the page when `keep`. Answers whether everything drawn in it went into
// vectors (none of it into the port's pixels).
bool QDVectorGroupEnd(bool keep);
// Whether the group open now is still all vectors.
bool QDVectorGroupFaithful();
// Puts the image (its pixels one a pixel of the port) at the frame, in port coordinates.
void QDVectorDrawImage(CGImageRef image, const Rect* frame);
// The bound context for Quartz drawing in the port's own coordinates, as a bitmap context over the port
// would be: x the port's h, y `*height` less v, clipped to the port's clip and visible region; its state
// saved. Null (and *height 0) when no port is bound. QDVectorEndCGContext restores the state and
// releases it.
CGContextRef QDVectorBeginCGContext(int16_t* height);
void QDVectorEndCGContext(CGContextRef c);
// Fills the rectangle (port coordinates) with the colour.
void QDVectorFillRect(const Rect* r, const RGBColor* color);

// The bytes drawn into the context as the current port's font, size and face draw them (its glyphs,
// not a bitmap), from (x, y) of the context's user space, upright where y runs upwards, and filled,
// stroked or both as the context's text drawing mode says, in its fill and stroke colours. Nothing
// when no font can be loaded for the port.
void QDVectorShowText(CGContextRef context, CGFloat x, CGFloat y, const void* text, int16_t count);
