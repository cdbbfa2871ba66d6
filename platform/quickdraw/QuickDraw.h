// QuickDraw drawing: graphics ports and offscreen worlds at 1, 8, 16 and 32 bits per pixel, graphics
// devices (the screens), colour tables with Color2Index, 8×8 patterns, the pen, the shapes (rectangles,
// ovals, rounded rectangles, arcs, polygons, regions) framed, painted, filled, erased and inverted, the
// transfer modes, CopyBits and CopyMask.
//
// Pixels. A pixel map describes rows of `rowBytes` bytes (the low 14 bits of the row-bytes word; bit 15
// marks a pixel map rather than a bitmap). 1-bit pixels hold set bits for black, the leftmost pixel in
// the most significant bit. 8-bit pixels are indexes into the pixel map's colour table. 16-bit pixels
// are x1r5g5b5 and 32-bit pixels x8r8g8b8, both in the processor's native byte order, so that pixman and
// cairo work on the same memory without conversion.
//
// Coordinates. A port draws in local coordinates: the pixel whose top-left corner is (h, v) lies at
// column h − bounds.left and row v − bounds.top of its pixel map. `SetOrigin` moves the port rectangle,
// the bounds and the visible region together, so what is drawn stays where it was on the pixels while
// the coordinates change. Patterns are aligned to local coordinates (row v & 7, bit h & 7), so their
// phase on the pixels follows the origin.
//
// The pen hangs below and to the right of the point it is at. Framed shapes lie inside their rectangle:
// the frame of a shape is the shape less the shape inset by the pen size. Drawing is clipped to the
// intersection of the port's visible region, its clip region and its pixel bounds; nothing is drawn
// while the pen is hidden (the pen level below 0), for lines and frames as for painted shapes.
// Framing a rectangle, oval, rounded rectangle, polygon or region while a region is being recorded
// (OpenRgn) adds the shape's outline to the recording, the pen hidden or not; the recording's
// even-odd rule makes overlapping shapes cancel where they overlap.
//
// Transfer modes: 0-7 (srcCopy, srcOr, srcXor, srcBic and the notSrc forms) and 8-15 (the same on the
// pattern) are boolean. Where the source is one bit (a pattern or a bitmap) a set bit draws the
// foreground colour and a clear bit the background colour (copy), or leaves the pixel (or), or inverts
// it (xor), or draws the background (bic). Deeper sources combine their pixels bit by bit with white
// as all-clear, the way 1-bit pixels combine. 32-39 are the arithmetic modes on RGB components (blend,
// addPin, addOver, subPin, transparent, addMax, subOver, adMin), 50 is hilite, 64 (ditherCopy) copies.
//
// Ports, worlds and devices are run-time objects with 32-bit ids (0 is none). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/quickdraw/Regions.h"

#include <cstdint>

using CTabHandle = Handle;  // a colour table in host byte order
using PolyHandle = Handle;  // 16-bit size, bounding box, then points, in host byte order
using PicHandle = Handle;
using Fixed = int32_t;
using GWorldFlags = uint32_t;

struct Pattern {
    uint8_t pat[8];
};
static_assert(sizeof(Pattern) == 8);

struct ColorSpec {
    int16_t value;
    RGBColor rgb;
};
// A colour table: seed, flags, the number of entries less one, then the entries.
struct ColorTable {
    int32_t ctSeed;
    int16_t ctFlags;
    int16_t ctSize;
    ColorSpec ctTable[1];
};
static_assert(sizeof(ColorSpec) == 8 && sizeof(ColorTable) == 16);
inline constexpr int32_t kCTabHeader = 8;

// A bitmap: the first three fields of a pixel map. A `BitMap*` may point at a `PixMap`: its row bytes
// then carry the 0x8000 flag.
struct BitMap {
    uint8_t* baseAddr;
    int16_t rowBytes;
    Rect bounds;
};

struct PixMap {
    uint8_t* baseAddr;
    int16_t rowBytes;  // with the 0x8000 flag
    Rect bounds;
    int16_t pmVersion;
    int16_t packType;
    int32_t packSize;
    Fixed hRes, vRes;
    int16_t pixelType;
    int16_t pixelSize;
    int16_t cmpCount;
    int16_t cmpSize;
    uint32_t pixelFormat;
    CTabHandle pmTable;
    uint32_t pmExt;
    int32_t rowBytesLong;  // the row length when it exceeds what the 14-bit word holds (0: use the word)
};
// A port's pixel map, owned by the port (valid while the port lives).
using PixMapHandle = PixMap*;

