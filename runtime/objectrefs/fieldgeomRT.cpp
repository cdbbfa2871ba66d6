// Field text geometry and the stored scroll values (see fieldgeomRT.h).
#include "runtime/objectrefs/fieldgeomRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstddef>

namespace {

// The scroll bar size codes of a scrolling field.
constexpr int16_t kBarSmall = 1, kBarNone = 2;

int16_t styleof(const uint8_t* spot) {
    return peek16(spot, spottypeoff);
}
bool istext(const uint8_t* spot) {
    const int16_t s = styleof(spot);
    return s == spotfield || s == spotscrollingfield;
}
bool islistfield(const uint8_t* spot) {
    const int16_t s = styleof(spot);
    return s == spotlistfield || s == spotscrollinglist;
}
bool flag(const uint8_t* spot, int32_t bit) {
    return (peek32(spot, spotflagsoff) & bit) != 0;
}
bool showsruler(const uint8_t* spot) {
    return istext(spot) && (spot[spotflags2off] & spotflag2showruler);
}
// Without a current window record the answer is false, so list fields are then laid out as under
// any other tool.
bool texttoolchosen() {
    const WindRecord* w = windowseam().currentwindowrecord();
    return w && w->thetool == kToolText;
}
Rect boundsof(const uint8_t* spot) {
    Rect r;
    std::memcpy(&r, spot + spotboundsoff, sizeof r);
    return r;
}
// The bounds inset by the pen's size when the frame is drawn with it.
Rect peninset(const uint8_t* spot) {
    Rect r = boundsof(spot);
    // Width applies to the sides and height to the top and bottom. Bounds 10,20,110,220 with a pen
    // 2 wide and 3 high give 13,22,107,218.
    if (spot[spotshowpenoff]) {
        const int16_t w = peek16(spot, spotpenwidthoff), h = peek16(spot, spotpenheightoff);
        r.top = int16_t(r.top + h), r.bottom = int16_t(r.bottom - h);
        r.left = int16_t(r.left + w), r.right = int16_t(r.right - w);
    }
    return r;
}

}  // namespace

// Looks at the size code alone, not at whether the field scrolls. A plain field with code 0 gets
// the full width, so callers that lay out text test fieldcanscroll first.
int16_t fieldbarwidth(const uint8_t* spot) {
    switch (getScrollBarSize(spot)) {
    case kBarSmall:
        return mainglobals.appshell.listscrollbarwidth;
    case kBarNone:
        return 0;
    default:
        return mainglobals.appshell.scrollbarwidth;
    }
}

void fldmargins(const uint8_t* spot, Rect* margins) {
    // Wide margins count here only for text fields. ldestview takes the same flag for lists as
    // well, so the two functions differ for a list with wide margins.
    const bool textfield = peek16(spot, spotkindoff) == spotfieldkind && istext(spot);
    if (textfield && flag(spot, spotflagwidemargins))
        *margins = Rect{4, 8, 1, 6};
    else if (textfield)
        *margins = Rect{1, 3, 1, 3};
    else
        *margins = Rect{-1, 3, 3, 3};
    // The bar takes its room from the right margin: 3 + 15 is 18, or 19 with dontWrap, which adds
    // one pixel.
    if (fieldcanscroll(spot))
        margins->right =
            int16_t(margins->right + fieldbarwidth(spot) + (flag(spot, spotflagdontwrap) ? 1 : 0));
}

void controlrect(const uint8_t* spot, Rect* r) {
    *r = peninset(spot);
    r->left = int16_t(r->right - fieldbarwidth(spot));
    // The limit keeps the top from passing the bottom. A field from 10 to 30 would start its bar
    // at 41; it gets 30 and the bar has no height.
    if (showsruler(spot)) r->top = std::min<int16_t>(int16_t(r->top + kRulerStripHeight), r->bottom);
}

// Leaves the bottom right corner to the vertical bar. With bounds 10,20,110,220 and width 15 the
// result is 95,20,110,205.
void hcontrolrect(const uint8_t* spot, Rect* r) {
    *r = peninset(spot);
    const int16_t w = fieldbarwidth(spot);
    r->right = int16_t(r->right - w);
    r->top = int16_t(r->bottom - w);
}

