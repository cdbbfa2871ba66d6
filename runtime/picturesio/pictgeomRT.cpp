// The geometry of an image spot's picture.
#include "runtime/picturesio/pictgeomRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/drawpictRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>

namespace {

// The handle is copied out bytewise, so the slot may lie at any alignment. A cleared slot reads as
// a null handle, which the callers test before they use the list.
Handle picturelist(const uint8_t* spot) {
    Handle h;
    std::memcpy(&h, spot + spotpictaltoff, sizeof h);
    return h;
}

Rect spotrect(const uint8_t* spot) {
    Rect r;
    std::memcpy(&r, spot + spotboundsoff, sizeof r);
    return r;
}

int16_t spotstyle(const uint8_t* spot) {
    int16_t s;
    std::memcpy(&s, spot + spottypeoff, sizeof s);
    return s;
}

// An empty picture block: the list has a PictInfo entry whose storage is gone.
bool emptyblock(Handle list) {
    Handle b = getaltdata(list, altpictinfo);
    // getinfoptr is also null for an entry shorter than a PictInfo, so such an entry counts as
    // empty too. A list without an entry is not empty in this sense: it gets the record of
    // defaults.
    return b && !getinfoptr(list, nullptr);
}

// Gives the spot the rectangle of its picture's size: a polygon's points and an arc's oval are mapped
// from the old rectangle to the new one (a side of no length counts as one pixel).
void takepicturesize(SpotRecord* s, const Rect& r) {
    // Read before anything changes: both mappings start from the old bounds, which the last step
    // overwrites.
    Rect old = spotbounds(s);
    if (spottype(s) == spotpolygon && HandleValid(spotdata(s))) {
        // Only the local copy is widened, so that MapPoly never scales from a side of length 0.
        if (old.right == old.left) old.right = int16_t(old.left + 1);
        if (old.bottom == old.top) old.bottom = int16_t(old.top + 1);
        MapPoly(spotdata(s), &old, &r);
    } else if (spottype(s) == spotarc) {
        Rect oval = spotarcoval(s);
        MapRect(&oval, &old, &r);
        setspotarcoval(s, oval);
    }
    setspotbounds(s, r);
}

}  // namespace

// The side that fills more of its room sets the factor. For 3 x 7 within 10 x 10 the ratios are
// 0.3 and 0.7, the factor is 1 / 0.7, and the sides 4.28 and 10 become 4 x 10. Small pictures are
// enlarged in the same way.
void MyProportionallyScale(int16_t w, int16_t h, const Rect* within, Rect* out) {
    int32_t rw = within->right - within->left, rh = within->bottom - within->top;
    *out = Rect{0, 0, h, w};
    // With an empty size on either side the output stays the unscaled w x h; going on could divide
    // by zero.
    if (w <= 0 || h <= 0 || rw <= 0 || rh <= 0) return;
    float f = 1.0f / std::max(float(w) / float(rw), float(h) / float(rh));
    out->right = int16_t(float(w) * f);
    out->bottom = int16_t(float(h) * f);
}

// For a list without a PictInfo this writes to the shared record of defaults, so the rectangle is
// lost at the next lookup.
void ResetDestRect(Handle list, const uint8_t* spot) {
    PictInfo* p = getinfoptr(list, nullptr);
    if (!p) return;
    // The spot's full rectangle is used even for an image well; the inset applies only to what
    // calcdestrect returns.
    Rect s = spotrect(spot);
    Rect img = p->imageRect;
    p->destRect = Rect{s.top, s.left, int16_t(s.top + (img.bottom - img.top)),
                       int16_t(s.left + (img.right - img.left))};
}

