// Quartz bitmap contexts over cairo image surfaces.
#include "platform/quartz/Quartz.h"
#include "platform/quartz/LayerState.h"

#include "platform/quartz/QuartzInternal.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Quartz drawing calls are turned here into cairo calls on the context's cairo_t, and finished
// layers are composited with blurred shadows. A context keeps two state stacks side by side:
// cairo's own, which holds the matrix, clip, line settings and operator, and a stack of
// QuartzState, which holds the colours, alpha, text mode and shadow. Path calls gather points in
// cairo, and quartzfill and quartzstroke load the colour from the current QuartzState just before
// they use the path up. Transparency layers redirect drawing into a cairo group until
// CGContextEndTransparencyLayer paints the shadow and then the group. Saves and restores, and
// layer begins and ends, must nest.
struct CGColorSpace {
    int32_t refs = 1;
};

// The caller gets one reference and gives it back with CGColorSpaceRelease. A null name, or one
// other than the generic RGB name, gives null.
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

// The pixels stay the caller's: cairo draws straight into data, which must outlive the context and
// is not freed with it.
CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bytesPerRow, CGColorSpaceRef space, uint32_t bitmapInfo) {
    // 32767 pixels a side is the largest image surface cairo makes, so larger sizes are turned
    // down before the casts to int.
    if (!data || bitsPerComponent != 8 || width == 0 || height == 0 || width > 32767 || height > 32767)
        return nullptr;
    // The low five bits of bitmapInfo hold the alpha kind. Premultiplied-first pixels keep their
    // alpha; each other kind is drawn as opaque RGB, the fourth byte of a pixel carrying nothing.
    cairo_format_t format =
        (bitmapInfo & 0x1F) == kCGImageAlphaPremultipliedFirst ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    // Pixels are four bytes wide and cairo wants rows aligned to four, so a 120-pixel row needs at
    // least 480 bytes and 482 is refused.
    if (bytesPerRow < 4 * width || bytesPerRow % 4 != 0) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), format,
                                                             int(width), int(height), int(bytesPerRow));
    // Cairo reports failure through an error surface rather than null, and that surface has to be
    // destroyed as well.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    auto* c = new CGContext;
    // The bottom entry of the state stack: state() needs one to exist, and CGContextRestoreGState
    // never pops it.
    c->states.emplace_back();
    c->surface = s;
    c->cr = cairo_create(s);
    c->width = width;
    c->height = height;
    c->data = data;
    // Quartz's user space: origin at the bottom left, y upwards.
    cairo_translate(c->cr, 0, double(height));
    // The flip comes after the move so that it turns about the bottom edge: in a bitmap 60 high,
    // user y 50 lands on device row 60 - 50 = 10.
    cairo_scale(c->cr, 1, -1);
    return c;
}
CGContextRef CGContextRetain(CGContextRef c) {
    if (c) c->refs++;
    return c;
}
// The last release closes the layers still open, which paints them into the surface, and only then
// flushes, so that the caller's pixels are complete before cairo lets go of them.
void CGContextRelease(CGContextRef c) {
    if (!c || --c->refs > 0) return;
    while (!c->layers.empty()) CGContextEndTransparencyLayer(c);
    if (c->surface) cairo_surface_flush(c->surface);
    if (c->cr) cairo_destroy(c->cr);
    if (c->surface) cairo_surface_destroy(c->surface);
    for (cairo_surface_t* page : c->pages) cairo_surface_destroy(page);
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
    if (!c || !c->cr) return;
    cairo_save(c->cr);
    // Pushed together with cairo_save, so that one restore takes both stacks back to the same
    // moment.
    c->states.push_back(c->states.back());
}
void CGContextRestoreGState(CGContextRef c) {
    // A restore without a matching save is ignored. Popping the last entry would leave state()
    // nothing to refer to, and an unmatched cairo_restore puts the cairo_t into a lasting error
    // state.
    if (!c || !c->cr || c->states.size() < 2) return;
    // The path is not part of the state (cairo's neither): it survives the restore.
    cairo_restore(c->cr);
    c->states.pop_back();
}
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty) {
    if (c && c->cr) cairo_translate(c->cr, tx, ty);
}
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
    // A zero factor would make the matrix impossible to invert, an error after which cairo ignores
    // all further drawing on this context; such a call leaves the matrix as it was.
    if (c && sx != 0 && sy != 0) cairo_scale(c->cr, sx, sy);
}
void CGContextClipToRect(CGContextRef c, CGRect r) {
    if (!c || !c->cr) return;
    cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(c->cr);
}
// The colour is only noted here. Cairo has a single source for fills and strokes alike, so
// quartzfill and quartzstroke each set it when they draw.
void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    if (c && c->cr)
        c->state().fill[0] = r, c->state().fill[1] = g, c->state().fill[2] = b, c->state().fill[3] = a;
}
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    if (c && c->cr)
        c->state().stroke[0] = r, c->state().stroke[1] = g, c->state().stroke[2] = b,
        c->state().stroke[3] = a;
}
void CGContextSetLineWidth(CGContextRef c, CGFloat w) {
    if (c && c->cr) cairo_set_line_width(c->cr, w);
}
void CGContextFillRect(CGContextRef c, CGRect r) {
    if (!c || !c->cr) return;
    // Drops a path the caller was still building, which would otherwise be filled along with the
    // rectangle.
    cairo_new_path(c->cr);
    cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    quartzfill(c, CAIRO_FILL_RULE_WINDING);
}
void CGContextStrokeRect(CGContextRef c, CGRect r) {
    if (!c || !c->cr) return;
    cairo_new_path(c->cr);
    cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    quartzstroke(c);
}
void CGContextFillEllipseInRect(CGContextRef c, CGRect r) {
    // CGContextAddEllipseInRect adds nothing for an empty rectangle; returning here also leaves
    // the caller's path alone in that case.
    if (!c || !c->cr || r.size.width <= 0 || r.size.height <= 0) return;
    cairo_new_path(c->cr);
    CGContextAddEllipseInRect(c, r);
    quartzfill(c, CAIRO_FILL_RULE_WINDING);
}
void CGContextFlush(CGContextRef c) {
    if (c && c->surface) cairo_surface_flush(c->surface);
}
void CGContextSynchronize(CGContextRef c) {
    CGContextFlush(c);
}
_cairo* CGContextGetCairo(CGContextRef c) {
    return c ? c->cr : nullptr;
}

