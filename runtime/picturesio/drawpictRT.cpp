// Drawing an image spot's picture and the decoded-picture cache (see drawpictRT.h).
#include "runtime/picturesio/drawpictRT.h"

#include "platform/quartz/Images.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/picturesio/bitsRT.h"
#include "runtime/picturesio/filtersRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/picturesio/picturesioown.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/crutchdrawRT.h"
#include "runtime/rendering/dimRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/setters/setpictRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const SpotRecord* asspot(const uint8_t* spot) {
    return reinterpret_cast<const SpotRecord*>(spot);
}

Handle picturelist(const uint8_t* spot) {
    const Handle list = spotpictalt(asspot(spot));
    return list && HandleValid(list) ? list : nilhandle;
}

// An entry's 20-byte buffer slot holds the world (first, where the cache's deletion finds it), its
// bounds and its depth; the pixel map is the world's own.
constexpr size_t kBufWorld = 0, kBufBounds = 4, kBufDepth = 12;
static_assert(kBufDepth + 2 <= sizeof(PictCacheEntry::buffer) && sizeof(GWorldPtr) == 4);

void putbuffer(PictCacheEntry* e, const TempBuffer& b) {
    std::memset(e->buffer, 0, sizeof e->buffer);
    std::memcpy(e->buffer + kBufWorld, &b.world, sizeof b.world);
    std::memcpy(e->buffer + kBufBounds, &b.bounds, sizeof b.bounds);
    std::memcpy(e->buffer + kBufDepth, &b.depth, sizeof b.depth);
}

GWorldPtr bufferworld(const PictCacheEntry& e) {
    GWorldPtr w;
    std::memcpy(&w, e.buffer + kBufWorld, sizeof w);
    return w;
}

// Plays the picture into a new buffer of the depth over r (at the origin), the filters applied: 1 with the
// buffer, 0 when none could be made (the picture is then played on every draw).
int16_t renderbuffer(const uint8_t* spot, PicHandle pic, const Rect& r, int16_t depth, TempBuffer* out) {
    if (!CreateTempBuffer(depth, &r, out)) return 0;
    CGrafPtr savedport;
    GDHandle saveddevice;
    GetGWorld(&savedport, &saveddevice);
    SetGWorld(out->world, 0);
    ClipRect(&r);
    PenNormal();
    Pattern white;
    GetQDGlobalsWhite(&white);
    BackPat(&white);
    const RGBColor whitecolour{65535, 65535, 65535};
    RGBForeColor(&whitecolour);
    RGBBackColor(&whitecolour);
    EraseRect(&r);
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    DrawPicture(pic, &r);
    applypicturefilters(spot, out);
    SetGWorld(savedport, saveddevice);
    return 1;
}

// The destination of the spot's picture: its aspect's rectangle, for a polygon grown by twice the pen.
Rect drawdest(const uint8_t* spot) {
    Rect dest;
    calcdestrect(spot, &dest);
    const SpotRecord* s = asspot(spot);
    if (spottype(s) == spotpolygon && !EmptyRect(&dest)) {
        const int16_t pw = spotpenwidth(s) > 0 ? spotpenwidth(s) : int16_t(1);
        const int16_t ph = spotpenheight(s) > 0 ? spotpenheight(s) : int16_t(1);
        InsetRect(&dest, int16_t(-2 * pw), int16_t(-2 * ph));
    }
    return dest;
}

// The size the picture is buffered at: the destination's when the whole picture is scaled into it
// with a plain copy (so that it is played at that size, as sharp as the picture allows), else the
// picture's own, which the bits procedure stretches, turns or distorts.
Rect buffersize(const uint8_t* spot, const PictInfo* info, const Rect& frame) {
    const Rect own{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)};
    if (!info) return own;
    const int16_t aspect = int16_t(info->aspect);
    const bool scaled = aspect == kAspectFit || aspect == kAspectFill || aspect == kAspectCenter;
    const Rect& src = info->sourceRect;
    const bool whole = EmptyRect(&src) ||
                       (src.left == 0 && src.top == 0 && src.right == own.right && src.bottom == own.bottom);
    if (!scaled || !whole || info->rotation || !EmptyQuad(info->quad) || (info->flags & kPictFlagMagnify) ||
        spotmode(asspot(spot)) >= kModeFirstGraphics)
        return own;
    const Rect dest = drawdest(spot);
    if (EmptyRect(&dest)) return own;
    return Rect{0, 0, int16_t(dest.bottom - dest.top), int16_t(dest.right - dest.left)};
}

