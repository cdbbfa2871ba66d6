// A picture taken apart into graphic spots (see pictospotRT.h).
#include "runtime/picturesio/pictospotRT.h"
#include "runtime/picturesio/picturesioown.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "runtime/commands/clipRT.h"
#include "runtime/commands/newRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/picturesio/importclutRT.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/mainRT_clut.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <syslog.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr Size kSpot = Size(sizeof(SpotRecord));
// A picture of this many bytes or fewer holds no drawing.
constexpr Size kEmptyPicture = 10;
// Operations drawn in this pen mode are not gathered.
constexpr int16_t kNotGatheredMode = 23;
// The selection state gathered shapes and lines start in.
constexpr int16_t kShapeSelect = 1, kLineSelect = 3;
// The default text graphic trailer: its second word and size.
constexpr int16_t kTrailerWord = -1, kTrailerSize = 12;
// The colour table pictures are pasted through: 256 entries.
constexpr int32_t kClutEntries = 256;
constexpr Size kClutBytes = kCTabHeader + kClutEntries * Size(sizeof(ColorSpec));
constexpr Rect kNoRect{32767, 32767, -32768, -32768};
constexpr const char* kMalformedBits = "Ignored malformed PICT found on desk scrap.";

// One spot list being gathered: the picture's own, or a group's members.
struct Level {
    Handle list = nilhandle;
    Rect grouprect = kNoRect;
};

struct Gather {
    std::vector<Level> levels;  // levels[0] the picture's list; more while groups are open
    bool memerror = false;
    Rect pictrect{};
    CTabHandle clut = nilhandle;  // the table colours become indexes of
    // a polygon block
    bool polyon = false, roundon = false;
    PolyHandle polyhand = nilhandle;
    int16_t polymode = 0, polywidth = 0, polyheight = 0;
    uint8_t polyshowpen = 0, polyshowfill = 0, polypenfore = 0, polypenback = 0, polyfillfore = 0,
            polyfillback = 0;
    Pattern polypenpat{}, polyfillpat{};
    // a text block
    bool texton = false;
    std::string texthand;
    std::vector<StyleElement> textstyle;
    int16_t textjust = 0;
    Rect textrect = kNoRect;
    // a bitmap block
    bool bitson = false;
    std::vector<uint8_t> bitshand;
    Rect bitsrect = kNoRect;
    int16_t lastmode = 0, lastcolor = 0;
};

Gather& state() {
    return *static_cast<Gather*>(picturesioown().gather);
}

CGrafPtr thisport() {
    GrafPtr port = 0;
    GetPort(&port);
    return port;
}

void grow(Rect* into, const Rect& r) {
    into->top = std::min(into->top, r.top);
    into->left = std::min(into->left, r.left);
    into->bottom = std::max(into->bottom, r.bottom);
    into->right = std::max(into->right, r.right);
}
bool unset(const Rect& r) {
    return r.bottom < r.top || r.right < r.left;
}

bool ingroup() {
    return state().levels.size() > 1;
}
// Every open group grows by the rectangle.
void groupgrow(const Rect& r) {
    Gather& g = state();
    for (size_t i = 1; i < g.levels.size(); i++) grow(&g.levels[i].grouprect, r);
}

Handle target() {
    return state().levels.back().list;
}

// Appends the spot to the list being gathered, with an id of that list.
void append(SpotRecord* spot) {
    Gather& g = state();
    const Handle list = target();
    setspotid(spot, uniqueid(list, 0));
    if (PtrAndHand(spot, list, kSpot) != noErr) g.memerror = true;
}

bool lastspot(SpotRecord* out) {
    const Handle list = target();
    const int16_t n = spotcount(list);
    return n > 0 && getspotat(list, int16_t(n - 1), out);
}

uint8_t foreindex(const RGBColor& c) {
    const CTabHandle t = state().clut;
    if (!validhandle(t)) return 255;
    const int16_t i = CTabNearest(t, &c);
    return i >= 0 && i < 256 ? uint8_t(i) : 255;
}
uint8_t backindex(const RGBColor& c) {
    const CTabHandle t = state().clut;
    if (!validhandle(t)) return 0;
    const int16_t i = CTabNearest(t, &c);
    return i >= 0 && i < 256 ? uint8_t(i) : 0;
}
void portcolors(uint8_t* fore, uint8_t* back) {
    RGBColor f, b;
    GetForeColor(&f);
    GetBackColor(&b);
    *fore = foreindex(f);
    *back = backindex(b);
}