// A vertical grey gradient, 0.90 down to 0.71 when active and 0.95 down to 0.86 in other states;
// halfway down an active one the grey is 0.805. It goes to cairo directly, so neither the fill
// colour nor the context's alpha plays a part.
void DrawMetalBackground(CGContextRef c, CGRect bounds, int16_t state) {
    if (!c || !c->cr || bounds.size.height <= 0) return;
    double top = state == kThemeStateActive ? 0.90 : 0.95, bottom = state == kThemeStateActive ? 0.71 : 0.86;
    // User space runs upwards: the top of the bounds is its far edge.
    cairo_pattern_t* g =
        cairo_pattern_create_linear(0, bounds.origin.y + bounds.size.height, 0, bounds.origin.y);
    cairo_pattern_add_color_stop_rgb(g, 0, top, top, top);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom, bottom, bottom);
    // The gradient stays cairo's source afterwards, which does not show in later fills and strokes
    // because they set their own.
    cairo_set_source(c->cr, g);
    cairo_rectangle(c->cr, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    cairo_fill(c->cr);
    cairo_pattern_destroy(g);
}

// ---- paths ----

void quartzfill(CGContextRef c, cairo_fill_rule_t rule) {
    const QuartzState& s = c->state();
    // The colour's alpha is multiplied by the context's: a fill at 0.5 under a context alpha of
    // 0.5 is painted at 0.25.
    cairo_set_source_rgba(c->cr, s.fill[0], s.fill[1], s.fill[2], s.fill[3] * s.alpha);
    cairo_set_fill_rule(c->cr, rule);
    // cairo_fill uses the path up, so a caller that wants to stroke the same outline has to build
    // it again.
    cairo_fill(c->cr);
    // Winding is the resting rule between calls: CGContextClip sets none of its own and relies on
    // finding it here.
    cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_WINDING);
}

// Like quartzfill, this uses the path up. Width, dash and join come from cairo's state, where the
// setters put them.
void quartzstroke(CGContextRef c) {
    const QuartzState& s = c->state();
    cairo_set_source_rgba(c->cr, s.stroke[0], s.stroke[1], s.stroke[2], s.stroke[3] * s.alpha);
    cairo_stroke(c->cr);
}

