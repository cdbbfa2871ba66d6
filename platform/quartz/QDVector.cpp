// QuickDraw drawn into a Quartz context as vectors (see QDVector.h).
#include "platform/quartz/QDVector.h"
#include "platform/quartz/LayerState.h"

#include "platform/memory/Memory.h"
#include "platform/quartz/QuartzInternal.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/Regions.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a pattern in a transfer mode puts down: nothing, the foreground colour, the background colour,
// or something with no vector form.
enum Ink { kInkNone, kInkFore, kInkBack, kInkPixels };

using Binding = PlatQuartzState::Binding;

// Holds what the code here shares: the context, the port, its saved procedures, the open group and
// the font faces. QDVectorBegin fills it and puts the v-procedures into the port, so that
// QuickDraw calls them for the port's drawing. Each one turns its call into cairo drawing or,
// where there is no vector form, runs the standard procedure on the pixels and marks the group
// unfaithful. QDVectorEnd undoes the binding, so one port is bound at a time.
Binding& binding() {
    return platquartz.binding.get();  // the one binding of a port to a context
}

// A context whose cairo context has gone, as after CGPDFContextClose, counts as not bound though
// the binding still holds it.
bool bound() {
    const Binding& b = binding();
    return b.context && b.context->cr;
}

cairo_t* cr() {
    return binding().context->cr;
}

// The mark stays until the next group begins, which sets it back to true.
void unfaithful() {
    binding().faithful = false;
}

// The port's pixels as bytes, to tell whether drawing reached them.
void portpixels(std::vector<uint8_t>* out) {
    out->clear();
    const PixMap* map = GetPortPixMap(binding().port);
    const uint8_t* base = map ? map->baseAddr : nullptr;
    if (!base) return;
    const size_t rows = size_t(std::max(0, map->bounds.bottom - map->bounds.top));
    // Whole rows are copied, with any padding at their ends. A port without pixels leaves the
    // vector empty, so two readings of it compare equal.
    out->assign(base, base + rows * size_t(PixRowBytes(map)));
}

bool solid(const Pattern& p, uint8_t byte) {
    for (uint8_t b : p.pat)
        if (b != byte) return false;
    return true;
}

// A solid pattern is the same as one colour or nothing, depending on the mode: all ones in patBic
// puts down the background colour, and all zeros in patOr leaves the page as it is. A mixed
// pattern or another mode, such as an inverting one, has to be done on pixels.
Ink ink(const Pattern& pat, int16_t mode) {
    const bool ones = solid(pat, 0xFF), zeros = solid(pat, 0x00);
    if (!ones && !zeros) return kInkPixels;
    switch (mode) {
    case srcCopy:
    case patCopy:
        return ones ? kInkFore : kInkBack;
    case srcOr:
    case patOr:
        return ones ? kInkFore : kInkNone;
    case srcBic:
    case patBic:
        return ones ? kInkBack : kInkNone;
    default:
        return kInkPixels;
    }
}

// Adds each one-pixel-high span of the region to the path.
void spanpath(cairo_t* c, RgnHandle rgn) {
    // A span at v = 10 from 5 to 20 becomes the rectangle (5, 10) of 15 x 1.
    ForEachRgnSpan(
        rgn,
        [](void* context, int32_t v, int32_t left, int32_t right) {
            cairo_rectangle(static_cast<cairo_t*>(context), left, v, right - left, 1);
            return true;
        },
        c);
}

