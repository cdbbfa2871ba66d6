// Button icons: the resource look-ups, colour icons and icon-family buttons; see iconRT.h.
#include "runtime/rendering/iconRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Controls.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowSeam.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kDirectoryRecord = 3;  // the project's resource directory
constexpr OSType kIconType = FourCC("ICON"), kColorIconType = FourCC("cicn"), kFamilyType = FourCC("icns");
constexpr int16_t kCIconHeader = 4;  // width and height before the pixels of a colour icon handle
// Room kept around an icon family in a button, and under it for the name.
constexpr int16_t kIconMargin = 8, kNameRoom = 16, kIconTop = 4;
constexpr int16_t kNameInset = 4;
constexpr uint16_t kDisabledGrey = 35000;

// Copies the value out byte by byte because the record fields it reads need not lie on an aligned
// address. It checks no bounds, so each caller compares the handle's size with the end of the
// field first.
template <class T> T peek(const uint8_t* p, size_t at) {
    T v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

// Walks the project's resource directory for the resource of the type and id and hands its data
// handle (as stored, still owned by the record cache) to `take`. 1 when found, else 0. Record-store
// failures are fatal, naming `routine`.
template <class F>
int16_t withresource(ProjectContext* project, OSType type, int32_t id, const char* routine, F&& take) {
    // A null project counts as one that holds nothing, so callers can pass the current window's
    // project without testing it.
    if (!project) return 0;
    Handle lib{};
    checkerr(getvir(project, kDirectoryRecord, &lib), "iconRT", routine, __LINE__);
    // A directory too short for its header keeps the count at 0, and the walk ends with nothing
    // found.
    int16_t racks = 0;
    if (GetHandleSize(lib) >= int32_t(sizeof(LibRecord)))
        racks = peek<int16_t>(HandlePtr(lib), offsetof(LibRecord, racks));
    for (int16_t i = 0; i < racks; i++) {
        const size_t at = sizeof(LibRecord) + size_t(i) * sizeof(PageRef);
        // The stored count is not relied on: a directory that ends before the page reference it
        // should hold stops the walk there.
        if (GetHandleSize(lib) < int32_t(at + sizeof(PageRef))) break;
        const int32_t rackid = peek<int32_t>(HandlePtr(lib), at + offsetof(PageRef, recordid));
        Handle rack{};
        checkerr(getvir(project, rackid, &rack), "iconRT", routine, __LINE__);
        // The first rack with a matching entry decides the result. If `take` then refuses the
        // data, later racks of this project are not searched and the caller gets 0.
        const int32_t resid = findinrack(rack, type, id);
        if (!resid) {
            // Each getvir is paired with a putvir on every path: a rack without the resource is
            // given back here, before the next one is fetched.
            checkerr(putvir(project, rackid), "iconRT", routine, __LINE__);
            continue;
        }
        Handle xres{};
        checkerr(getvir(project, resid, &xres), "iconRT", routine, __LINE__);
        Handle data{};
        // A resource record that is too short leaves `data` null, so every `take` has to test the
        // handle before using it.
        if (GetHandleSize(xres) >= int32_t(sizeof(XresObject)))
            data = Handle{peek<uint32_t>(HandlePtr(xres), offsetof(XresObject, data))};
        // `take` runs while the directory, rack and resource records are still held. It must copy
        // whatever it wants to keep, since the data handle belongs to the cache and the records
        // are given back right after.
        const int16_t result = take(data);
        checkerr(putvir(project, resid), "iconRT", routine, __LINE__);
        checkerr(putvir(project, rackid), "iconRT", routine, __LINE__);
        checkerr(putvir(project, kDirectoryRecord), "iconRT", routine, __LINE__);
        return result;
    }
    checkerr(putvir(project, kDirectoryRecord), "iconRT", routine, __LINE__);
    return 0;
}

ProjectContext* currentproject() {
    return mainglobals.appshell.currwind.path;
}
ProjectContext* sharedproject() {
    return mainglobals.recordstore.sharedproject;
}

// With no current window the answer is true, so drawing without a window never dims an autodim
// button.
bool windowhighlighted() {
    const WindowRef w = mainglobals.appshell.currwind.window;
    return !w || windowseam().IsWindowHilited(w);
}
// No window, a failed look-up and a missing root control all count as active; only a root control
// that is really inactive dims the icon.
bool rootactive() {
    const WindowRef w = mainglobals.appshell.currwind.window;
    ControlRef root = 0;
    if (!w || GetRootControl(w, &root) != 0 || !root) return true;
    return IsControlActive(root);
}

IconImage familyimage(IconFamilyRef icon, int16_t side) {
    IconImage im;
    if (HandleValid(icon)) DecodeIconFamily(HandlePtr(icon), GetHandleSize(icon), side, &im);
    return im;
}

int16_t familysize(IconFamilyRef icon) {
    int16_t s = 32;
    if (HandleValid(icon)) IconFamilySize(HandlePtr(icon), GetHandleSize(icon), &s);
    return s;
}

bool deep() {
    return getdepth() >= 8 && mainglobals.rendering.offscreen.gScreenDepth >= 8;
}

}  // namespace

