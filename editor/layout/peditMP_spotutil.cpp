// The layout window's spot-list helpers (see peditMP_spotutil.h).
#include "editor/layout/peditMP_spotutil.h"

#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_fieldbars.h"
#include "editor/layout/peditMP_objects.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/objectsMP.h"
#include "platform/toolbox/Windows.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/TextEngineSeam.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pellamy::pedit {

namespace {

// Held off while a record is refitted: redrawing, and the recalculation of its lines.
constexpr int16_t kFeatureInhibitRecal = 9;
// A colour table's entries that an index map covers.
constexpr int16_t kMapEntries = 256;
using ColourMap = uint8_t[kMapEntries];

bool samerect(const LongRect& a, const LongRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

LongRect longrect(const Rect& r) {
    return LongRect{r.top, r.left, r.bottom, r.right};
}

// The colour-table setting of a card or background record (the 16-bit field before its table's id).
int16_t tablesetting(Handle record) {
    // One offset serves both record types: the assertion stops the build if the card's field and
    // the background's field ever stop lying at the same place.
    constexpr size_t at = offsetof(CardObject, reserved14);
    static_assert(at == offsetof(BackObject, reserved10) + 4);
    // A dead record, or one too short to hold the field, counts as setting 0 and is compared like
    // a stored 0.
    return HandleIsLive(record) && GetHandleSize(record) >= Size(at + 2) ? peek16(HandlePtr(record), at)
                                                                         : int16_t(0);
}

// For each entry of the source table the nearest entry of the target (the smallest sum of the red,
// green and blue differences; the first such entry, an exact one ending the search).
void buildmap(CTabHandle source, CTabHandle target, ColourMap map) {
    // With an empty target table the inner loop never runs, and every index maps to 0.
    const int16_t count = CTabCount(target);
    for (int16_t e = 0; e < kMapEntries; e++) {
        RGBColor from{0, 0, 0};
        CTabEntry(source, e, &from);
        // -1 means nothing has been measured yet, so entry 0 is taken whatever its distance.
        int32_t best = -1;
        int16_t pick = 0;
        for (int16_t t = 0; t < count && best != 0; t++) {
            RGBColor c{};
            CTabEntry(target, t, &c);
            // The channels are 16-bit and unsigned, so the sum needs 32 bits: it can reach 3 *
            // 65535 = 196605. From (64000, 900, 0) to pure red it is 1535 + 900 = 2435.
            const int32_t d = std::abs(int32_t(c.red) - from.red) + std::abs(int32_t(c.green) - from.green) +
                              std::abs(int32_t(c.blue) - from.blue);
            if (best < 0 || d < best) best = d, pick = t;
        }
        map[e] = uint8_t(pick);
    }
}

// Rewrites the indices of records first to end - 1 in place. The range is cut to the list, so a
// negative start or an end past the last record is accepted, and a start at or after the end does
// nothing.
void remap(Handle spots, int32_t first, int32_t end, const ColourMap map) {
    end = std::min<int32_t>(end, spotcount(spots));
    for (int32_t i = std::max<int32_t>(first, 0); i < end; i++) {
        SpotRecord s;
        if (!getspotat(spots, int16_t(i), &s)) continue;
        const Handle data = spotdata(&s);
        // A group passes the map on to its whole member list, whatever range the caller gave, and
        // keeps its own four colour bytes.
        if (spottype(&s) == spotgroup) {
            if (HandleIsLive(data)) remap(data, 0, spotcount(data), map);
            continue;
        }
        // The pixels are themselves table indices, one byte each. A flagged bitmap without live
        // data falls through and has its four colour bytes mapped instead.
        if (spottype(&s) == spotbitmap && (uint16_t(spotcolorbits(&s)) & kColourBitmapFlag) &&
            HandleIsLive(data)) {
            uint8_t* px = HandlePtr(data);
            for (Size k = 0, n = GetHandleSize(data); k < n; k++) px[k] = map[px[k]];
            continue;
        }
        setspotfillfore(&s, map[spotfillfore(&s)]);
        setspotpenfore(&s, map[spotpenfore(&s)]);
        setspotfillback(&s, map[spotfillback(&s)]);
        setspotpenback(&s, map[spotpenback(&s)]);
        // The setters changed a local copy, so nothing reaches the list until the record is put
        // back.
        putspotat(spots, int16_t(i), &s);
    }
}

}  // namespace

void invalone(Handle list, int32_t i) {
    // The test comes before clipup, so the early return leaves no clipup without its clipdown.
    if (!IsValidWindowRef(layoutstate().window)) return;
    clipup();
    pellamy::invalspot(list, int16_t(i));
    clipdown();
}

WERecHandle resyncwe(const SpotRecord* object, WERecHandle we) {
    TextEngineSeam& te = textengine();
    // Both inhibit flags go up before anything is changed and come down at the very end, so the
    // steps between do not redraw one by one. They are cleared whatever their state was on entry.
    te.WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    te.WEFeatureFlag(kFeatureInhibitRecal, weBitSet, we);
    const GrafPtr port = GrafPtr(currport());
    if (te.WEGetPort(we) != port) te.WESetPort(port, we);
    LongRect dest{}, view{};
    if (spotkind(object) == spotgraphic && spottype(object) == spottextgraphic)
        dest = view = longrect(spotbounds(object));
    else
        ldestview(spotbytes(object), &dest, &view);
    LongRect oldview{};
    te.WEGetViewRect(&oldview, we);
    // Only the view is compared with the record's present one; an object that was moved or resized
    // shows up as a different view.
    if (!samerect(view, oldview)) {
        if (spotkind(object) == spotfieldkind) {
            Rect margins{};
            // Both sides move by the margin, so the width is kept: with a margin of 4, 60 to 240
            // becomes 64 to 244.
            const int32_t left = fldmargins(spotbytes(object), &margins);
            dest.left += left;
            dest.right += left;
        }
        te.WESetViewRect(&view, we);
        te.WESetDestRect(&dest, we);
        // A plain move keeps the line breaks; they are worked out again only when the width or
        // height differs.
        if (view.right - view.left != oldview.right - oldview.left ||
            view.bottom - view.top != oldview.bottom - oldview.top)
            te.WECalText(we);
    }
    const int16_t style = spottype(object);
    // List fields get their rectangles set even when the view has not changed, ahead of the table
    // set-up that follows.
    if ((style == spotlistfield || style == spotscrollinglist) && HandleIsLive(spotdata(object))) {
        te.WESetViewRect(&view, we);
        te.WESetDestRect(&dest, we);
        if (spotflags(object) & kMulticolumnFlag) {
            initable(object, we);
        } else {
            WERemoveTabHooks(we);
            detable(we);
        }
    } else {
        WERemoveTabHooks(we);
    }
    te.WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    te.WEFeatureFlag(kFeatureInhibitRecal, weBitClear, we);
    return we;
}

// Looks at this list's own records only; the members of a selected group are not visited here.
void descriptspot(Handle spots) {
    for (int16_t i = 0; i < spotcount(spots); i++) {
        SpotRecord s;
        if (getspotat(spots, i, &s) && spotselect(&s) != 0) decodespot(spots, i);
    }
}

void changecolor(Handle spots, int16_t first, int16_t end, CTabHandle source) {
    const LayoutEditorData& d = mirror();
    // The comparison is strict, so equal settings choose the card's table: settings 0 (background)
    // and 1 (card) take the background's, 1 and 1 the card's.
    const CTabHandle target =
        tablesetting(d.backrecord) < tablesetting(d.cardrecord) ? d.backclut : d.cardclut;
    if (!HandleIsLive(target) || !HandleIsLive(source) || !HandleIsLive(spots)) return;
    ColourMap map;
    buildmap(source, target, map);
    remap(spots, first, end, map);
}

}  // namespace pellamy::pedit