Rect bufferbounds(const PictCacheEntry& e) {
    Rect r;
    std::memcpy(&r, e.buffer + kBufBounds, sizeof r);
    return r;
}

}  // namespace

int16_t pictbufferdepth(int16_t depth, int32_t width) {
    while (int64_t(width) * depth / 8 > kPictBufferMaxRow && depth > 1) depth = int16_t(depth / 2);
    return depth;
}

int16_t getcachepicture(const uint8_t* spot, PictCacheEntry* out) {
    const SpotRecord* s = asspot(spot);
    if (mainglobals.hooks.refs.findpict(s, out) >= 0) return 1;
    const Handle list = picturelist(spot);
    if (!list) return 0;
    PictCacheEntry e{};
    const PictInfo* info = getinfoptr(list, nullptr);
    const Handle block = getaltdata(list, altpicture);
    const bool bypath = info && info->storageMode != 0;
    if (!bypath && (!block || !HandleValid(block) || !HandlePtr(block) || GetHandleSize(block) <= 0)) {
        putresultitem(kResultNoPictureData);
        return 0;
    }
    if (!bypath) {
        e.kind = pictspotdata;
        e.picture = block;
    } else {
        // A picture kept by its path: the file read as a picture file, else imported as an image.
        PicHandle pic = nilhandle;
        const int16_t err = block && HandleValid(block) ? importimage(block, &pic) : int16_t(0);
        if (err == kErrNoMemory) return 0;
        if (err || !pic) {
            putresultitem(kResultProjectOld);
            return 0;
        }
        e.kind = pictfromfile;
        e.picture = pic;
    }
    QDGetPictureBounds(e.picture, &e.frame);
    int32_t w = e.frame.right - e.frame.left, h = e.frame.bottom - e.frame.top;
    Str255 key;
    if (w <= 0 || h <= 0 || !get_id_from_spot(s, key, spotid(s))) {
        if (e.kind == pictfromfile) KillPicture(e.picture);
        return 0;
    }
    e.key = NewHandle(key[0]);
    if (!e.key) {
        if (e.kind == pictfromfile) KillPicture(e.picture);
        return 0;
    }
    std::memcpy(HandlePtr(e.key), key + 1, key[0]);
    // The buffer takes the offscreen buffer's depth, or 32 bits for an alpha mode, lowered for a wide
    // picture.
    const Rect size = buffersize(spot, info, e.frame);
    w = size.right, h = size.bottom;
    int16_t depth = mainglobals.rendering.offscreen.gScreenDepth;
    if (depth <= 0 || spotmode(s) >= kModeFirstGraphics) depth = 32;
    depth = pictbufferdepth(depth, w);
    TempBuffer buffer{};
    // A picture larger than an image may be, or one met while memory is short, is played on every
    // draw rather than buffered.
    const bool fits = int64_t(w) * int64_t(h) <= kPictMaxPixels && !nomemory(kPictBufferHeadroom);
    if (!(info && (info->flags & kPictFlagDontCache)) && fits &&
        renderbuffer(spot, e.picture, size, depth, &buffer)) {
        putbuffer(&e, buffer);
        PixMapHandle pm = GetGWorldPixMap(buffer.world);
        if (buffer.depth == 32 && pm && LockPixels(pm)) {
            e.image = CGImageCreateWithPixels(GetPixBaseAddr(pm), size_t(w), size_t(h),
                                              size_t(buffer.rowBytes), spotmode(s) == kModeStraightAlpha);
            UnlockPixels(pm);
        }
        if (e.kind == pictfromfile) KillPicture(e.picture);
        e.picture = nilhandle;
        e.kind = pictbuffered;
    }
    if (mainglobals.hooks.refs.addpict(&e) != 0) return 0;
    if (out) *out = e;
    return 1;
}

