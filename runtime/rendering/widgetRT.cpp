// The shaped window definition; see widgetRT.h.
#include "runtime/rendering/widgetRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowSeam.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// `widget` compares its chosen name with kStructure by address, so it must use this constant and
// not a copy of the text.
const char* const kStructure = "structureRgn";
const char* const kKnockout = "knockoutRgn";
const char* const kClose = "closeRgn";
const char* const kDrag = "dragRgn";

// The graphic styles that count: rectangle, round rectangle, oval, polygon, bitmap, group.
bool regionstyle(int16_t style) {
    return style == spotrectangle || style == spotroundrect || style == spotoval || style == spotpolygon ||
           style == spotbitmap || style == spotgroup;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// The spot's name as text (empty without one).
std::string nameof(const SpotRecord* s) {
    const Handle n = spotname(s);
    if (!HandleValid(n) || GetHandleSize(n) == 0) return {};
    // Trailing zero bytes are dropped below, since "closeRgn" stored with a terminator would be 9
    // characters long and match nothing. A name of zeros alone comes back empty and counts as no
    // name.
    std::string t(reinterpret_cast<const char*>(HandlePtr(n)), size_t(GetHandleSize(n)));
    while (!t.empty() && t.back() == 0) t.pop_back();
    return t;
}

bool samename(const std::string& a, const std::string& b) {
    return lower(a) == lower(b);
}

std::string pstring(ConstStr255Param p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The window table's record of the window, or none.
const WindRecord* recordof(WindowRef window) {
    WindowSeam& ws = windowseam();
    for (int16_t i = 0; i < ws.windowcount(); i++)
        if (const WindRecord* r = ws.windowrecord(i); r && r->window == window) return r;
    return nullptr;
}

// The mask of a bitmap's pixels that are not white, over its bounds moved by (dh, dv).
void bitmapregion(const SpotRecord* s, RgnHandle out, int16_t dh, int16_t dv) {
    SetEmptyRgn(out);
    const Handle pixels = spotdata(s);
    const Rect b = spotbounds(s);
    if (!HandleValid(pixels) || EmptyRect(&b)) return;
    const int16_t depth = spotcolorbits(s) ? 8 : 1;
    int32_t bytes = 0;
    int16_t rowbytes = 0;
    calcsizewidth(&b, &bytes, &rowbytes, depth);
    // The rows read below must lie inside the handle: 10 rows of 4 bytes need at least 40 bytes,
    // and with fewer the region stays empty.
    if (rowbytes <= 0 || GetHandleSize(pixels) < Size(rowbytes) * (b.bottom - b.top)) return;
    RgnHandle run = NewRgn();
    if (!run) return;
    const int32_t w = b.right - b.left;
    for (int32_t y = 0; y < b.bottom - b.top; y++) {
        const uint8_t* row = HandlePtr(pixels) + size_t(y) * size_t(rowbytes);
        auto set = [&](int32_t x) {
            // A one-bit row has its leftmost pixel in the top bit, so x = 10 is bit 5 of byte 1.
            // An 8-bit row has one byte per pixel.
            return depth == 8 ? row[x] != 0 : ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0;
        };
        int32_t x = 0;
        while (x < w) {
            while (x < w && !set(x)) x++;
            // [start, x) is one run of set pixels, added as a rectangle one row high. Pixels 0110
            // with b.left 10 and dh 0 give start 1 and x 3, so the rectangle spans 11 to 13.
            const int32_t start = x;
            while (x < w && set(x)) x++;
            if (x > start) {
                SetRectRgn(run, int16_t(b.left + start + dh), int16_t(b.top + y + dv),
                           int16_t(b.left + x + dh), int16_t(b.top + y + 1 + dv));
                UnionRgn(out, run, out);
            }
        }
    }
    DisposeRgn(run);
}

// The shape of one spot, its bounds moved by (dh, dv).
void spotshape(const SpotRecord* s, RgnHandle shape, int16_t dh, int16_t dv) {
    Rect r = spotbounds(s);
    OffsetRect(&r, dh, dv);
    SetEmptyRgn(shape);
    switch (spottype(s)) {
    case spotrectangle:
        RectRgn(shape, &r);
        break;
    case spotroundrect:
        RoundRectRgn(shape, &r, spotcornerwidth(s), spotcornerheight(s));
        break;
    case spotoval:
        OvalRgn(shape, &r);
        break;
    case spotpolygon:
        if (HandleValid(spotdata(s))) {
            PolyRgn(shape, spotdata(s));
            // The region comes from the polygon's own points, not from the moved rectangle, so the
            // shift is applied to the result.
            OffsetRgn(shape, dh, dv);
        }
        break;
    case spotbitmap:
        bitmapregion(s, shape, dh, dv);
        break;
    // Groups and other styles leave the shape empty. Callers open groups themselves, and
    // CookRegions skips empty shapes, which is how it passes over styles that do not count.
    default:
        break;
    }
}

// The graphics of the name in the list (and in its groups, for members without a name or of the
// name) in the current port, each handed to `act` with its spot.
template <typename Act> void forgraphics(Handle spots, const std::string& name, bool ingroup, Act act) {
    const int16_t n = spotcount(spots);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!getspotat(spots, i, &s) || spotkind(&s) != spotgraphic || !regionstyle(spottype(&s))) continue;
        const std::string own = nameof(&s);
        // An unnamed graphic counts only inside a matching group, while a named one needs the
        // right name even there: in a "closeRgn" group, a member called "dragRgn" is passed over.
        if (own.empty() ? !ingroup : !samename(own, name)) continue;
        if (spottype(&s) == spotgroup)
            forgraphics(spotdata(&s), name, true, act);
        else
            act(spots, i, s);
    }
}

