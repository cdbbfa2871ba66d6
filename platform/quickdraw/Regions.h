// QuickDraw regions: region handles in the classic stored form, the set operations over pixman, and
// region recording (OpenRgn, MoveTo, LineTo, CloseRgn) with our own scan conversion of the outline.
//
// A region handle holds, big-endian: the 16-bit size of the region in bytes, the bounding box (top,
// left, bottom, right) and, for a region that is not a rectangle, the scan-line data: for each row at
// which the region changes, its vertical coordinate, the horizontal coordinates at which the region
// flips from outside to inside or back compared with the row above (sorted, left to right), and 0x7FFF;
// a final 0x7FFF ends the data. An empty region and a rectangle are the 10-byte header alone (an empty
// region's box is all zero). The form is the one pictures carry, so a region can be copied into and out
// of them as it stands. The handle's size is the authority on the length; a region of more than 65,535
// bytes keeps 0xFFFF in its size word.
//
// Coordinates name the lines between pixels: the rectangle (top 0, left 0, bottom 2, right 3) covers
// the pixels of rows 0 and 1 and columns 0 to 2.
//
// Recording belongs to the current port. The drawing ports arrive with the drawing layer; until then the
// pen position and one recording are kept for the one current port. A recorded outline is turned into a
// region by the even-odd rule: a pixel is inside when a ray from its centre crosses the outline an odd
// number of times, so a polygon that crosses itself leaves holes where two of its parts overlap.
//
// Failures to allocate are reported through QDError (memFullErr); the region is then left as it was, or
// empty for CloseRgn. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

// The error of the last region call (0 or memFullErr).
OSErr QDError();

// A new empty region; nil when memory is short.
RgnHandle NewRgn();
void DisposeRgn(RgnHandle r);

// The bounding box; all zero for an empty region or a handle that is no region.
void GetRegionBounds(RgnHandle r, Rect* bounds);
bool EmptyRgn(RgnHandle r);
bool IsRegionRectangular(RgnHandle r);
bool EqualRgn(RgnHandle a, RgnHandle b);
// Whether the pixel whose top-left corner is the point lies inside.
bool PtInRgn(Point pt, RgnHandle r);

void SetEmptyRgn(RgnHandle r);
void SetRectRgn(RgnHandle r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void RectRgn(RgnHandle r, const Rect* rect);
void CopyRgn(RgnHandle source, RgnHandle destination);
void OffsetRgn(RgnHandle r, int16_t dh, int16_t dv);
// The destination may be one of the sources.
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle destination);
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle destination);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle destination);
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle destination);

// ---- the pen and region recording ----
void MoveTo(int16_t h, int16_t v);
// Moves the pen to (h, v) and adds the line to an open recording; draws nothing.
void RecordLineTo(int16_t h, int16_t v);
// Draws the line from the pen to (h, v) in the current port and moves the pen there; while a region is
// being recorded the pen draws nothing and the line is only recorded. Defined with the drawing code.
void LineTo(int16_t h, int16_t v);
// True while a recording opened by OpenRgn is open.
bool RgnRecording();
void GetPen(Point* pt);
// Starts recording the lines drawn from now on; a recording already open is dropped.
void OpenRgn();
// Ends the recording and stores the region its lines enclose (even-odd rule) into the handle. Without
// an open recording the region becomes empty.
void CloseRgn(RgnHandle destination);

// ---- rows, for drawing code and tests ----
// Calls `span` for every run of inside pixels, row by row from the top, left to right; `span` answers
// false to stop. Answers false when the handle is no valid region.
bool ForEachRgnSpan(RgnHandle r, bool (*span)(void* context, int32_t v, int32_t left, int32_t right),
                    void* context);