void rulercontrolrect(const uint8_t* spot, Rect* r) {
    if (!showsruler(spot)) {
        *r = Rect{0, 0, 0, 0};
        return;
    }
    *r = peninset(spot);
    // Not limited to the field's bottom, unlike the bar's top in controlrect: a field from 10 to
    // 30 still gets a strip from 10 to 41.
    r->bottom = int16_t(r->top + kRulerStripHeight);
}

void ldestview(const uint8_t* spot, LongRect* dest, LongRect* view) {
    const Rect b = boundsof(spot);
    LongRect d{b.top, b.left, b.bottom, b.right};
    LongRect v{b.top + 1, b.left + 1, b.bottom - 1, b.right - 1};
    // The margins are fldmargins' bases plus the one-pixel frame.
    if (flag(spot, spotflagwidemargins))
        d.top += 5, d.left += 9, d.right -= 7;
    else
        d.top += 2, d.left += 4, d.right -= 4;
    const bool scrolls = fieldcanscroll(spot) != 0;
    const int16_t bar = fieldbarwidth(spot);
    if (scrolls) {
        // Without wrapping, text and view share one right edge: 220 - 15 - 1 is 204. This
        // overwrites the margin taken off above, so it must stay after the margins and before the
        // pen inset, which would otherwise be lost.
        if (flag(spot, spotflagdontwrap))
            v.right = d.right = int32_t(b.right) - bar - 1;
        else
            v.right -= bar, d.right -= bar;
    }
    if (spot[spotshowpenoff]) {
        const int16_t w = peek16(spot, spotpenwidthoff), h = peek16(spot, spotpenheightoff);
        for (LongRect* r : {&d, &v}) r->top += h, r->bottom -= h, r->left += w, r->right -= w;
    }
    // Scrolling moves only the top of the destination and may make it negative: 12 - 40 is -28. It
    // comes before the ruler step so that the limit there applies to the scrolled position.
    if (scrolls) d.top -= getfieldscroll(spot);
    if (showsruler(spot)) {
        d.top = std::min(d.top + kRulerStripHeight, d.bottom);
        v.top = std::min(v.top + kRulerStripHeight, v.bottom);
    } else if (islistfield(spot) && texttoolchosen()) {
        // Under the text tool a list's text rectangle moves up one pixel as a whole, while the
        // view loses its top row.
        d.top -= 1, d.bottom -= 1;
        v.top += 1;
    }
    *dest = d;
    *view = v;
}

int32_t getfieldscroll(const uint8_t* spot) {
    if (!spot) return 0;
    if (istext(spot)) return peek32(spot, spotfieldscrolloff);
    if (islistfield(spot)) return peek16(spot, spotlistscrolloff);
    return 0;
}

int32_t setfieldscroll(uint8_t* spot, int32_t value) {
    if (!spot) return 0;
    if (istext(spot)) {
        // Only the lower end is limited, since the scroll of a text field is stored in 32 bits.
        value = std::max(value, int32_t(0));
        poke32(spot, spotfieldscrolloff, value);
        return value;
    }
    if (islistfield(spot)) {
        // The limit must come before the narrowing to 16 bits: 40000 would otherwise be stored as
        // a negative number.
        value = std::clamp(value, int32_t(0), kListScrollLimit);
        poke16(spot, spotlistscrolloff, int16_t(value));
        return value;
    }
    return 0;
}

int32_t getfieldhscroll(const uint8_t* spot) {
    return spot && istable(spot) ? peek16(spot, spotfieldhscrolloff) : 0;
}

int32_t setfieldhscroll(uint8_t* spot, int32_t value) {
    // Needs table mode, not just a list style; for other spots nothing is written and the answer
    // is 0.
    if (!spot || !istable(spot)) return 0;
    value = std::clamp(value, int32_t(0), kListScrollLimit);
    poke16(spot, spotfieldhscrolloff, int16_t(value));
    return value;
}