int16_t PictureClickHit(const uint8_t* spot, Point where) {
    const Handle list = picturelist(spot);
    if (!list || GetDontCacheMode(list) || !GetClickThrough(list)) return 1;
    const SpotRecord* s = asspot(spot);
    const int16_t mode = spotmode(s);
    const bool transparent =
        mode == kModeTransparent || (mode >= kModeStraightAlpha && mode <= kModeLastAlpha);
    Point quad[4];
    GetQuad(list, quad);
    const bool hasquad = !EmptyQuad(quad);
    if (!hasquad && !transparent) return 1;
    const Rect b = spotbounds(s);
    Point at{int16_t(where.v - b.top), int16_t(where.h - b.left)};
    PictCacheEntry e{};
    if (!getcachepicture(spot, &e) || e.kind != pictbuffered) return 1;
    const Rect have = bufferbounds(e);
    const Rect buffer{0, 0, int16_t(have.bottom - have.top), int16_t(have.right - have.left)};
    if (hasquad) {
        // Outside the quad the picture is not drawn: the click passes through.
        const Rect to{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
        PolyHandle poly = OpenPoly();
        MoveTo(quad[0].h, quad[0].v);
        for (int k : {1, 2, 3, 0}) LineTo(quad[k].h, quad[k].v);
        ClosePoly();
        RgnHandle rgn = poly ? NewRgn() : RgnHandle{};
        if (!rgn) {
            if (poly) KillPoly(poly);
            return 1;
        }
        if (!EqualRect(&buffer, &to)) MapPoly(poly, &buffer, &to);
        PolyRgn(rgn, poly);
        const bool inside = PtInRgn(at, rgn);
        DisposeRgn(rgn);
        KillPoly(poly);
        // Inside, the pixels of a distorted picture are not looked up: the click hits.
        return inside ? 1 : 0;
    }
    // The point in the buffer: the buffer holds the destination when the picture was played at its
    // size, else the picture's own pixels, which the source rectangle picks out.
    Rect dest = drawdest(spot);
    OffsetRect(&dest, int16_t(-b.left), int16_t(-b.top));
    const int16_t dw = int16_t(dest.right - dest.left), dh = int16_t(dest.bottom - dest.top);
    if (dw == buffer.right && dh == buffer.bottom) {
        at = Point{int16_t(at.v - dest.top), int16_t(at.h - dest.left)};
    } else {
        Rect src = GetSourceRect(list);
        if (EmptyRect(&src)) src = buffer;
        if (!EqualRect(&src, &dest)) MapPt(&at, &dest, &src);
    }
    if (!PtInRect(at, &buffer)) return 1;
    const GWorldPtr world = bufferworld(e);
    const PixMapHandle pm = world ? GetGWorldPixMap(world) : nullptr;
    const uint8_t* base = pm ? GetPixBaseAddr(pm) : nullptr;
    if (!base || GetPixDepth(pm) != 32) return 1;
    uint32_t pixel;
    std::memcpy(&pixel, base + size_t(at.v) * size_t(PixRowBytes(pm)) + size_t(at.h) * 4, 4);
    if (mode == kModeTransparent) {
        RGBColor op{};
        GetOpColor(list, &op);
        const auto component = [&](int shift) { return uint16_t(((pixel >> shift) & 0xFF) * 0x101); };
        return component(16) == op.red && component(8) == op.green && component(0) == op.blue ? 0 : 1;
    }
    return int32_t(pixel >> 24) <= GetClickThroughThreshold(list) ? 0 : 1;
}

void DrawPictureInfo(const uint8_t* spot) {
    const Handle list = picturelist(spot);
    if (!list) return;
    SpotPictDraw d{};
    d.spot = spot;
    if (!getcachepicture(spot, &d.entry)) return;
    if (d.entry.kind == pictbuffered) {
        // A buffer played at another size than the spot now wants is made again.
        const Rect want = buffersize(spot, getinfoptr(list, nullptr), d.entry.frame),
                   have = bufferbounds(d.entry);
        if (want.right != have.right - have.left || want.bottom != have.bottom - have.top) {
            mainglobals.hooks.refs.killpict(asspot(spot));
            if (!getcachepicture(spot, &d.entry)) return;
        }
    }
    // The draw's copy of the picture information: the record of defaults without one, a new record's
    // values for an empty block.
    if (const PictInfo* p = getinfoptr(list, nullptr))
        d.info = *p;
    else
        PictInfoNew(&d.info);
    // The spot's own opacity block (its graphic-properties list), when it has one, stands before the
    // picture record's transparency; a list without the block leaves the record's in force.
    const Handle props = spotaltdata(asspot(spot));
    if (props && HandleValid(props)) {
        const Handle block = getaltdata(props, alttransparency);
        if (block && GetHandleSize(block) == 4)
            d.info.transparency = int16_t(kOpacityFull - GetSpotOpacity(props));
    }
    ResetDestRect(list, spot);
    const Rect dest = drawdest(spot);
    if (EmptyRect(&dest)) return;
    Rect src = d.info.sourceRect;
    if (EmptyRect(&src))
        src = Rect{0, 0, int16_t(d.entry.frame.bottom - d.entry.frame.top),
                   int16_t(d.entry.frame.right - d.entry.frame.left)};
    d.clip = getrgnfromspot(spot);
    if (!d.clip) return;
    const SpotRecord* s = asspot(spot);
    if (EmptyRgn(d.clip)) {
        // A spot of a style without an outline of its own is clipped to its rectangle.
        const Rect b = spotbounds(s);
        RectRgn(d.clip, &b);
    }
    if (spottype(s) == spotpolygon) {
        // A polygon's picture reaches twice the pen beyond its rectangle on each side.
        const int16_t pw = spotpenwidth(s) > 0 ? spotpenwidth(s) : int16_t(1);
        const int16_t ph = spotpenheight(s) > 0 ? spotpenheight(s) : int16_t(1);
        InsetRgn(d.clip, int16_t(-2 * pw), int16_t(-2 * ph));
    }
    // The bits bottleneck finds the draw here for as long as it lasts.
    const SpotPictDraw* outer = picturesioown().draw;
    picturesioown().draw = &d;
    if (d.entry.kind == pictbuffered) {
        PixMapHandle pm = GetGWorldPixMap(bufferworld(d.entry));
        if (pm && LockPixels(pm)) {
            const RGBColor black{0, 0, 0}, white{65535, 65535, 65535};
            RGBForeColor(&black);
            RGBBackColor(&white);
            // The source in the buffer's pixels: a buffer played at the destination's size holds the
            // whole picture scaled.
            const Rect have = bufferbounds(d.entry);
            const Rect own{0, 0, int16_t(d.entry.frame.bottom - d.entry.frame.top),
                           int16_t(d.entry.frame.right - d.entry.frame.left)};
            Rect bsrc = src;
            if (have.right != own.right || have.bottom != own.bottom) MapRect(&bsrc, &own, &have);
            PpdataRTstdbitsproc(reinterpret_cast<const BitMap*>(pm), &bsrc, &dest, spotmode(s), nilhandle);
            UnlockPixels(pm);
        }
    } else if (d.entry.kind == pictspotdata || d.entry.kind == pictfromfile) {
        // The picture played into the destination (each tile of the repeat mode), clipped to the outline.
        // Its bitmaps go through the spot's bits bottleneck while it plays, so that they take the spot's
        // mode and picture information as a buffered picture's pixels do; the port's own procedures are
        // put back after. A page of a PDF is drawn through a port here too, so the screen's bottleneck
        // serves both.
        RgnHandle saved = NewRgn(), clip = NewRgn();
        if (saved && clip) {
            GrafPtr port;
            GetPort(&port);
            CQDProcs before, during;
            GetPortGrafProcs(port, &before);
            SetStdCProcs(&during);
            during.bitsProc = PpdataRTstdbitsproc;
            SetPortGrafProcs(port, &during);
            GetClip(saved);
            SectRgn(d.clip, saved, clip);
            SetClip(clip);
            const Rect frame = d.entry.frame;
            const int16_t sw = int16_t(src.right - src.left), sh = int16_t(src.bottom - src.top);
            if (int16_t(d.info.aspect) == kAspectRepeat && sw > 0 && sh > 0) {
                const int32_t cols = (dest.right - dest.left + sw - 1) / sw;
                const int32_t rows = (dest.bottom - dest.top + sh - 1) / sh;
                for (int32_t r = 0; r < rows; r++)
                    for (int32_t c = 0; c < cols; c++) {
                        Rect tile = frame;
                        OffsetRect(&tile, int16_t(dest.left + c * sw - frame.left),
                                   int16_t(dest.top + r * sh - frame.top));
                        quartzdrawpict(d.entry.picture, &tile);
                    }
            } else {
                // The whole frame placed so that the source lands on the destination.
                Rect whole{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)};
                MapRect(&whole, &src, &dest);
                quartzdrawpict(d.entry.picture, &whole);
            }
            SetClip(saved);
            if (bgShouldBeGrayed(s)) GrayOutBox(&dest);
            SetPortGrafProcs(port, &before);
        }
        if (saved) DisposeRgn(saved);
        if (clip) DisposeRgn(clip);
    }
    picturesioown().draw = outer;
    DisposeRgn(d.clip);
}

