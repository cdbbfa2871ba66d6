// The Quartz layer's state: one record, `platquartz`, valid when default-constructed.
#pragma once
#include "platform/memory/FirstUse.h"
#include "platform/quartz/Quartz.h"
#include "platform/quickdraw/QuickDraw.h"
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PlatQuartzState {
    // ---- images (Images.cpp): slot i holds the surface of image id kImageBase + i and its holders ----
    struct ImageSlot {
        cairo_surface_t* surface = nullptr;
        int32_t refs = 0;
    };
    std::vector<ImageSlot> images;

    // ---- PDF documents (PDF.cpp) ----
    // The PDF document registry: slot i holds the pages of document ids (generation << 16 | i) + base.
    struct DocumentSlot {
        std::vector<cairo_surface_t*> pages;
        CGRect mediabox{};
        int32_t refs = 0;
        uint16_t generation = 0;
    };

    struct DocumentRegistry {
        std::vector<DocumentSlot> slots;
        int32_t created = 0;
    };
    DocumentRegistry documents;

    // ---- the binding of a port to a context (QDVector.cpp) ----
    struct Binding {
        CGContextRef context = nullptr;
        CGrafPtr port = 0;
        Point origin{};
        CQDProcs saved{};
        bool group = false;           // a group is open
        bool faithful = true;         // everything of the open group went into vectors
        std::vector<uint8_t> pixels;  // the port's pixels when the group began
        // The faces of the fonts the text is drawn in, by file, index and the synthesised bold.
        std::map<std::string, cairo_font_face_t*> faces;
        FT_Library freetype = nullptr;
    };
    FirstUse<Binding> binding;  // the one binding

    // ---- shadows (Quartz.cpp) ----
    // The blurred coverages made lately, by the coverage they were made from: a card redrawn casts the
    // same shadows again, and blurring is most of the cost of a shadow. Oldest first; at most
    // kShadowCacheBytes of blurred pixels are kept.
    struct ShadowEntry {
        int32_t w, h;
        double blur;
        uint64_t hash;
        std::vector<uint8_t> blurred;
    };

    struct ShadowCache {
        std::vector<ShadowEntry> entries;
        size_t bytes = 0;
    };
    ShadowCache shadows;
};
extern constinit PlatQuartzState platquartz;
