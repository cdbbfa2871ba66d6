// PDF crutches: the recorded rendering from which a Quartz window draws a graphic. The crutch is a PDF
// document made in memory (platform/quartz PDF.h), every page of one media box, the spot's drawn extent
// at (0, 0), recorded with antialiased vector drawing:
//
//   page 1  the fill           page 3  the pen
//   page 2  the picture information (empty until graphics carry pictures)
//   page 4  the dashed outline of `framespot`
//
// `drawcrutch` draws the pages the spot's state asks for into the current port, in place, with the
// spot's opacity and, in a window with shadows, the soft shadow of the drawing pass. The cache of
// pdfcacheRT.h keeps the documents; `drawquartzspot` is the drawing code's one entry: the cached
// crutch, or a new one made, stored and drawn. Main thread only.
#pragma once
#include "platform/quartz/PDF.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// The crutch pages.
inline constexpr size_t kCrutchFillPage = 1, kCrutchPicturePage = 2, kCrutchPenPage = 3, kCrutchFramePage = 4;

// Whether the spot's style is drawn from a crutch in a Quartz window: the rectangle, round rectangle,
// oval, line, polygon and arc graphics without theme brushes.
bool crutchable(const SpotRecord* spot);
// Records the spot's crutch: the caller owns the document; 0 when the context cannot be made.
CGPDFDocumentRef CreatePDFCrutch(const SpotRecord* spot);
// Adds the spot's dashed outline over the rectangle (Quartz coordinates, y up) and strokes it.
void framespot(const SpotRecord* spot, CGContextRef context, float x, float y, float width, float height);
// Draws the crutch into the current port at the spot's place; with `framed` the outline page stands
// for the state pages. Answers the document.
CGPDFDocumentRef drawcrutch(const SpotRecord* spot, CGPDFDocumentRef pdf, int16_t framed);
// Draws spot `index` of the list from its crutch (made and cached on first use); `framed` as above.
void drawquartzspot(const SpotRecord* spot, Handle list, int16_t framed);