// Starts a drawing in port coordinates, clipped to the port's clip and visible region and its bounds.
void begin() {
    // The save here is undone by end, so the two must be called in pairs. The context's own clip
    // stays in force, and the port's is added to it.
    cairo_t* c = cr();
    const Binding& b = binding();
    cairo_save(c);
    // The context's flip is dropped, since port coordinates run downwards as cairo's device space
    // does. With the origin at h = 100, v = 50, the port's point (110, 70) falls on (10, 20).
    cairo_identity_matrix(c);
    cairo_translate(c, -b.origin.h, -b.origin.v);
    RgnHandle clip = NewRgn(), vis = NewRgn();
    if (clip && vis) {
        GetClip(clip);
        GetPortVisibleRegion(b.port, vis);
        SectRgn(clip, vis, clip);
        Rect bounds;
        GetPortBounds(b.port, &bounds);
        // `vis` has served its purpose by now and is used again for the bounds.
        RectRgn(vis, &bounds);
        SectRgn(clip, vis, clip);
        if (IsRegionRectangular(clip)) {
            Rect box;
            GetRegionBounds(clip, &box);
            cairo_rectangle(c, box.left, box.top, std::max(0, box.right - box.left),
                            std::max(0, box.bottom - box.top));
        } else {
            spanpath(c, clip);
        }
        // Clipping uses up the path, so the shape that follows starts with an empty one.
        cairo_clip(c);
    }
    if (clip) DisposeRgn(clip);
    if (vis) DisposeRgn(vis);
}

void end() {
    cairo_restore(cr());
}

void source(Ink k) {
    RGBColor c{};
    if (k == kInkFore)
        GetForeColor(&c);
    else
        GetBackColor(&c);
    // A component of 0xFFFF becomes exactly 1.0.
    cairo_set_source_rgb(cr(), c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0);
}

// The ink of a verb: the pen's for frame and paint (none while the pen is hidden), the fill pattern
// for fill, the background pattern for erase; inverting has no vector form.
Ink verbink(GrafVerb verb) {
    // The verbs of fill and erase pass patCopy whatever the pen's mode is, so an all-zero pattern
    // there paints the background colour.
    const Binding& b = binding();
    PenState pen;
    GetPenState(&pen);
    Pattern pat{};
    switch (verb) {
    case kQDGrafVerbFrame:
    case kQDGrafVerbPaint:
        // Each HidePen takes one from this count, so below zero means hidden.
        if (GetPortPenVisibility(b.port) < 0) return kInkNone;
        return ink(pen.pnPat, pen.pnMode);
    case kQDGrafVerbFill:
        GetPortFillPat(b.port, &pat);
        return ink(pat, patCopy);
    case kQDGrafVerbErase:
        GetPortBackPat(b.port, &pat);
        return ink(pat, patCopy);
    default:
        return kInkPixels;
    }
}

// The fill empties the path, leaving nothing for the next shape to join. It belongs between begin
// and end, like the path it fills.
void fillwith(Ink k, cairo_fill_rule_t rule) {
    cairo_set_fill_rule(cr(), rule);
    source(k);
    cairo_fill(cr());
}

Point pensize() {
    PenState pen;
    GetPenState(&pen);
    return pen.pnSize;
}

// ---- shapes as paths, in port coordinates ----
void rectpath(double l, double t, double r, double b) {
    // An empty or inverted rectangle adds nothing, and frames rely on that: a rectangle 10 wide
    // with a pen 6 wide has an inner edge from 6 to 4, which is dropped, so the frame comes out
    // solid.
    if (r > l && b > t) cairo_rectangle(cr(), l, t, r - l, b - t);
}