// Searches only the top level of the background's list: a matching group is handed whole to
// ptinspot by its index, and unnamed entries never match. The first non-zero answer ends the
// search and is returned.
int16_t PtInGrcOf(Point where, WindowRef window, const std::string& name) {
    const WindRecord* r = recordof(window);
    if (!r || !HandleValid(r->backspots)) return 0;
    WindowSeam& ws = windowseam();
    GrafPtr saved;
    GetPort(&saved);
    SetPort(ws.GetWindowPort(window));
    Point local = where;
    ws.GlobalToLocal(ws.GetWindowPort(window), &local);
    int16_t hit = 0;
    const Handle spots = r->backspots;
    const int16_t n = spotcount(spots);
    for (int16_t i = 0; i < n && !hit; i++) {
        SpotRecord s;
        if (!getspotat(spots, i, &s) || spotkind(&s) != spotgraphic || !regionstyle(spottype(&s))) continue;
        const std::string own = nameof(&s);
        if (own.empty() || !samename(own, name)) continue;
        hit = ptinspot(spots, i, local);
    }
    SetPort(saved);
    return hit;
}

}  // namespace

void CookRegions(ConstStr255Param name, Handle spots, WindowRef window, RgnHandle out, int16_t ingroup,
                 int16_t code) {
    if (!out) return;
    // Emptied before the list is checked, because the recursion passes the loop's reused `shape`
    // here: with an invalid group handle, the preceding graphic's region would otherwise be
    // applied again.
    SetEmptyRgn(out);
    const std::string wanted = pstring(name);
    const bool structure = samename(wanted, kStructure);
    if (!HandleValid(spots)) return;
    // The port's origin is subtracted from each spot: with B.left 5, a spot at 30 lands at 25.
    // Without a port B stays zero and nothing moves.
    Rect B{};
    if (const GrafPtr port = windowseam().GetWindowPort(window)) GetPortBounds(port, &B);
    RgnHandle shape = NewRgn();
    if (!shape) return;
    const int16_t n = spotcount(spots);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!getspotat(spots, i, &s) || spotkind(&s) != spotgraphic) continue;
        std::string own = nameof(&s);
        if (own.empty()) {
            if (!ingroup) continue;
            // In a "knockoutRgn" group `wanted` is still "structureRgn", so unnamed members add to
            // the group's region, which the caller then subtracts as one piece.
            own = wanted;
        }
        const bool knockout = structure && samename(own, kKnockout);
        // Inside a group, the structure takes members whatever their names, and a nested knockout
        // cuts only the group's own region. For the other parts a named member must match by
        // itself.
        const bool takes =
            structure ? knockout || ingroup || samename(own, kStructure) : samename(own, wanted);
        if (!takes) continue;
        if (spottype(&s) == spotgroup)
            CookRegions(name, spotdata(&s), window, shape, 1, code);  // relative to the port already
        else
            spotshape(&s, shape, int16_t(-B.left), int16_t(-B.top));
        if (EmptyRgn(shape)) continue;
        if (knockout)
            DiffRgn(out, shape, out);
        else
            UnionRgn(out, shape, out);
    }
    DisposeRgn(shape);
}

int16_t PtInGrc(Point where, WindowRef window, const char* name) {
    return PtInGrcOf(where, window, name);
}

