// PDF crutches: the recorded rendering from which a Quartz window draws a graphic or a rectangle or
// polygon button. The crutch is a PDF document made in memory (platform/quartz PDF.h), every page of
// one media box, the spot's frame at (0, 0):
//
//   page  graphic                                 button
//   1     the fill                                the normal state
//   2     the picture information                 the highlighted state
//   3     the pen                                 the disabled state
//   4     the dashed outline of `framespot`       the dashed outline, then the name alone
//   5     a text graphic's text
//
// The shapes' fills and pens are drawn as antialiased vector paths; what QuickDraw draws (a button's
// states, a bitmap, a text graphic's text, the picture information) is recorded as a picture: the
// drawing run once into a 32-bit world erased white and once into one erased black, the two giving
// each pixel's colour and coverage, so that the page keeps the transparency of what was not drawn.
//
// `drawcrutch` draws the pages the spot's state asks for into the current port, in place, with the
// spot's opacity and, in a window with shadows, the soft shadow of the drawing pass. The cache of
// pdfcacheRT.h keeps the documents; `drawquartzspot` is the drawing code's one entry: the cached
// crutch, or a new one made, stored and drawn. `quartzdrawpict` draws a QuickDraw picture through
// Quartz while the quartzPictures property is on. Main thread only.
#pragma once
#include "platform/quartz/Images.h"
#include "platform/quartz/PDF.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/rendering/crutchdrawRT.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <span>

// The crutch pages.
inline constexpr size_t kCrutchFillPage = 1, kCrutchPicturePage = 2, kCrutchPenPage = 3, kCrutchFramePage = 4,
                        kCrutchTextPage = 5;
inline constexpr size_t kCrutchNormalPage = 1, kCrutchHilitePage = 2, kCrutchDisabledPage = 3;

// The frame of the spot's crutch pages: a button's bounds grown by its shadow, a paint graphic's
// bounds, any other graphic's drawn extent.
Rect crutchframe(const SpotRecord* spot);
// Records the spot's crutch from its vector shapes and the pictures (a button's four states, a paint
// graphic's one, a text graphic's text; an empty entry leaves its page empty): the caller owns the
// document; 0 when the context cannot be made.
CGPDFDocumentRef CreatePDFCrutch(const SpotRecord* spot, std::span<const CrutchPicture> pictures = {});
// The QuickDraw drawing run over the frame as an image with coverage (see above); 0 when the worlds
// cannot be made. The caller releases the image.
CGImageRef recordpicture(const Rect& frame, const CrutchPicture& draw);
// Adds the spot's dashed outline over the rectangle (Quartz coordinates, y up) and strokes it.
void framespot(const SpotRecord* spot, CGContextRef context, float x, float y, float width, float height);
// Draws the crutch into the current port at the spot's place; with `framed` the outline page stands
// for the state pages. Answers the document.
CGPDFDocumentRef drawcrutch(const SpotRecord* spot, CGPDFDocumentRef pdf, int16_t framed);