void ovalpath(double l, double t, double r, double b) {
    if (r <= l || b <= t) return;
    cairo_t* c = cr();
    cairo_save(c);
    // A unit circle is stretched to the rectangle. The path keeps the points as already
    // transformed, so the restore afterwards does not change the shape.
    cairo_translate(c, (l + r) / 2, (t + b) / 2);
    cairo_scale(c, (r - l) / 2, (b - t) / 2);
    // Without a new subpath cairo would draw a line from the last point to the start of the arc.
    cairo_new_sub_path(c);
    cairo_arc(c, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(c);
    cairo_restore(c);
}

void rrectpath(double l, double t, double r, double b, double rx, double ry) {
    if (r <= l || b <= t) return;
    // Radii are held to half the sides so that opposite corners cannot overlap; when nothing is
    // left of one, the shape is a plain rectangle.
    rx = std::clamp(rx, 0.0, (r - l) / 2);
    ry = std::clamp(ry, 0.0, (b - t) / 2);
    if (rx <= 0 || ry <= 0) return rectpath(l, t, r, b);
    cairo_t* c = cr();
    const double pi = std::numbers::pi;
    cairo_new_sub_path(c);
    // The corners go clockwise from the top right, each with its centre and starting angle. Cairo
    // joins one arc to the next with a straight line, which makes the sides.
    const double corners[4][3] = {
        {r - rx, t + ry, -pi / 2}, {r - rx, b - ry, 0}, {l + rx, b - ry, pi / 2}, {l + rx, t + ry, pi}};
    for (const auto& k : corners) {
        cairo_save(c);
        cairo_translate(c, k[0], k[1]);
        cairo_scale(c, rx, ry);
        cairo_arc(c, 0, 0, 1, k[2], k[2] + pi / 2);
        cairo_restore(c);
    }
    cairo_close_path(c);
}

// The point of the oval in r at the angle (degrees clockwise from twelve o'clock), insetting it by dx, dy.
void arcpoint(const Rect& r, double dx, double dy, double degrees, double* x, double* y) {
    // Angles follow the rectangle's proportions: 90 is the middle of the right side, and 45 lies
    // towards the top-right corner even when the rectangle is not square.
    const double a = degrees * std::numbers::pi / 180;
    const double rx = (r.right - r.left) / 2.0 - dx, ry = (r.bottom - r.top) / 2.0 - dy;
    *x = (r.left + r.right) / 2.0 + rx * std::sin(a);
    *y = (r.top + r.bottom) / 2.0 - ry * std::cos(a);
}

// The arc's edge from start through arc degrees, as line segments a degree or so apart.
void arcedge(const Rect& r, double dx, double dy, double start, double arc, bool first) {
    // An arc of 90 degrees takes 91 steps, and even one of 0 takes 2. The loop includes the last
    // step, so the end point is exact.
    const int32_t steps = std::max<int32_t>(2, int32_t(std::fabs(arc)) + 1);
    for (int32_t i = 0; i <= steps; i++) {
        double x, y;
        arcpoint(r, dx, dy, start + arc * i / steps, &x, &y);
        // With `first` false the edge is joined by a line to the point where the path stands,
        // which varc uses to close bands and wedges.
        if (first && i == 0)
            cairo_move_to(cr(), x, y);
        else
            cairo_line_to(cr(), x, y);
    }
}

// The area a line from a to b covers with the pen (its rectangle hangs below and right of the point):
// the convex hull of the pen at both ends.
void linepath(Point a, Point b, Point pen) {
    // A line from (0, 0) to (10, 0) with a 1 x 1 pen covers the rectangle from (0, 0) to (11, 1),
    // as the pen reaches past both points.
    std::vector<CGPoint> pts;
    for (Point e : {a, b}) {
        pts.push_back({double(e.h), double(e.v)});
        pts.push_back({double(e.h + pen.h), double(e.v)});
        pts.push_back({double(e.h + pen.h), double(e.v + pen.v)});
        pts.push_back({double(e.h), double(e.v + pen.v)});
    }
    const std::vector<CGPoint> hull = ConvexHull(std::move(pts));
    // Fewer than three corners enclose no area.
    if (hull.size() < 3) return;
    cairo_move_to(cr(), hull[0].x, hull[0].y);
    for (size_t i = 1; i < hull.size(); i++) cairo_line_to(cr(), hull[i].x, hull[i].y);
    cairo_close_path(cr());
}

std::vector<Point> polypoints(PolyHandle poly) {
    std::vector<Point> pts;
    if (!HandleValid(poly)) return pts;
    const size_t size = size_t(GetHandleSize(poly));
    const uint8_t* p = HandlePtr(poly);
    // The points follow a 2-byte size and the bounding rectangle. Their number comes from the
    // handle's size: 22 bytes less 10 leaves three points of 4 bytes.
    constexpr size_t kHeader = 2 + sizeof(Rect);
    for (size_t at = kHeader; at + sizeof(Point) <= size; at += sizeof(Point)) {
        Point pt;
        std::memcpy(&pt, p + at, sizeof pt);
        pts.push_back(pt);
    }
    return pts;
}

// ---- the drawing procedures ----
// Runs a shape verb: the path made by `path` (frame: the outline `frame` makes) filled in the verb's
// ink, or the standard procedure into the pixels when the ink has no vector form.
template <typename Outline, typename Standard> void shape(GrafVerb verb, Outline outline, Standard standard) {
    // While a region is being recorded the standard procedure takes the call, since a fill in
    // cairo would add nothing to the region.
    const Ink k = RgnRecording() ? kInkPixels : verbink(verb);
    if (k == kInkPixels) {
        unfaithful();
        standard();
        return;
    }
    // Nothing to put down is an exact result too, so the group stays faithful.
    if (k == kInkNone) return;
    // This comes before the outline, which has to be built in port coordinates, and after the
    // fallback, which does not draw through cairo.
    begin();
    outline(verb == kQDGrafVerbFrame);
    // The even-odd rule leaves the inside of a frame open: a point within both outlines is crossed
    // twice. Under the nonzero rule the two would fill solid, as they run the same way round.
    fillwith(k, CAIRO_FILL_RULE_EVEN_ODD);
    end();
}

// A shape that fills its rectangle, drawn along `path`; a frame is the band between that path and the
// one inset by the pen, and `standard` draws what has no vector form.
void vboxed(GrafVerb verb, const Rect* r, void (*path)(double, double, double, double),
            void (*standard)(GrafVerb, const Rect*)) {
    const Rect q = *r;
    shape(
        verb,
        [&](bool frame) {
            path(q.left, q.top, q.right, q.bottom);
            const Point pen = pensize();
            // With a 1 x 1 pen, a frame of (0, 0, 10, 10) has its inner path at (1, 1, 9, 9).
            if (frame) path(q.left + pen.h, q.top + pen.v, q.right - pen.h, q.bottom - pen.v);
        },
        [&] { standard(verb, &q); });
}

void vrect(GrafVerb verb, const Rect* r) {
    vboxed(verb, r, rectpath, StdRect);
}

void voval(GrafVerb verb, const Rect* r) {
    vboxed(verb, r, ovalpath, StdOval);
}

void vrrect(GrafVerb verb, const Rect* r, int16_t ow, int16_t oh) {
    const Rect q = *r;
    shape(
        verb,
        [&](bool frame) {
            rrectpath(q.left, q.top, q.right, q.bottom, ow / 2.0, oh / 2.0);
            const Point pen = pensize();
            // The inner corners lose the pen's size so the band keeps its width: a corner oval of
            // 16 with a pen of 2 gives radii of 8 and 6. A pen as large as the radius leaves
            // square inner corners.
            if (frame)
                rrectpath(q.left + pen.h, q.top + pen.v, q.right - pen.h, q.bottom - pen.v, ow / 2.0 - pen.h,
                          oh / 2.0 - pen.v);
        },
        [&] { StdRRect(verb, &q, ow, oh); });
}

void varc(GrafVerb verb, const Rect* r, int16_t start, int16_t arc) {
    const Rect q = *r;
    shape(
        verb,
        [&](bool frame) {
            if (frame) {
                // The band of the oval's edge the pen covers along the arc.
                const Point pen = pensize();
                arcedge(q, 0, 0, start, arc, true);
                // The inner edge is walked backwards so the outline goes round the band: for start
                // 0 and arc 90 the outer edge runs from 0 to 90 and this one from 90 to 0.
                arcedge(q, pen.h, pen.v, start + arc, -double(arc), false);
                cairo_close_path(cr());
            } else {
                // A wedge starts at the oval's centre, so the arc's first point is joined to it by
                // a line.
                cairo_move_to(cr(), (q.left + q.right) / 2.0, (q.top + q.bottom) / 2.0);
                arcedge(q, 0, 0, start, arc, false);
                cairo_close_path(cr());
            }
        },
        [&] { StdArc(verb, &q, start, arc); });
}

void vpoly(GrafVerb verb, PolyHandle poly) {
    const std::vector<Point> pts = polypoints(poly);
    // A polygon without points, or an invalid handle, draws nothing and does not call the standard
    // procedure.
    if (pts.empty()) return;
    if (verb == kQDGrafVerbFrame) {
        // A frame is its edges drawn with the pen, nonzero so that the overlaps stay inked.
        const Ink k = RgnRecording() ? kInkPixels : verbink(verb);
        if (k == kInkPixels) {
            unfaithful();
            StdPoly(verb, poly);
            return;
        }
        if (k == kInkNone) return;
        begin();
        // Each edge is filled by itself. The last point is not joined to the first, so a frame is
        // closed just when the stored points come back to the start.
        for (size_t i = 1; i < pts.size(); i++) {
            linepath(pts[i - 1], pts[i], pensize());
            cairo_set_fill_rule(cr(), CAIRO_FILL_RULE_WINDING);
            source(k);
            cairo_fill(cr());
        }
        end();
        return;
    }
    shape(
        verb,
        [&](bool) {
            cairo_move_to(cr(), pts[0].h, pts[0].v);
            for (size_t i = 1; i < pts.size(); i++) cairo_line_to(cr(), pts[i].h, pts[i].v);
            // A filled polygon is closed here whether or not its points return to the start.
            cairo_close_path(cr());
        },
        [&] { StdPoly(verb, poly); });
}

void vrgn(GrafVerb verb, RgnHandle rgn) {
    // A region's frame goes straight to the pixels; the other verbs can use its spans.
    if (verb == kQDGrafVerbFrame) {
        unfaithful();
        StdRgn(verb, rgn);
        return;
    }
    shape(
        verb,
        [&](bool) {
            ForEachRgnSpan(
                rgn,
                [](void* context, int32_t v, int32_t left, int32_t right) {
                    cairo_rectangle(static_cast<cairo_t*>(context), left, v, right - left, 1);
                    return true;
                },
                cr());
        },
        [&] { StdRgn(verb, rgn); });
}

void vline(Point to) {
    Point from;
    // Read before StdLine runs, so that the line still starts where the pen was.
    GetPen(&from);
    // The ink has to be found before HidePen below, since a hidden pen gives none.
    const Ink k = RgnRecording() ? kInkPixels : verbink(kQDGrafVerbPaint);
    if (k == kInkPixels) {
        unfaithful();
        StdLine(to);
        return;
    }
    // The standard procedure with the pen hidden: an open polygon still takes the point.
    HidePen();
    // This runs even when there is no ink to draw, so the move itself is not lost.
    StdLine(to);
    ShowPen();
    if (k == kInkNone) return;
    const Point pen = pensize();
    if (pen.h <= 0 || pen.v <= 0) return;
    begin();
    linepath(from, to, pen);
    fillwith(k, CAIRO_FILL_RULE_WINDING);
    end();
}

// The cairo face of a font file, made once a binding.
cairo_font_face_t* fontface(const TextGlyphs& run) {
    Binding& b = binding();
    // The key tells bold apart from plain: index 0 of a.ttf is kept as "a.ttf#0", and its
    // synthesised bold as "a.ttf#0b".
    const std::string key = run.file + "#" + std::to_string(run.index) + (run.fakebold ? "b" : "");
    auto it = b.faces.find(key);
    if (it != b.faces.end()) return it->second;
    // The entry is made before the font is opened, so a failure is kept as null and the same file
    // is not tried again during this binding.
    cairo_font_face_t*& out = b.faces[key];
    // The library is started at the first need and kept when the binding ends, for later ones to
    // use.
    if (!b.freetype && FT_Init_FreeType(&b.freetype) != 0) return out = nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(b.freetype, run.file.c_str(), run.index, &face) != 0) return out = nullptr;
    out = cairo_ft_font_face_create_for_ft_face(face, 0);
    static const cairo_user_data_key_t kFaceKey{};
    // Cairo may hold the face beyond our own reference to it, so the FreeType face is tied to it
    // and closed when the last reference goes.
    if (cairo_font_face_set_user_data(out, &kFaceKey, face, [](void* f) {
            FT_Done_Face(static_cast<FT_Face>(f));
        }) != CAIRO_STATUS_SUCCESS) {
        // The callback was not attached, so the FreeType face is closed by hand, after the cairo
        // face that uses it.
        cairo_font_face_destroy(out);
        FT_Done_Face(face);
        return out = nullptr;
    }
    // The setting belongs to the cairo face itself, which is why bold needs an entry of its own.
    if (run.fakebold) cairo_ft_font_face_set_synthesize(out, CAIRO_FT_SYNTHESIZE_BOLD);
    return out;
}

