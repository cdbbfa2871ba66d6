// The PDF document registry: slot i holds the pages of document ids (generation << 16 | i) + base.
#include "platform/quartz/PDF.h"
#include "platform/quartz/LayerState.h"

#include "platform/quartz/QuartzInternal.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <vector>

namespace {

// Records pages into cairo surfaces and keeps finished documents in a table under counted 32-bit
// ids. A context made here gets a fresh surface for each page and gathers the ended ones, which
// CGPDFContextCreateDocument moves into a slot of platquartz.documents; drawing, rasterizing and
// writing to a file then replay them from there. A context with `stream` set shares the page calls
// but sends its pages straight to its own surface, and makes no document.
constexpr CGPDFDocumentRef kDocumentBase = 0x1000;

using DocumentSlot = PlatQuartzState::DocumentSlot;
using Registry = PlatQuartzState::DocumentRegistry;

Registry& registry() {
    return platquartz.documents;
}

// The low 12 bits hold the slot and the bits above them its generation. The first document in slot
// 0 has generation 1 and so the id 0x1000 + 0x1000 = 0x2000; the next one in that slot gets
// 0x3000.
CGPDFDocumentRef idof(size_t i, uint16_t generation) {
    return kDocumentBase + (CGPDFDocumentRef(generation) << 12 | CGPDFDocumentRef(i));
}

DocumentSlot* slotof(CGPDFDocumentRef doc) {
    if (doc < kDocumentBase) return nullptr;
    const uint32_t v = doc - kDocumentBase;
    const size_t i = v & 0xFFF;
    std::vector<DocumentSlot>& slots = registry().slots;
    // The generation must match as well as the slot, so that an id kept after its release does not
    // reach the document that took the slot later. The generation has 16 bits and comes round
    // again after 65,536 uses of the slot.
    if (i >= slots.size() || slots[i].refs <= 0 || slots[i].generation != uint16_t(v >> 12)) return nullptr;
    return &slots[i];
}

// Starts a page: a fresh recording surface with user space upwards, as the media box says.
void newpage(CGContextRef c) {
    cairo_rectangle_t extents{0, 0, c->mediabox.size.width, c->mediabox.size.height};
    c->surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    c->cr = cairo_create(c->surface);
    // Cairo's y runs downwards, so the origin is moved to the bottom edge and y is flipped. The
    // media box's own origin takes no part.
    cairo_translate(c->cr, 0, c->mediabox.size.height);
    cairo_scale(c->cr, 1, -1);
    c->states.assign(1, QuartzState{});
}

void endpage(CGContextRef c) {
    // With no page open there is nothing to end, which lets a page be begun or a document made
    // without asking first.
    if (!c->cr) return;
    while (!c->layers.empty()) CGContextEndTransparencyLayer(c);
    // The layers are ended before this, while their cairo context still exists. The surface then
    // passes to `pages`, which owns it from here on.
    cairo_destroy(c->cr);
    c->cr = nullptr;
    c->pages.push_back(c->surface);
    c->surface = nullptr;
}

}  // namespace

CGContextRef CGPDFContextCreate(const CGRect* mediaBox) {
    if (!mediaBox || mediaBox->size.width <= 0 || mediaBox->size.height <= 0 ||
        mediaBox->size.width > 32767 || mediaBox->size.height > 32767)
        return nullptr;
    auto* c = new CGContext;
    c->pdf = true;
    c->mediabox = *mediaBox;
    c->width = size_t(mediaBox->size.width + 0.5);
    c->height = size_t(mediaBox->size.height + 0.5);
    // There is no cairo context until a page is begun; this first state is replaced then by a
    // fresh one.
    c->states.emplace_back();
    return c;
}

void CGPDFContextBeginPage(CGContextRef c) {
    if (c && c->stream) {
        // A page still open is sent out first, so two begins in a row do not draw over each other.
        if (c->pageopen) cairo_show_page(c->cr);
        // One cairo context serves all the pages of a stream, and cairo_show_page keeps its clip
        // and matrix, so both are set afresh here.
        cairo_reset_clip(c->cr);
        cairo_identity_matrix(c->cr);
        cairo_translate(c->cr, 0, c->mediabox.size.height);
        cairo_scale(c->cr, 1, -1);
        c->states.assign(1, QuartzState{});
        c->pageopen = true;
        return;
    }
    if (!c || !c->pdf) return;
    endpage(c);
    newpage(c);
}

void CGPDFContextEndPage(CGContextRef c) {
    if (c && c->stream) {
        while (!c->layers.empty()) CGContextEndTransparencyLayer(c);
        if (c->pageopen) cairo_show_page(c->cr);
        c->pageopen = false;
        return;
    }
    if (c && c->pdf) endpage(c);
}

namespace {

// A new document of the pages (which it takes over) and the media box's size; 0 when the registry is
// full, and then the pages are destroyed.
CGPDFDocumentRef newdocument(std::vector<cairo_surface_t*> pages, double width, double height) {
    Registry& r = registry();
    size_t i = 0;
    while (i < r.slots.size() && r.slots[i].refs > 0) i++;
    // The slot has 12 bits in an id, so at most 4096 documents can be alive at once.
    if (i > 0xFFF) {
        for (cairo_surface_t* page : pages) cairo_surface_destroy(page);
        return 0;
    }
    if (i == r.slots.size()) r.slots.emplace_back();
    // The reference is taken after the table may have grown, which would have moved the slots.
    DocumentSlot& slot = r.slots[i];
    slot.pages = std::move(pages);
    slot.mediabox = CGRectMake(0, 0, width, height);
    slot.refs = 1;
    // The generation changes as the slot is filled; release leaves it alone, so the count carries
    // on from one document to the next.
    slot.generation = uint16_t((slot.generation + 1) & 0xFFFF);
    r.created++;
    return idof(i, slot.generation);
}

}  // namespace