// ---- text ----

void CGContextSetTextDrawingMode(CGContextRef c, CGTextDrawingMode mode) {
    if (c) c->state().textmode = mode;
}

void CGContextBeginPath(CGContextRef c) {
    if (c && c->cr) cairo_new_path(c->cr);
}
void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y) {
    if (c && c->cr) cairo_move_to(c->cr, x, y);
}
void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y) {
    if (c && cairo_has_current_point(c->cr)) cairo_line_to(c->cr, x, y);
}
void CGContextClosePath(CGContextRef c) {
    if (c && c->cr) cairo_close_path(c->cr);
}
void CGContextAddRect(CGContextRef c, CGRect r) {
    if (c && c->cr) cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
}
void CGContextAddEllipseInRect(CGContextRef c, CGRect r) {
    if (!c || !c->cr || r.size.width <= 0 || r.size.height <= 0) return;
    // The matrix is changed only while the points are added. Cairo transforms points as they enter
    // the path, so the ellipse keeps its place after the restore, and a later stroke has an even
    // width instead of one stretched with the circle.
    cairo_save(c->cr);
    // A unit circle is moved to the middle and scaled to the half sizes: the rectangle at (10,
    // 20), 40 wide and 20 high, gives centre (30, 30) and radii 20 and 10.
    cairo_translate(c->cr, r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    cairo_scale(c->cr, r.size.width / 2, r.size.height / 2);
    // Without a new subpath cairo would join the current point to the start of the arc with a
    // straight line.
    cairo_new_sub_path(c->cr);
    cairo_arc(c->cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(c->cr);
    cairo_restore(c->cr);
}
// Angles are in radians. When there is a current point, cairo first draws a line from it to the
// start of the arc.
void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat start, CGFloat end,
                     int clockwise) {
    if (!c || !c->cr) return;
    // User space runs upwards, so cairo's increasing angles turn anticlockwise on the page.
    if (clockwise)
        cairo_arc_negative(c->cr, x, y, radius, start, end);
    else
        cairo_arc(c->cr, x, y, radius, start, end);
}
// Rounds the corner at (x1, y1). From (0, 0) with corner (10, 0), end (10, 10) and radius 2, the
// line runs to (8, 0) and the arc turns about (8, 2) to (10, 2). The path then stands at the arc's
// end, not at (x2, y2). Without a current point nothing is added.
void CGContextAddArcToPoint(CGContextRef c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius) {
    if (!c || !c->cr || !cairo_has_current_point(c->cr)) return;
    double x0, y0;
    cairo_get_current_point(c->cr, &x0, &y0);
    // The arc tangent to the line from the current point to (x1, y1) and to the line from there on to
    // (x2, y2); a straight line to (x1, y1) when the three points are in line or the radius is 0.
    const double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // The sign tells which way the path turns at the corner, and a value near zero that the three
    // points are in line, where no tangent circle exists and the centre could not be computed.
    const double cross = ax * by - ay * bx;
    if (radius <= 0 || la == 0 || lb == 0 || std::fabs(cross) < 1e-12) {
        cairo_line_to(c->cr, x1, y1);
        return;
    }
    const double cosang = (ax * bx + ay * by) / (la * lb);
    // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN; hence the clamp.
    // Half the corner's angle is what the distances below need.
    const double half = std::acos(std::clamp(cosang, -1.0, 1.0)) / 2;
    // How far from the corner the circle touches both lines: for a right angle tan(45°) is 1, so
    // the distance equals the radius. It is not limited to the length of either line.
    const double dist = radius / std::tan(half);
    const double tax = x1 + ax / la * dist, tay = y1 + ay / la * dist;
    const double tbx = x1 + bx / lb * dist, tby = y1 + by / lb * dist;
    // The centre lies on the bisector, radius / sin(half) from the corner.
    const double mx = ax / la + bx / lb, my = ay / la + by / lb, ml = std::hypot(mx, my);
    const double cd = radius / std::sin(half);
    const double cx = x1 + mx / ml * cd, cy = y1 + my / ml * cd;
    const double a0 = std::atan2(tay - cy, tax - cx), a1 = std::atan2(tby - cy, tbx - cx);
    cairo_line_to(c->cr, tax, tay);
    // Picks the short way round between the touching points. In the example above cross is -100,
    // so the angle rises from -90° to 0.
    if (cross > 0)
        cairo_arc_negative(c->cr, cx, cy, radius, a0, a1);
    else
        cairo_arc(c->cr, cx, cy, radius, a0, a1);
}
void CGContextFillPath(CGContextRef c) {
    if (c && c->cr) quartzfill(c, CAIRO_FILL_RULE_WINDING);
}
void CGContextEOFillPath(CGContextRef c) {
    if (c && c->cr) quartzfill(c, CAIRO_FILL_RULE_EVEN_ODD);
}
void CGContextStrokePath(CGContextRef c) {
    if (c && c->cr) quartzstroke(c);
}
void CGContextClip(CGContextRef c) {
    if (c && c->cr) cairo_clip(c->cr);
}
void CGContextEOClip(CGContextRef c) {
    if (!c || !c->cr) return;
    // Cairo clips by its current fill rule, so even-odd is set for this one call and winding put
    // back for the calls that count on it.
    cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(c->cr);
    cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_WINDING);
}
// Asks for the path's elements rather than for a current point, on a copy that must be destroyed.
// A path cairo could not copy counts as empty.
bool CGContextIsPathEmpty(CGContextRef c) {
    if (!c || !c->cr) return true;
    cairo_path_t* path = cairo_copy_path(c->cr);
    const bool empty = path->status != CAIRO_STATUS_SUCCESS || path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}