void vtext(int16_t count, const void* text, Point numer, Point denom) {
    const Binding& b = binding();
    int16_t font, size;
    uint8_t face;
    GetPortTextStyle(b.port, &font, &size, &face);
    const int16_t mode = GetPortTextMode(b.port);
    TextGlyphs run;
    cairo_font_face_t* ff = nullptr;
    // Bold and italic can be had from the font or made here; other styles and modes are left to
    // the standard procedure.
    const bool plain = (face & ~(bold | italic)) == 0 && (mode == srcOr || mode == srcCopy);
    if (!plain || TextGlyphRun(text, count, &run) != noErr || !(ff = fontface(run))) {
        unfaithful();
        StdText(count, text, numer, denom);
        return;
    }
    Point pen;
    GetPen(&pen);
    // A hidden pen draws nothing but still moves on by the text's width below.
    if (GetPortPenVisibility(b.port) >= 0) {
        begin();
        cairo_t* c = cr();
        // In srcCopy the text's box is painted in the background colour first, from the ascent
        // above the baseline to the descent below it, so the glyphs lie on top.
        if (mode == srcCopy) {
            FontInfo fi;
            GetFontInfo(&fi);
            rectpath(pen.h, pen.v - fi.ascent, pen.h + run.width, pen.v + fi.descent);
            fillwith(kInkBack, CAIRO_FILL_RULE_WINDING);
        }
        cairo_set_font_face(c, ff);
        cairo_matrix_t m;
        // The shear makes a false italic. As y runs downwards, a point 10 above the baseline has y
        // = -10 and moves -0.2 * -10 = 2 to the right.
        cairo_matrix_init(&m, run.size, 0, run.fakeitalic ? -0.2 * run.size : 0, run.size, 0, 0);
        cairo_set_font_matrix(c, &m);
        std::vector<cairo_glyph_t> glyphs;
        for (const TextGlyphs::Glyph& g : run.glyphs)
            glyphs.push_back(cairo_glyph_t{g.gid, double(pen.h + g.x), double(pen.v)});
        source(kInkFore);
        cairo_show_glyphs(c, glyphs.data(), int(glyphs.size()));
        end();
    }
    // The sum is made in 32 bits and held to the range of a coordinate: 32760 + 20 ends at 32767,
    // where a plain cast would turn it negative.
    MoveTo(int16_t(std::clamp<int32_t>(pen.h + run.width, -32768, 32767)), pen.v);
}