struct PenState {
    Point pnLoc;
    Point pnSize;
    int16_t pnMode;
    Pattern pnPat;
};

// Transfer modes.
inline constexpr int16_t srcCopy = 0, srcOr = 1, srcXor = 2, srcBic = 3;
inline constexpr int16_t notSrcCopy = 4, notSrcOr = 5, notSrcXor = 6, notSrcBic = 7;
inline constexpr int16_t patCopy = 8, patOr = 9, patXor = 10, patBic = 11;
inline constexpr int16_t notPatCopy = 12, notPatOr = 13, notPatXor = 14, notPatBic = 15;
inline constexpr int16_t blend = 32, addPin = 33, addOver = 34, subPin = 35;
inline constexpr int16_t transparent = 36, addMax = 37, subOver = 38, adMin = 39;
inline constexpr int16_t hilite = 50, ditherCopy = 64;

// Extra face bits (QDTypes.h has bold, italic, underline).
inline constexpr uint8_t outline = 8, shadow = 16, condense = 32, extend = 64;

// NewGWorld flags and errors.
inline constexpr GWorldFlags pixPurge = 1, noNewDevice = 2, keepLocal = 8, useTempMem = 4;
inline constexpr GWorldFlags kNativeEndianPixMap = 0x100;
inline constexpr OSErr cDepthErr = -157;

// The row-byte mask of a pixel map's row-bytes word.
inline constexpr int16_t kRowBytesMask = 0x3FFF;
inline constexpr int16_t kPixMapFlag = int16_t(0x8000);
// The row length of a pixel map in bytes.
int32_t PixRowBytes(const PixMap* pm);

// ---- graphics devices (the screens) ----
// The headless screens: count rectangles in global coordinates, the first the main screen, all at one
// depth. At start one 1024 × 768 screen at 32 bits.
void QDConfigureScreens(const Rect* rects, int16_t count, int16_t depth);
GDHandle GetMainDevice();
GDHandle GetDeviceList();
GDHandle GetNextDevice(GDHandle device);
GDHandle GetGDevice();
void SetGDevice(GDHandle device);
void GetDeviceRect(GDHandle device, Rect* r);
PixMapHandle GetDevicePixMap(GDHandle device);
// A device without a screen over the given pixels (copied description; the colour table is copied).
GDHandle NewGDevice(const PixMap* pm);
void DisposeGDevice(GDHandle device);
// Builds the device's inverse table at `res` bits per component (3 to 5).
void MakeITable(GDHandle device, int16_t res);

// ---- colour tables ----
// A new colour table with `count` entries (values 0..count−1), all black.
CTabHandle NewCTable(int16_t count);
// The standard tables: 1, 2, 4 and 8 bits (32 + depth gives the grey ramps); 0 when unknown.
CTabHandle GetCTable(int16_t id);
void DisposeCTable(CTabHandle ctab);
int32_t GetCTSeed();  // a new unique seed
int16_t CTabCount(CTabHandle ctab);
bool CTabEntry(CTabHandle ctab, int16_t index, RGBColor* rgb);
bool SetCTabEntry(CTabHandle ctab, int16_t index, const RGBColor* rgb);
// The index of the colour nearest to rgb in the current port's table (indexed ports) or the current
// device's table; an exact entry wins, else the inverse table's nearest.
int32_t Color2Index(const RGBColor* rgb);
void Index2Color(int32_t index, RGBColor* rgb);
// The nearest index in a given table (exact match first).
int16_t CTabNearest(CTabHandle ctab, const RGBColor* rgb);

// ---- ports and worlds ----
CGrafPtr CreateNewPort();
void DisposePort(CGrafPtr port);
bool IsValidPort(CGrafPtr port);
void GetPort(GrafPtr* port);
void SetPort(GrafPtr port);
void GetGWorld(CGrafPtr* port, GDHandle* device);
void SetGWorld(CGrafPtr port, GDHandle device);
// depth 1, 8, 16 or 32 (0: the main device's); a null table takes the standard one of the depth.
OSErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle ctab, GDHandle device,
                GWorldFlags flags);
// A world over the caller's pixels (rows of rowBytes bytes from the top-left pixel of bounds): drawing
// into it changes them, and disposing of it leaves them to the caller. The colour table is copied (null:
// the standard one of the depth). paramErr for no pixels, an inverted rectangle or rows too short.
OSErr NewGWorldFromPtr(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle ctab, GDHandle device,
                       GWorldFlags flags, uint8_t* pixels, int32_t rowBytes);
