// The Quartz drawing helpers; see quartzRT.h.
#include "runtime/rendering/quartzRT.h"

#include "platform/memory/Memory.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Carries the context and flip height through the span walk's untyped pointer, and counts the
// rectangles so that the caller can tell an empty path from a filled one.
struct SpanPath {
    CGContextRef c;
    int32_t height;
    int32_t count;
};

// Each row's run of inside pixels becomes a one-pixel-high rectangle of the path.
bool addspan(void* context, int32_t v, int32_t left, int32_t right) {
    auto* s = static_cast<SpanPath*>(context);
    // Row v covers y from height - v - 1 up to height - v: with height 100, row 0 becomes the
    // strip from 99 to 100.
    CGContextAddRect(s->c, CGRectMake(left, s->height - v - 1, right - left, 1));
    s->count++;
    return true;
}

// Point i follows a 10-byte head, the 2-byte size and the 8-byte bounding box, and takes 4 bytes,
// v before h. The copies make no demand on alignment.
Point polypoint(const uint8_t* p, size_t i) {
    Point pt;
    std::memcpy(&pt.v, p + 10 + 4 * i, 2);
    std::memcpy(&pt.h, p + 12 + 4 * i, 2);
    return pt;
}

}  // namespace

void QDRgnToCGClip(RgnHandle region, CGContextRef context, int16_t height) {
    if (!context || !region || EmptyRgn(region)) return;
    // Drops whatever path the context already held; otherwise it would become part of the clip.
    CGContextBeginPath(context);
    if (IsRegionRectangular(region)) {
        Rect b;
        GetRegionBounds(region, &b);
        // The rectangle's lower edge gives its y origin: a bottom of 30 under height 100 starts at
        // y 70.
        CGContextAddRect(context, CGRectMake(b.left, height - b.bottom, b.right - b.left, b.bottom - b.top));
        CGContextClip(context);
        return;
    }
    SpanPath s{context, height, 0};
    if (!ForEachRgnSpan(region, addspan, &s) || s.count == 0) {
        // Discards a partly built path without clipping. Clipping to an empty path would shut out
        // all later drawing.
        CGContextBeginPath(context);
        return;
    }
    // Clips once, to all the rows together. Clipping row by row would intersect separate strips
    // and leave nothing.
    CGContextClip(context);
}

void CGContextDottedPolygon(CGContextRef context, PolyHandle polygon) {
    if (!context || !HandleValid(polygon) || GetHandleSize(polygon) < 10) return;
    const uint8_t* p = HandlePtr(polygon);
    int16_t size;
    std::memcpy(&size, p, 2);
    size_t count = size >= 10 ? size_t(size - 10) / 4 : 0;
    // The count comes from the polygon's own size field (22 bytes give 3 points) and is then held
    // to what the handle really contains, so the loop stays inside the block.
    count = std::min(count, size_t(GetHandleSize(polygon) - 10) / 4);
    if (count == 0) return;
    GrafPtr port;
    GetPort(&port);
    // The flip comes from the port current at the time of the call, so that port has to be the one
    // the context draws for.
    const int16_t h = portflip(port);
    CGContextBeginPath(context);
    const Point first = polypoint(p, 0);
    CGContextMoveToPoint(context, first.h, h - first.v);
    for (size_t i = 1; i < count; i++) {
        const Point pt = polypoint(p, i);
        CGContextAddLineToPoint(context, pt.h, h - pt.v);
    }
    CGContextStrokePath(context);
}

void CGContextAddRRect(CGContextRef context, float x, float y, float w, float h, float rx, float ry) {
    if (!context) return;
    if (rx <= 0 || ry <= 0) {
        CGContextAddRect(context, CGRectMake(x, y, w, h));
        return;
    }
    // Measures the sides in radii: width 100 with rx 20 gives fw 5 and a midpoint mx of 2.5. If
    // the radius is more than half the side (width 30, rx 20 gives 1.5), it becomes 15 and the
    // side exactly 2 radii.
    float fw = w / rx, mx, fh = h / ry, my;
    if (fw < 2) {
        rx = w / 2, fw = 2, mx = 1;
    } else {
        mx = fw / 2;
    }
    if (fh < 2) {
        ry = h / 2, fh = 2, my = 1;
    } else {
        my = fh / 2;
    }
    CGContextSaveGState(context);
    CGContextTranslateCTM(context, x, y);
    // In this scaled space each corner is an arc of radius 1, which comes out as an rx by ry
    // ellipse. Points are transformed as they are added, so restoring the state afterwards leaves
    // the path in place and frees a later stroke from the scaling.
    CGContextScaleCTM(context, rx, ry);
    // Starts halfway up the right edge; each arc call also draws the straight line leading to its
    // corner.
    CGContextMoveToPoint(context, fw, my);
    CGContextAddArcToPoint(context, fw, fh, mx, fh, 1);
    CGContextAddArcToPoint(context, 0, fh, 0, my, 1);
    CGContextAddArcToPoint(context, 0, 0, mx, 0, 1);
    CGContextAddArcToPoint(context, fw, 0, fw, my, 1);
    CGContextClosePath(context);
    CGContextRestoreGState(context);
}