void vbits(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle mask) {
    // A copy of the source's rectangle as 32-bit pixels, through a world of its own.
    const int16_t w = int16_t(srcRect->right - srcRect->left), h = int16_t(srcRect->bottom - srcRect->top);
    GWorldPtr world = 0;
    // Other transfer modes depend on what is already on the page, so they go to the standard
    // procedure, as do empty rectangles.
    const bool copies = (mode == srcCopy || mode == ditherCopy) && w > 0 && h > 0;
    if (!copies || NewGWorld(&world, 32, srcRect, nilhandle, 0, 0) != noErr) {
        unfaithful();
        StdBits(src, srcRect, dstRect, mode, mask);
        return;
    }
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    // The colours are read while the drawing port is still current, then given to the new world.
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    SetGWorld(world, 0);
    RGBForeColor(&fore);  // a one-bit source takes the port's colours
    RGBBackColor(&back);
    const PixMap* map = GetGWorldPixMap(world);
    // The world was made with the bounds of srcRect, so source and destination are the same
    // rectangle and nothing is scaled yet.
    CopyBits(src, GetPortBitMapForCopyBits(world), srcRect, srcRect, srcCopy, nilhandle);
    // The old port must be current again before begin, whose GetClip reads the current port.
    SetGWorld(port, device);
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(img);
        uint8_t* to = cairo_image_surface_get_data(img);
        const int32_t stride = cairo_image_surface_get_stride(img);
        // The world and the cairo surface each have their own row size, so the rows are copied one
        // at a time.
        for (int32_t y = 0; y < h; y++)
            std::memcpy(to + size_t(y) * size_t(stride), map->baseAddr + size_t(y) * size_t(PixRowBytes(map)),
                        size_t(w) * 4);
        cairo_surface_mark_dirty(img);
        begin();
        cairo_t* c = cr();
        // The mask is in the port's coordinates, so it is applied before the translation and scale
        // that follow.
        if (mask) {
            spanpath(c, mask);
            cairo_clip(c);
        }
        cairo_translate(c, dstRect->left, dstRect->top);
        // A source 10 wide going to a rectangle 20 wide is scaled by 2.
        cairo_scale(c, double(dstRect->right - dstRect->left) / w,
                    double(dstRect->bottom - dstRect->top) / h);
        cairo_set_source_surface(c, img, 0, 0);
        // Pixels copied as QuickDraw copies them: each source pixel a block, never blurred.
        cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_NEAREST);
        cairo_paint(c);
        end();
    }
    cairo_surface_destroy(img);
    DisposeGWorld(world);
}

}  // namespace