void DisposeGWorld(GWorldPtr world);
// Resizes or re-depths a world in place, keeping its pixels where the two overlap; 0 or an error, the
// world unchanged on error.
OSErr UpdateGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle ctab, GDHandle device,
                   GWorldFlags flags);
// A world of the depth over the bounds with the depth's standard table, its back colour white and its
// pixels erased; the current world stays as it was.
OSErr NewWhiteGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds);
PixMapHandle GetGWorldPixMap(GWorldPtr world);
// The rowBytes word of a world's pixel map (its flag bits included; 0 for no world), read without
// whitening a new world's pixels as GetGWorldPixMap does before handing them out.
int16_t GetGWorldRowBytesWord(GWorldPtr world);
PixMapHandle GetPortPixMap(CGrafPtr port);
bool LockPixels(PixMapHandle pm);
void UnlockPixels(PixMapHandle pm);
uint8_t* GetPixBaseAddr(PixMapHandle pm);
int16_t GetPixDepth(PixMapHandle pm);
// The current port now draws into the pixels the map describes (its description is copied).
void SetPortPix(PixMapHandle pm);
const BitMap* GetPortBitMapForCopyBits(CGrafPtr port);
void GetPortBounds(CGrafPtr port, Rect* r);
void SetPortBounds(CGrafPtr port, const Rect* r);
void PortSize(int16_t width, int16_t height);
void SetOrigin(int16_t h, int16_t v);
void GetPortVisibleRegion(CGrafPtr port, RgnHandle rgn);
void SetPortVisibleRegion(CGrafPtr port, RgnHandle rgn);
void GetClip(RgnHandle rgn);
void SetClip(RgnHandle rgn);
void ClipRect(const Rect* r);
void GetPortClipRegion(CGrafPtr port, RgnHandle rgn);

// ---- colours ----
void RGBForeColor(const RGBColor* c);
void RGBBackColor(const RGBColor* c);
void GetForeColor(RGBColor* c);
void GetBackColor(RGBColor* c);
void OpColor(const RGBColor* c);
void GetOpColor(RGBColor* c);
void HiliteColor(const RGBColor* c);
void GetHiliteColor(RGBColor* c);
// The system highlight colour: each new port starts with it as its hilite colour; ports already made
// keep theirs. On the desktop it is the theme's selection colour.
void LMSetHiliteRGB(const RGBColor* c);
void LMGetHiliteRGB(RGBColor* c);
void PmForeColor(int16_t index);  // foreground from an index of the current table
void PmBackColor(int16_t index);

// ---- patterns and the pen ----
void GetQDGlobalsBlack(Pattern* p);
void GetQDGlobalsWhite(Pattern* p);
void GetQDGlobalsGray(Pattern* p);
void GetQDGlobalsLightGray(Pattern* p);
void GetQDGlobalsDarkGray(Pattern* p);
void BackPat(const Pattern* p);
// The port's background pattern (all zero for an unknown port).
void GetPortBackPat(CGrafPtr port, Pattern* p);
void PenPat(const Pattern* p);
void PenSize(int16_t width, int16_t height);
void PenMode(int16_t mode);
void PenNormal();
void HidePen();
void ShowPen();
void GetPenState(PenState* state);
void SetPenState(const PenState* state);
int16_t GetPortPenVisibility(CGrafPtr port);
void GetPortPenSize(CGrafPtr port, Point* size);
int16_t GetPortPenMode(CGrafPtr port);
void GetPortPenPat(CGrafPtr port, Pattern* p);
// Moves the pen by a distance; draws the line (the pen swept from its point to the new one).
void Move(int16_t dh, int16_t dv);
void Line(int16_t dh, int16_t dv);
// Draws the line from the pen to (h, v) and moves the pen there.
void DrawLineTo(int16_t h, int16_t v);