// The pattern a verb draws with: the pen's for frame and paint, white for erase, black for invert, the
// fill pattern for fill; other verbs leave *out as it is.
void gatherpat(GrafVerb verb, Pattern* out) {
    switch (verb) {
    case kQDGrafVerbFrame:
    case kQDGrafVerbPaint:
        GetPortPenPat(thisport(), out);
        break;
    case kQDGrafVerbErase:
        GetQDGlobalsWhite(out);
        break;
    case kQDGrafVerbInvert:
        GetQDGlobalsBlack(out);
        break;
    case kQDGrafVerbFill:
        GetPortFillPat(thisport(), out);
        break;
    default:
        break;
    }
}

// The transfer mode a shape spot keeps for the verb and the port's pen mode.
int16_t shapemode(GrafVerb verb) {
    if (verb == kQDGrafVerbInvert) return srcXor;
    if (verb == kQDGrafVerbErase || verb > kQDGrafVerbFill) return srcCopy;
    const int16_t m = GetPortPenMode(thisport());
    if (m >= srcCopy && m <= notSrcBic) return m;
    if (m >= patCopy && m <= notPatBic) return int16_t(m - patCopy);
    if (m >= blend && m <= adMin && m != transparent) return m;
    return srcCopy;
}

bool notgathered() {
    return GetPortPenMode(thisport()) == kNotGatheredMode;
}

// The geometry of a shape spot, written over a record and compared with the last one's.
struct Shape {
    int16_t style;
    Rect bounds;
    int16_t w70 = 0, w72 = 0;
    Rect oval{};
    PolyHandle poly = nilhandle;
};

bool samegeometry(const SpotRecord* s, const Shape& k) {
    if (spottype(s) != k.style) return false;
    const Rect b = spotbounds(s);
    if (k.style == spotpolygon) {
        const Handle d = spotdata(s);
        if (!validhandle(d) || !validhandle(k.poly) || GetHandleSize(d) != GetHandleSize(k.poly))
            return false;
        return std::memcmp(HandlePtr(d), HandlePtr(k.poly), size_t(GetHandleSize(d))) == 0;
    }
    if (k.style == spotarc) {
        const Rect o = spotarcoval(s);
        return spotstartangle(s) == k.w70 && spotarcangle(s) == k.w72 && EqualRect(&o, &k.oval);
    }
    return EqualRect(&b, &k.bounds);
}

// The shape a framed spot's fill is drawn as: inside the frame by the pen's size (a round
// rectangle's corners shrink by twice the pen, an arc's oval is inset), the polygon itself.
Shape framedfill(const Shape& k, Point pen) {
    Shape f = k;
    if (k.style == spotpolygon) return f;
    if (k.style == spotarc) {
        InsetRect(&f.oval, pen.h, pen.v);
        arcbounds(&f.oval, k.w70, k.w72, &f.bounds);
        return f;
    }
    InsetRect(&f.bounds, pen.h, pen.v);
    return f;
}

// Gives a spot the frame's geometry: its bounds, and an arc its oval.
void framegeometry(SpotRecord* s, const Shape& k) {
    setspotbounds(s, k.bounds);
    if (k.style == spotarc) setspotarcoval(s, k.oval);
    if (k.style == spotroundrect) {
        setspotcornerwidth(s, k.w70);
        setspotcornerheight(s, k.w72);
    }
}

// The shape's own fields over a spot whose handles are none.
bool putshape(SpotRecord* s, const Shape& k, GrafVerb verb) {
    setspottype(s, k.style);
    setspotkind(s, 0);
    setspotselect(s, kShapeSelect);
    setspotbounds(s, k.bounds);
    setspotflags(s, spotflagvisible);
    setspotmode(s, shapemode(verb));
    setspotshadow(s, 0);
    if (k.style == spotroundrect) {
        setspotcornerwidth(s, k.w70);
        setspotcornerheight(s, k.w72);
    } else if (k.style == spotarc) {
        setspotstartangle(s, k.w70);
        setspotarcangle(s, k.w72);
        setspotarcoval(s, k.oval);
    }
    if (k.style == spotpolygon) {
        Handle copy = k.poly;
        if (HandToHand(&copy) != noErr || !validhandle(copy)) return false;
        setspotdata(s, copy);
    }
    return true;
}

void putpen(SpotRecord* s) {
    Pattern pat;
    gatherpat(kQDGrafVerbFrame, &pat);
    setspotpenpat(s, pat);
    uint8_t fore, back;
    portcolors(&fore, &back);
    setspotpenfore(s, fore);
    setspotpenback(s, back);
    Point size;
    GetPortPenSize(thisport(), &size);
    setspotpenwidth(s, size.h);
    setspotpenheight(s, size.v);
    setspotshowpen(s, 1);
}

