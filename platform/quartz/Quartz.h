// Quartz 2D: bitmap contexts over a caller's pixels and the few drawing calls the runtime makes on
// them, over cairo image surfaces.
//
// A bitmap context draws 8-bit components into 32-bit pixels in the processor's native byte order
// (x8r8g8b8, or a8r8g8b8 premultiplied when the bitmap info asks for alpha), the form of the 32-bit
// QuickDraw worlds, so a context and a world share their pixels without conversion. Its user space has
// its origin at the bottom-left corner, y upwards, one unit a pixel. Contexts and colour spaces are
// reference-counted; they are not thread-safe.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct CGContext;
struct CGColorSpace;
using CGContextRef = CGContext*;
using CGColorSpaceRef = CGColorSpace*;
using CGFloat = double;

struct CGPoint {
    CGFloat x, y;
};
struct CGSize {
    CGFloat width, height;
};
struct CGRect {
    CGPoint origin;
    CGSize size;
};
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
    return CGRect{{x, y}, {w, h}};
}

// Bitmap info: the alpha kinds.
inline constexpr uint32_t kCGImageAlphaNone = 0;
inline constexpr uint32_t kCGImageAlphaPremultipliedFirst = 2;
inline constexpr uint32_t kCGImageAlphaNoneSkipFirst = 6;

inline constexpr const char* kCGColorSpaceGenericRGB = "kCGColorSpaceGenericRGB";
CGColorSpaceRef CGColorSpaceCreateWithName(const char* name);
CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space);
void CGColorSpaceRelease(CGColorSpaceRef space);

// Null for anything but 8 bits a component in 32-bit pixels, or a row too short for the width.
CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bytesPerRow, CGColorSpaceRef space, uint32_t bitmapInfo);
CGContextRef CGContextRetain(CGContextRef c);
void CGContextRelease(CGContextRef c);
size_t CGBitmapContextGetWidth(CGContextRef c);
size_t CGBitmapContextGetHeight(CGContextRef c);
void* CGBitmapContextGetData(CGContextRef c);

void CGContextSaveGState(CGContextRef c);
void CGContextRestoreGState(CGContextRef c);
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy);
void CGContextClipToRect(CGContextRef c, CGRect r);
void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
void CGContextSetLineWidth(CGContextRef c, CGFloat w);
void CGContextFillRect(CGContextRef c, CGRect r);
void CGContextStrokeRect(CGContextRef c, CGRect r);
void CGContextFillEllipseInRect(CGContextRef c, CGRect r);
// ---- text (drawn with the current port's font: QDVectorShowText) ----
enum CGTextDrawingMode { kCGTextFill = 0, kCGTextStroke = 1, kCGTextFillStroke = 2 };
void CGContextSetTextDrawingMode(CGContextRef c, CGTextDrawingMode mode);
// The textured (metal) window background over `bounds` (user space), clipped as the context is: a
// vertical shading, lighter at the top, paler when inactive. The stand-in for the platform theme's
// metal background, drawn the same on every machine.
inline constexpr int16_t kThemeStateInactive = 0, kThemeStateActive = 1;
void DrawMetalBackground(CGContextRef c, CGRect bounds, int16_t state);
// ---- paths: the current path is not part of the saved state; fills and strokes consume it ----
void CGContextBeginPath(CGContextRef c);
void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y);
// Nothing without a current point.
void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y);
void CGContextClosePath(CGContextRef c);
void CGContextAddRect(CGContextRef c, CGRect r);
void CGContextAddEllipseInRect(CGContextRef c, CGRect r);
// An arc about (x, y) from angle `start` to `end` (radians, anticlockwise from the x axis),
// clockwise on the page when `clockwise` is non-zero.
void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat start, CGFloat end,
                     int clockwise);