void QDVectorBegin(CGContextRef context, CGrafPtr port, Point origin) {
    // The old binding ends first, even when the new arguments turn out to be unusable.
    QDVectorEnd();
    Binding& b = binding();
    if (!context || !context->cr || !IsValidPort(port)) return;
    // The binding holds its own reference, so the context lasts until QDVectorEnd.
    b.context = CGContextRetain(context);
    b.port = port;
    b.origin = origin;
    GetPortGrafProcs(port, &b.saved);
    CQDProcs procs;
    // The record starts with the standard procedures, so those not replaced below go on as usual.
    SetStdCProcs(&procs);
    procs.rectProc = vrect;
    procs.rRectProc = vrrect;
    procs.ovalProc = voval;
    procs.arcProc = varc;
    procs.polyProc = vpoly;
    procs.rgnProc = vrgn;
    procs.lineProc = vline;
    procs.textProc = vtext;
    procs.bitsProc = vbits;
    SetPortGrafProcs(port, &procs);
}

void QDVectorEnd() {
    Binding& b = binding();
    if (!b.context) return;
    // An open group is thrown away here, while the cairo context it was pushed on is still held.
    if (b.group) QDVectorGroupEnd(false);
    // The port may have been disposed of since the binding began, and then it has no procedures to
    // give back.
    if (IsValidPort(b.port)) SetPortGrafProcs(b.port, &b.saved);
    for (auto& [key, face] : b.faces)
        if (face) cairo_font_face_destroy(face);
    b.faces.clear();
    CGContextRelease(b.context);
    b.context = nullptr;
    b.port = 0;
}