void addOvalArc(CGContextRef context, float x, float y, float w, float h, float start, float arc) {
    if (!context || w <= 0 || h <= 0) return;
    CGContextSaveGState(context);
    CGContextTranslateCTM(context, x + w / 2, y + h / 2);
    CGContextScaleCTM(context, w / 2, h / 2);
    // Turns clockwise degrees from twelve o'clock into Quartz's counterclockwise angles from three
    // o'clock: start 0 with arc 90 runs from 90 degrees down to 0.
    const double a0 = (90.0 - start) * kDegreesToRadians, a1 = (90.0 - start - arc) * kDegreesToRadians;
    // With a path already begun, a line joins it to the arc's start, which is how a wedge gets its
    // first radius from the centre.
    if (CGContextIsPathEmpty(context))
        CGContextMoveToPoint(context, std::cos(a0), std::sin(a0));
    else
        CGContextAddLineToPoint(context, std::cos(a0), std::sin(a0));
    CGContextAddArc(context, 0, 0, 1, a0, a1, arc > 0 ? 1 : 0);
    CGContextRestoreGState(context);
}

void strokeOval(CGContextRef context, float x, float y, float w, float h, float start, float arc) {
    if (!context) return;
    // The path must be empty here so that addOvalArc moves to its start and draws no line from an
    // older point.
    CGContextBeginPath(context);
    addOvalArc(context, x, y, w, h, start, arc);
    CGContextStrokePath(context);
}

int16_t portflip(CGrafPtr port) {
    if (!port || !IsValidPort(port)) return 0;
    Rect b;
    GetPortBounds(port, &b);
    return b.bottom;
}

CGContextRef QDBeginCGContext(CGrafPtr port, int16_t* height) {
    *height = 0;
    if (!port || !IsValidPort(port)) return nullptr;
    PixMapHandle pm = GetPortPixMap(port);
    if (!pm || pm->pixelSize != 32 || !pm->baseAddr) return nullptr;
    const int32_t w = pm->bounds.right - pm->bounds.left, h = pm->bounds.bottom - pm->bounds.top;
    CGColorSpaceRef rgb = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
    // The context draws straight into the port's pixels, 8 bits a component with the first byte of
    // each pixel ignored, so no copying back is needed.
    CGContextRef c = CGBitmapContextCreate(pm->baseAddr, size_t(w), size_t(h), 8, size_t(PixRowBytes(pm)),
                                           rgb, kCGImageAlphaNoneSkipFirst);
    CGColorSpaceRelease(rgb);
    if (!c) return nullptr;
    // The pixel map's bounds are in the port's coordinates: user space is made the port's own, x the
    // port's h and y the port's bottom less v.
    *height = portflip(port);
    // Bitmap space starts at the pixel map's bottom-left corner. With map left 50, bottom 300 and
    // port bottom 200, the shift is (-50, 100), so h 50, v 300 (user y -100) lands on (0, 0).
    CGContextTranslateCTM(c, -pm->bounds.left, pm->bounds.bottom - *height);
    RgnHandle clip = NewRgn(), vis = NewRgn();
    if (clip && vis) {
        GetPortClipRegion(port, clip);
        GetPortVisibleRegion(port, vis);
        SectRgn(clip, vis, clip);
        // An empty intersection needs its own clip to nothing, because QDRgnToCGClip leaves the
        // clip open when given an empty region.
        if (EmptyRgn(clip))
            CGContextClipToRect(c, CGRectMake(0, 0, 0, 0));
        else
            QDRgnToCGClip(clip, c, *height);
    }
    if (clip) DisposeRgn(clip);
    if (vis) DisposeRgn(vis);
    return c;
}
