// Quartz bitmap contexts over cairo image surfaces.
#include "platform/quartz/Quartz.h"

#include <cairo.h>

#include <cstring>

struct CGColorSpace {
    int32_t refs = 1;
};

struct CGContext {
    int32_t refs = 1;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    size_t width = 0, height = 0;
    void* data = nullptr;
    double fill[4] = {0, 0, 0, 1};
    double stroke[4] = {0, 0, 0, 1};
};

CGColorSpaceRef CGColorSpaceCreateWithName(const char* name) {
    if (!name || std::strcmp(name, kCGColorSpaceGenericRGB) != 0) return nullptr;
    return new CGColorSpace;
}
CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef s) {
    if (s) s->refs++;
    return s;
}
void CGColorSpaceRelease(CGColorSpaceRef s) {
    if (s && --s->refs == 0) delete s;
}

CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bytesPerRow, CGColorSpaceRef space, uint32_t bitmapInfo) {
    if (!data || bitsPerComponent != 8 || width == 0 || height == 0 || width > 32767 || height > 32767)
        return nullptr;
    cairo_format_t format =
        (bitmapInfo & 0x1F) == kCGImageAlphaPremultipliedFirst ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    if (bytesPerRow < 4 * width || bytesPerRow % 4 != 0) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), format,
                                                             int(width), int(height), int(bytesPerRow));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    auto* c = new CGContext;
    c->surface = s;
    c->cr = cairo_create(s);
    c->width = width;
    c->height = height;
    c->data = data;
    // Quartz's user space: origin at the bottom left, y upwards.
    cairo_translate(c->cr, 0, double(height));
    cairo_scale(c->cr, 1, -1);
    return c;
}
CGContextRef CGContextRetain(CGContextRef c) {
    if (c) c->refs++;
    return c;
}
void CGContextRelease(CGContextRef c) {
    if (!c || --c->refs > 0) return;
    cairo_surface_flush(c->surface);
    cairo_destroy(c->cr);
    cairo_surface_destroy(c->surface);
    delete c;
}
size_t CGBitmapContextGetWidth(CGContextRef c) {
    return c ? c->width : 0;
}
size_t CGBitmapContextGetHeight(CGContextRef c) {
    return c ? c->height : 0;
}
void* CGBitmapContextGetData(CGContextRef c) {
    return c ? c->data : nullptr;
}
void CGContextSaveGState(CGContextRef c) {
    if (c) cairo_save(c->cr);
}
void CGContextRestoreGState(CGContextRef c) {
    if (c) cairo_restore(c->cr);
}
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty) {
    if (c) cairo_translate(c->cr, tx, ty);
}
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
    if (c && sx != 0 && sy != 0) cairo_scale(c->cr, sx, sy);
}
void CGContextClipToRect(CGContextRef c, CGRect r) {
    if (!c) return;
    cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(c->cr);
}
void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    if (c) c->fill[0] = r, c->fill[1] = g, c->fill[2] = b, c->fill[3] = a;
}
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    if (c) c->stroke[0] = r, c->stroke[1] = g, c->stroke[2] = b, c->stroke[3] = a;
}
void CGContextSetLineWidth(CGContextRef c, CGFloat w) {
    if (c) cairo_set_line_width(c->cr, w);
}
void CGContextFillRect(CGContextRef c, CGRect r) {
    if (!c) return;
    cairo_set_source_rgba(c->cr, c->fill[0], c->fill[1], c->fill[2], c->fill[3]);
    cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_fill(c->cr);
}
void CGContextStrokeRect(CGContextRef c, CGRect r) {
    if (!c) return;
    cairo_set_source_rgba(c->cr, c->stroke[0], c->stroke[1], c->stroke[2], c->stroke[3]);
    cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_stroke(c->cr);
}
void CGContextFillEllipseInRect(CGContextRef c, CGRect r) {
    if (!c || r.size.width <= 0 || r.size.height <= 0) return;
    cairo_save(c->cr);
    cairo_translate(c->cr, r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    cairo_scale(c->cr, r.size.width / 2, r.size.height / 2);
    cairo_arc(c->cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
    cairo_restore(c->cr);
    cairo_set_source_rgba(c->cr, c->fill[0], c->fill[1], c->fill[2], c->fill[3]);
    cairo_fill(c->cr);
}
void CGContextFlush(CGContextRef c) {
    if (c) cairo_surface_flush(c->surface);
}
void CGContextSynchronize(CGContextRef c) {
    CGContextFlush(c);
}
_cairo* CGContextGetCairo(CGContextRef c) {
    return c ? c->cr : nullptr;
}

void DrawMetalBackground(CGContextRef c, CGRect bounds, int16_t state) {
    if (!c || bounds.size.height <= 0) return;
    double top = state == kThemeStateActive ? 0.90 : 0.95, bottom = state == kThemeStateActive ? 0.71 : 0.86;
    // User space runs upwards: the top of the bounds is its far edge.
    cairo_pattern_t* g =
        cairo_pattern_create_linear(0, bounds.origin.y + bounds.size.height, 0, bounds.origin.y);
    cairo_pattern_add_color_stop_rgb(g, 0, top, top, top);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom, bottom, bottom);
    cairo_set_source(c->cr, g);
    cairo_rectangle(c->cr, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    cairo_fill(c->cr);
    cairo_pattern_destroy(g);
}
