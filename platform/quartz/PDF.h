// Quartz PDF documents made in memory: a PDF context records its pages, each a cairo recording
// surface of the context's media box, and the document made from them replays a page into any
// context, scaled to a rectangle, with that context's clip, alpha and transform, antialiased as it
// was drawn.
//
// Records keep a document in a 4-byte slot, so a document travels as a 32-bit id from this file's
// registry (0 is none); each counts its holders and the last release frees its pages. An id is not
// reused at once: a stale id answers as no document. Not thread-safe.
#pragma once
#include "platform/quartz/Quartz.h"

#include <cstddef>
#include <cstdint>

using CGPDFDocumentRef = uint32_t;

// A PDF context of the media box (0, 0, width, height) in user space, y upwards; null for an empty
// box. Pages are drawn between CGPDFContextBeginPage and CGPDFContextEndPage.
CGContextRef CGPDFContextCreate(const CGRect* mediaBox);
void CGPDFContextBeginPage(CGContextRef c);
void CGPDFContextEndPage(CGContextRef c);
// Ends the context's drawing and makes a document of its ended pages (the caller holds it); 0 for a
// context that is no PDF context. The context is released by the caller as usual.
CGPDFDocumentRef CGPDFContextCreateDocument(CGContextRef c);

// A new one-page document (the caller holds it) of the media box of page n (from 1) of the document
// whose page is that page's drawing made into pixels at `scale` pixels a point (1 to
// kMaxRasterScale) over white: replayed anywhere, it shows those pixels and nothing drawn as
// vectors. 0 for a missing page, a scale out of range or pixels that cannot be had.
constexpr int32_t kMaxRasterScale = 8;
CGPDFDocumentRef CGPDFDocumentCreateRasterized(CGPDFDocumentRef doc, size_t page, int32_t scale);

CGPDFDocumentRef CGPDFDocumentRetain(CGPDFDocumentRef doc);
void CGPDFDocumentRelease(CGPDFDocumentRef doc);
size_t CGPDFDocumentGetNumberOfPages(CGPDFDocumentRef doc);  // 0 for no document
// The media box of page n (from 1); all zero for a page that does not exist.
CGRect CGPDFDocumentGetMediaBox(CGPDFDocumentRef doc, size_t page);
// Replays page n (from 1) into the rectangle of the context's user space; nothing for a missing page.
void CGContextDrawPDFPage(CGContextRef c, CGPDFDocumentRef doc, size_t page, CGRect rect);
// Replays page n (from 1) into the cairo context at the rectangle of its current user space (y
// downwards, as cairo's), for the layers that draw through cairo themselves (the print pages); the
// page's drawing stays as it was drawn. Nothing for a missing page or an empty rectangle.
struct _cairo;
void CGPDFDocumentDrawPageToCairo(CGPDFDocumentRef doc, size_t page, _cairo* cr, double x, double y,
                                  double width, double height);
// Writes the document as a PDF file: 0, or -1 when it cannot.
int32_t CGPDFDocumentWriteToFile(CGPDFDocumentRef doc, const char* path);

// The documents alive now, and how many have been made since the process started (a test's check
// that a drawing came from a cache).
int32_t CGPDFDocumentLiveCount();
int32_t CGPDFDocumentCreatedCount();