int32_t findinrack(Handle rack, OSType type, int32_t id) {
    const Size size = GetHandleSize(rack);
    const uint8_t* p = HandlePtr(rack);
    if (!p) return 0;
    // Entries start after the first 2 bytes, and one that does not fit whole is not read. With two
    // full entries and 3 stray bytes behind them, the loop looks at two. The first match wins, and
    // 0 doubles as "not found".
    for (int32_t at = 2; at + rackrecordentry <= size; at += rackrecordentry) {
        BookEntry e;
        std::memcpy(&e, p + at, sizeof e);
        if (e.restype == type && e.objectid == id) return e.recordid;
    }
    return 0;
}

int16_t lowicon(ProjectContext* project, int32_t id, uint8_t* buffer) {
    return withresource(project, kIconType, id, "lowicon", [&](Handle data) -> int16_t {
        if (!HandleValid(data)) return 0;
        return ReadBWIcon(HandlePtr(data), GetHandleSize(data), buffer) == noErr ? 1 : 0;
    });
}

// The current window's project is asked before the shared one, so its icon hides a shared icon of
// the same id. When both fail, the buffer is zeroed over kBWIconBytes, so it must be that large
// and never keeps old contents.
int16_t geticon(int32_t id, uint8_t* buffer) {
    if (lowicon(currentproject(), id, buffer) || lowicon(sharedproject(), id, buffer)) return 1;
    std::memset(buffer, 0, kBWIconBytes);
    return 0;
}

// Converts a stored colour icon into a flat handle: 2 bytes of width, 2 of height, then 4 bytes
// per pixel. A 32 by 32 icon takes 4 + 1024 * 4 = 4100 bytes. The source handle is only read; the
// new one belongs to the caller, and every failure leaves `out` null.
int16_t handtocicon(Handle data, CIconHandle* out) {
    *out = nilhandle;
    if (!HandleValid(data)) return 0;
    const Size size = GetHandleSize(data);
    if (size <= 0 || size > kColorIconMaxBytes) return 0;
    IconImage im;
    if (DecodeColorIcon(HandlePtr(data), size, &im) != noErr) return 0;
    const Size bytes = kCIconHeader + Size(im.argb.size() * sizeof(uint32_t));
    Handle icon = NewHandle(bytes);
    if (!icon) return 0;
    std::memcpy(HandlePtr(icon), &im.width, 2);
    std::memcpy(HandlePtr(icon) + 2, &im.height, 2);
    std::memcpy(HandlePtr(icon) + kCIconHeader, im.argb.data(), im.argb.size() * sizeof(uint32_t));
    *out = icon;
    return 1;
}

IconImage ciconimage(CIconHandle icon) {
    IconImage im;
    if (!HandleValid(icon) || GetHandleSize(icon) < kCIconHeader) return im;
    int16_t w, h;
    std::memcpy(&w, HandlePtr(icon), 2);
    std::memcpy(&h, HandlePtr(icon) + 2, 2);
    // The size must match the dimensions exactly, so the copy below cannot run past the handle.
    // Anything else yields the empty image.
    if (w <= 0 || h <= 0 || GetHandleSize(icon) != kCIconHeader + Size(w) * h * 4) return im;
    im.width = w;
    im.height = h;
    im.argb.resize(size_t(w) * size_t(h));
    std::memcpy(im.argb.data(), HandlePtr(icon) + kCIconHeader, im.argb.size() * sizeof(uint32_t));
    return im;
}

int16_t lowcicon(ProjectContext* project, int32_t id, CIconHandle* out) {
    *out = nilhandle;
    return withresource(project, kColorIconType, id, "lowcicon",
                        [&](Handle data) { return handtocicon(data, out); });
}

int16_t getcicon(int32_t id, CIconHandle* out) {
    // An icon that is present but does not decode also returns 0, so the shared project gets its
    // turn. A failed first try leaves `out` null, so the second has nothing to release.
    return lowcicon(currentproject(), id, out) || lowcicon(sharedproject(), id, out) ? 1 : 0;
}

