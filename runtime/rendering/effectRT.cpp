// Visual effects: the frame composition of each effect, the queue, the 'tran' look-up and the play;
// see effectRT.h.
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/effectRT.h"
#include "runtime/rendering/renderingown.h"

#include "platform/time/Timing.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/objectrefs/miscRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_numbers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// ---- composing frames ----

uint32_t* row(const EffectImage& im, int32_t y) {
    return reinterpret_cast<uint32_t*>(im.base + size_t(y) * size_t(im.rowbytes));
}

// Copies columns [x0, x1) of row sy of the source into row dy of out.
void span(const EffectImage& src, int32_t sy, const EffectImage& out, int32_t dy, int32_t x0, int32_t x1,
          int32_t sx0) {
    if (x1 <= x0) return;
    std::memcpy(row(out, dy) + x0, row(src, sy) + sx0, size_t(x1 - x0) * 4);
}

void wholerow(const EffectImage& src, int32_t sy, const EffectImage& out, int32_t dy) {
    span(src, sy, out, dy, 0, out.width, 0);
}

// Row dy of out: the source row sy scaled (nearest pixel) into columns [x0, x0 + w).
void scaledspan(const EffectImage& src, int32_t sy, const EffectImage& out, int32_t dy, int32_t x0,
                int32_t w) {
    if (w <= 0) return;
    const uint32_t* s = row(src, sy);
    uint32_t* d = row(out, dy) + x0;
    const int64_t sw = src.width;
    for (int32_t x = 0; x < w; x++) d[x] = s[int64_t(x) * sw / w];
}

// Part p of n of a length (0 at frame 0, the whole length at the last frame).
int32_t part(int32_t length, int32_t frame, int32_t count) {
    return int32_t(int64_t(length) * frame / count);
}

// The new image inside the centred rectangle of the given size, the old one outside (`inside` and
// `outside` swap the roles); `scaled` scales the inside image into the rectangle.
void centred(const EffectImage& inside, const EffectImage& outside, const EffectImage& out, int32_t w,
             int32_t h, bool scaled) {
    const int32_t left = (out.width - w) / 2, top = (out.height - h) / 2;
    for (int32_t y = 0; y < out.height; y++) {
        if (y < top || y >= top + h || w <= 0) {
            wholerow(outside, y, out, y);
            continue;
        }
        span(outside, y, out, y, 0, left, 0);
        if (scaled)
            scaledspan(inside, int32_t(int64_t(y - top) * inside.height / h), out, y, left, w);
        else
            span(inside, y, out, y, left, left + w, left);
        span(outside, y, out, y, left + w, out.width, left + w);
    }
}

// Rows of the first image squeezed into [top, top + h), the second image elsewhere.
void squeezed(const EffectImage& in, const EffectImage& rest, const EffectImage& out, int32_t top,
              int32_t h) {
    for (int32_t y = 0; y < out.height; y++) {
        if (y >= top && y < top + h)
            wholerow(in, int32_t(int64_t(y - top) * in.height / h), out, y);
        else
            wholerow(rest, y, out, y);
    }
}

// The dissolve's order of the pixels: a well-mixed 16-bit value of the position within a tile of
// kDissolveTile × kDissolveTile pixels, repeated over the image.
constexpr int32_t kDissolveTile = 256;

uint32_t dissolveorder(uint32_t x, uint32_t y) {
    uint32_t v = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    v ^= v >> 15;
    v *= 0xC2B2AE35u;
    v ^= v >> 13;
    return v & 0xFFFF;
}

