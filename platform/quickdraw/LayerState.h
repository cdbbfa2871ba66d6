// The QuickDraw layer's state: one record, `platquickdraw`, valid when default-constructed.
#pragma once
#include "platform/memory/FirstUse.h"
#include "platform/quickdraw/QDInternal.h"
#include "platform/quickdraw/QuickDraw.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct PlatQuickDrawState {
    // ---- ports, devices and colour tables (Ports.cpp) ----
    struct Ports {
        std::map<uint32_t, std::unique_ptr<qdi::Port>> ports;
        std::map<uint32_t, std::unique_ptr<qdi::Device>> devices;
        uint32_t nextport = 0x8000;  // live ids pass the runtime's pointer test
        uint32_t nextdevice = 0x10;
        CGrafPtr current = 0;
        GDHandle gdevice = 0;
        GDHandle main = 0;
        int32_t seed = 1024;
        Handle standard[9] = {};  // standard tables by depth (1, 2, 4, 8)
        Handle greys[9] = {};
        qdi::Port fallback;
        bool screensmade = false;
    };
    FirstUse<Ports> ports;
    // A small cache of inverse tables by table handle and seed (Ports.cpp's nearestindex).
    struct InverseTable {
        Handle table{};
        int32_t seed = 0;
        int16_t count = 0;
        std::vector<uint8_t> cells;  // 4 bits a component
    };
    InverseTable inversetables[4];
    int inversevictim = 0;  // the next one to be replaced

    // ---- drawing (Drawing.cpp, Regions.cpp, Cursors.cpp) ----
    struct PolyRecorder {
        PolyHandle open{};
        std::vector<Point> points;
    };
    PolyRecorder poly;
    struct Edge {
        int32_t x0, y0, x1, y1;  // y0 < y1
    };

    struct Recorder {
        Point pen{};
        bool open = false;
        std::vector<Edge> edges;
    };
    Recorder pen;                 // the region being recorded
    OSErr qderr = noErr;          // QDError
    bool cursorobscured = false;  // the cursor is hidden until the mouse moves

    // ---- text (Text.cpp) ----
    // A loaded font: the FreeType face at a pixel size, and what the face bits must synthesise.
    struct Loaded {
        FT_Face face = nullptr;
        bool fakebold = false, fakeitalic = false;
        std::string file;  // the font file and the face's index in it
        int32_t index = 0;
    };

    // A rendered glyph's coverage and where it sits against its origin.
    struct GlyphBits {
        int32_t left = 0, top = 0, w = 0, h = 0;
        std::vector<uint8_t> a;
    };

    struct Fonts {
        FT_Library ft = nullptr;
        bool fc = false;
        std::map<std::string, int16_t> extra;  // installed families given numbers on request
        std::map<std::string, FT_Face> faces;  // by file, index and size
        std::map<FT_Face, hb_font_t*> shapers;
        std::map<std::tuple<int16_t, int16_t, uint8_t>, Loaded> loaded;  // by font, size and bold/italic
        std::map<std::tuple<FT_Face, uint32_t, bool, bool>, GlyphBits> glyphs;
        size_t glyphbytes = 0;  // the coverage bytes the glyph cache holds
        uint16_t macroman[256] = {};
        // Text.cpp's: opening FreeType and fontconfig, and giving them back.
        Fonts();
        ~Fonts();
    };
    FirstUse<Fonts> fonts;
};
extern constinit PlatQuickDrawState platquickdraw;