void CGContextGetPathBoundingBox(CGContextRef c, CGRect* box) {
    *box = CGRect{};
    // An empty path leaves the zero rectangle set above.
    if (!c || !c->cr || CGContextIsPathEmpty(c)) return;
    double x1, y1, x2, y2;
    // The extents are in user space and cover the outline alone, without the line width a stroke
    // would add.
    cairo_path_extents(c->cr, &x1, &y1, &x2, &y2);
    *box = CGRectMake(x1, y1, x2 - x1, y2 - y1);
}

// Returns the corners in anticlockwise order where y runs upwards, starting from the leftmost (the
// lowest of those). For the square (0,0), (2,0), (2,2), (0,2) with (1,1) inside, the result is the
// four corners in that order.
std::vector<CGPoint> ConvexHull(std::vector<CGPoint> pts) {
    if (pts.empty()) return pts;
    // Both chains rely on this order, by x and then by y; the second key settles points standing
    // in one column.
    std::sort(pts.begin(), pts.end(),
              [](CGPoint a, CGPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when o, a, b turn left. The chains drop the middle point when the value is zero or
    // less, so points along a straight edge do not stay as corners.
    auto cross = [](CGPoint o, CGPoint a, CGPoint b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // The lower chain left to right, then the upper right to left, back to the first corner.
    std::vector<CGPoint> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); i++) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) k--;
        hull[k++] = pts[i];
    }
    // Starts at the last point but one, since the last already ends the lower chain. The limit
    // `lower` keeps the popping from eating into that finished chain.
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) k--;
        hull[k++] = pts[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);  // the first corner, reached again, once
    return hull;
}

// ---- line settings, alpha, transforms ----