// A pixel shows the new image once its order is below frame / count of the 65,536 orders.
void dissolve(const EffectImage& a, const EffectImage& b, const EffectImage& out, int32_t frame,
              int32_t count) {
    const uint64_t f = uint64_t(frame) << 16;
    const uint32_t limit = f == 0 ? 0 : uint32_t((f - 1) / uint64_t(count) + 1);
    std::vector<uint16_t> tile(size_t(kDissolveTile) * kDissolveTile);
    for (int32_t y = 0; y < kDissolveTile; y++)
        for (int32_t x = 0; x < kDissolveTile; x++)
            tile[size_t(y) * kDissolveTile + size_t(x)] = uint16_t(dissolveorder(uint32_t(x), uint32_t(y)));
    for (int32_t y = 0; y < out.height; y++) {
        const uint32_t *ra = row(a, y), *rb = row(b, y);
        uint32_t* ro = row(out, y);
        const uint16_t* t = tile.data() + size_t(y % kDissolveTile) * kDissolveTile;
        for (int32_t x0 = 0; x0 < out.width; x0 += kDissolveTile) {
            const int32_t n = std::min(kDissolveTile, out.width - x0);
            for (int32_t x = 0; x < n; x++) ro[x0 + x] = t[x] < limit ? rb[x0 + x] : ra[x0 + x];
        }
    }
}

// Bands of kEffectBand rows (blinds) or squares (checkerboard) filling in.
void banded(const EffectImage& a, const EffectImage& b, const EffectImage& out, int32_t frame, int32_t count,
            bool checker) {
    const int32_t band = kEffectBand;
    const int32_t p = part(checker ? 2 * band : band, frame, count);
    for (int32_t y = 0; y < out.height; y++) {
        const int32_t within = y % band;
        if (!checker) {
            wholerow(within < p ? b : a, y, out, y);
            continue;
        }
        const int32_t even = std::min(p, band), odd = std::max(p - band, 0);
        const int32_t cy = y / band;
        for (int32_t x0 = 0; x0 < out.width; x0 += band) {
            const int32_t x1 = std::min<int32_t>(x0 + band, out.width);
            const bool iseven = ((x0 / band + cy) & 1) == 0;
            span(within < (iseven ? even : odd) ? b : a, y, out, y, x0, x1, x0);
        }
    }
}

}  // namespace

int16_t composeeffect(OSType type, int32_t frame, int32_t count, const EffectImage& a, const EffectImage& b,
                      const EffectImage& out) {
    const int32_t w = out.width, h = out.height;
    if (count <= 0) count = 1;
    frame = std::clamp(frame, int32_t(0), count);
    const int32_t pw = part(w, frame, count), ph = part(h, frame, count);
    switch (type) {
    case kEffectDissolve:
        dissolve(a, b, out, frame, count);
        return 0;
    case kEffectWipeLeft:
    case kEffectWipeRight:
        for (int32_t y = 0; y < h; y++) {
            const int32_t edge = type == kEffectWipeLeft ? w - pw : pw;
            span(type == kEffectWipeLeft ? a : b, y, out, y, 0, edge, 0);
            span(type == kEffectWipeLeft ? b : a, y, out, y, edge, w, edge);
        }
        return 0;
    case kEffectWipeUp:
        for (int32_t y = 0; y < h; y++) wholerow(y >= h - ph ? b : a, y, out, y);
        return 0;
    case kEffectWipeDown:
        for (int32_t y = 0; y < h; y++) wholerow(y < ph ? b : a, y, out, y);
        return 0;
    case kEffectScrollLeft:
        for (int32_t y = 0; y < h; y++) {
            span(a, y, out, y, 0, w - pw, pw);
            span(b, y, out, y, w - pw, w, 0);
        }
        return 0;
    case kEffectScrollRight:
        for (int32_t y = 0; y < h; y++) {
            span(b, y, out, y, 0, pw, w - pw);
            span(a, y, out, y, pw, w, 0);
        }
        return 0;
    case kEffectScrollUp:
        for (int32_t y = 0; y < h; y++)
            if (y < h - ph)
                wholerow(a, y + ph, out, y);
            else
                wholerow(b, y - (h - ph), out, y);
        return 0;
    case kEffectScrollDown:
        for (int32_t y = 0; y < h; y++)
            if (y < ph)
                wholerow(b, y + h - ph, out, y);
            else
                wholerow(a, y - ph, out, y);
        return 0;
    case kEffectBarnOpen:
    case kEffectBarnClose: {
        // The opening doors show the new image between them; the closing ones bring it in from the sides.
        const bool open = type == kEffectBarnOpen;
        const int32_t gap = open ? pw : w - pw, left = (w - gap) / 2;
        const EffectImage &inner = open ? b : a, &outer = open ? a : b;
        for (int32_t y = 0; y < h; y++) {
            span(outer, y, out, y, 0, left, 0);
            span(inner, y, out, y, left, left + gap, left);
            span(outer, y, out, y, left + gap, w, left + gap);
        }
        return 0;
    }
    case kEffectIrisOpen:
    case kEffectIrisClose:
    case kEffectZoomOpen:
    case kEffectZoomClose: {
        // Opening, the new image grows from the middle over the old one; closing, the old one shrinks
        // into the middle over the new one. A zoom scales the inner image into the middle's rectangle,
        // an iris shows it as it is.
        const bool open = type == kEffectIrisOpen || type == kEffectZoomOpen;
        const bool zoom = type == kEffectZoomOpen || type == kEffectZoomClose;
        centred(open ? b : a, open ? a : b, out, open ? pw : w - pw, open ? ph : h - ph, zoom);
        return 0;
    }
    case kEffectBlinds:
    case kEffectChecker:
        banded(a, b, out, frame, count, type == kEffectChecker);
        return 0;
    case kEffectShrinkTop:
    case kEffectShrinkBottom:
    case kEffectShrinkCenter:
    case kEffectStretchTop:
    case kEffectStretchBottom:
    case kEffectStretchCenter: {
        // The old image shrinks into the band that is left of it, or the new one stretches from a band
        // that grows; the band stands at the top, at the bottom or in the middle.
        const bool shrink =
            type == kEffectShrinkTop || type == kEffectShrinkBottom || type == kEffectShrinkCenter;
        const int32_t band = shrink ? h - ph : ph;
        const int32_t at = type == kEffectShrinkTop || type == kEffectStretchTop         ? 0
                           : type == kEffectShrinkBottom || type == kEffectStretchBottom ? h - band
                                                                                         : (h - band) / 2;
        squeezed(shrink ? a : b, shrink ? b : a, out, at, band);
        return 0;
    }
    default:
        return 1;
    }
}