// ---- shapes ----
void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FillRect(const Rect* r, const Pattern* pat);
void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
void EraseOval(const Rect* r);
void InvertOval(const Rect* r);
void FillOval(const Rect* r, const Pattern* pat);
void FrameRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void PaintRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void EraseRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void InvertRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void FillRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight, const Pattern* pat);
// Angles in whole degrees clockwise from twelve o'clock, measured against the rectangle (45 passes
// through its top-right corner); a negative arc runs counter-clockwise.
void FrameArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void PaintArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void EraseArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void InvertArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void FillArc(const Rect* r, int16_t startAngle, int16_t arcAngle, const Pattern* pat);
// Polygons: OpenPoly starts at the pen; every Line and DrawLineTo adds a point; ClosePoly ends it.
PolyHandle OpenPoly();
void ClosePoly();
void KillPoly(PolyHandle poly);
PolyHandle NewPolyFromPoints(const Point* points, int32_t count);
void FramePoly(PolyHandle poly);
void PaintPoly(PolyHandle poly);
void ErasePoly(PolyHandle poly);
void InvertPoly(PolyHandle poly);
void FillPoly(PolyHandle poly, const Pattern* pat);
void FrameRgn(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void FillRgn(RgnHandle rgn, const Pattern* pat);
// Regions of the shapes (what PaintOval and the rest cover).
void OvalRgn(RgnHandle rgn, const Rect* r);
void RoundRectRgn(RgnHandle rgn, const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void ArcRgn(RgnHandle rgn, const Rect* r, int16_t startAngle, int16_t arcAngle);
void PolyRgn(RgnHandle rgn, PolyHandle poly);
// The region shrunk by dh on the left and right and dv at the top and bottom (grown when negative).
void InsetRgn(RgnHandle rgn, int16_t dh, int16_t dv);

// ---- copying pixels ----
// Copies srcRect of src onto dstRect of dst, stretching by nearest pixel, in the mode, within the mask
// region (destination coordinates; nil for none). Drawing into the current port's pixels is clipped to
// its visible and clip regions.
void CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              RgnHandle mask);
// Copies where the 1-bit mask has set bits (mask pixels other than white for deeper masks).
void CopyMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect,
              const Rect* maskRect, const Rect* dstRect);
// Masks. CalcMask sets the bits of the destination for the pixels of the one-bit source that paint
// poured in from the edges of the rectangle cannot reach: the set (black) pixels and every clear pixel
// they enclose (flooding across clear pixels four-connected from the border). Rows of srcRow and dstRow
// bytes, height rows of `words` 16-bit words each.
void CalcMask(const void* srcPtr, void* dstPtr, int16_t srcRow, int16_t dstRow, int16_t height,
              int16_t words);
// The same for a colour source: a pixel is a wall when the search procedure answers 1 for its colour
// (with no procedure: when it is the seed colour); the one-bit destination gets the walls and what they
// enclose. srcRect of the source maps pixel for pixel onto dstRect of the destination (same size).
using ColorSearchProcPtr = bool (*)(const RGBColor* rgb, int32_t* position);
void CalcCMask(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect, const Rect* dstRect,
               const RGBColor* seedRGB, ColorSearchProcPtr matchProc, int32_t matchData);
// CopyBits into the current port, never through its bits procedure.
void StdBits(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle mask);
// Composites 32-bit pixels whose top byte is alpha over the current port's pixels (pixman's OVER).
void CompositeAlphaBits(const PixMap* src, const Rect* srcRect, const Rect* dstRect);

// ---- drawing procedures ----
// A port may carry its own drawing procedures (the bottlenecks): every rectangle, rounded rectangle,
// oval, arc, polygon and region verb goes through the port's procedure of that shape, every line
// (LineTo, Line, DrawLineTo) through its line procedure, DrawText, DrawString and DrawChar through its
// text procedure, CopyBits onto the port's own pixels through its bits procedure, and each comment of
// a picture played into the port is told to its comment procedure. A verb with a fill pattern sets the
// port's fill pattern (GetPortFillPat) before it calls the procedure. The Std… procedures are the
// standard ones: a line procedure draws from the pen to the point (and adds the point to an open
// polygon; the caller moves the pen), a text procedure draws at the pen and moves it past the bytes.
using GrafVerb = int8_t;
inline constexpr GrafVerb kQDGrafVerbFrame = 0, kQDGrafVerbPaint = 1, kQDGrafVerbErase = 2,
                          kQDGrafVerbInvert = 3, kQDGrafVerbFill = 4;
