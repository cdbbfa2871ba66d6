// The picture information record of image spots and its accessors.
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/picturesio/picturesioown.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/recordstore/transMP_lists.h"

#include <cmath>
#include <cstring>

namespace {

const RGBColor kWhite{65535, 65535, 65535};

// The three cases of a list: its record, the refilled record of defaults, or none.
enum class Found { none, defaults, record };

// One record serves every list without a PictInfo and is refilled on each call. A pointer from an
// earlier call therefore points to the same storage, and what was written through it is gone.
PictInfo* scratch() {
    PictInfo* p = reinterpret_cast<PictInfo*>(picturesioown().pictscratch);
    SetPictInfo_NotValid(p);
    return p;
}

PictInfo* find(Handle list, Found* found) {
    *found = Found::none;
    // `found` is already none at this point, so each early return reports it correctly.
    if (!list || !HandleValid(list)) return nullptr;
    Handle block = getaltdata(list, altpictinfo);
    if (!block) {
        *found = Found::defaults;
        return scratch();
    }
    // The size test guards the cast: a block too short for a whole record is treated like one
    // without storage.
    if (!HandleValid(block) || !HandlePtr(block) || GetHandleSize(block) < Size(kPictInfoSize))
        return nullptr;
    *found = Found::record;
    return reinterpret_cast<PictInfo*>(HandlePtr(block));
}

PictInfo* info(Handle list) {
    Found f;
    return find(list, &f);
}

Handle picturelist(const uint8_t* spot) {
    Handle h;
    std::memcpy(&h, spot + spotpictaltoff, sizeof h);
    return h;
}

}  // namespace

void PictInfoNew(PictInfo* p) {
    // Fills the whole record, so it must come before the two fields in which a new record differs.
    SetPictInfo_NotValid(p);
    p->flags = kPictFlagNew;
    p->aspect = kAspectFill;
}

PictInfo* getinfoptr(Handle list, PictInfo** out) {
    PictInfo* p = info(list);
    if (out) *out = p;
    return p;
}

void DeletePictInfo(uint8_t* spot) {
    Handle list = picturelist(spot);
    if (!list) return;
    // deletealt is repeated until it fails, so several blocks of one kind all go.
    for (int32_t kind : {altpictinfo, altpicture, altpictfilters, altpictmatrix})
        while (deletealt(list, kind) == 0) {
        }
    // The list is disposed only if no blocks of other kinds remain. Clearing the slot then keeps
    // the spot from pointing to a disposed handle; copies held by callers are stale.
    if (GetHandleSize(list) == 0) {
        DisposeHandle(list);
        std::memcpy(spot + spotpictaltoff, &nilhandle, sizeof nilhandle);
    }
}

int16_t getStorageMode(Handle list) {
    PictInfo* p = info(list);
    return p ? int16_t(p->storageMode) : 0;
}

void SetStorageMode(Handle list, int16_t mode) {
    PictInfo* p = info(list);
    // Other modes are ignored: after 1, setting 2 leaves 1.
    if (p && (mode == 0 || mode == 1)) p->storageMode = mode;
}

Handle GetPictDataHandle(Handle list) {
    Found f;
    PictInfo* p = find(list, &f);
    // The record of defaults is accepted here, so a list without a PictInfo is judged by the
    // default storage mode. The handle returned remains the list's own.
    if (!p || p->storageMode != 0) return nilhandle;
    return getaltdata(list, altpicture);
}

Handle GetPictPathHandle(Handle list) {
    Found f;
    PictInfo* p = find(list, &f);
    // A path needs a real record: the defaults do not vouch for the block being one.
    if (!p || f != Found::record || p->storageMode != 1) return nilhandle;
    return getaltdata(list, altpicture);
}

Rect GetImageRect(Handle list) {
    PictInfo* p = info(list);
    return p ? p->imageRect : Rect{};
}

Rect GetSourceRect(Handle list) {
    PictInfo* p = info(list);
    return p ? p->sourceRect : Rect{};
}

Rect GetDestRect(Handle list) {
    PictInfo* p = info(list);
    return p ? p->destRect : Rect{};
}

int16_t GetAspectMode(Handle list) {
    PictInfo* p = info(list);
    // Without a usable record the answer is fill, which differs from the clip mode a list without
    // a PictInfo reads from the defaults.
    return p ? int16_t(p->aspect) : kAspectFill;
}

void SetAspectMode(Handle list, int16_t mode) {
    if (PictInfo* p = info(list)) p->aspect = mode;
}

void GetOpColor(Handle list, RGBColor* out) {
    *out = kWhite;
    if (PictInfo* p = info(list)) *out = p->opColor;
}

void SetOpColor(Handle list, const RGBColor* c) {
    if (PictInfo* p = info(list)) {
        p->opColor = *c;
        p->flags |= kPictFlagOpColor;
    }
}

float GetZoom(Handle list) {
    PictInfo* p = info(list);
    return p ? p->zoom : 1.0f;
}

void SetZoom(Handle list, float zoom) {
    PictInfo* p = info(list);
    if (!p) return;
    p->zoom = zoom;
    // A value that is not a number counts as 1.0.
    if (std::isnan(zoom) || zoom == 1.0f)
        p->flags &= ~kPictFlagZoom;
    else
        p->flags |= kPictFlagZoom;
}

