// What the QuickDraw modules share among themselves: the port and device records behind the ids, the
// current port, and pixel and colour conversion. Not for use above platform/quickdraw.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

struct tiff;  // libtiff's TIFF

namespace qdi {

// The system highlight colour until the desktop gives its own (LMSetHiliteRGB).
inline constexpr RGBColor kDefaultHilite{0xFFFF, 0xFFFF, 0};

struct InverseTable {
    int32_t seed = 0;  // the colour table's seed it was built for
    int16_t res = 0;
    Handle table{};  // the table it was built from
    std::vector<uint8_t> cells;
};

struct Device {
    PixMap pm{};
    Rect rect{};
    bool screen = false;
    GDHandle next = 0;
    InverseTable itab;
};

struct Port {
    PixMap pm{};
    uint8_t* pixels = nullptr;  // a world's own pixels (a pointer block; none for other ports)
    size_t pixelbytes = 0;
    // A new world's pixels are whitened when the world is first looked up (port()), not when it is
    // made: a world made and never drawn, such as the offscreen buffer of a player without a screen,
    // never writes its pages.
    bool unwhitened = false;
    uint8_t white = 0;  // the byte a new world's pixels are filled with
    bool world = false;
    bool ownstable = false;  // the world's colour table is its own copy
    int32_t locks = 0;
    GDHandle device = 0;
    Rect portRect{};
    RgnHandle visRgn{}, clipRgn{};
    Point pnLoc{};
    Point pnSize{1, 1};
    int16_t pnMode = patCopy;
    Pattern pnPat{}, bkPat{}, fillPat{};
    int16_t pnVis = 0;
    RGBColor fg{0, 0, 0}, bg{65535, 65535, 65535}, op{0, 0, 0};
    RGBColor hilite = kDefaultHilite;  // a new port's is the system highlight colour (newport)
    int16_t txFont = 0, txSize = 0, txMode = srcOr;
    uint8_t txFace = 0;
    int16_t spExtra = 0;
    CQDProcs procs{};  // rectProc null: the standard one
};

Port* port(CGrafPtr id);  // nullptr for an unknown id
Port* current();          // the current port; a fallback port when none is set
Device* device(GDHandle id);
Device* currentdevice();

// The colour table of a pixel map for index conversion: its own, else the standard one of its depth.
CTabHandle tableof(const PixMap* pm);
RGBColor entry(CTabHandle ctab, uint32_t index);
// The nearest index through a cached inverse table (exact entries first).
uint32_t nearestindex(CTabHandle ctab, const RGBColor& c);

// Pixel values and colours of a pixel map.
uint32_t rgb2pixel(const PixMap* pm, const RGBColor& c);
RGBColor pixel2rgb(const PixMap* pm, uint32_t pixel);
uint32_t getpixel(const PixMap* pm, int32_t x, int32_t y);  // x, y from the map's top-left pixel
void setpixel(const PixMap* pm, int32_t x, int32_t y, uint32_t pixel);
// All bits of a pixel (the xor mask): 1, 0xFF, 0x7FFF, 0xFFFFFF.
uint32_t pixelmask(int16_t depth);

// pixman regions of local coordinates.
struct PixRegion {
    pixman_region32_t r;
    PixRegion() { pixman_region32_init(&r); }
    ~PixRegion() { pixman_region32_fini(&r); }
    PixRegion(const PixRegion&) = delete;
    PixRegion& operator=(const PixRegion&) = delete;
};
void rgn2pix(RgnHandle rgn, pixman_region32_t* out);
void pix2rgn(const pixman_region32_t* r, RgnHandle rgn);
// A region from rows of spans: rows[i] covers row top + i with [x0, x1) pairs.
void rowsregion(int32_t top, const std::vector<std::vector<int32_t>>& rows, pixman_region32_t* out);

// Draws an 8-bit coverage mask (w × h, its top-left pixel at local (left, top)) into the current port
// with the foreground colour, clipped: blended by coverage when `smooth` and the pixels are 16 or 32
// bits, else set where coverage is at least half, through the mode.
void coverageblit(const uint8_t* cov, int32_t w, int32_t h, int32_t left, int32_t top, bool smooth,
                  int16_t mode);
// The bounding box, in local coordinates, of what the current port lets be drawn: its pixels met with
// its visible and clip regions (all zero when nothing can be).
pixman_box32_t clipextents();
// Fills a rectangle of the current port with the background colour, clipped (text in srcCopy).
void eraseclipped(const Rect& r);

// The polygon being recorded, if any (points added by Line and DrawLineTo).
void polypoint(Point p);

// Picture recording (PictureRecord.cpp): each writes into the picture the current port records, if
// any, what the standard procedure is about to draw, with the settings it draws with (`fill` is the
// pattern of the fill verb). Nothing is written when no picture is open for the current port.
void picrect(GrafVerb verb, const Rect* r, const Pattern* fill);
void picrrect(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight, const Pattern* fill);
void picoval(GrafVerb verb, const Rect* r, const Pattern* fill);
void picarc(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle, const Pattern* fill);
void picpoly(GrafVerb verb, const std::vector<Point>& points, const Pattern* fill);
void picrgn(GrafVerb verb, RgnHandle rgn, const Pattern* fill);
void picline(Point from, Point to);
void pictext(const uint8_t* text, int16_t count, Point at);
// A comment: dataSize bytes of the handle, at most its size.
void piccomment(int16_t kind, int16_t dataSize, Handle data);
// A shape drawn by its verb through the current port's procedure for the shape, or the standard one
// where it has none, as FrameRect, PaintRect ... FillRect draw it; `fill` is the pattern of a fill.
void rectverb(GrafVerb verb, const Rect* r, const Pattern* fill = nullptr);
void ovalverb(GrafVerb verb, const Rect* r, const Pattern* fill = nullptr);
void rrectverb(GrafVerb verb, const Rect* r, int16_t ow, int16_t oh, const Pattern* fill = nullptr);
void arcverb(GrafVerb verb, const Rect* r, int16_t start, int16_t arc, const Pattern* fill = nullptr);
void polyverb(GrafVerb verb, PolyHandle poly, const Pattern* fill = nullptr);
void rgnverb(GrafVerb verb, RgnHandle rgn, const Pattern* fill = nullptr);
// CopyBits onto the current port's pixels (the source a bitmap or pixel map).
void picbits(const PixMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle mask);

// The row y of 32-bit xRGB pixels, `rowBytes` apart, as packed R, G, B bytes (or B, G, R when `bgr`).
inline void rgbrow(const uint8_t* pixels, int32_t width, size_t rowBytes, int32_t y, bool bgr, uint8_t* out) {
    const uint8_t* src = pixels + size_t(y) * rowBytes;
    for (int32_t x = 0; x < width; x++) {
        uint32_t v;
        std::memcpy(&v, src + size_t(x) * 4, 4);
        const uint8_t r = uint8_t(v >> 16), g = uint8_t(v >> 8), b = uint8_t(v);
        out[size_t(x) * 3] = bgr ? b : r;
        out[size_t(x) * 3 + 1] = g;
        out[size_t(x) * 3 + 2] = bgr ? r : b;
    }
}

// The fields of a TIFF image of 8-bit R, G, B samples, packed, of that size.
void rgbtifffields(::tiff* tif, int32_t width, int32_t height);

// The current port's colours, saved while it is set to black on white so that a copy of pixels takes
// them as they are; restorecolours puts them back.
struct SavedColours {
    RGBColor fore, back;
};
inline SavedColours blackonwhite() {
    SavedColours saved;
    GetForeColor(&saved.fore);
    GetBackColor(&saved.back);
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    return saved;
}
inline void restorecolours(const SavedColours& saved) {
    RGBForeColor(&saved.fore);
    RGBBackColor(&saved.back);
}

}  // namespace qdi