// A picture comment: its kind, the size of its data and a handle of the data (nil for a short
// comment), which stays the caller's.
using QDCommentProcPtr = void (*)(int16_t kind, int16_t dataSize, Handle dataHandle);
using QDLineProcPtr = void (*)(Point newPt);
using QDRRectProcPtr = void (*)(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
using QDOvalProcPtr = void (*)(GrafVerb verb, const Rect* r);
using QDArcProcPtr = void (*)(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle);
using QDPolyProcPtr = void (*)(GrafVerb verb, PolyHandle poly);
using QDRgnProcPtr = void (*)(GrafVerb verb, RgnHandle rgn);
using QDBitsProcPtr = void (*)(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                               RgnHandle mask);
struct CQDProcs {
    void (*rectProc)(GrafVerb verb, const Rect* r) = nullptr;
    void (*textProc)(int16_t byteCount, const void* text, Point numer, Point denom) = nullptr;
    QDCommentProcPtr commentProc = nullptr;
    QDLineProcPtr lineProc = nullptr;
    QDRRectProcPtr rRectProc = nullptr;
    QDOvalProcPtr ovalProc = nullptr;
    QDArcProcPtr arcProc = nullptr;
    QDPolyProcPtr polyProc = nullptr;
    QDRgnProcPtr rgnProc = nullptr;
    QDBitsProcPtr bitsProc = nullptr;
};
void SetStdCProcs(CQDProcs* procs);
// nullptr gives the port back the standard procedures.
void SetPortGrafProcs(CGrafPtr port, const CQDProcs* procs);
void GetPortGrafProcs(CGrafPtr port, CQDProcs* procs);
void StdRect(GrafVerb verb, const Rect* r);
void StdRRect(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void StdOval(GrafVerb verb, const Rect* r);
void StdArc(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle);
void StdPoly(GrafVerb verb, PolyHandle poly);
void StdRgn(GrafVerb verb, RgnHandle rgn);
void StdLine(Point newPt);
// Draws the bytes in the port's font at the pen and moves the pen past them (the scale is not used).
void StdText(int16_t byteCount, const void* text, Point numer, Point denom);
// A comment changes no drawing: it is only recorded into the picture the current port records, if
// any (dataSize bytes of the handle, at most its size).
void StdComment(int16_t kind, int16_t dataSize, Handle dataHandle);
// A picture comment through the current port's comment procedure (StdComment when it has none of its
// own), so that programs reading the picture see what belongs together.
void PicComment(int16_t kind, int16_t dataSize, Handle dataHandle);
// The pattern the last fill verb drew (or would have drawn) with.
void GetPortFillPat(CGrafPtr port, Pattern* p);
// Whether the port draws colours (its pixels deeper than one bit).
bool IsPortColor(CGrafPtr port);

// ---- geometry ----
void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void OffsetRect(Rect* r, int16_t dh, int16_t dv);
void InsetRect(Rect* r, int16_t dh, int16_t dv);
bool SectRect(const Rect* a, const Rect* b, Rect* out);
void UnionRect(const Rect* a, const Rect* b, Rect* out);
// True when the point lies in the rectangle (left <= h < right, top <= v < bottom): a rectangle is
// half-open, so an empty or inverted one holds no point.
bool PtInRect(Point pt, const Rect* r);
void Pt2Rect(Point a, Point b, Rect* r);
bool EmptyRect(const Rect* r);
bool EqualRect(const Rect* a, const Rect* b);
// Maps from srcRect to dstRect: a point (or each corner, or each point of a polygon and its box) keeps
// its proportional place, h' = dst.left + (h - src.left) * dstWidth / srcWidth (truncated toward zero),
// v likewise. An empty source side maps by offset alone.
void MapPt(Point* pt, const Rect* srcRect, const Rect* dstRect);
void MapRect(Rect* r, const Rect* srcRect, const Rect* dstRect);
void MapPoly(PolyHandle poly, const Rect* srcRect, const Rect* dstRect);
// Maps the region the same way: every line between its pixels goes where MapPt takes it, so a region
// grows or shrinks with the rectangles (a flipped side flips it); rows or columns that come to lie on
// one line go. A handle that is no region is left alone.
void MapRgn(RgnHandle rgn, const Rect* srcRect, const Rect* dstRect);

// ---- the pixels of a port, for tests and the layers above ----
// The pixel value at local (h, v) of the current port's map; 0 outside.
uint32_t GetCPixelValue(int16_t h, int16_t v);
void GetCPixel(int16_t h, int16_t v, RGBColor* rgb);
void SetCPixel(int16_t h, int16_t v, const RGBColor* rgb);

// ---- scrolling ----
// Moves the pixels inside r of the current port by (dh, dv), clipped to r and the port's clip, erases
// the part of r they uncovered and answers it in `updateRgn` (which may be null).
void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn);
