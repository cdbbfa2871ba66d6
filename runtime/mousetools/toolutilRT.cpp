// Tool utilities: handle hit test, spot removal, closing the open field quietly, paint selection limit
// (see toolutilRT.h).
#include "runtime/mousetools/toolutilRT.h"

#include "runtime/appshell/mainRT_field.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/paintidleRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>

namespace {

// The corner boxes of the bounds and the box of a point handle (QuickDraw rectangles).
Rect cornerbox(const Rect& b, int16_t corner) {
    // Each box is 7 pixels square, since PtInRect leaves out the bottom row and right column. With
    // top 100 and left 200, corner 1 covers rows 96 to 102 and columns 196 to 202. Corner 4 falls
    // to the default case.
    switch (corner) {
    case 1:
        return Rect{int16_t(b.top - 4), int16_t(b.left - 4), int16_t(b.top + 3), int16_t(b.left + 3)};
    case 2:
        return Rect{int16_t(b.top - 4), int16_t(b.right - 3), int16_t(b.top + 3), int16_t(b.right + 4)};
    case 3:
        return Rect{int16_t(b.bottom - 3), int16_t(b.right - 3), int16_t(b.bottom + 4), int16_t(b.right + 4)};
    default:
        return Rect{int16_t(b.bottom - 3), int16_t(b.left - 4), int16_t(b.bottom + 4), int16_t(b.left + 3)};
    }
}
bool onpoint(Point handle, Point p) {
    // Seven pixels each way, centred on the point: a handle at 50 is hit from 47 to 53.
    const Rect box{int16_t(handle.v - 3), int16_t(handle.h - 3), int16_t(handle.v + 4),
                   int16_t(handle.h + 4)};
    return PtInRect(p, &box);
}

// The polygon record of a spot's data: a 16-bit size, the 8-byte bounding box, then its points.
constexpr int32_t kPolyHeader = 10, kPolyPoint = 4;

// The number of points the polygon record holds (never more than its handle holds).
int32_t polypoints(Handle data) {
    if (!HandleIsLive(data) || GetHandleSize(data) < kPolyHeader) return 0;
    int16_t size;
    std::memcpy(&size, HandlePtr(data), sizeof size);
    // A size of 22 claims (22 - 10) / 4 = 3 points. A size too small for the header counts as
    // none, and a size larger than the block is cut to what the block holds, so callers may read
    // every index below the result.
    const int32_t claimed = (int32_t(size) - kPolyHeader) / kPolyPoint;
    const int32_t held = int32_t((GetHandleSize(data) - kPolyHeader) / kPolyPoint);
    return claimed < 0 ? 0 : std::min(claimed, held);
}
// Does no range check of its own: `i` has to be below polypoints(data). Point 2 starts at byte 18.
Point polypoint(Handle data, int32_t i) {
    Point p;
    std::memcpy(&p, HandlePtr(data) + kPolyHeader + i * kPolyPoint, sizeof p);
    return p;
}

// The two end handles tested in order, the end winning: 1 start, 2 end, 0 neither.
int16_t ends(Point start, Point end, Point p) {
    int16_t hit = 0;
    if (onpoint(start, p)) hit = 1;
    if (onpoint(end, p)) hit = 2;
    return hit;
}

}  // namespace

bool groupedrange(WEReference we, int32_t start, int32_t end) {
    TextEngineSeam& te = textengine();
    // The range stays selected afterwards; a caller that needs the earlier selection has to keep
    // it.
    te.WESetSelection(start, end, we);
    int16_t mode = weDoFace;
    WETextStyle ts{};
    te.WEContinuousStyle(&mode, &ts, we);
    // `mode` goes in as the question and comes back as part of the answer, so the face bits count
    // only while weDoFace is still set in it.
    return (mode & weDoFace) && (ts.tsFace & kGroupFace);
}