int16_t lowicns(ProjectContext* project, int32_t id, Handle* out) {
    *out = nilhandle;
    return withresource(project, kFamilyType, id, "lowicns", [&](Handle data) -> int16_t {
        if (!HandleValid(data)) return 0;
        Handle copy = data;
        // HandToHand replaces the handle in `copy` with a duplicate, leaving the cache's own
        // handle alone. The caller disposes of the duplicate.
        if (HandToHand(&copy) != noErr) return 0;
        *out = copy;
        return 1;
    });
}

// Decodes the family once at its natural size purely as a check and drops the image; what is
// handed out is a copy of the undecoded bytes, which can later be decoded at the size a button
// needs.
int16_t icnsfromdata(Handle data, IconFamilyRef* out) {
    *out = nilhandle;
    if (!HandleValid(data)) return 0;
    int16_t natural;
    IconImage im;
    if (IconFamilySize(HandlePtr(data), GetHandleSize(data), &natural) != noErr ||
        DecodeIconFamily(HandlePtr(data), GetHandleSize(data), natural, &im) != noErr)
        return 0;
    Handle copy = data;
    if (HandToHand(&copy) != noErr) return 0;
    *out = copy;
    return 1;
}

int16_t geticns(int32_t id, IconFamilyRef* out) {
    *out = nilhandle;
    Handle bytes{};
    // The shared project is asked only when the first look-up yields no bytes. A family that is
    // found but fails the check below gives 0 without a second search.
    if (!lowicns(currentproject(), id, &bytes) && !lowicns(sharedproject(), id, &bytes)) return 0;
    const int16_t ok = icnsfromdata(bytes, out);
    // icnsfromdata made its own copy, so this intermediate one is released whether or not the
    // check passed.
    DisposeHandle(bytes);
    return ok;
}

int16_t getresourcecopy(OSType type, int32_t id, Handle* out) {
    *out = nilhandle;
    auto take = [&](Handle data) -> int16_t {
        if (!HandleValid(data)) return 0;
        Handle copy = data;
        if (HandToHand(&copy) != noErr) return 0;
        *out = copy;
        return 1;
    };
    return withresource(currentproject(), type, id, "getresourcecopy", take) ||
                   withresource(sharedproject(), type, id, "getresourcecopy", take)
               ? 1
               : 0;
}

int16_t icontransform(const SpotRecord* spot, int16_t otherwise) {
    // Disabled outranks highlighted, so a disabled button never shows as selected. Autodim takes
    // effect only while the window is not highlighted.
    if (spothasflag(spot, spotflagdisabled) || (spothasflag(spot, spotflagautodim) && !windowhighlighted()))
        return kTransformDisabled;
    if (spothasflag(spot, spotflaghilite)) return kTransformSelected;
    return otherwise;
}

// The natural size is the family's; the room is the button less its margins (and, with a name, less
// the name's height and its room). The icon is centred across; with a name it sits a third of the
// spare height down, else it is centred both ways.
void calcicnsrect(const SpotRecord* spot, const NameMetrics* metrics, Rect* rect, int16_t* gap,
                  IconFamilyRef icon) {
    const int16_t natural = HandleValid(icon) ? familysize(icon) : 32;
    const Rect b = spotbounds(spot);
    const int32_t width = b.right - b.left, height = b.bottom - b.top;
    const int32_t wroom = std::max<int32_t>(0, width - kIconMargin);
    int32_t s, top;
    int32_t g = 0;
    if (metrics) {
        const int32_t text = metrics->ascent + metrics->descent;
        const int32_t hroom = std::max<int32_t>(0, height - text - kNameRoom);
        s = std::min<int32_t>({natural, wroom, hroom});
        // With no room for an icon, `rect` and `gap` stay untouched, so callers must start with an
        // empty rectangle and a gap of 0.
        if (s == 0) return;
        // With a button 80 high, text of 12 + 4 and a 32 pixel icon, the gap is (80 - 16 - 32) / 3
        // = 10 and the icon covers rows 14 to 45. drawicnsbtn then puts the baseline at 80 - 4 -
        // 10 - 1 = 65, so the name begins at row 53, clear of the icon.
        g = std::max<int32_t>(0, height - text - s) / 3;
        top = b.top + g + kIconTop;
    } else {
        const int32_t hroom = std::max<int32_t>(0, height - kIconMargin);
        s = std::min<int32_t>({natural, wroom, hroom});
        if (s == 0) return;
        // A 32 pixel icon in an unnamed button 60 wide and 40 high fits the room of 52 by 32 and
        // lands 4 down and 14 across.
        top = b.top + ((height - s) >> 1);
    }
    const int32_t left = b.left + ((width - s) >> 1);
    if (rect) *rect = Rect{int16_t(top), int16_t(left), int16_t(top + s), int16_t(left + s)};
    if (gap && metrics) *gap = int16_t(g);
}