void lowtoggle(Handle spots, WindowRef window, ConstStr255Param name) {
    WindowSeam& ws = windowseam();
    GrafPtr saved;
    GetPort(&saved);
    SetPort(ws.GetWindowPort(window));
    RgnHandle shape = NewRgn();
    // Each matching graphic is inverted by itself, so a second call with the same graphics undoes
    // the first, and an area shared by two graphics flips twice and looks unchanged.
    forgraphics(spots, pstring(name), false, [&](Handle, int16_t, const SpotRecord& s) {
        if (!shape) return;
        spotshape(&s, shape, 0, 0);
        InvertRgn(shape);
    });
    if (shape) DisposeRgn(shape);
    SetPort(saved);
}

int32_t widget(int16_t, WindowRef window, int16_t message, intptr_t parameter) {
    WindowSeam& ws = windowseam();
    switch (message) {
    case kWindowMsgDraw: {
        // A request for another part, or for a hidden window, ends here without painting. Each
        // accepted one flips the close graphics, so their inverted look lasts until the next.
        if (parameter != wInGoAway || !IsWindowShown(window)) return 0;
        const WindRecord* r = recordof(window);
        if (r) {
            Str255 close;
            close[0] = uint8_t(std::strlen(kClose));
            std::memcpy(close + 1, kClose, close[0]);
            lowtoggle(r->backspots, window, close);
        }
        return 0;
    }
    case kWindowMsgHitTest: {
        // The point is packed into 32 bits, first coordinate on top: 0x00640032 gives 100 and 50.
        // The narrowing to int16_t brings back negative coordinates, so 0xFFF6 becomes -10.
        const Point where{int16_t(uint32_t(parameter) >> 16), int16_t(uint32_t(parameter) & 0xFFFF)};
        RgnHandle structure = NewRgn();
        if (!structure) return wNoHit;
        GetWindowRegion(window, kWindowStructureRgn, structure);
        const bool inside = PtInRgn(where, structure);
        DisposeRgn(structure);
        if (!inside) return wNoHit;
        // Tested before the drag area so that a close box lying on it wins. In a window that is
        // not highlighted the same point counts as drag or content.
        if (ws.IsWindowHilited(window) && PtInGrc(where, window, kClose)) return wInGoAway;
        if (PtInGrc(where, window, kDrag)) return wInDrag;
        return wInContent;
    }
    case kWindowMsgGetFeatures:
        if (parameter) *reinterpret_cast<uint32_t*>(parameter) = kWidgetFeatures;
        return 1;
    case kWindowMsgGetRegion: {
        auto* request = reinterpret_cast<WindowRegionRequest*>(parameter);
        if (!request || !request->region) return paramErr;
        const int16_t code = request->code;
        const char* name = nullptr;
        switch (code) {
        case kWindowStructureRgn:
        case kWindowContentRgn:
            name = kStructure;
            break;
        case kWindowCloseBoxRgn:
            name = kClose;
            break;
        case kWindowDragRgn:
            name = kDrag;
            break;
        // These codes are accepted but have no graphics: `name` stays null, the region comes out
        // empty and the call still succeeds, while unknown codes get an error.
        case kWindowTitleBarRgn:
        case kWindowTitleTextRgn:
        case kWindowZoomBoxRgn:
        case kWindowGrowRgn:
        case kWindowCollapseBoxRgn:
        case kWindowUpdateRgn:
            break;
        default:
            return errInvalidWindowRegionCode;
        }
        RgnHandle R = NewRgn();
        if (!R) return memFullErr;
        const Rect global = WindowBounds(window);
        if (name) {
            // For the current card window its record is the current one; for others the table's.
            const WindRecord* r = mainglobals.appshell.currwind.window == window
                                      ? &mainglobals.appshell.currwind
                                      : recordof(window);
            Str255 n;
            n[0] = uint8_t(std::strlen(name));
            std::memcpy(n + 1, name, n[0]);
            if (r && HandleValid(r->backspots)) CookRegions(n, r->backspots, window, R, 0, code);
            // An empty structure falls back to the full rectangle; missing close or drag graphics
            // just leave their region empty. A window 200 wide and 100 high at left 50, top 40
            // gives {0, 0, 100, 200}, which the offset below moves to 50..250 across and 40..140
            // down.
            if (name == kStructure && EmptyRgn(R)) {
                const Rect port{0, 0, int16_t(global.bottom - global.top),
                                int16_t(global.right - global.left)};
                RectRgn(R, &port);
            }
            OffsetRgn(R, global.left, global.top);
        }
        RgnHandle bounds = NewRgn();
        if (bounds) {
            // Graphics may reach past the window's edge, so the result is clipped to its bounds;
            // both regions are in global coordinates by now.
            RectRgn(bounds, &global);
            SectRgn(bounds, R, request->region);
            DisposeRgn(bounds);
        }
        DisposeRgn(R);
        return 0;
    }
    default:
        return 0;
    }
}
