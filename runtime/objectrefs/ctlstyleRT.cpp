// The settings of native controls in their spot records (see ctlstyleRT.h).
#include "runtime/objectrefs/ctlstyleRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowProperties.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>

namespace {

int16_t styleof(const uint8_t* spot) {
    return peek16(spot, spottypeoff);
}

// Both conditions matter: a legacy button of the same style does not pass, so its readers answer
// the default and its writers leave the record alone.
bool v4style(const uint8_t* spot, int16_t style) {
    return isversion4spot(spot) && styleof(spot) == style;
}

// The field of `width` bits at `shift` of the word.
int16_t bits(const uint8_t* spot, int shift, int width) {
    return int16_t((controlstyleword(spot) >> shift) & ((1u << width) - 1));
}
// Bits of the value beyond the width are dropped, so an oversized value cannot spill into a
// neighbouring setting. With shift 4, width 2 and value 2 the mask is 0x30, and a word of 0xF0F5
// becomes 0xF0E5.
void setbits(uint8_t* spot, int shift, int width, int16_t value) {
    const uint16_t mask = uint16_t(((1u << width) - 1) << shift);
    setcontrolstyleword(spot,
                        uint16_t((controlstyleword(spot) & ~mask) | ((uint16_t(value) << shift) & mask)));
}

// Orientation and content type share bits 0-3; the hasorientation and hascontentype tests on the
// spot decide which meaning applies.
constexpr int kOrientationShift = 0, kBehaviorShift = 4, kOffsetShift = 6, kBit7Shift = 7, kSizeShift = 8,
              kStyleShift = 12;
constexpr int16_t kBarLarge = 2;  // the one size a progress or indeterminate bar tells apart

}  // namespace

// Copied bytewise because the record is reached through a plain byte pointer, which promises
// nothing about alignment.
uint16_t controlstyleword(const uint8_t* spot) {
    uint16_t w;
    std::memcpy(&w, spot + spotcontrolstyleoff, sizeof w);
    return w;
}

void setcontrolstyleword(uint8_t* spot, uint16_t word) {
    std::memcpy(spot + spotcontrolstyleoff, &word, sizeof word);
}

int16_t getBevelBtnBehavior(const uint8_t* spot) {
    if (!v4style(spot, buttonbevel)) return 0;
    static constexpr int16_t kCodes[] = {kBevelPush, kBevelToggle, kBevelSticky, kBevelPopup};
    // A two-bit field can only be 0 to 3, so the index always lies inside the table.
    return kCodes[bits(spot, kBehaviorShift, 2)];
}

void setBevelBtnBehavior(uint8_t* spot, int16_t behavior) {
    if (!v4style(spot, buttonbevel)) return;
    // Only an exact match selects a code: kBevelSticky (0x200) gives 2, while a combination such
    // as 0x300 falls back to push.
    const int16_t code = behavior == kBevelToggle   ? 1
                         : behavior == kBevelSticky ? 2
                         : behavior == kBevelPopup  ? 3
                                                    : 0;
    setbits(spot, kBehaviorShift, 2, code);
    setbits(spot, kBit7Shift, 1, 0);
    // The control value restarts at 0 with each change of behaviour, even when the new behaviour
    // equals the old one.
    poke16(spot, spotcontrolvalueoff, 0);
}

OSType getDataBrowserBehavior(const uint8_t* spot) {
    return v4style(spot, buttondatabrowser) && bits(spot, kSizeShift, 4) ? kBrowserColumnView
                                                                         : kBrowserListView;
}

void setDataBrowserBehavior(uint8_t* spot, OSType view) {
    if (!v4style(spot, buttondatabrowser)) return;
    // All four bits are written, because the reader takes any non-zero value among them as the
    // column view; a leftover bit would keep the list view from showing.
    setbits(spot, kSizeShift, 4, view == kBrowserColumnView ? 1 : 0);
}

int16_t getBevelStyle(const uint8_t* spot) {
    return v4style(spot, buttonbevel) ? bits(spot, kStyleShift, 4) : 0;
}

void setBevelStyle(uint8_t* spot, int16_t style) {
    if (!v4style(spot, buttonbevel)) return;
    setbits(spot, kStyleShift, 4, style);
}