void drawicnsbtn(const SpotRecord* spot, ConstStr255Param name, IconFamilyRef icon) {
    const int16_t transform = icontransform(spot, rootactive() ? kTransformNone : kTransformDisabled);
    const bool hasname = name && name[0];
    GrafPtr port;
    GetPort(&port);
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    NameMetrics m{0, 0};
    Rect r{};
    int16_t gap = 0;
    if (hasname) {
        // The port's text style is saved and the spot's is set before measuring, because both the
        // icon's place and the name's width depend on that font. It is put back once the name is
        // drawn.
        GetPortTextStyle(port, &font, &size, &face);
        TextFont(spottextfont(spot));
        TextSize(spottextsize(spot));
        TextFace(uint8_t(spottextface(spot)));
        FontInfo fi;
        GetFontInfo(&fi);
        m = NameMetrics{fi.ascent, fi.descent};
        calcicnsrect(spot, &m, &r, &gap, icon);
    } else {
        calcicnsrect(spot, nullptr, &r, nullptr, icon);
    }
    if (!EmptyRect(&r)) {
        const IconImage im = familyimage(icon, int16_t(r.right - r.left));
        PlotIconImage(&im, &r, transform);
    }
    const Rect b = spotbounds(spot);
    int16_t left = 0, w = 0, baseline = 0;
    if (hasname) {
        w = StringWidth(name);
        // Centring is the default; -2 and -1 override it with the left and right edge. A centred
        // name wider than the button sticks out on both sides.
        left = int16_t(((b.left + b.right) >> 1) - (w >> 1));
        if (spottextalign(spot) == -2) left = int16_t(b.left + kNameInset);
        if (spottextalign(spot) == -1) left = int16_t(b.right - w - kNameInset);
        baseline = int16_t(b.bottom - m.descent - gap - 1);
        MoveTo(left, baseline);
        DrawString(name);
        TextFont(font);
        TextSize(size);
        TextFace(face);
    }
    if (spottype(spot) == spotrectbutton && spothasflag(spot, spotflagpoparrow)) {
        const int16_t v = std::max<int16_t>(b.top, int16_t(b.bottom - 12));
        const int16_t h = std::max<int16_t>(b.left, int16_t(b.right - 28));
        // The arrow normally starts 16 pixels from the right edge; only a space wider than 12
        // pixels, or a button narrower than 28, moves it further right. For a right edge of 200
        // and a 4 pixel space, x is max(172 + 4, 184) = 184. The triangle points down, 12 wide and
        // 6 high.
        const int16_t x = std::max<int16_t>(int16_t(h + CharWidth(' ')), int16_t(b.right - 16));
        const Point p[3] = {{v, x}, {v, int16_t(x + 12)}, {int16_t(v + 6), int16_t(x + 6)}};
        PolyHandle poly = NewPolyFromPoints(p, 3);
        PaintPoly(poly);
        KillPoly(poly);
    }
    if (spothasflag(spot, spotflagdisabled)) {
        if (deep()) {
            const RGBColor grey{kDisabledGrey, kDisabledGrey, kDisabledGrey};
            RGBForeColor(&grey);
        } else if (hasname) {
            penstandard(GetQDGlobalsGray);
            // On shallow screens the name is dimmed by clearing the pixels under the pen's
            // pattern, so this has to come after the text is drawn.
            PenMode(patBic);
            const Rect box{int16_t(baseline - m.ascent - 2), int16_t(left - 2),
                           int16_t(baseline + m.descent + 2), int16_t(left + w + 2)};
            PaintRect(&box);
        }
    }
    // Runs on every path, so the caller's own pen settings do not survive this call.
    PenNormal();
}

int16_t testicnsbtn(Point pt, const SpotRecord* spot, IconFamilyRef icon) {
    if (!HandleValid(icon)) return 0;
    Rect r{};
    if (HandleValid(spotname(spot)) && spothasflag(spot, spotflagshowname)) {
        FontInfo fi;
        GetFontInfo(&fi);
        const NameMetrics m{fi.ascent, fi.descent};
        calcicnsrect(spot, &m, &r, nullptr, icon);
    } else {
        calcicnsrect(spot, nullptr, &r, nullptr, icon);
    }
    // A button too small for its icon has no shape to hit, so every point misses.
    if (EmptyRect(&r)) return 0;
    // The family is decoded at the side of the computed square, as it is for drawing, so that the
    // image tested has the size of the rectangle it is tested in.
    const IconImage im = familyimage(icon, int16_t(r.right - r.left));
    return PtInIconImage(&im, &r, pt) ? 1 : 0;
}
