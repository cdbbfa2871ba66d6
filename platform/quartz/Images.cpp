// The image registry: slot i holds the surface of image id kImageBase + i and its holder count.
#include "platform/quartz/Images.h"
#include "platform/quartz/LayerState.h"

#include "platform/quartz/QuartzInternal.h"

#include <cairo.h>

#include <cstring>
#include <vector>

// Copies pixels into cairo image surfaces and hands out 32-bit ids for them, which are looked up
// again in platquartz.images on each call. Creation stores the surface with one holder, retain and
// release move that count, and the release that brings it to zero destroys the surface and empties
// its slot. Reading and drawing go through the same lookup, so an id with no surface gives zero or
// draws nothing.
constinit PlatQuartzState platquartz;

namespace {

constexpr CGImageRef kImageBase = 0x40000;

using ImageSlot = PlatQuartzState::ImageSlot;

std::vector<ImageSlot>& slots() {
    return platquartz.images;
}

// The pointer is into the vector, so it holds good until the table next grows. An emptied slot
// counts as no image.
ImageSlot* slotof(CGImageRef image) {
    if (image < kImageBase) return nullptr;
    size_t i = image - kImageBase;
    if (i >= slots().size() || !slots()[i].surface) return nullptr;
    return &slots()[i];
}

}  // namespace

CGImageRef CGImageCreateWithPixels(const void* data, size_t width, size_t height, size_t bytesPerRow,
                                   bool alpha) {
    // The row size is checked because the copy below reads 4 * width bytes from each source row.
    if (!data || width == 0 || height == 0 || width > 32767 || height > 32767 || bytesPerRow < 4 * width)
        return 0;
    cairo_surface_t* s =
        cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, int(width), int(height));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return 0;
    }
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    const auto* src = static_cast<const unsigned char*>(data);
    // Copied row by row because cairo picks its own stride, which may differ from bytesPerRow.
    for (size_t y = 0; y < height; y++)
        std::memcpy(dst + y * size_t(stride), src + y * bytesPerRow, 4 * width);
    cairo_surface_mark_dirty(s);
    std::vector<ImageSlot>& table = slots();
    // The lowest empty slot is taken first, so the id of a destroyed image can soon name a new
    // one: with slots 0 and 2 in use the next id is 0x40001.
    size_t i = 0;
    while (i < table.size() && table[i].surface) i++;
    if (i == table.size()) table.emplace_back();
    table[i] = ImageSlot{s, 1};
    return kImageBase + CGImageRef(i);
}

CGImageRef CGImageRetain(CGImageRef image) {
    if (ImageSlot* slot = slotof(image)) slot->refs++;
    return image;
}

void CGImageRelease(CGImageRef image) {
    ImageSlot* slot = slotof(image);
    if (!slot || --slot->refs > 0) return;
    cairo_surface_destroy(slot->surface);
    *slot = ImageSlot{};
}

size_t CGImageGetWidth(CGImageRef image) {
    ImageSlot* slot = slotof(image);
    return slot ? size_t(cairo_image_surface_get_width(slot->surface)) : 0;
}

size_t CGImageGetHeight(CGImageRef image) {
    ImageSlot* slot = slotof(image);
    return slot ? size_t(cairo_image_surface_get_height(slot->surface)) : 0;
}

uint32_t CGImageGetPixel(CGImageRef image, size_t x, size_t y) {
    ImageSlot* slot = slotof(image);
    if (!slot || x >= CGImageGetWidth(image) || y >= CGImageGetHeight(image)) return 0;
    const unsigned char* row = cairo_image_surface_get_data(slot->surface) +
                               y * size_t(cairo_image_surface_get_stride(slot->surface));
    uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
}

int32_t CGImageLiveCount() {
    int32_t n = 0;
    for (const ImageSlot& s : slots())
        if (s.surface) n++;
    return n;
}

void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image) {
    ImageSlot* slot = slotof(image);
    if (!c || !c->cr || !slot || rect.size.width <= 0 || rect.size.height <= 0) return;
    // An image of 100 x 50 drawn into a rectangle at (10, 20) of 200 x 100 gets sx = sy = 2 and
    // its top-left corner at (10, 120); the negative y scale then brings its last row down to y =
    // 20.
    const double sx = rect.size.width / cairo_image_surface_get_width(slot->surface),
                 sy = rect.size.height / cairo_image_surface_get_height(slot->surface);
    // The image's rows run downwards from its top-left corner; user space runs upwards.
    cairo_save(c->cr);
    cairo_translate(c->cr, rect.origin.x, rect.origin.y + rect.size.height);
    cairo_scale(c->cr, sx, -sy);
    cairo_set_source_surface(c->cr, slot->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c->cr),
                             sx == 1 && sy == 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Painting needs no clip to the rectangle, as the source is transparent beyond the image's
    // edges.
    cairo_paint_with_alpha(c->cr, c->state().alpha);
    cairo_restore(c->cr);
}