void CGContextSetLineDash(CGContextRef c, CGFloat phase, const CGFloat* lengths, size_t count) {
    if (!c || !c->cr) return;
    // Null lengths or a count of 0 give an empty list, which cairo takes as a solid line.
    std::vector<double> dashes(lengths, lengths + (lengths ? count : 0));
    cairo_set_dash(c->cr, dashes.data(), int(dashes.size()), phase);
}
void CGContextSetAlpha(CGContextRef c, CGFloat alpha) {
    // Kept out of the stored colours: it is multiplied in when filling, stroking and painting a
    // layer's shadow, so a change also holds for colours set earlier.
    if (c && c->cr) c->state().alpha = std::clamp(alpha, 0.0, 1.0);
}
void CGContextSetShouldAntialias(CGContextRef c, bool on) {
    // Applies to shapes only; cairo takes the smoothing of text from the font options.
    if (c && c->cr) cairo_set_antialias(c->cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}
void CGContextSetShouldSmoothFonts(CGContextRef c, bool on) {
    if (!c || !c->cr) return;
    // Starts from default options instead of the context's, so hint metrics chosen earlier go back
    // to the default; the quantization and positioning settings belong after this call.
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, on ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(c->cr, o);
    cairo_font_options_destroy(o);
}
namespace {
// The desktop's smoothing of text: fontconfig's antialias default (true when it has none).
bool desktopsmoothing() {
    FcPattern* p = FcPatternCreate();
    if (!p) return true;
    // The same two substitution steps a font lookup goes through, so that the user's configuration
    // and then fontconfig's defaults fill in the empty pattern.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcBool on = FcTrue;
    if (FcPatternGetBool(p, FC_ANTIALIAS, 0, &on) != FcResultMatch) on = FcTrue;
    FcPatternDestroy(p);
    return on != FcFalse;
}

// Changes the context's font options by f, keeping the others.
template <class F> void changefontoptions(CGContextRef c, F f) {
    if (!c || !c->cr) return;
    cairo_font_options_t* o = cairo_font_options_create();
    // Reading the present options first is what lets smoothing and hint metrics be set
    // independently of each other.
    cairo_get_font_options(c->cr, o);
    f(o);
    cairo_set_font_options(c->cr, o);
    cairo_font_options_destroy(o);
}
}  // namespace

void CGContextSetAllowsFontSmoothing(CGContextRef c, bool allows) {
    // The desktop can only take smoothing away: when its fontconfig setting is off, allowing it
    // here still gives unsmoothed text.
    const bool on = allows && desktopsmoothing();
    changefontoptions(c, [on](cairo_font_options_t* o) {
        cairo_font_options_set_antialias(o, on ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    });
}
// Works on the same cairo setting as CGContextSetAllowsFontSubpixelPositioning, in the opposite
// sense, so the later of the two calls decides. Metrics hinting rounds glyph advances to whole
// device pixels.
void CGContextSetAllowsFontSubpixelQuantization(CGContextRef c, bool allows) {
    changefontoptions(c, [allows](cairo_font_options_t* o) {
        cairo_font_options_set_hint_metrics(o, allows ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
    });
}
void CGContextSetAllowsFontSubpixelPositioning(CGContextRef c, bool allows) {
    changefontoptions(c, [allows](cairo_font_options_t* o) {
        cairo_font_options_set_hint_metrics(o, allows ? CAIRO_HINT_METRICS_OFF : CAIRO_HINT_METRICS_ON);
    });
}
void CGContextRotateCTM(CGContextRef c, CGFloat angle) {
    if (c && c->cr) cairo_rotate(c->cr, angle);
}
void CGContextSetLineJoin(CGContextRef c, CGLineJoin join) {
    if (!c || !c->cr) return;
    cairo_set_line_join(c->cr, join == kCGLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                               : join == kCGLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                          : CAIRO_LINE_JOIN_MITER);
}
// Cairo keeps the operator in its own state, so that it is saved and restored with it; a PDF page
// keeps multiply as the PDF blend mode of the same name.
void CGContextSetBlendMode(CGContextRef c, CGBlendMode mode) {
    if (!c || !c->cr) return;
    // Modes other than multiply are drawn as ordinary painting over.
    cairo_set_operator(c->cr, mode == kCGBlendModeMultiply ? CAIRO_OPERATOR_MULTIPLY : CAIRO_OPERATOR_OVER);
}

// ---- shadows and transparency layers ----

void CGContextSetShadow(CGContextRef c, CGSize offset, CGFloat blur) {
    if (!c || !c->cr) return;
    QuartzState& s = c->state();
    s.shadowoffset = offset;
    s.shadowblur = std::max(0.0, blur);
    // Zero offset with zero blur turns the shadow off. An offset alone, with no blur, still gives
    // a sharp one.
    s.shadow = offset.width != 0 || offset.height != 0 || blur > 0;
    s.shadowcolor[0] = s.shadowcolor[1] = s.shadowcolor[2] = 0;
    s.shadowcolor[3] = 1.0 / 3.0;
}

void CGContextSetRGBShadow(CGContextRef c, CGSize offset, CGFloat blur, CGFloat r, CGFloat g, CGFloat b,
                           CGFloat a) {
    if (!c || !c->cr) return;
    // Has to come first, since it puts the default colour back; the colour given is written over
    // it below.
    CGContextSetShadow(c, offset, blur);
    QuartzState& s = c->state();
    const CGFloat rgba[4] = {r, g, b, a};
    for (int k = 0; k < 4; k++) s.shadowcolor[k] = std::clamp<double>(rgba[k], 0, 1);
}

void CGContextBeginTransparencyLayer(CGContextRef c) {
    if (!c || !c->cr) return;
    // The state is copied as it stands now, so that the shadow belonging to the layer is this one,
    // whatever is set while drawing inside. The bounds are the whole context in device pixels.
    c->layers.push_back(QuartzLayer{c->state(), 0, 0, int32_t(c->width), int32_t(c->height)});
    // Matched by the cairo_restore at the end of CGContextEndTransparencyLayer.
    cairo_save(c->cr);
    cairo_push_group(c->cr);
}

void CGContextBeginTransparencyLayerWithRect(CGContextRef c, CGRect rect) {
    if (!c || !c->cr) return;
    // The rectangle in device pixels, grown by what the shadow's blur and offset reach.
    double x[4] = {rect.origin.x, rect.origin.x + rect.size.width, rect.origin.x,
                   rect.origin.x + rect.size.width};
    double y[4] = {rect.origin.y, rect.origin.y, rect.origin.y + rect.size.height,
                   rect.origin.y + rect.size.height};
    // All four corners are taken because a rotated matrix may make any of them the outermost; the
    // smallest and largest values then give the upright box.
    for (int k = 0; k < 4; k++) cairo_user_to_device(c->cr, &x[k], &y[k]);
    const QuartzState& s = c->state();
    // The shadow is painted under this layer's clip, so without the extra room it would be cut
    // off. On a context 100 by 100 with the matrix it was created with, the rectangle (10, 20, 30,
    // 40), blur 4 and offset (2, -3) grow by 14 and the offset, giving columns 0 to 56 and rows 23
    // to 97.
    const double grow = s.shadow ? 3 * s.shadowblur + 2 : 1;
    const double dx = s.shadow ? std::fabs(s.shadowoffset.width) : 0,
                 dy = s.shadow ? std::fabs(s.shadowoffset.height) : 0;
    const double left = *std::min_element(x, x + 4) - grow - dx,
                 right = *std::max_element(x, x + 4) + grow + dx;
    const double top = *std::min_element(y, y + 4) - grow - dy,
                 bottom = *std::max_element(y, y + 4) + grow + dy;
    // Rounded outwards to whole pixels and cut to the context, since the mask for the shadow is
    // made in exactly this size.
    QuartzLayer layer{s, std::max<int32_t>(0, int32_t(std::floor(left))),
                      std::max<int32_t>(0, int32_t(std::floor(top))),
                      std::min<int32_t>(int32_t(c->width), int32_t(std::ceil(right))),
                      std::min<int32_t>(int32_t(c->height), int32_t(std::ceil(bottom)))};
    // A rectangle wholly outside the context would come out with its ends crossed; it becomes an
    // empty layer instead, for which no shadow is made.
    layer.x1 = std::max(layer.x1, layer.x0);
    layer.y1 = std::max(layer.y1, layer.y0);
    c->layers.push_back(layer);
    cairo_save(c->cr);
    cairo_matrix_t ctm;
    cairo_get_matrix(c->cr, &ctm);
    // The bounds are device pixels, so the clip is laid down without the matrix, which is then put
    // back for the caller's drawing inside the layer.
    cairo_identity_matrix(c->cr);
    cairo_new_path(c->cr);
    cairo_rectangle(c->cr, layer.x0, layer.y0, layer.x1 - layer.x0, layer.y1 - layer.y0);
    cairo_clip(c->cr);
    cairo_set_matrix(c->cr, &ctm);
    // Pushed after the clip, so that the group need cover no more than the clipped area.
    cairo_push_group(c->cr);
}

namespace {

// One box pass of radius r along the rows of src into dst (both width x height, packed): a running
// sum over each row; outside the image counts as transparent.
void boxrows(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r) {
    // The division by the window's width becomes a multiplication in 16-bit fixed point. With r =
    // 2, span is 5 and scale 13107; five bytes of 255 sum to 1275, and 1275 * 13107, rounded and
    // shifted, is 255 again. The product stays well within 32 bits.
    const uint32_t span = uint32_t(2 * r + 1), scale = (1u << 16) / span;
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* in = src + size_t(y) * size_t(w);
        uint8_t* out = dst + size_t(y) * size_t(w);
        uint32_t sum = 0;
        // The window of the first pixel: only its right half lies inside the image.
        for (int32_t i = 0; i <= r && i < w; i++) sum += in[i];
        for (int32_t x = 0; x < w; x++) {
            out[x] = uint8_t(std::min<uint32_t>(255, (sum * scale + 0x8000) >> 16));
            // Moves the window on by one, from x - r .. x + r to x - r + 1 .. x + r + 1, at the
            // same cost whatever the radius.
            if (x + r + 1 < w) sum += in[x + r + 1];
            if (x - r >= 0) sum -= in[x - r];
        }
    }
}

// The same down the columns, every column at once row by row, so that memory is read in order.
void boxcolumns(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r,
                std::vector<uint32_t>& sums) {
    const uint32_t span = uint32_t(2 * r + 1), scale = (1u << 16) / span;
    // One running sum a column. The caller keeps the vector from pass to pass, so its memory is
    // reused, and it has to be cleared each time.
    sums.assign(size_t(w), 0);
    for (int32_t i = 0; i <= r && i < h; i++) {
        const uint8_t* in = src + size_t(i) * size_t(w);
        for (int32_t x = 0; x < w; x++) sums[size_t(x)] += in[x];
    }
    for (int32_t y = 0; y < h; y++) {
        uint8_t* out = dst + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; x++)
            out[x] = uint8_t(std::min<uint32_t>(255, (sums[size_t(x)] * scale + 0x8000) >> 16));
        if (y + r + 1 < h) {
            const uint8_t* in = src + size_t(y + r + 1) * size_t(w);
            for (int32_t x = 0; x < w; x++) sums[size_t(x)] += in[x];
        }
        if (y - r >= 0) {
            const uint8_t* in = src + size_t(y - r) * size_t(w);
            for (int32_t x = 0; x < w; x++) sums[size_t(x)] -= in[x];
        }
    }
}

}  // namespace

// Blurs in place. A blur of 0 or less, or an empty image, leaves the bytes as they are.
void QuartzBlurAlpha(uint8_t* alpha, int32_t width, int32_t height, int32_t stride, CGFloat blur) {
    if (!alpha || width <= 0 || height <= 0 || blur <= 0) return;
    // Three box passes come close to a Gaussian; the blur is about twice its standard deviation.
    const double sigma = blur / 2;
    // A blur of 4 gives sigma 2 and sqrt(5) - 0.5 = 1.74, so a radius of 2 and a window of 5
    // pixels.
    const int32_t r = std::max<int32_t>(1, int32_t(std::lround(std::sqrt(sigma * sigma + 1) - 0.5)));
    const size_t n = size_t(width) * size_t(height);
    // Packed copies without the stride's padding. Each round goes from a to b and back, so the
    // result stands in a after every round.
    std::vector<uint8_t> a(n), b(n);
    std::vector<uint32_t> sums;
    for (int32_t y = 0; y < height; y++)
        std::memcpy(a.data() + size_t(y) * size_t(width), alpha + size_t(y) * size_t(stride), size_t(width));
    for (int32_t k = 0; k < 3; k++) {
        boxrows(a.data(), b.data(), width, height, r);
        boxcolumns(b.data(), a.data(), width, height, r, sums);
    }
    for (int32_t y = 0; y < height; y++)
        std::memcpy(alpha + size_t(y) * size_t(stride), a.data() + size_t(y) * size_t(width), size_t(width));
}

namespace {

using ShadowEntry = PlatQuartzState::ShadowEntry;
// Counts blurred bytes only, one a pixel: 16 MB.
constexpr size_t kShadowCacheBytes = size_t(16) << 20;
using ShadowCache = PlatQuartzState::ShadowCache;

ShadowCache& shadowcache() {
    return platquartz.shadows;
}

// A 64-bit hash of the rows, eight bytes at a time.
uint64_t rowshash(const uint8_t* p, int32_t w, int32_t h, int32_t stride) {
    // The size goes in first, so that the same bytes in another shape give another hash.
    uint64_t x = 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(w)) << 32 | uint32_t(h));
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* row = p + size_t(y) * size_t(stride);
        int32_t i = 0;
        for (; i + 8 <= w; i += 8) {
            uint64_t v;
            // Copied rather than read through a pointer, as the row need not be aligned to eight
            // bytes.
            std::memcpy(&v, row + i, 8);
            x = (x ^ v) * 0x100000001B3ull;
            x ^= x >> 29;
        }
        // What is left of a row: 13 bytes take one step of eight and five single ones.
        for (; i < w; i++) x = (x ^ row[i]) * 0x100000001B3ull;
    }
    return x;
}