// The context comes without a reference for the caller, who must retain it to keep it past the
// binding.
CGContextRef QDVectorContext() {
    return bound() ? binding().context : nullptr;
}

CGrafPtr QDVectorPort() {
    return bound() ? binding().port : CGrafPtr(0);
}

bool QDVectorInGroup() {
    return binding().group;
}

void QDVectorGroupBegin() {
    Binding& b = binding();
    // Groups do not nest: a second begin changes nothing, and the first end closes the group.
    if (!bound() || b.group) return;
    b.group = true;
    b.faithful = true;
    // The pixels are noted before any of the group's drawing, for QDVectorGroupFaithful to compare
    // with.
    portpixels(&b.pixels);
    cairo_push_group(cr());
}

bool QDVectorGroupFaithful() {
    Binding& b = binding();
    if (!b.group) return false;
    if (b.faithful) {
        std::vector<uint8_t> now;
        portpixels(&now);
        // The comparison catches drawing that changed the pixels without passing through the
        // procedures. Once found, the answer stays false for the rest of the group.
        if (now != b.pixels) b.faithful = false;
    }
    return b.faithful;
}

bool QDVectorGroupEnd(bool keep) {
    Binding& b = binding();
    if (!b.group) return false;
    // This has to be asked before the flag and the saved pixels are cleared, as it needs both.
    const bool faithful = QDVectorGroupFaithful();
    b.group = false;
    b.pixels.clear();
    cairo_pattern_t* group = cairo_pop_group(cr());
    // The group is popped either way; without `keep` its drawing is dropped and the page stays as
    // it was before.
    if (keep) {
        cairo_set_source(cr(), group);
        cairo_paint(cr());
    }
    cairo_pattern_destroy(group);
    return faithful;
}