// The common gatherer of the shapes: a fill makes a new spot; a frame is added to the last spot when
// it is the same shape without a frame yet, else it makes a new spot from a copy of the last one.
void gathershape(GrafVerb verb, const Shape& k) {
    Gather& g = state();
    if (verb < kQDGrafVerbFrame || verb > kQDGrafVerbFill) return;
    SpotRecord s{};
    if (verb != kQDGrafVerbFrame) {
        if (!putshape(&s, k, verb)) return void(g.memerror = true);
        Pattern pat{};
        gatherpat(verb, &pat);
        setspotfillpat(&s, pat);
        uint8_t fore, back;
        portcolors(&fore, &back);
        setspotfillfore(&s, fore);
        setspotfillback(&s, back);
        setspotshowfill(&s, 1);
        setspotshowpen(&s, 0);
        append(&s);
        return;
    }
    // A frame joins the fill drawn just before it: the same shape, or the shape a spot with this
    // pen fills inside its frame, so that a filled, framed spot drawn into a picture comes back whole.
    const bool had = lastspot(&s);
    Point pen;
    GetPortPenSize(thisport(), &pen);
    if (had && spotshowpen(&s) == 0 && (samegeometry(&s, k) || samegeometry(&s, framedfill(k, pen)))) {
        framegeometry(&s, k);
        putpen(&s);
        putspotat(target(), int16_t(spotcount(target()) - 1), &s);
        return;
    }
    // The copy takes the last spot's settings, never the blocks it owns.
    for (const size_t off : {spotnameoff, spotdataoff, spotscriptoff, spotuserpropsoff, spotaltdataoff,
                             spotpictaltoff, offsetof(SpotRecord, object)})
        std::memset(reinterpret_cast<uint8_t*>(&s) + off, 0, 4);
    if (!had) s = SpotRecord{};
    if (k.style != spotroundrect && k.style != spotarc)
        std::memset(reinterpret_cast<uint8_t*>(&s) + 70, 0, 12);
    if (!putshape(&s, k, verb)) return void(g.memerror = true);
    putpen(&s);
    setspotshowfill(&s, 0);
    append(&s);
}

void gatheregion(GrafVerb verb, const Rect* r, int16_t w70, int16_t w72, int16_t style) {
    if (notgathered()) return;
    if (ingroup()) groupgrow(*r);
    Shape k{style, *r, w70, w72};
    gathershape(verb, k);
}

void gatherect(GrafVerb verb, const Rect* r) {
    gatheregion(verb, r, 0, 0, spotrectangle);
}
void gatheround(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
    gatheregion(verb, r, ovalWidth, ovalHeight, spotroundrect);
}
void gatheroval(GrafVerb verb, const Rect* r) {
    gatheregion(verb, r, 0, 0, spotoval);
}

void gatherarc(GrafVerb verb, const Rect* r, int16_t start, int16_t arc) {
    if (notgathered()) return;
    int32_t s = start, a = arc;
    if (a < 0) {
        a = -a;
        s -= a;
    }
    s %= 360;
    if (s < 0) s += 360;
    a = std::min<int32_t>(a, 360);
    Shape k{spotarc, {}, int16_t(s), int16_t(a), *r};
    arcbounds(r, k.w70, k.w72, &k.bounds);
    if (ingroup()) groupgrow(k.bounds);
    gathershape(verb, k);
}

void gatherpoly(GrafVerb verb, PolyHandle poly) {
    if (notgathered() || !validhandle(poly) || GetHandleSize(poly) < 10) return;
    if (GetHandleSize(poly) >= kLargestPolygon) return;
    Rect box;
    std::memcpy(&box, HandlePtr(poly) + 2, sizeof box);
    if (ingroup()) {
        Rect r = box;
        if (verb == kQDGrafVerbFrame) {
            Point pen;
            GetPortPenSize(thisport(), &pen);
            r.right = int16_t(r.right + pen.h);
            r.bottom = int16_t(r.bottom + pen.v);
        }
        groupgrow(r);
    }
    Shape k{spotpolygon, box};
    k.poly = poly;
    gathershape(verb, k);
}