int16_t getContentType(const uint8_t* spot) {
    return hascontentype(spot) ? bits(spot, kOrientationShift, 4) : 0;
}

void setContentType(uint8_t* spot, int16_t type) {
    if (!hascontentype(spot)) return;
    setbits(spot, kOrientationShift, 4, type);
}

int16_t getOrientation(const uint8_t* spot) {
    return hasorientation(spot) ? bits(spot, kOrientationShift, 4) : 0;
}

void setOrientation(uint8_t* spot, int16_t orientation) {
    if (!hasorientation(spot)) return;
    setbits(spot, kOrientationShift, 4, orientation);
}

int16_t getTabOrArrowOrBtnSize(const uint8_t* spot) {
    if (!hasize(spot)) return 0;
    const int16_t size = bits(spot, kSizeShift, 2);
    const int16_t style = styleof(spot);
    // Bars know two sizes only, so a stored 1 or 3 reads as 0 although the word keeps it.
    if (style == buttonprogressbar || style == buttonindeterminatebar)
        return size == kBarLarge ? kBarLarge : int16_t(0);
    return size;
}

void setTabOrArrowOrBtnSize(uint8_t* spot, int16_t size) {
    if (!hasize(spot)) return;
    // The size is cut to two bits but written over four, which also clears bits 10 and 11. A size
    // of 7 is stored as 3.
    setbits(spot, kSizeShift, 4, int16_t(size & 3));
}

int16_t getBevelButtonOffsetContent(const uint8_t* spot) {
    return v4style(spot, buttonbevel) ? bits(spot, kOffsetShift, 1) : 0;
}

void setBevelButtonOffsetContent(uint8_t* spot, int16_t flag) {
    if (!v4style(spot, buttonbevel)) return;
    setbits(spot, kOffsetShift, 1, flag ? 1 : 0);
    // As with a change of behaviour, the control value goes back to 0.
    poke16(spot, spotcontrolvalueoff, 0);
}

int16_t getScrollBarSize(const uint8_t* spot) {
    return hasbarsize(spot) ? int16_t(spot[spotbarsizeoff] & 3) : 0;
}

void setScrollBarSize(uint8_t* spot, int16_t size) {
    if (!hasbarsize(spot)) return;
    // Clears the whole low nibble and keeps the high one: 0xA7 with size 1 becomes 0xA1.
    spot[spotbarsizeoff] = uint8_t((spot[spotbarsizeoff] & ~0x0F) | (size & 3));
}

// ---- Button kinds, the native-control test and the spot's control life ----