// Blurs the coverage in place, from the cache when the same coverage was blurred lately.
void blurcached(uint8_t* alpha, int32_t w, int32_t h, int32_t stride, double blur) {
    ShadowCache& cache = shadowcache();
    // Taken before the blur, which overwrites the coverage the hash stands for.
    const uint64_t hash = rowshash(alpha, w, h, stride);
    for (const ShadowEntry& e : cache.entries)
        if (e.hash == hash && e.w == w && e.h == h && e.blur == blur) {
            for (int32_t y = 0; y < h; y++)
                std::memcpy(alpha + size_t(y) * size_t(stride), e.blurred.data() + size_t(y) * size_t(w),
                            size_t(w));
            return;
        }
    QuartzBlurAlpha(alpha, w, h, stride, blur);
    ShadowEntry e{w, h, blur, hash, std::vector<uint8_t>(size_t(w) * size_t(h))};
    for (int32_t y = 0; y < h; y++)
        std::memcpy(e.blurred.data() + size_t(y) * size_t(w), alpha + size_t(y) * size_t(stride), size_t(w));
    cache.bytes += e.blurred.size();
    cache.entries.push_back(std::move(e));
    // The oldest entries go first; a hit does not move an entry back. An image larger than the
    // whole limit is removed again at once, after all the others.
    while (cache.bytes > kShadowCacheBytes && !cache.entries.empty()) {
        cache.bytes -= cache.entries.front().blurred.size();
        cache.entries.erase(cache.entries.begin());
    }
}

}  // namespace