void gatherline(Point to) {
    Gather& g = state();
    if (notgathered()) return;
    Point from;
    GetPen(&from);
    Point pen;
    GetPortPenSize(thisport(), &pen);
    if (localpt(from, to, 1) || pen.h <= 0 || pen.v <= 0) return;
    const Rect pr = g.pictrect;
    const auto inside = [&pr](Point p) {
        return p.h >= pr.left && p.h <= pr.right && p.v >= pr.top && p.v <= pr.bottom;
    };
    if (!inside(from) || !inside(to)) return;
    Rect r;
    Pt2Rect(from, to, &r);
    if (ingroup()) {
        Rect big = r;
        big.right = int16_t(big.right + pen.h);
        big.bottom = int16_t(big.bottom + pen.v);
        groupgrow(big);
    }
    if (g.polyon) {
        if (g.roundon) return;
        g.polymode = GetPortPenMode(thisport());
        GetPortPenPat(thisport(), &g.polypenpat);
        portcolors(&g.polypenfore, &g.polypenback);
        g.polyshowpen = 1;
        g.polywidth = pen.h;
        g.polyheight = pen.v;
        StdLine(to);
        return;
    }
    SpotRecord s{};
    defaultspot(reinterpret_cast<uint8_t*>(&s));
    setspottype(&s, spotline);
    setspotkind(&s, 0);
    setspotselect(&s, kLineSelect);
    setspotbounds(&s, r);
    setspotshowfill(&s, 0);
    setspotmode(&s, GetPortPenMode(thisport()));
    Pattern pat;
    GetPortPenPat(thisport(), &pat);
    setspotpenpat(&s, pat);
    uint8_t fore, back;
    portcolors(&fore, &back);
    setspotpenfore(&s, fore);
    setspotpenback(&s, back);
    setspotpenwidth(&s, pen.h);
    setspotpenheight(&s, pen.v);
    setspotlinestart(&s, to);
    setspotlineend(&s, from);
    append(&s);
}

void gathergn(GrafVerb verb, RgnHandle) {
    Gather& g = state();
    if (notgathered() || !g.polyon || g.roundon) return;
    g.polyshowfill = 1;
    g.polymode = shapemode(verb);
    gatherpat(verb, &g.polyfillpat);
    portcolors(&g.polyfillfore, &g.polyfillback);
}

// A packed text of the characters and style elements, with the trailer of the justification; nil
// when memory is short.
Handle packedtext(const std::vector<StyleElement>& styles, const std::string& text, int16_t just) {
    const int16_t count = int16_t(styles.size());
    Handle h = NewHandle(0);
    if (!validhandle(h)) return nilhandle;
    TextTrailer trailer{};
    setdefaultail(&trailer);
    trailer.just = just;
    trailer.word2 = kTrailerWord;
    trailer.size = kTrailerSize;
    trailer.face = 0;
    trailer.color = 0;
    bool ok = PtrAndHand(&count, h, 2) == noErr;
    if (ok && count) ok = PtrAndHand(styles.data(), h, Size(styles.size() * sizeof(StyleElement))) == noErr;
    if (ok && !text.empty()) ok = PtrAndHand(text.data(), h, Size(text.size())) == noErr;
    if (ok) ok = PtrAndHand(&trailer, h, Size(sizeof trailer)) == noErr;
    if (!ok) {
        DisposeHandle(h);
        return nilhandle;
    }
    return h;
}

void textgraphic(const Rect& box, Handle packed, bool whitepen) {
    SpotRecord s{};
    defaultspot(reinterpret_cast<uint8_t*>(&s));
    setspottype(&s, spottextgraphic);
    setspotkind(&s, 0);
    setspotflags(&s, spotflags(&s) | kTextGraphicFlag);
    setspotbounds(&s, box);
    setspotshowfill(&s, 0);
    setspotshowpen(&s, 0);
    if (whitepen) {
        Pattern white;
        GetQDGlobalsWhite(&white);
        setspotpenpat(&s, white);
    }
    setspotmode(&s, 0);
    setspotdata(&s, packed);
    append(&s);
}

void gathertext(int16_t count, const void* text, Point numer, Point denom) {
    Gather& g = state();
    if (notgathered() || count <= 0 || !text) return;
    int16_t font, size;
    uint8_t face;
    GetPortTextStyle(thisport(), &font, &size, &face);
    const int32_t nmean = (numer.v + numer.h) / 2, dmean = (denom.v + denom.h) / 2;
    const int16_t scaled = dmean ? int16_t(nmean * size / dmean) : size;
    TextSize(scaled);
    FontInfo fi{};
    GetFontInfo(&fi);
    const int16_t width = TextWidth(text, 0, count);
    Point pen;
    GetPen(&pen);
    Rect box;
    box.top = int16_t(pen.v - fi.ascent);
    box.left = int16_t(pen.h - 1);
    box.bottom = int16_t(pen.v + fi.descent + fi.leading);
    box.right = int16_t(box.left + std::max<int32_t>(fi.widMax, width + 2));
    if (ingroup()) groupgrow(box);
    StyleElement e{};
    e.lineheight = int16_t(fi.ascent + fi.descent + fi.leading);
    e.ascent = fi.ascent;
    e.font = font;
    e.face = face;
    e.size = scaled;
    const char* bytes = static_cast<const char*>(text);
    if (g.texton) {
        grow(&g.textrect, box);
        e.start = int32_t(g.texthand.size());
        g.textstyle.push_back(e);
        g.texthand.append(bytes, size_t(count));
    } else {
        const Handle packed = packedtext({e}, std::string(bytes, size_t(count)), kJustLeft);
        if (!packed)
            g.memerror = true;
        else
            textgraphic(box, packed, true);
    }
    TextSize(size);
    MoveTo(int16_t(pen.h + width), pen.v);
}

