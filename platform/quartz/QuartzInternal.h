// The context record the Quartz files share: a bitmap context over a caller's pixels, or a PDF
// context whose pages are cairo recording surfaces. Private to platform/quartz.
#pragma once
#include "platform/quartz/Quartz.h"

#include <cairo.h>

#include <vector>

// The part of the graphics state cairo does not keep: colours, the global alpha and the shadow.
struct QuartzState {
    double fill[4] = {0, 0, 0, 1};
    double stroke[4] = {0, 0, 0, 1};
    double alpha = 1;
    CGSize shadowoffset{0, 0};
    CGFloat shadowblur = 0;
    double shadowcolor[4] = {0, 0, 0, 1.0 / 3.0};
    bool shadow = false;
    int32_t textmode = 0;  // how text is drawn: kCGTextFill, kCGTextStroke or both
};

// One transparency layer begun and not yet ended: the shadow it casts when it ends.
struct QuartzLayer {
    QuartzState state;
    int32_t x0, y0, x1, y1;  // the device pixels the layer may cover (its shadow included)
};

struct CGContext {
    int32_t refs = 1;
    cairo_surface_t* surface = nullptr;  // the pixels, or the PDF context's page being drawn
    cairo_t* cr = nullptr;
    size_t width = 0, height = 0;  // the device size (a PDF page's media box)
    void* data = nullptr;
    std::vector<QuartzState> states;  // the saved states, the current one last
    std::vector<QuartzLayer> layers;
    // A PDF context: its media box and the pages ended so far.
    bool pdf = false;
    CGRect mediabox{};
    std::vector<cairo_surface_t*> pages;
    // A PDF context that writes its document as it draws (a cairo PDF surface into `bytes`), and
    // whether a page of it is open.
    bool stream = false, pageopen = false;
    std::vector<uint8_t>* bytes = nullptr;
    QuartzState& state() { return states.back(); }
};

// Fills or strokes the current path with the state's colour and alpha (and clears the path).
void quartzfill(CGContextRef c, cairo_fill_rule_t rule);
void quartzstroke(CGContextRef c);
