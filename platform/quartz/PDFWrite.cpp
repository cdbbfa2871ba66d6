// One-page PDF documents of an image (see PDFWrite.h).
#include "platform/quartz/PDFWrite.h"

#include "platform/quartz/PDF.h"
#include "platform/quartz/QuartzInternal.h"

#include <cairo-pdf.h>
#include <cairo.h>

namespace {

// Collects the PDF that cairo produces, piece by piece, at the end of the vector passed as the
// closure. PDFWriteImage draws one image and finishes in a single call;
// CGPDFContextCreateWithBytes instead leaves the surface open inside a context, for
// CGPDFContextClose to finish. Both give cairo the caller's vector itself, and it is complete just
// when cairo_surface_finish has run.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The document's title, creator and author, those of them `info` gives.
void setinfo(cairo_surface_t* pdf, const PDFInfo* info) {
    if (!info) return;
    if (!info->title.empty())
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, info->title.c_str());
    if (!info->creator.empty())
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, info->creator.c_str());
    if (!info->author.empty())
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_AUTHOR, info->author.c_str());
}

}  // namespace

int32_t PDFWriteImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                      const PDFInfo* info, std::vector<uint8_t>* bytes) {
    // `bytes` must not be null. It is emptied before the checks, so a refused image leaves no old
    // document behind.
    bytes->clear();
    if (!pixels || width <= 0 || height <= 0 ||
        rowBytes < cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width))
        return -1;
    // The pixels are x8r8g8b8 in the processor's order, which is cairo's RGB24.
    cairo_surface_t* image = cairo_image_surface_create_for_data(const_cast<uint8_t*>(pixels),
                                                                 CAIRO_FORMAT_RGB24, width, height, rowBytes);
    // Cairo answers a failure with an object in an error state and passes that state on, so one
    // check of `cr` after the drawing also covers both surfaces.
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(append, bytes, width, height);
    setinfo(pdf, info);
    cairo_t* cr = cairo_create(pdf);
    cairo_set_source_surface(cr, image, 0, 0);
    // Pixels stay pixels: a viewer scaling the page shows them as blocks, not blurred.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    // Finishing sends the last of the document to `bytes` and can fail by itself, so it has its
    // own check. The image is destroyed after it, as it borrows the caller's pixels.
    const bool finished = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    cairo_surface_destroy(image);
    if (!drawn || !finished) {
        bytes->clear();
        return -1;
    }
    return 0;
}

CGContextRef CGPDFContextCreateWithBytes(const CGRect* mediaBox, const PDFInfo* info,
                                         std::vector<uint8_t>* bytes) {
    if (!mediaBox || !bytes || mediaBox->size.width <= 0 || mediaBox->size.height <= 0 ||
        mediaBox->size.width > 32767 || mediaBox->size.height > 32767)
        return nullptr;
    bytes->clear();
    cairo_surface_t* pdf =
        cairo_pdf_surface_create_for_stream(append, bytes, mediaBox->size.width, mediaBox->size.height);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        return nullptr;
    }
    setinfo(pdf, info);
    auto* c = new CGContext;
    // `stream` makes the page calls send pages to this surface, where a plain PDF context would
    // record each one separately.
    c->pdf = c->stream = true;
    c->bytes = bytes;
    c->mediabox = *mediaBox;
    c->width = size_t(mediaBox->size.width + 0.5);
    c->height = size_t(mediaBox->size.height + 0.5);
    c->surface = pdf;
    // Unlike a recording context, this one has its cairo context from the start;
    // CGPDFContextBeginPage sets the same flip again for each page.
    c->cr = cairo_create(pdf);
    cairo_translate(c->cr, 0, mediaBox->size.height);
    cairo_scale(c->cr, 1, -1);
    c->states.emplace_back();
    return c;
}

int32_t CGPDFContextClose(CGContextRef c) {
    // A second close finds no cairo context and returns -1 without touching the bytes.
    if (!c || !c->stream || !c->cr) return -1;
    // An open page is ended first, or its drawing would miss cairo_show_page. The status is then
    // read while the cairo context still exists.
    CGPDFContextEndPage(c);
    const bool drawn = cairo_status(c->cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(c->cr);
    c->cr = nullptr;
    cairo_surface_finish(c->surface);
    const bool finished = cairo_surface_status(c->surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(c->surface);
    c->surface = nullptr;
    if (!drawn || !finished) {
        c->bytes->clear();
        return -1;
    }
    return 0;
}