// Makes the world the current port (the previous port and device in *saved and *device) and copies the
// source rectangle of the bits into `dst` of it, erased white first, black on white.
void copyintoworld(GWorldPtr world, const BitMap* src, const Rect* srcRect, const Rect* dst, CGrafPtr* saved,
                   GDHandle* device) {
    GetGWorld(saved, device);
    SetGWorld(world, GDHandle{});
    restcolor();
    EraseRect(dst);
    CopyBits(src, GetPortBitMapForCopyBits(world), srcRect, dst, srcCopy, nilhandle);
}

// The bits as the bytes of a bitmap of the rectangle at depth 8 (colour, the gathering's table) or 1,
// rows as calcsizewidth gives them; false when memory is short.
bool bitmapbytes(const BitMap* src, const Rect* srcRect, const Rect& dst, bool colour,
                 std::vector<uint8_t>* out) {
    const int16_t depth = colour ? 8 : 1;
    int32_t bytes = 0;
    int16_t rowbytes = 0;
    calcsizewidth(&dst, &bytes, &rowbytes, depth);
    if (bytes <= 0) return true;
    out->assign(size_t(bytes), 0);
    GWorldPtr world = 0;
    if (NewGWorldFromPtr(&world, depth, &dst, colour ? state().clut : nilhandle, 0, 0, out->data(),
                         rowbytes) != noErr)
        return false;
    CGrafPtr saved = 0;
    GDHandle device{};
    copyintoworld(world, src, srcRect, &dst, &saved, &device);
    SetGWorld(saved, device);
    DisposeGWorld(world);
    return true;
}

// A new graphic spot of the type over the bounds, with the gray fill pattern and the transfer mode.
void graphicspot(SpotRecord* s, int16_t type, const Rect& bounds, int16_t mode) {
    defaultspot(reinterpret_cast<uint8_t*>(s));
    setspottype(s, type);
    setspotkind(s, 0);
    setspotbounds(s, bounds);
    Pattern gray;
    GetQDGlobalsGray(&gray);
    setspotfillpat(s, gray);
    setspotmode(s, mode);
}

void bitmapgraphic(const Rect& r, Handle data) {
    SpotRecord s{};
    graphicspot(&s, spotbitmap, r, state().lastmode);
    setspotdata(&s, data);
    setspotcolorbits(&s, state().lastcolor);
    append(&s);
}

// An image spot holding the bits as its own picture, at the source's own size: the picture is the
// world the source rectangle is copied into unscaled, and the spot takes the picture's size at the
// destination's top-left corner.
void imagespot(const BitMap* src, const Rect* srcRect, const Rect* dstRect) {
    Gather& g = state();
    SpotRecord s{};
    graphicspot(&s, spotrectangle, *dstRect, g.lastmode);
    uint8_t* raw = reinterpret_cast<uint8_t*>(&s);
    if (makepictinfo(raw)) {
        const Rect box{0, 0, int16_t(srcRect->bottom - srcRect->top),
                       int16_t(srcRect->right - srcRect->left)};
        GWorldPtr world = 0;
        if (!EmptyRect(&box) && NewGWorld(&world, 32, &box, nilhandle, 0, 0) == noErr && world) {
            CGrafPtr saved = 0;
            GDHandle device{};
            copyintoworld(world, src, srcRect, &box, &saved, &device);
            // The picture is stored while the world is current, so that what storing it draws never
            // reaches the gathering port's procedures.
            PicHandle pic = PictFromWorld(world);
            if (!pic || installpicture(raw, pic, 1) != 0) g.memerror = true;
            SetGWorld(saved, device);
            DisposeGWorld(world);
        }
    }
    append(&s);
}

void gatherbits(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle) {
    Gather& g = state();
    if (!src || !src->baseAddr || !srcRect || !dstRect) {
        syslog(LOG_NOTICE, "%s", kMalformedBits);
        return;
    }
    g.lastmode = mode;
    g.lastcolor = IsPortColor(thisport()) ? 1 : 0;
    if (ingroup()) groupgrow(*dstRect);
    if (mainglobals.appshell.pastePictureData) return imagespot(src, srcRect, dstRect);
    std::vector<uint8_t> bytes;
    if (!bitmapbytes(src, srcRect, *dstRect, g.lastcolor != 0, &bytes)) return void(g.memerror = true);
    if (g.bitson) {
        grow(&g.bitsrect, *dstRect);
        g.bitshand.insert(g.bitshand.end(), bytes.begin(), bytes.end());
        return;
    }
    Handle data = nilhandle;
    if (PtrToHand(bytes.data(), &data, Size(bytes.size())) != noErr) return void(g.memerror = true);
    bitmapgraphic(*dstRect, data);
}