void calcdestrect(const uint8_t* spot, Rect* out) {
    Rect r = spotrect(spot);
    // The inset comes first, so the fallback without a picture and the modes below all work inside
    // the frame.
    if (spotstyle(spot) == kImageWellStyle) InsetRect(&r, kImageWellInset, kImageWellInset);
    Handle list = picturelist(spot);
    if (!list || !HandleValid(list) || emptyblock(list)) {
        *out = r;
        return;
    }
    ResetDestRect(list, spot);
    // Not null here: the list is valid and an empty block has already returned. A list without a
    // PictInfo goes on with the defaults.
    PictInfo* p = getinfoptr(list, nullptr);
    Rect src = p->sourceRect;
    int16_t w = int16_t(src.right - src.left), h = int16_t(src.bottom - src.top);
    switch (int16_t(p->aspect)) {
    // No scaling and no limit to the spot: a source larger than the spot gives a rectangle that
    // reaches beyond it.
    case kAspectClip:
        *out = Rect{r.top, r.left, int16_t(r.top + h), int16_t(r.left + w)};
        break;
    case kAspectFit:
    case kAspectCenter: {
        Rect fit;
        MyProportionallyScale(w, h, &r, &fit);
        OffsetRect(&fit, r.left, r.top);
        // Centering moves only a side shorter than the spot's. A 400 x 200 source in a 100 x 100
        // spot scales to 100 x 50: the width stays at the left edge, and the top becomes 50 - 25 =
        // 25, the bottom 75.
        if (int16_t(p->aspect) == kAspectCenter) {
            int16_t fw = int16_t(fit.right - fit.left), fh = int16_t(fit.bottom - fit.top);
            if (fw < r.right - r.left) {
                fit.left = int16_t((r.left + r.right) / 2 - fw / 2);
                fit.right = int16_t(fit.left + fw);
            }
            if (fh < r.bottom - r.top) {
                fit.top = int16_t((r.top + r.bottom) / 2 - fh / 2);
                fit.bottom = int16_t(fit.top + fh);
            }
        }
        *out = fit;
        break;
    }
    case kAspectFill:
    case kAspectReset:
    case kAspectRepeat:
        *out = r;
        break;
    // An unknown mode gives an all-zero rectangle, not the spot's.
    default:
        *out = Rect{};
        break;
    }
}

void SetSource1Rect(Handle list, const Rect* r) {
    PictInfo* p = getinfoptr(list, nullptr);
    if (!p) return;
    Rect in;
    // The intersection equals r only when nothing of r is cut off. With a 5 x 5 image, (0, 0, 10,
    // 10) is cut to (0, 0, 5, 5) and refused, leaving the old source in place, while (1, 1, 4, 4)
    // is stored.
    SectRect(r, &p->imageRect, &in);
    if (EqualRect(&in, r)) p->sourceRect = *r;
}

void SetSourceRect(Handle list, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // The arguments come left first, but a Rect is laid out top, left, bottom, right.
    Rect r{top, left, bottom, right};
    SetSource1Rect(list, &r);
}

void SetDest1Rect(Handle list, const Rect* r) {
    if (PictInfo* p = getinfoptr(list, nullptr)) p->destRect = *r;
}

void SetDestRect(Handle list, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Rect r{top, left, bottom, right};
    SetDest1Rect(list, &r);
}

bool EmptyQuad(const Point quad[4]) {
    for (int i = 0; i < 4; i++)
        if (quad[i].h || quad[i].v) return false;
    return true;
}

int16_t makepictinfo(uint8_t* spot) {
    Handle list = picturelist(spot);
    if (!list || !HandleValid(list)) {
        list = NewHandle(0);
        if (!list) return 0;
        std::memcpy(spot + spotpictaltoff, &list, sizeof list);
    }
    Handle info = NewHandle(Size(kPictInfoSize));
    if (!info) return 0;
    PictInfoNew(reinterpret_cast<PictInfo*>(HandlePtr(info)));
    // Both blocks are allocated before either enters the list, so running out of memory here
    // leaves the spot's earlier blocks as they were.
    Handle empty = NewHandle(0);
    if (!empty || setaltdata(list, info, altpictinfo) != 0) {
        // A handle belongs to the list only once setaltdata has answered 0; until then it must be
        // disposed here.
        DisposeHandle(info);
        if (empty) DisposeHandle(empty);
        return 0;
    }
    if (setaltdata(list, empty, altpicture) != 0) DisposeHandle(empty);
    return 1;
}