namespace {

// The application's own effects: the names scripts give them and their types. "plain" and "cut" are
// no transition at all.
constexpr struct {
    const char* name;
    OSType type;
} kAppEffects[] = {
    {"dissolve", kEffectDissolve},
    {"wipe left", kEffectWipeLeft},
    {"wipe right", kEffectWipeRight},
    {"wipe up", kEffectWipeUp},
    {"wipe down", kEffectWipeDown},
    {"scroll left", kEffectScrollLeft},
    {"scroll right", kEffectScrollRight},
    {"scroll up", kEffectScrollUp},
    {"scroll down", kEffectScrollDown},
    {"push left", kEffectScrollLeft},
    {"push right", kEffectScrollRight},
    {"push up", kEffectScrollUp},
    {"push down", kEffectScrollDown},
    {"barn door open", kEffectBarnOpen},
    {"barn door close", kEffectBarnClose},
    {"iris open", kEffectIrisOpen},
    {"iris close", kEffectIrisClose},
    {"zoom open", kEffectZoomOpen},
    {"zoom out", kEffectZoomOpen},
    {"zoom close", kEffectZoomClose},
    {"zoom in", kEffectZoomClose},
    {"venetian blinds", kEffectBlinds},
    {"checkerboard", kEffectChecker},
    {"shrink to top", kEffectShrinkTop},
    {"shrink to bottom", kEffectShrinkBottom},
    {"shrink to center", kEffectShrinkCenter},
    {"stretch from top", kEffectStretchTop},
    {"stretch from bottom", kEffectStretchBottom},
    {"stretch from center", kEffectStretchCenter},
};

constexpr int32_t kDirectoryRecord = 3;  // the project's resource directory
constexpr OSType kTranType = FourCC("tran");

// The name with its words separated by single spaces, in lower case.
std::string normalname(const uint8_t* name, int32_t length) {
    std::string s;
    for (int32_t i = 0; i < length; i++) {
        const uint8_t c = name[i];
        if (c == ' ' || c == '\t') {
            if (!s.empty() && s.back() != ' ') s += ' ';
        } else {
            s += char(std::tolower(c));
        }
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

template <class T> T peek(const uint8_t* p, size_t at) {
    T v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

// 'tran' data of the type, no source order and no parameters (big-endian, as stored).
Handle trandata(OSType type) {
    Handle h = NewHandleClear(kEffectHeader);
    if (!h) return h;
    uint8_t* p = HandlePtr(h);
    for (int i = 0; i < 4; i++) p[kEffectTypeOffset + i] = uint8_t(type >> (24 - 8 * i));
    return h;
}

}  // namespace

OSType appeffecttype(const uint8_t* name, int32_t length) {
    const std::string n = normalname(name, length);
    for (const auto& e : kAppEffects)
        if (n == e.name) return e.type;
    return 0;
}

bool effectsqueued() {
    const RenderingState& r = mainglobals.rendering;
    return r.effectplayed < r.effectcount;
}

bool popeffect(EffectEntry* out) {
    RenderingState& r = mainglobals.rendering;
    if (r.effectplayed >= r.effectcount) return false;
    *out = r.effects[r.effectplayed++];
    return true;
}

void cleareffect(int16_t flag) {
    RenderingState& r = mainglobals.rendering;
    for (int16_t i = 0; i < r.effectcount && i < kMaxEffects; i++) {
        if (HandleValid(r.effects[i].name)) DisposeHandle(r.effects[i].name);
        r.effects[i] = EffectEntry{};
    }
    r.effectcount = r.effectplayed = 0;
    // The live controls stay drawn by the window layer; nothing is hidden during a play to show again.
    (void)flag;
}

bool lowgetrandata(ProjectContext* project, ConstStr255Param name, int32_t id, Handle* out) {
    if (!project) return false;
    Handle lib{};
    checkerr(getvir(project, kDirectoryRecord, &lib), "effectRT", "lowgetrandata", __LINE__);
    int16_t racks = 0;
    if (GetHandleSize(lib) >= int32_t(sizeof(LibRecord)))
        racks = peek<int16_t>(HandlePtr(lib), offsetof(LibRecord, racks));
    bool found = false;
    for (int16_t i = 0; i < racks && !found; i++) {
        const size_t at = sizeof(LibRecord) + size_t(i) * sizeof(PageRef);
        if (GetHandleSize(lib) < int32_t(at + sizeof(PageRef))) break;
        const int32_t rackid = peek<int32_t>(HandlePtr(lib), at + offsetof(PageRef, recordid));
        Handle rack{};
        checkerr(getvir(project, rackid, &rack), "effectRT", "lowgetrandata", __LINE__);
        for (int32_t e = 2; !found && e + rackrecordentry <= GetHandleSize(rack); e += rackrecordentry) {
            BookEntry entry;
            std::memcpy(&entry, HandlePtr(rack) + e, sizeof entry);
            if (entry.restype != kTranType) continue;
            if (name) {
                Str255 stored{};
                if (namevir(project, entry.recordid, stored) != 0) continue;
                if (normalname(stored + 1, stored[0]) != normalname(name + 1, name[0])) continue;
            } else if (entry.objectid != id) {
                continue;
            }
            Handle xres{};
            checkerr(getvir(project, entry.recordid, &xres), "effectRT", "lowgetrandata", __LINE__);
            Handle data{};
            if (GetHandleSize(xres) >= int32_t(sizeof(XresObject)))
                data = Handle{peek<uint32_t>(HandlePtr(xres), offsetof(XresObject, data))};
            if (HandleValid(data)) {
                Handle copy = NewHandle(GetHandleSize(data));
                if (copy) {
                    std::memcpy(HandlePtr(copy), HandlePtr(data), size_t(GetHandleSize(data)));
                    *out = copy;
                    found = true;
                }
            }
            checkerr(putvir(project, entry.recordid), "effectRT", "lowgetrandata", __LINE__);
        }
        checkerr(putvir(project, rackid), "effectRT", "lowgetrandata", __LINE__);
    }
    checkerr(putvir(project, kDirectoryRecord), "effectRT", "lowgetrandata", __LINE__);
    return found;
}

int16_t getran(ConstStr255Param name, Handle* out) {
    *out = nilhandle;
    int32_t id = 0;
    const bool numeric = name[0] > 0 && stringtolong(name, &id) == 0;
    ProjectContext* const places[] = {mainglobals.appshell.currwind.path,
                                      mainglobals.recordstore.sharedproject};
    for (ProjectContext* project : places)
        if (lowgetrandata(project, numeric ? nullptr : name, id, out)) return 0;
    if (numeric) return 1;
    const OSType type = appeffecttype(name + 1, name[0]);
    if (!type) return 1;
    *out = trandata(type);
    return *out ? int16_t(0) : int16_t(1);
}

namespace {

// ---- playing ----

// Now on the pacing clock, in nanoseconds: the real clock, with a display or without, so that a
// transition takes the same time whether anyone watches it.
uint64_t clocknow() {
    return Microseconds() * 1000;
}

void clockwait(uint64_t ns) {
    usleepfor((ns + 999) / 1000);
}

uint64_t frameperiod() {
    const int32_t d = mainglobals.appshell.trandelay;
    return d > 0 ? uint64_t(d) * kEffectTickNs : kEffectPeriodNs;
}

EffectImage imageof(GWorldPtr world) {
    PixMapHandle pm = GetGWorldPixMap(world);
    return EffectImage{GetPixBaseAddr(pm), PixRowBytes(pm), int16_t(pm->bounds.right - pm->bounds.left),
                       int16_t(pm->bounds.bottom - pm->bounds.top)};
}

int16_t copymode() {
    return getdepth() > 7 ? srcCopy : ditherCopy;
}

// Draws the entry's target image over the rectangle into the buffer (the current world).
void drawtarget(int16_t image, const Rect* r) {
    Pattern p;
    switch (image) {
    case kEffectToBlack:
        GetQDGlobalsBlack(&p);
        FillRect(r, &p);
        break;
    case kEffectToWhite:
        GetQDGlobalsWhite(&p);
        FillRect(r, &p);
        break;
    case kEffectToGray:
        GetQDGlobalsGray(&p);
        FillRect(r, &p);
        break;
    case kEffectToCard:
    case kEffectToInverse:
        restcolorpat();
        myEraseRect(r);
        backspot(0);
        if (image == kEffectToInverse) InvertRect(r);
        break;
    default:
        break;
    }
}

// Copies the source's rectangle onto the current port's in the transitions' copy mode, the standard
// colours and back pattern set, and flushes the rectangle copied to of the window's buffer.
void copyflushed(CGrafPtr source, const Rect* from, const Rect* to, CGrafPtr window) {
    restcolorpat();
    StdBits(GetPortBitMapForCopyBits(source), from, to, copymode(), nilhandle);
    RgnHandle flush = NewRgn();
    RectRgn(flush, to);
    QDFlushPortBuffer(window, flush);
    DisposeRgn(flush);
}

// Copies the rectangle of the world into the window port and flushes it.
void showin(CGrafPtr window, GWorldPtr world, const Rect* from, const Rect* to) {
    SetPort(window);
    copyflushed(world, from, to, window);
    toolbox().presentnow();
}

// One transition of the type from what the window shows to what the buffer holds, over the rectangle
// (window coordinates). False when it could not run (no worlds, a type this system cannot draw).
bool transition(OSType type, int16_t order, int16_t speed, CGrafPtr window, GWorldPtr buffer, const Rect* r) {
    const int32_t count = (int32_t(speed) + 1) * mainglobals.appshell.transtep;
    if (count <= 0) return false;
    const Rect seq{0, 0, int16_t(r->bottom - r->top), int16_t(r->right - r->left)};
    GWorldPtr worldA = 0, worldB = 0, outWorld = 0;
    auto stop = [&] {
        if (worldA) DisposeGWorld(worldA);
        if (worldB) DisposeGWorld(worldB);
        if (outWorld) DisposeGWorld(outWorld);
    };
    if (NewGWorld(&worldA, 32, &seq, nilhandle, 0, 0) != noErr ||
        NewGWorld(&worldB, 32, &seq, nilhandle, 0, 0) != noErr ||
        NewGWorld(&outWorld, 32, &seq, nilhandle, 0, 0) != noErr) {
        stop();
        return false;
    }
    CGrafPtr savedport;
    GDHandle saveddevice;
    GetGWorld(&savedport, &saveddevice);
    // The old image is what the window shows, the new one the buffer; a source order other than 0
    // gives them the other way round.
    const BitMap* oldbits = GetPortBitMapForCopyBits(window);
    const BitMap* newbits = GetPortBitMapForCopyBits(buffer);
    SetGWorld(worldA, 0);
    restcolorpat();
    CopyBits(order ? newbits : oldbits, GetPortBitMapForCopyBits(worldA), r, &seq, srcCopy, nilhandle);
    SetGWorld(worldB, 0);
    restcolorpat();
    CopyBits(order ? oldbits : newbits, GetPortBitMapForCopyBits(worldB), r, &seq, srcCopy, nilhandle);
    SetGWorld(savedport, saveddevice);
    const EffectImage a = imageof(worldA), b = imageof(worldB), out = imageof(outWorld);
    if (composeeffect(type, 0, count, a, b, out) != 0) {
        stop();
        return false;
    }
    const uint64_t period = frameperiod();
    for (int32_t frame = 1; frame <= count; frame++) {
        const uint64_t start = clocknow();
        composeeffect(type, frame, count, a, b, out);
        showin(window, outWorld, &seq, r);
        renderingown().effectframes++;
        const uint64_t spent = clocknow() - start;
        if (spent < period) clockwait(period - spent);
    }
    SetGWorld(savedport, saveddevice);
    stop();
    return true;
}

// The card's rectangle, (0, 0) to the background's height and width; the interior without a background.
Rect cardrect(const Rect& interior) {
    const Handle back = mainglobals.appshell.currwind.backdata;
    if (!HandleValid(back) || GetHandleSize(back) < Size(sizeof(BackObject))) return interior;
    const uint8_t* p = HandlePtr(back);
    return Rect{0, 0, peek<int16_t>(p, offsetof(BackObject, height)),
                peek<int16_t>(p, offsetof(BackObject, width))};
}

// The grey of the margins beside and below a card smaller than its window's interior.
constexpr RGBColor kMarginGrey{0xA000, 0xA000, 0xA000};

// Fills the interior right of a card narrower than it and below a card shorter than it with the
// margin grey, and draws the card's right and bottom edges in it (the current port, colours kept).
void drawmargins() {
    Rect interior;
    getinterior(&interior);
    const Rect card = cardrect(interior);
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    RGBForeColor(&kMarginGrey);
    RGBBackColor(&kMarginGrey);
    Pattern solid;
    GetQDGlobalsBlack(&solid);
    if (card.right < interior.right) {
        const Rect right{interior.top, int16_t(card.right + 1), interior.bottom, interior.right};
        FillRect(&right, &solid);
        MoveTo(card.right, 0);
        LineTo(card.right, card.bottom);
    }
    if (card.bottom < interior.bottom) {
        const Rect below{int16_t(card.bottom + 1), interior.left, interior.bottom, int16_t(card.right + 1)};
        FillRect(&below, &solid);
        MoveTo(0, card.bottom);
        LineTo(card.right, card.bottom);
    }
    RGBForeColor(&fore);
    RGBBackColor(&back);
}

// The effect rectangle: the card (the background's size) within the window's interior.
Rect effectrect(RgnHandle area) {
    Rect interior;
    getinterior(&interior);
    const Rect card = cardrect(interior);
    Rect r{};
    if (!SectRect(&card, &interior, &r)) return Rect{};
    if (area) {
        Rect bounds;
        GetRegionBounds(area, &bounds);
        if (!SectRect(&r, &bounds, &r)) return Rect{};
    }
    return r;
}

}  // namespace

void plain(CGrafPtr port, const Rect* r) {
    CGrafPtr current;
    GDHandle device;
    GetGWorld(&current, &device);
    copyflushed(port, r, r, current);
}

void draweffect(int16_t grow, RgnHandle area) {
    WindRecord& c = mainglobals.appshell.currwind;
    if (mainglobals.appshell.windcount <= 0 || !c.window || !IsValidWindowRef(c.window)) return;
    const CGrafPtr window = GetWindowPort(c.window);
    if (!window || GetPortPenVisibility(window) != 0) return;
    CGrafPtr savedport;
    GDHandle saveddevice;
    GetGWorld(&savedport, &saveddevice);
    SetPort(window);
    PenNormal();
    const Rect r = effectrect(area);
    if (EmptyRect(&r) || !LockOffScreenGWorld()) {
        cleareffect(0);
        SetGWorld(savedport, saveddevice);
        return;
    }
    drawmargins();
    RgnHandle savedclip = NewRgn();
    GetClip(savedclip);
    // The window is clipped to the effect rectangle, within the area when there is one.
    RgnHandle clip = NewRgn();
    RectRgn(clip, &r);
    if (area) SectRgn(clip, area, clip);
    SetClip(clip);
    DisposeRgn(clip);
    // The buffer takes the window's coordinates (its scroll origin) for the length of the play.
    const GWorldPtr buffer = GetOffScreenWorld();
    Rect portbounds;
    GetPortBounds(window, &portbounds);
    SetGWorld(buffer, 0);
    Rect bufferbounds;
    GetPortBounds(buffer, &bufferbounds);
    SetOrigin(portbounds.left, portbounds.top);
    RgnHandle bufferclip = NewRgn();
    GetClip(bufferclip);
    ClipRect(&r);
    if (!effectsqueued()) {
        RenderingState& q = mainglobals.rendering;
        if (q.effectcount < kMaxEffects)
            q.effects[q.effectcount++] = EffectEntry{nilhandle, 0, kEffectToCard, 0};
    }
    // The live controls get out of the way of the play and come back after it.
    SquashControls(mainglobals.appshell.currwind.window);
    renderingown().effectrunning = 1;
    bool sawcard = false;
    EffectEntry e{};
    while (popeffect(&e)) {
        SetGWorld(buffer, 0);
        drawtarget(e.image, &r);
        sawcard = sawcard || e.image == kEffectToCard;
        SetPort(window);
        if (HandleValid(e.name)) {
            Str255 name{};
            name[0] = uint8_t(std::min<Size>(GetHandleSize(e.name), 255));
            std::memcpy(name + 1, HandlePtr(e.name), name[0]);
            Handle data{};
            if (getran(name, &data) == 0) {
                OSType type = 0;
                int16_t order = 0;
                int32_t length = 0;
                Handle params{};
                if (unFlattenEffectInfo(data, &type, &order, &length, &params) == 0 && type)
                    transition(type, order, e.speed, window, buffer, &r);
                if (HandleValid(params)) DisposeHandle(params);
                DisposeHandle(data);
            }
            // Whether there was a transition or not, the window ends showing the target image.
            showin(window, buffer, &r, &r);
        } else {
            SetPort(window);
            plain(buffer, &r);
        }
    }
    renderingown().effectrunning = 0;
    UnsquashDefaults(&mainglobals.appshell.currwind, false);
    cleareffect(0);
    if (!sawcard) {
        SetGWorld(buffer, 0);
        drawtarget(kEffectToCard, &r);
        SetPort(window);
        plain(buffer, &r);
    }
    // The play leaves the window drawn: with the grow flag its grow box too and the whole buffer's
    // bounds valid, else the effect rectangle.
    SetPort(window);
    if (grow) {
        mainglobals.hooks.rendershell.drawgrow(&mainglobals.appshell.currwind);
        SetPort(window);
        Rect whole;
        GetPortBounds(buffer, &whole);
        clipdown();
        ValidWindowRect(c.window, &whole);
        clipup();
    } else {
        ValidWindowRect(c.window, &r);
    }
    SetGWorld(buffer, 0);
    SetClip(bufferclip);
    SetOrigin(bufferbounds.left, bufferbounds.top);
    DisposeRgn(bufferclip);
    UnLockOffScreenGWorld();
    SetPort(window);
    SetClip(savedclip);
    DisposeRgn(savedclip);
    SetGWorld(savedport, saveddevice);
}
