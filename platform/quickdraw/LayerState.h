// The QuickDraw layer's state: one record, `platquickdraw`, valid when default-constructed.
#pragma once
#include "platform/memory/FirstUse.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDInternal.h"
#include "platform/quickdraw/QuickDraw.h"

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
        RGBColor hilite = qdi::kDefaultHilite;  // the system highlight colour new ports take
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

    // ---- picture recording (PictureRecord.cpp) ----
    struct Recording {
        CGrafPtr port = 0;  // the port recording (0: no picture open)
        PictWriter w;
        // The settings the picture has given so far; `fresh` until the first operation gives them all.
        bool fresh = true;
        std::vector<uint8_t> clip;  // the clip region in its stored form
        Point pnSize{};
        int16_t pnMode = 0;
        Pattern pnPat{}, fillPat{};
        RGBColor fg{}, bg{}, op{};
        int16_t txFont = 0, txSize = 0, txMode = 0;
        uint8_t txFace = 0;
    };
    Recording picture;

    // ---- text (Text.cpp, which defines Fonts) ----
    // The FreeType library, fontconfig and the fonts, faces, shapers and glyphs loaded: made on the
    // first text, given back when the program ends.
    struct Fonts;
    FirstUse<std::unique_ptr<Fonts>> fonts;
};
extern constinit PlatQuickDrawState platquickdraw;