void closebits() {
    Gather& g = state();
    g.bitson = false;
    if (!unset(g.bitsrect)) {
        // The bands make one bitmap of the joined rectangle: its bytes are sized to that bitmap, so
        // that bands that do not stack exactly never leave it short.
        int32_t bytes = 0;
        int16_t rowbytes = 0;
        calcsizewidth(&g.bitsrect, &bytes, &rowbytes, g.lastcolor ? 8 : 1);
        g.bitshand.resize(size_t(std::max(bytes, 0)), 0);
        Handle data = nilhandle;
        if (PtrToHand(g.bitshand.data(), &data, Size(g.bitshand.size())) != noErr)
            g.memerror = true;
        else
            bitmapgraphic(g.bitsrect, data);
    }
    g.bitshand.clear();
}

// A text block that starts inside the rectangle gathered just before it is the text of a framed or
// filled text graphic, which draws its fill and frame as that rectangle: the rectangle becomes the
// text graphic, keeping its bounds, fill, pen and mode. False when the last spot is no such rectangle.
bool intorectangle(const Rect& box, Handle packed) {
    SpotRecord s{};
    if (!lastspot(&s) || spottype(&s) != spotrectangle || validhandle(spotdata(&s))) return false;
    const Rect b = spotbounds(&s);
    if (box.left < b.left || box.top < b.top || box.left >= b.right || box.top >= b.bottom) return false;
    setspottype(&s, spottextgraphic);
    setspotselect(&s, 0);
    setspotflags(&s, spotflags(&s) | kTextGraphicFlag);
    setspotdata(&s, packed);
    putspotat(target(), int16_t(spotcount(target()) - 1), &s);
    return true;
}

void closetext() {
    Gather& g = state();
    g.texton = false;
    if (!unset(g.textrect)) {
        const int16_t just = g.textjust == kPicTextJustCentre  ? kJustCentre
                             : g.textjust == kPicTextJustRight ? kJustRight
                                                               : kJustLeft;
        const Handle packed = packedtext(g.textstyle, g.texthand, just);
        if (!packed)
            g.memerror = true;
        else if (!intorectangle(g.textrect, packed))
            textgraphic(g.textrect, packed, false);
    }
    g.texthand.clear();
    g.textstyle.clear();
}

void closepoly() {
    Gather& g = state();
    g.polyon = false;
    HidePen();
    ClosePoly();
    const PolyHandle poly = g.polyhand;
    g.polyhand = nilhandle;
    if (!validhandle(poly)) return;
    if (GetHandleSize(poly) >= kLargestPolygon || GetHandleSize(poly) <= 10) {
        KillPoly(poly);
        return;
    }
    SpotRecord s{};
    defaultspot(reinterpret_cast<uint8_t*>(&s));
    setspottype(&s, spotpolygon);
    setspotkind(&s, 0);
    Rect box;
    std::memcpy(&box, HandlePtr(poly) + 2, sizeof box);
    setspotbounds(&s, box);
    setspotshowpen(&s, g.polyshowpen);
    setspotshowfill(&s, g.polyshowfill);
    setspotpenpat(&s, g.polypenpat);
    setspotfillpat(&s, g.polyfillpat);
    setspotpenfore(&s, g.polypenfore);
    setspotpenback(&s, g.polypenback);
    setspotfillfore(&s, g.polyfillfore);
    setspotfillback(&s, g.polyfillback);
    setspotpenwidth(&s, g.polywidth);
    setspotpenheight(&s, g.polyheight);
    setspotmode(&s, g.polymode);
    setspotdata(&s, poly);
    append(&s);
}

// The group spot of the innermost open group, appended to the list around it.
void closegroup() {
    Gather& g = state();
    const Level inner = g.levels.back();
    g.levels.pop_back();
    SpotRecord s{};
    graphicspot(&s, spotgroup, unset(inner.grouprect) ? Rect{} : inner.grouprect, 0);
    setspotdata(&s, inner.list);
    append(&s);
}