CGPDFDocumentRef CGPDFContextCreateDocument(CGContextRef c) {
    if (!c || !c->pdf || c->stream) return 0;
    endpage(c);
    std::vector<cairo_surface_t*> pages = std::move(c->pages);
    // A moved-from vector has no promised contents, so it is emptied by hand. A second call then
    // makes a document without the pages already given away.
    c->pages.clear();
    return newdocument(std::move(pages), c->mediabox.size.width, c->mediabox.size.height);
}

CGPDFDocumentRef CGPDFDocumentCreateRasterized(CGPDFDocumentRef doc, size_t page, int32_t scale) {
    const DocumentSlot* s = slotof(doc);
    if (!s || page < 1 || page > s->pages.size() || scale < 1 || scale > kMaxRasterScale) return 0;
    // The size is copied out because newdocument may grow the table, after which `s` no longer
    // points at the slot.
    const double width = s->mediabox.size.width, height = s->mediabox.size.height;
    // Rounded up so that a part of a point at the edge still gets pixels: 100.2 points at scale 2
    // is 200.4, which makes 201 pixels.
    const int32_t w = int32_t(std::ceil(width * scale)), h = int32_t(std::ceil(height * scale));
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pixels);
        return 0;
    }
    // The page drawn over white at the scale, then a page of the same box that paints those pixels
    // back at one over the scale.
    cairo_t* cr = cairo_create(pixels);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s->pages[page - 1], 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_rectangle_t extents{0, 0, width, height};
    cairo_surface_t* image = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cr = cairo_create(image);
    // Pixel 201 lands at 100.5 points here, and the recording's extents cut it back to the box.
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(pixels);  // the recording holds its own reference
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return 0;
    }
    return newdocument(std::vector<cairo_surface_t*>{image}, width, height);
}

CGPDFDocumentRef CGPDFDocumentRetain(CGPDFDocumentRef doc) {
    if (DocumentSlot* s = slotof(doc)) s->refs++;
    return doc;
}

void CGPDFDocumentRelease(CGPDFDocumentRef doc) {
    DocumentSlot* s = slotof(doc);
    // At zero holders the slot counts as free, and slotof refuses the id from then on.
    if (!s || --s->refs > 0) return;
    for (cairo_surface_t* page : s->pages) cairo_surface_destroy(page);
    s->pages.clear();
}

size_t CGPDFDocumentGetNumberOfPages(CGPDFDocumentRef doc) {
    const DocumentSlot* s = slotof(doc);
    return s ? s->pages.size() : 0;
}

CGRect CGPDFDocumentGetMediaBox(CGPDFDocumentRef doc, size_t page) {
    const DocumentSlot* s = slotof(doc);
    if (!s || page < 1 || page > s->pages.size()) return CGRect{};
    return s->mediabox;
}

void CGContextDrawPDFPage(CGContextRef c, CGPDFDocumentRef doc, size_t page, CGRect rect) {
    const DocumentSlot* s = slotof(doc);
    if (!c || !c->cr || !s || page < 1 || page > s->pages.size()) return;
    if (rect.size.width <= 0 || rect.size.height <= 0) return;
    // The scale is taken from the media box: a page of 612 x 792 in a rectangle of 306 x 396 is
    // replayed at one half.
    const double sx = rect.size.width / s->mediabox.size.width,
                 sy = rect.size.height / s->mediabox.size.height;
    // The page's device space runs downwards from its top-left corner; user space runs upwards.
    cairo_save(c->cr);
    cairo_translate(c->cr, rect.origin.x, rect.origin.y + rect.size.height);
    cairo_scale(c->cr, sx, -sy);
    cairo_set_source_surface(c->cr, s->pages[page - 1], 0, 0);
    cairo_paint_with_alpha(c->cr, c->state().alpha);
    cairo_restore(c->cr);
}

void CGPDFDocumentDrawPageToCairo(CGPDFDocumentRef doc, size_t page, cairo_t* cr, double x, double y,
                                  double width, double height) {
    const DocumentSlot* s = slotof(doc);
    if (!cr || !s || page < 1 || page > s->pages.size() || width <= 0 || height <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // There is no flip here, as the recorded page and the target both run downwards.
    cairo_scale(cr, width / s->mediabox.size.width, height / s->mediabox.size.height);
    cairo_set_source_surface(cr, s->pages[page - 1], 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

int32_t CGPDFDocumentWriteToFile(CGPDFDocumentRef doc, const char* path) {
    const DocumentSlot* s = slotof(doc);
    if (!s || !path) return -1;
    cairo_surface_t* pdf = cairo_pdf_surface_create(path, s->mediabox.size.width, s->mediabox.size.height);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        return -1;
    }
    cairo_t* cr = cairo_create(pdf);
    for (cairo_surface_t* page : s->pages) {
        cairo_set_source_surface(cr, page, 0, 0);
        cairo_paint(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes out the rest of the file, so the status is read after it, and before the
    // surface is destroyed.
    cairo_surface_finish(pdf);
    const bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    return ok ? 0 : -1;
}

int32_t CGPDFDocumentLiveCount() {
    int32_t n = 0;
    for (const DocumentSlot& s : registry().slots)
        if (s.refs > 0) n++;
    return n;
}

int32_t CGPDFDocumentCreatedCount() {
    return registry().created;
}