float GetMag(Handle list) {
    PictInfo* p = info(list);
    return p ? p->magnify : 1.0f;
}

void SetMag(Handle list, float mag) {
    PictInfo* p = info(list);
    if (!p) return;
    // A value that is not a number needs its own test, since comparing it with 1.0 is false and it
    // would be stored. Exactly 1.0 goes to the other branch and sets the flag, unlike in SetZoom.
    if (std::isnan(mag) || mag < 1.0f) {
        p->magnify = 1.0f;
        p->flags &= ~kPictFlagMagnify;
    } else {
        p->magnify = mag;
        p->flags |= kPictFlagMagnify;
    }
}

Point GetOffset(Handle list) {
    PictInfo* p = info(list);
    return p ? p->offset : Point{};
}

void SetOffset(Handle list, int16_t h, int16_t v) {
    if (PictInfo* p = info(list)) {
        // Point holds v first, hence the swapped order. The flag is set for an offset of (0, 0)
        // too.
        p->offset = Point{v, h};
        p->flags |= kPictFlagOffset;
    }
}

void GetQuad(Handle list, Point out[4]) {
    // Without a record `out` is left untouched, so the caller must fill it beforehand.
    if (PictInfo* p = info(list)) std::memcpy(out, p->quad, sizeof p->quad);
}

int16_t GetClickThrough(Handle list) {
    PictInfo* p = info(list);
    return p && (p->flags & kPictFlagClickThrough) ? 1 : 0;
}

void SetClickThrough(Handle list, int16_t on) {
    if (PictInfo* p = info(list))
        p->flags = on ? (p->flags | kPictFlagClickThrough) : (p->flags & ~kPictFlagClickThrough);
}

int16_t GetClickThroughThreshold(Handle list) {
    PictInfo* p = info(list);
    return p ? p->clickThroughLevel : 0;
}

void SetClickThroughThreshold(Handle list, int16_t level) {
    // Clamped to 0 through 255: 300 is stored as 255 and -1 as 0.
    if (PictInfo* p = info(list))
        p->clickThroughLevel = level < 0 ? 0 : level > kClickThroughMax ? kClickThroughMax : level;
}

int16_t GetOpacity(Handle list) {
    PictInfo* p = info(list);
    // The record holds transparency, the complement of opacity: 70 stored reads as 30. No list and
    // an empty block both read as 0, fully transparent.
    return p ? int16_t(kOpacityFull - p->transparency) : 0;
}

void SetOpacity(Handle list, int16_t opacity) {
    PictInfo* p = info(list);
    if (!p) return;
    // Values are clamped and the flag follows: 150 stores transparency 0 and clears it, 30 stores
    // 70 and sets it, -5 stores 100 and sets it.
    if (opacity >= kOpacityFull) {
        p->transparency = 0;
        p->flags &= ~kPictFlagTranslucent;
    } else {
        p->transparency = opacity < 0 ? kOpacityFull : int16_t(kOpacityFull - opacity);
        p->flags |= kPictFlagTranslucent;
    }
}

int16_t GetDontCacheMode(Handle list) {
    Found f;
    PictInfo* p = find(list, &f);
    if (!p) return list && HandleValid(list) ? 1 : 0;  // an empty block is never cached
    return (p->flags & kPictFlagDontCache) ? 1 : 0;
}

void SetDontCacheMode(uint8_t* spot, int16_t on) {
    // Done before the lookup, so the decoded picture is dropped even when the spot has no record
    // to hold the flag.
    killpictbuffer(reinterpret_cast<const SpotRecord*>(spot));
    if (PictInfo* p = info(picturelist(spot)))
        p->flags = on ? (p->flags | kPictFlagDontCache) : (p->flags & ~kPictFlagDontCache);
}

bool GetPictMatrix(Handle list, uint8_t out[kPictMatrixSize]) {
    if (!list || !HandleValid(list)) return false;
    Handle m = getaltdata(list, altpictmatrix);
    // A longer block is accepted and its first 36 bytes are used. When the answer is false, `out`
    // has not been written.
    if (!m || !HandlePtr(m) || GetHandleSize(m) < Size(kPictMatrixSize)) return false;
    std::memcpy(out, HandlePtr(m), kPictMatrixSize);
    return true;
}

int16_t GetSpotOpacity(Handle graphicslist) {
    if (!graphicslist || !HandleValid(graphicslist)) return 0;
    Handle b = getaltdata(graphicslist, alttransparency);
    // The size must be exactly 4; any other block reads as opacity 0, as a missing one does.
    if (!b || !HandlePtr(b) || GetHandleSize(b) != 4) return 0;
    const uint8_t* q = HandlePtr(b);
    // Assembled byte by byte, so the result does not depend on the host's byte order. Bytes 0, 0,
    // 0, 30 give 30 and an opacity of 70; FF FF FF FD gives -3, which counts as fully opaque; 250
    // is above the limit and gives 0.
    int32_t t = int32_t((uint32_t(q[0]) << 24) | (uint32_t(q[1]) << 16) | (uint32_t(q[2]) << 8) | q[3]);
    if (t < 0) return kOpacityFull;
    if (t > kOpacityFull) return 0;
    return int16_t(kOpacityFull - t);
}