namespace {

// Bit k of the mask: kind 201 + k starts as a native control.
constexpr uint32_t kVersion4Kinds = 0xE36FFF7D;

// The first range and value a kind takes as a native control.
struct FirstRange {
    int16_t kind, minimum, maximum, value;
};
// Kinds 203 and 204 are native from the start but have no row, so make4spot leaves their range and
// value at 0. Kinds 221, 228 and 229 have rows although typeisversion4 refuses them, which serves
// a later change to native.
constexpr FirstRange kFirstRanges[] = {
    {201, 0, 10, 0},   {207, 0, 10, 0},   {205, 0, 1, 0},    {211, 0, 1, 0},    {212, 0, 1, 0},
    {219, 0, 1, 0},    {220, 0, 1, 0},    {221, 0, 1, 0},    {222, 0, 1, 0},    {223, 0, 1, 0},
    {225, 0, 1, 0},    {226, 0, 1, 0},    {228, 0, 1, 0},    {229, 0, 1, 0},    {231, 0, 1, 0},
    {232, 0, 1, 0},    {206, 1, 1, 1},    {209, 0, 100, 50}, {213, 0, 100, 50}, {214, 0, 100, 50},
    {215, 0, 100, 50}, {216, 0, 100, 50}, {217, 0, 100, 50}, {210, 0, 1, 1},    {218, 0, 1, 1},
    {230, 0, 1, 1}};

constexpr int16_t kScrollBarReach = 6;  // how near a control may come to a window scroll bar
constexpr size_t kSpotSize = sizeof(SpotRecord);

bool containerbutton(int16_t kind) {
    return kind == buttontabs || kind == buttonimagewell || kind == buttonsecondarygroup ||
           kind == buttonplacard || kind == buttonwindowheader || kind == buttonlistheader;
}
bool containergraphic(int16_t style) {
    return style == spotrectangle || style == spotroundrect || style == spotoval || style == spotline ||
           style == spotpolygon || style == spotarc;
}

Rect boundsof(const uint8_t* spot) {
    Rect r;
    std::memcpy(&r, spot + spotboundsoff, sizeof r);
    return r;
}

// The size is checked before the flags are read, so a window data handle too short for a
// WindObject counts as not showing invisibles.
bool windowshowsall() {
    const Handle w = mainglobals.appshell.currwind.windata;
    return validhandle(w) && GetHandleSize(w) >= Size(sizeof(WindObject)) &&
           (peek32(HandlePtr(w), offsetof(WindObject, flags)) & windshowinvisibles);
}

// Shared edges count as inside. An inverted inner rectangle is refused, since its sides could
// otherwise pass the four comparisons.
bool holds(const Rect& outer, const Rect& inner) {
    return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
           inner.right <= outer.right && inner.top <= inner.bottom && inner.left <= inner.right;
}

// Whether the spot record qualifies as a container of the rectangle.
bool contains(const uint8_t* c, const Rect& r) {
    const Rect b = boundsof(c);
    if (EmptyRect(&b)) return false;
    if (!(peek32(c, spotflagsoff) & spotflagvisible) && !windowshowsall()) return false;
    if (!holds(b, r)) return false;
    const int16_t kind = peek16(c, spotkindoff), style = peek16(c, spottypeoff);
    // A button qualifies by its kind alone; a graphic must also show its fill and carry no
    // alternate data.
    if (kind == spotbutton) return containerbutton(style);
    return kind == spotgraphic && containergraphic(style) && c[spotshowfilloff] &&
           !validhandle(peekhandle(c, spotaltdataoff));
}

// The division drops an incomplete record at the end of the list; an invalid handle counts as
// empty.
int16_t countof(Handle list) {
    return validhandle(list) ? int16_t(GetHandleSize(list) / Size(kSpotSize)) : int16_t(0);
}

}  // namespace

bool typeisversion4(int16_t kind) {
    // The unsigned wrap lets one comparison reject both ends: kind 200 gives 65535 and kind 233
    // gives 32. It also keeps the shift below 32.
    const uint16_t offset = uint16_t(kind - kFirstControlKind);
    return offset < 32 && ((kVersion4Kinds >> offset) & 1);
}

void make4spot(uint8_t* spot) {
    // Everything is zeroed first, so a kind without a row in kFirstRanges does not inherit the
    // range or value of its earlier life.
    poke16(spot, spotcontrolvalueoff, 0);
    poke16(spot, spotcontrolminoff, 0);
    poke16(spot, spotcontrolmaxoff, 0);
    poke16(spot, spotviewsizeoff, 0);
    spot[spottickmarksoff] = 0;
    setcontrolstyleword(spot, 0);
    const int16_t kind = styleof(spot);
    for (const FirstRange& f : kFirstRanges)
        if (f.kind == kind) {
            poke16(spot, spotcontrolminoff, f.minimum);
            poke16(spot, spotcontrolmaxoff, f.maximum);
            poke16(spot, spotcontrolvalueoff, f.value);
        }
    poke32(spot, spotflagsoff, peek32(spot, spotflagsoff) | spotflagversion4);
    // The reference is only cleared; nothing here disposes of a control it may have named.
    poke32(spot, spotcontroloff, 0);
}

// Only the two patterns and the version flag change; the range, value, style word and control
// reference stay as they were.
void make3spot(uint8_t* spot) {
    std::memset(spot + spotfillpatoff, 0x00, 8);
    std::memset(spot + spotpenpatoff, 0xFF, 8);
    poke32(spot, spotflagsoff, peek32(spot, spotflagsoff) & ~spotflagversion4);
}