int16_t ptinhand(Handle list, int16_t index, Point p, int16_t* handle) {
    SpotRecord s;
    if (!getspotat(list, index, &s) || spothasflag(&s, spotflaglocked)) return 0;
    const int16_t select = spotselect(&s);
    switch (select) {
    case kHandlesCorners: {
        const Rect b = spotbounds(&s);
        for (int16_t corner = 1; corner <= 4; corner++) {
            const Rect box = cornerbox(b, corner);
            if (PtInRect(p, &box)) {
                if (handle) *handle = corner;
                return select;
            }
        }
        return 0;
    }
    case kHandlesPoints: {
        const Handle data = spotdata(&s);
        // The loop runs on after a hit, so the last matching point stays in *handle. Since 0 is a
        // valid point number there, the hit is kept separately.
        bool hit = false;
        for (int32_t i = 0, n = polypoints(data); i < n; i++)
            if (onpoint(polypoint(data, i), p)) {
                if (handle) *handle = int16_t(i);
                hit = true;
            }
        return hit ? select : 0;
    }
    case kHandlesLineEnds:
    case kHandlesArcEnds: {
        Point start, end;
        if (select == kHandlesLineEnds) {
            start = spotlinestart(&s);
            end = spotlineend(&s);
        } else {
            const Rect oval = spotarcoval(&s);
            arcpoint(&oval, int16_t(spotstartangle(&s) % 360), &start);
            // The sum is folded before it is narrowed to 16 bits: a start of 300 with an arc of 90
            // gives 390, so the end lies at 30.
            arcpoint(&oval, int16_t((int32_t(spotstartangle(&s)) + spotarcangle(&s)) % 360), &end);
        }
        const int16_t hit = ends(start, end, p);
        if (!hit) return 0;
        if (handle) *handle = hit;
        return select;
    }
    case kHandlesRotation: {
        const Handle data = spotdata(&s);
        // The count is tested first because an empty record has no point 0 to read.
        return polypoints(data) > 0 && onpoint(polypoint(data, 0), p) ? select : 0;
    }
    default:
        return 0;
    }
}

int16_t squashutil(Handle list, int16_t index) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return 0;
    AppShellState& a = mainglobals.appshell;
    a.changestamp++;
    // Done while the entry is still in the list, because the spot is looked up there by its index.
    invalspot(list, index);
    // A text instance that is the open field's goes with the spot: no field stays open on it.
    const WEReference we = spottextinstance(&s);
    if (we && we == a.openfieldtext) {
        // The field is cleared before dumpspot releases the spot's text instance, which the open
        // field's state still refers to.
        clearopenfield();
        a.openfieldlist = nilhandle;
        liveobjects().field.list = nilhandle;
        a.openfieldchanged = 0;
    }
    // The spot alone, as a list of one, releases everything it owns.
    Handle one = nilhandle;
    if (PtrToHand(&s, &one, Size(sizeof s)) == noErr) dumpspot(one);
    const int16_t n = spotcount(list);
    uint8_t* bytes = HandlePtr(list);
    // The ranges overlap, hence memmove. Removing entry 0 of 3 moves two records down; removing
    // the last moves zero bytes. The handle is shrunk only afterwards, or the last record would be
    // cut off before it was copied.
    std::memmove(bytes + size_t(index) * sizeof s, bytes + size_t(index + 1) * sizeof s,
                 size_t(n - index - 1) * sizeof s);
    SetHandleSize(list, Size(n - 1) * Size(sizeof s));
    return MemError();
}

void putdowntextfieldutil() {
    putdownfieldutil();
}

int16_t putdowntextfield() {
    AppShellState& a = mainglobals.appshell;
    // A negative openfield means no field is open, and the changed flag is then left alone.
    if (a.openfield < 0) return 0;
    putdowntextfieldutil();
    // An error from changevir goes to checkerr and does not reach the caller through the result.
    if (a.openfieldchanged && a.openfieldpath)
        checkerr(changevir(a.openfieldpath, a.openfieldcardid), "toolutilRT", "putdowntextfield", __LINE__);
    a.openfieldchanged = 0;
    return 0;
}

void limitbits(Rect* r, Point anchor, Point current, int32_t limit, int16_t word, int16_t colour) {
    const int64_t factor = (colour ? 8 : 0) + ((uint16_t(word) & 0x8000) ? 1 : 0);
    int64_t w = int64_t(r->right) - r->left, h = int64_t(r->bottom) - r->top;
    do {
        w = w * 99 / 100;
        // Division rounds down, so a positive side loses at least one pixel a step and small sizes
        // reach 0. Rows are whole 16-bit words: 200 by 100 at factor 9 becomes 198 by 99, needing
        // 13 * 2 * 99 * 9 = 23166 bytes; with a limit of 23000 the next step, 196 by 98, fits at
        // 22932.
        h = h * 99 / 100;
    } while ((w + 15) / 16 * 2 * h * factor > limit);
    // The rectangle is changed once, with the final size; the loop works on its own copies.
    sizetoward(r, anchor, current, int16_t(w), int16_t(h));
}