void pinrect(const Rect* w, const Rect* b, Rect* out) {
    const int16_t ww = int16_t(w->right - w->left), wh = int16_t(w->bottom - w->top);
    Rect x;
    if (w->left >= b->left && w->top >= b->top && w->right <= b->right && w->bottom <= b->bottom) {
        *out = *w;
    } else if (SectRect(w, b, &x)) {
        if (x.left == b->left) x.right = int16_t(x.left + ww);
        if (x.right == b->right) x.left = int16_t(x.right - ww);
        if (x.top == b->top) x.bottom = int16_t(x.top + wh);
        if (x.bottom == b->bottom) x.top = int16_t(x.bottom - wh);
        *out = x;
    } else {
        x = *w;
        if (b->left > x.left || b->left > x.right) OffsetRect(&x, int16_t(b->left - x.left), 0);
        if (b->right < x.right || b->right < x.left) OffsetRect(&x, int16_t(b->right - x.right), 0);
        if (b->top > x.top || b->top > x.bottom) OffsetRect(&x, 0, int16_t(b->top - x.top));
        if (b->bottom < x.bottom || b->bottom < x.top) OffsetRect(&x, 0, int16_t(b->bottom - x.bottom));
        *out = x;
    }
}

void offsetpicturerects(uint8_t* spot, const Rect* newrect) {
    const Handle list = picturelist(spot);
    if (!list) return;
    PictInfo* p = getinfoptr(list, nullptr);
    if (!p) return;
    const Rect old = spotbounds(asspot(spot));
    const int16_t dv = int16_t(newrect->bottom - old.bottom), dh = int16_t(newrect->right - old.right);
    OffsetRect(&p->anchorRect, dh, dv);
    OffsetRect(&p->requestedSourceRect, dh, dv);
    if (p->flags & kPictFlagAnchored) {
        Rect pinned;
        pinrect(&p->requestedSourceRect, &p->imageRect, &pinned);
        Rect inside;
        if (SectRect(&pinned, &p->imageRect, &inside) && std::memcmp(&inside, &pinned, sizeof inside) == 0)
            p->sourceRect = pinned;
    }
    if (p->flags & kPictFlagNew) {
        if (p->flags & kPictFlagAnchored) {
            Rect bounds = p->imageRect;
            OffsetRect(&bounds, p->offset.h, p->offset.v);
            pinrect(&p->anchorRect, &bounds, &p->destRect);
        } else {
            p->anchorRect = p->destRect = *newrect;
        }
    }
    // The destination follows the spot's new place.
    uint8_t moved[sizeof(SpotRecord)];
    std::memcpy(moved, spot, sizeof moved);
    std::memcpy(moved + spotboundsoff, newrect, sizeof *newrect);
    ResetDestRect(list, moved);
}