void gathercom(int16_t kind, int16_t dataSize, Handle data) {
    Gather& g = state();
    switch (kind) {
    case kPicGroupBegin: {
        Level level;
        level.list = NewHandle(0);
        if (!validhandle(level.list)) return void(g.memerror = true);
        g.levels.push_back(level);
        break;
    }
    case kPicGroupEnd:
        if (ingroup()) closegroup();
        break;
    case kPicBitsBegin:
        g.bitson = true;
        g.lastcolor = 0;
        g.lastmode = 0;
        g.bitshand.clear();
        g.bitsrect = kNoRect;
        break;
    case kPicBitsEnd:
        if (g.bitson) closebits();
        break;
    case kPicTextBegin:
        g.texton = true;
        g.texthand.clear();
        g.textstyle.clear();
        g.textjust = (dataSize >= kPicTextBeginSize && validhandle(data) && GetHandleSize(data) > 0)
                         ? int16_t(HandlePtr(data)[0])
                         : int16_t(0);
        g.textrect = kNoRect;
        break;
    case kPicTextEnd:
        if (g.texton) closetext();
        break;
    case kPicPolyBegin:
        if (g.polyon) break;
        g.polyon = true;
        g.polymode = 0;
        g.polyshowpen = g.polyshowfill = 0;
        g.polyhand = OpenPoly();
        if (!validhandle(g.polyhand)) {
            g.polyon = false;
            return void(g.memerror = true);
        }
        ShowPen();
        break;
    case kPicPolyEnd:
        if (g.polyon) closepoly();
        break;
    case kPicPolyIgnore:
        g.roundon = false;
        break;
    case kPicPolySmooth:
        g.roundon = true;
        break;
    default:
        break;
    }
}

// Releases what a pass left open: blocks without their end comment, and groups without theirs, whose
// members join the list around them.
void closeleftovers() {
    Gather& g = state();
    if (g.polyon) {
        g.polyon = false;
        ClosePoly();
        KillPoly(g.polyhand);
        g.polyhand = nilhandle;
    }
    while (ingroup()) {
        const Level inner = g.levels.back();
        g.levels.pop_back();
        if (PtrAndHand(HandlePtr(inner.list), target(), GetHandleSize(inner.list)) != noErr)
            g.memerror = true;
        DisposeHandle(inner.list);
    }
}

}  // namespace

// The gathering pass's drawing procedures: outside a pass they draw and gather nothing.
void PscrapRTgathertext(int16_t count, const void* text, Point numer, Point denom) {
    if (picturesioown().gather) gathertext(count, text, numer, denom);
}
void PscrapRTgatherline(Point to) {
    if (picturesioown().gather) gatherline(to);
}
void PscrapRTgatherect(GrafVerb verb, const Rect* r) {
    if (picturesioown().gather) gatherect(verb, r);
}
void PscrapRTgatheround(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
    if (picturesioown().gather) gatheround(verb, r, ovalWidth, ovalHeight);
}
void PscrapRTgatheroval(GrafVerb verb, const Rect* r) {
    if (picturesioown().gather) gatheroval(verb, r);
}
void PscrapRTgatherarc(GrafVerb verb, const Rect* r, int16_t start, int16_t arc) {
    if (picturesioown().gather) gatherarc(verb, r, start, arc);
}
void PscrapRTgatherpoly(GrafVerb verb, PolyHandle poly) {
    if (picturesioown().gather) gatherpoly(verb, poly);
}
void PscrapRTgathergn(GrafVerb verb, RgnHandle region) {
    if (picturesioown().gather) gathergn(verb, region);
}
void PscrapRTgatherbits(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                        RgnHandle mask) {
    if (picturesioown().gather) gatherbits(src, srcRect, dstRect, mode, mask);
}
void PscrapRTgrabits(const BitMap* src, const Rect*, const Rect*, int16_t, RgnHandle) {
    constexpr uint16_t kPixMapFlag = 0x8000;
    constexpr int16_t kIndexedDepth = 8;
    // The clipboard's colour table is always this size (its header and 257 entries).
    constexpr Size kGrabbedClutBytes = 2064;
    Handle& clut = mainglobals.commands.clipclut;
    if (!src || !(uint16_t(src->rowBytes) & kPixMapFlag)) return;
    if (validhandle(clut) && GetHandleSize(clut) > 0) return;
    const PixMap* pm = reinterpret_cast<const PixMap*>(src);
    if (pm->pixelSize != kIndexedDepth || !validhandle(pm->pmTable)) return;
    if (!validhandle(clut)) clut = NewHandle(0);
    if (!validhandle(clut)) return;
    SetHandleSize(clut, kGrabbedClutBytes);
    if (MemError()) return;
    std::memset(HandlePtr(clut), 0, size_t(kGrabbedClutBytes));
    const Size n = std::min(GetHandleSize(pm->pmTable), kGrabbedClutBytes);
    std::memcpy(HandlePtr(clut), HandlePtr(pm->pmTable), size_t(n));
}
void PscrapRTgathercom(int16_t kind, int16_t dataSize, Handle data) {
    if (picturesioown().gather) gathercom(kind, dataSize, data);
}