void buttonrect(const uint8_t* spot, Rect* r) {
    *r = boundsof(spot);
    // Only a legacy button's pen takes room inside the bounds; a native control gets the full
    // bounds.
    if (!isversion4spot(spot) && peek16(spot, spotkindoff) == spotbutton && spot[spotshowpenoff])
        InsetRect(r, peek16(spot, spotpenwidthoff), peek16(spot, spotpenheightoff));
}

bool touchesScrollbar(const WindRecord* window, const Rect* r) {
    if (!window || !r) return false;
    Rect grown = *r;
    // A negative inset grows the copy, leaving the caller's rectangle alone. With a bar starting
    // at 100, a right edge of 95 grows to 101 and meets it, while 94 grows to 100 and merely
    // touches, which is no intersection.
    InsetRect(&grown, -kScrollBarReach, -kScrollBarReach);
    for (const ControlRef bar : {ControlRef(window->horcontrol), ControlRef(window->vercontrol)}) {
        if (!IsValidControlHandle(bar) || !IsControlVisible(bar)) continue;
        Rect b, meet;
        GetControlBounds(bar, &b);
        if (SectRect(&grown, &b, &meet)) return true;
    }
    return false;
}

bool controlWantsIdle(const uint8_t* spot) {
    if (!isversion4spot(spot) || !peek32(spot, spotcontroloff)) return false;
    const int32_t flags = peek32(spot, spotflagsoff);
    if (!(flags & spotflagvisible) && !windowshowsall()) return false;
    const int16_t kind = styleof(spot);
    return (flags & spotflagdefault) || kind == buttonprogressbar || kind == buttonindeterminatebar ||
           kind == buttonchasingarrows || kind == buttoncombobox || kind == buttonsearchfield;
}

// Searches from the spot's index downward, so the nearest qualifying container behind it wins. A
// card spot at index 3 tries 2, 1 and 0 of its own list, then the background from its last record
// to its first.
bool spotparent(Handle* list, int16_t* index) {
    if (!list || !index || !validhandle(*list) || *index < 0 || *index >= countof(*list)) return false;
    const uint8_t* spot = HandlePtr(*list) + size_t(*index) * kSpotSize;
    const Rect r = boundsof(spot);
    if (!isversion4spot(spot) || EmptyRect(&r)) return false;
    const WindRecord& c = mainglobals.appshell.currwind;
    // The caller's list and index are written only on a hit, which is what leaves them unchanged
    // on failure. A start of -1, from a spot at index 0, runs no iteration.
    const auto search = [&](Handle in, int16_t from) {
        for (int16_t i = from; i >= 0; i--)
            if (contains(HandlePtr(in) + size_t(i) * kSpotSize, r)) {
                *list = in;
                *index = i;
                return true;
            }
        return false;
    };
    // A background spot has nothing behind it but the lower records of its own list, so the second
    // search is skipped.
    if (*list == c.backspots) return search(*list, int16_t(*index - 1));
    if (search(*list, int16_t(*index - 1))) return true;
    return validhandle(c.backspots) && search(c.backspots, int16_t(countof(c.backspots) - 1));
}

int16_t getnibblexofshort(int16_t value, uint16_t n) {
    // The unsigned cast keeps a negative value from shifting in sign bits. For 0x1234, n of 1
    // gives 3, and n of 3 or more gives 1.
    return int16_t((uint16_t(value) >> (4 * std::min<uint16_t>(n, 3))) & 0xF);
}

// Any non-zero flag selects the high nibble: 0xA5 gives 10 with it and 5 without.
int16_t getnibblexofbyte(uint8_t value, int16_t high) {
    return int16_t(high ? value >> 4 : value & 0xF);
}

OSStatus SetPushButtonDefaultState(ControlRef control, uint8_t state) {
    if (!control) return paramErr;
    // Part 0 addresses the control as a whole, and the data is the single state byte.
    return SetControlData(control, 0, kControlPushButtonDefaultTag, 1, &state);
}

// The status of either property call is dropped, so a caller learns nothing of a failure.
void setWindowHasIdlersFlag(WindowRef window, uint8_t flag) {
    if (flag)
        SetWindowProperty(window, creatorDAVA, tagAnim, 1, &flag);
    else
        RemoveWindowProperty(window, creatorDAVA, tagAnim);
}