void CGContextEndTransparencyLayer(CGContextRef c) {
    if (!c || !c->cr || c->layers.empty()) return;
    // A copy, because the entry is popped before its state and bounds are used.
    const QuartzLayer layer = c->layers.back();
    c->layers.pop_back();
    // Drawing goes back to the target beneath, and the group's pattern carries the matrix that
    // puts it where it was drawn.
    cairo_pattern_t* group = cairo_pop_group(c->cr);
    const QuartzState& s = layer.state;
    const int32_t w = layer.x1 - layer.x0, h = layer.y1 - layer.y0;
    if (s.shadow && w > 0 && h > 0) {
        // The shadow: the layer's coverage over its device pixels, blurred, painted in the shadow's
        // colour (black at a third opacity unless set) beneath the layer, moved by the offset (user space
        // runs upwards, device down).
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* m = cairo_create(mask);
        cairo_matrix_t ctm, shift;
        cairo_get_matrix(c->cr, &ctm);
        cairo_matrix_init_translate(&shift, -layer.x0, -layer.y0);
        // User space to device first, then device to mask, so that device pixel (x0, y0) becomes
        // the mask's (0, 0).
        cairo_matrix_multiply(&ctm, &ctm, &shift);
        cairo_set_matrix(m, &ctm);
        cairo_set_source(m, group);
        cairo_paint(m);
        cairo_destroy(m);
        // The blur works on the mask's bytes directly, so cairo must have finished writing them;
        // after it, cairo is told that they changed.
        cairo_surface_flush(mask);
        blurcached(cairo_image_surface_get_data(mask), w, h, cairo_image_surface_get_stride(mask),
                   s.shadowblur);
        cairo_surface_mark_dirty(mask);
        cairo_save(c->cr);
        // The mask is placed in device pixels, so the shadow's offset does not scale or turn with
        // the user's matrix.
        cairo_identity_matrix(c->cr);
        cairo_set_source_rgba(c->cr, s.shadowcolor[0], s.shadowcolor[1], s.shadowcolor[2],
                              s.shadowcolor[3] * s.alpha);
        cairo_mask_surface(c->cr, mask, layer.x0 + s.shadowoffset.width, layer.y0 - s.shadowoffset.height);
        cairo_restore(c->cr);
        cairo_surface_destroy(mask);
    }
    // Painted after the shadow, so that the layer covers it.
    cairo_set_source(c->cr, group);
    cairo_paint(c->cr);
    cairo_pattern_destroy(group);
    cairo_restore(c->cr);  // the clip of a layer begun within a rectangle goes with it
}