void clipclutfrom(CTabHandle colours, Handle clut) {
    if (!validhandle(clut)) return;
    SetHandleSize(clut, kClutBytes);
    if (MemError()) return;
    std::memset(HandlePtr(clut), 0, size_t(kClutBytes));
    const int16_t n = validhandle(colours) ? CTabCount(colours) : 0;
    for (int16_t i = 0; i < n && i < kClutEntries - 2; i++) {
        RGBColor c{};
        CTabEntry(colours, i, &c);
        ColorSpec entry{int16_t(i + 1), c};
        std::memcpy(HandlePtr(clut) + kCTabHeader + size_t(i + 1) * sizeof(ColorSpec), &entry, sizeof entry);
    }
    cleanclut(clut, GetCTSeed());
}

Handle getlayer(PicHandle picture) {
    Gather g;
    g.levels.push_back(Level{NewHandle(0)});
    if (!validhandle(g.levels[0].list)) return nilhandle;
    g.clut = validhandle(mainglobals.commands.clipclut) && GetHandleSize(mainglobals.commands.clipclut) > 0
                 ? mainglobals.commands.clipclut
                 : nilhandle;
    void*& current = picturesioown().gather;
    void* const outer = current;
    current = &g;
    CQDProcs procs;
    SetStdCProcs(&procs);
    procs.textProc = PscrapRTgathertext;
    procs.lineProc = PscrapRTgatherline;
    procs.rectProc = PscrapRTgatherect;
    procs.rRectProc = PscrapRTgatheround;
    procs.ovalProc = PscrapRTgatheroval;
    procs.arcProc = PscrapRTgatherarc;
    procs.polyProc = PscrapRTgatherpoly;
    procs.rgnProc = PscrapRTgathergn;
    procs.bitsProc = PscrapRTgatherbits;
    procs.commentProc = PscrapRTgathercom;
    const CGrafPtr port = thisport();
    CQDProcs saved;
    GetPortGrafProcs(port, &saved);
    SetPortGrafProcs(port, &procs);
    HidePen();
    if (validhandle(picture) && GetHandleSize(picture) > kEmptyPicture) {
        QDGetPictureBounds(picture, &g.pictrect);
        if (g.pictrect.left > g.pictrect.right) g.pictrect.left = g.pictrect.right;
        if (g.pictrect.top > g.pictrect.bottom) g.pictrect.top = g.pictrect.bottom;
        QDSetPictureBounds(picture, &g.pictrect);
        DrawPicture(picture, &g.pictrect);
    }
    closeleftovers();
    ShowPen();
    SetPortGrafProcs(port, &saved);
    current = outer;
    const Handle list = g.levels[0].list;
    if (g.memerror) {
        dumpspot(list);
        return NewHandle(0);
    }
    return list;
}

Handle pictospot(PicHandle picture) {
    CGrafPtr savedport = 0;
    GDHandle saveddevice{};
    GetGWorld(&savedport, &saveddevice);
    Handle& clipclut = mainglobals.commands.clipclut;
    if (!validhandle(clipclut)) clipclut = NewHandle(0);
    if (validhandle(clipclut)) SetHandleSize(clipclut, 0);
    const bool colour = mainglobals.rendering.hascolor != 0 && validhandle(clipclut);
    if (colour) {
        CTabHandle found = extractclut(picture);
        if (validhandle(found)) {
            clipclutfrom(found, clipclut);
            DisposeCTable(found);
        } else {
            Handle def = nilhandle;
            getclut(nullptr, defclutid(), &def);
            if (validhandle(def)) {
                SetHandleSize(clipclut, GetHandleSize(def));
                if (!MemError()) std::memcpy(HandlePtr(clipclut), HandlePtr(def), size_t(GetHandleSize(def)));
                DisposeHandle(def);
            }
            cleanclut(clipclut, GetCTSeed());
        }
    }
    // The private port the picture plays into: one pixel at 8 bits over the table in colour, else 1.
    const Rect one{0, 0, 1, 1};
    GWorldPtr world = 0;
    if (NewGWorld(&world, colour ? 8 : 1, &one, colour ? clipclut : nilhandle, 0, 0) != noErr || !world)
        return NewHandle(0);
    SetGWorld(world, GDHandle{});
    const Handle saved = mainglobals.rendering.curclut;
    if (colour) mainglobals.rendering.curclut = clipclut;
    Handle list = getlayer(picture);
    mainglobals.rendering.curclut = saved;
    SetGWorld(savedport, saveddevice);
    DisposeGWorld(world);
    return list ? list : NewHandle(0);
}
