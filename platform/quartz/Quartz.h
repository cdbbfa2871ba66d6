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
// The textured (metal) window background over `bounds` (user space), clipped as the context is: a
// vertical shading, lighter at the top, paler when inactive. The stand-in for the platform theme's
// metal background, drawn the same on every machine.
inline constexpr int16_t kThemeStateInactive = 0, kThemeStateActive = 1;
void DrawMetalBackground(CGContextRef c, CGRect bounds, int16_t state);
// Makes every drawing so far reach the pixels.
void CGContextFlush(CGContextRef c);
void CGContextSynchronize(CGContextRef c);
// The underlying cairo context, for the drawing layers above (nullptr for a null context).
struct _cairo;
_cairo* CGContextGetCairo(CGContextRef c);