// A line towards the corner (x1, y1) rounded by an arc of the radius tangent to both legs.
void CGContextAddArcToPoint(CGContextRef c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
void CGContextFillPath(CGContextRef c);
void CGContextEOFillPath(CGContextRef c);
void CGContextStrokePath(CGContextRef c);
// Intersects the clip with the current path (which it consumes).
void CGContextClip(CGContextRef c);
void CGContextEOClip(CGContextRef c);
bool CGContextIsPathEmpty(CGContextRef c);
// The current path's bounding box in user space (all zero for an empty path).
void CGContextGetPathBoundingBox(CGContextRef c, CGRect* box);
// The corners of the points' convex hull, each once, from the leftmost (the lowest y of those) round
// by the lower side first; points on an edge are left out. Fewer than three for points on one line.
std::vector<CGPoint> ConvexHull(std::vector<CGPoint> points);

// ---- line settings, alpha, transforms ----
// Dashes of the lengths in turn, starting `phase` into them; no lengths draw solid lines.
void CGContextSetLineDash(CGContextRef c, CGFloat phase, const CGFloat* lengths, size_t count);
// The alpha every later drawing is multiplied by (0 to 1).
void CGContextSetAlpha(CGContextRef c, CGFloat alpha);
void CGContextSetShouldAntialias(CGContextRef c, bool on);
void CGContextSetShouldSmoothFonts(CGContextRef c, bool on);
// Whether the context may smooth the edges of text at all: not allowed, text is drawn without
// smoothing; allowed, as the desktop sets it (fontconfig's antialias default).
void CGContextSetAllowsFontSmoothing(CGContextRef c, bool allows);
// Whether glyph positions may be quantized to whole pixels (cairo's metrics hinting on), or may fall
// between pixels (off): the two settings are one property of the context, the later call's.
void CGContextSetAllowsFontSubpixelQuantization(CGContextRef c, bool allows);
void CGContextSetAllowsFontSubpixelPositioning(CGContextRef c, bool allows);
void CGContextRotateCTM(CGContextRef c, CGFloat angle);  // radians, anticlockwise
// How a stroke's segments meet: in a point, rounded, or cut off.
enum CGLineJoin : int32_t { kCGLineJoinMiter = 0, kCGLineJoinRound = 1, kCGLineJoinBevel = 2 };
void CGContextSetLineJoin(CGContextRef c, CGLineJoin join);
// How later drawing is put on what is there: over it, or multiplied with it (which only darkens).
enum CGBlendMode : int32_t { kCGBlendModeNormal = 0, kCGBlendModeMultiply = 1 };
void CGContextSetBlendMode(CGContextRef c, CGBlendMode mode);

// ---- shadows ----
// The shadow the next transparency layers cast: moved by the offset (user space, y up) and blurred
// by `blur` pixels, in black at a third opacity. An offset of (0, 0) with no blur casts none.
void CGContextSetShadow(CGContextRef c, CGSize offset, CGFloat blur);
// The same in the colour given (components 0 to 1); an offset of (0, 0) with a blur still casts a halo.
void CGContextSetRGBShadow(CGContextRef c, CGSize offset, CGFloat blur, CGFloat r, CGFloat g, CGFloat b,
                           CGFloat a);
// Drawing between the two calls is composed alone, then put on the context at once over its shadow.
void CGContextBeginTransparencyLayer(CGContextRef c);
// The same, the layer's drawing (and its shadow) kept within the rectangle (user space) and the
// reach of the shadow's blur and offset: the shadow is worked out over that area only.
void CGContextBeginTransparencyLayerWithRect(CGContextRef c, CGRect rect);
void CGContextEndTransparencyLayer(CGContextRef c);
// The soft blur of the shadows over an 8-bit alpha image: three box passes each way, together close
// to a Gaussian of standard deviation blur / 2; outside the image counts as transparent.
void QuartzBlurAlpha(uint8_t* alpha, int32_t width, int32_t height, int32_t stride, CGFloat blur);

// Makes every drawing so far reach the pixels.
void CGContextFlush(CGContextRef c);
void CGContextSynchronize(CGContextRef c);
// The underlying cairo context, for the drawing layers above (nullptr for a null context).
struct _cairo;
_cairo* CGContextGetCairo(CGContextRef c);