int16_t installpicture(uint8_t* spot, Handle picture, int16_t isdata) {
    const Handle list = picturelist(spot);
    // Checked before the compression, which receives the address of the handle: without a list the
    // caller's picture is refused untouched.
    if (!list || !HandleValid(list)) return nilHandleErr;
    if (picture && isdata) compressPICT(&picture);
    return placepicture(spot, picture, isdata);
}

int16_t placepicture(uint8_t* spot, Handle picture, int16_t isdata) {
    const Handle list = picturelist(spot);
    if (!list || !HandleValid(list)) return nilHandleErr;
    SpotRecord* s = reinterpret_cast<SpotRecord*>(spot);
    mainglobals.hooks.refs.killpict(s);
    if (picture) {
        if (setaltdata(list, picture, altpicture) != 0) return memFullErr;
    } else {
        deletealt(list, altpicture);
    }
    if (PictInfo* p = getinfoptr(list, nullptr)) {
        // Mode 0 marks the block as picture data, mode 1 as a path. This is set before
        // getcachepicture loads the picture.
        p->storageMode = isdata ? 0 : 1;
        if (!isdata) p->pathEncoding = 1;
    }
    PictCacheEntry e;
    if (!getcachepicture(spot, &e)) {
        // This may dispose the list itself, so `list` must not be used after it.
        DeletePictInfo(spot);
        return 0;
    }
    // Only the frame's size is kept: a frame of (10, 20, 60, 120) gives (0, 0, 50, 100).
    const Rect image{0, 0, int16_t(e.frame.bottom - e.frame.top), int16_t(e.frame.right - e.frame.left)};
    // The entry was made before the spot takes the picture's size: the first draw makes it anew.
    mainglobals.hooks.refs.killpict(s);
    if (PictInfo* p = getinfoptr(list, nullptr)) p->imageRect = image;
    if (picture && !(spotflags(s) & spotflaglocked)) {
        const Rect old = spotbounds(s);
        Rect r{old.top, old.left, int16_t(old.top + image.bottom), int16_t(old.left + image.right)};
        takepicturesize(s, r);
        // An image well grows by the inset on each side, which calcdestrect takes off again. A 100
        // x 100 picture at (0, 0) gives bounds of (-4, -4, 104, 104) and a destination of (0, 0,
        // 100, 100).
        if (spottype(s) == kImageWellStyle) {
            InsetRect(&r, -kImageWellInset, -kImageWellInset);
            setspotbounds(s, r);
        }
    }
    // Must precede calcdestrect, which takes the picture's width and height from sourceRect.
    if (PictInfo* p = getinfoptr(list, nullptr)) p->sourceRect = image;
    Rect dest;
    calcdestrect(spot, &dest);
    // Stored last, because calcdestrect overwrites destRect on its way.
    if (PictInfo* p = getinfoptr(list, nullptr)) p->destRect = dest;
    return 0;
}

void fitspottopicture(uint8_t* spot) {
    const Handle list = picturelist(spot);
    if (!list || !HandleValid(list)) return;
    PictCacheEntry e;
    if (!getcachepicture(spot, &e)) return;
    const Rect b{0, 0, int16_t(e.frame.bottom - e.frame.top), int16_t(e.frame.right - e.frame.left)};
    SpotRecord* s = reinterpret_cast<SpotRecord*>(spot);
    const Rect old = spotbounds(s);
    // Unlike placepicture, this resizes a locked spot as well, and the destination below takes the
    // picture's size whatever the aspect mode.
    takepicturesize(s, Rect{old.top, old.left, int16_t(old.top + b.bottom), int16_t(old.left + b.right)});
    SetSource1Rect(list, &b);
    if (PictInfo* p = getinfoptr(list, nullptr))
        p->destRect = Rect{old.top, old.left, int16_t(old.top + b.bottom), int16_t(old.left + b.right)};
}