void QDVectorDrawImage(CGImageRef image, const Rect* frame) {
    if (!bound() || !image || !frame) return;
    const Binding& b = binding();
    // The context's user space runs upwards, so y is measured from the bottom: on a page 792 high
    // with the origin at 0, a frame from 100 to 150 gets y = 642 and height 50.
    const double height = double(b.context->height);
    const CGRect r = CGRectMake(frame->left - b.origin.h, height - (frame->bottom - b.origin.v),
                                frame->right - frame->left, frame->bottom - frame->top);
    CGContextDrawImage(b.context, r, image);
}

void QDVectorFillRect(const Rect* r, const RGBColor* color) {
    if (!bound() || !r || !color) return;
    begin();
    rectpath(r->left, r->top, r->right, r->bottom);
    // The colour given is used in place of the port's, but begin still applies the port's clip.
    cairo_set_source_rgb(cr(), color->red / 65535.0, color->green / 65535.0, color->blue / 65535.0);
    cairo_fill(cr());
    end();
}

CGContextRef QDVectorBeginCGContext(int16_t* height) {
    *height = 0;
    if (!bound()) return nullptr;
    const Binding& b = binding();
    CGContextRef c = CGContextRetain(b.context);
    CGContextSaveGState(c);
    // The clip of the port, set in device space, then user space made the port's own.
    begin();
    cairo_t* k = cr();
    // The height handed back turns a port's v into user space as height - v. With a page of 792
    // and an origin of v = 20 it is 812, so v = 20 falls on 792, the top edge.
    const double page = double(b.context->height);
    *height = int16_t(std::clamp<double>(page + b.origin.v, -32768, 32767));
    // The clip is already fixed in device space, so the change of matrix does not move it.
    cairo_identity_matrix(k);
    cairo_translate(k, -b.origin.h, page);
    cairo_scale(k, 1, -1);
    return c;
}

void QDVectorEndCGContext(CGContextRef c) {
    if (!c) return;
    // The steps of QDVectorBeginCGContext are undone in reverse, as the cairo save lies inside the
    // context's own.
    end();
    CGContextRestoreGState(c);
    CGContextRelease(c);
}

void QDVectorShowText(CGContextRef context, CGFloat x, CGFloat y, const void* text, int16_t count) {
    TextGlyphs run;
    cairo_font_face_t* ff = nullptr;
    // TextGlyphRun fills `run` before fontface reads it, so the order of these tests matters. The
    // face comes from the binding's cache even when the context is another one.
    if (!context || !context->cr || !text || count <= 0 || TextGlyphRun(text, count, &run) != noErr ||
        !(ff = fontface(run)))
        return;
    cairo_t* c = context->cr;
    const QuartzState& s = context->state();
    cairo_save(c);
    cairo_new_path(c);
    cairo_set_font_face(c, ff);
    cairo_matrix_t m;
    // The font's y is turned over because user space runs upwards here; otherwise the glyphs would
    // stand on their heads.
    cairo_matrix_init(&m, run.size, 0, 0, -run.size, 0, 0);
    cairo_set_font_matrix(c, &m);
    std::vector<cairo_glyph_t> glyphs;
    for (const TextGlyphs::Glyph& g : run.glyphs) glyphs.push_back(cairo_glyph_t{g.gid, x + g.x, y});
    const int n = int(glyphs.size());
    if (s.textmode == kCGTextFill || s.textmode == kCGTextFillStroke) {
        // The colour's alpha and the state's are multiplied: 0.5 and 0.5 draw at 0.25.
        cairo_set_source_rgba(c, s.fill[0], s.fill[1], s.fill[2], s.fill[3] * s.alpha);
        cairo_show_glyphs(c, glyphs.data(), n);
    }
    // The stroke comes after the fill, so its line lies on top. A text mode other than these three
    // draws nothing.
    if (s.textmode == kCGTextStroke || s.textmode == kCGTextFillStroke) {
        cairo_new_path(c);
        cairo_glyph_path(c, glyphs.data(), n);
        cairo_set_source_rgba(c, s.stroke[0], s.stroke[1], s.stroke[2], s.stroke[3] * s.alpha);
        cairo_stroke(c);
    }
    cairo_restore(c);
}
