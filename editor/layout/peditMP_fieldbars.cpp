// Field scroll bars, rulers and text rectangles of the layout window (see peditMP_fieldbars.h).
#include "editor/layout/peditMP_fieldbars.h"

#include "editor/canvas/drawMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/screenMP.h"
#include "editor/store/fieldtextMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_pack_core.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>

namespace pellamy::pedit {

namespace {

// The bar widths by the size class: regular, small, none.
constexpr int16_t kBarWidths[] = {15, 11, 0};
// The record's user info that says whether its scroll callbacks act (the engine keeps one hook).
constexpr OSType kVerticalHookTag = FourCC("scbV"), kHorizontalHookTag = FourCC("scbH");
// The record's has-vertical-scroll-bar and has-horizontal-scroll-bar bits of its field flags.
constexpr uint32_t kRecordVerticalBar = 0x20000, kRecordHorizontalBar = 0x200000;
// The live scroll bar's definition, and the parts of a bar.
constexpr int16_t kLiveScrollBar = 386;
// The highlight value that draws a control inactive; 0 makes it active again.
constexpr int16_t kInactivePart = 255;

// Shared by the functions below: the bars now up, the pin edges that recalcfldscroll sets for the
// scroll routines, and whether a bar is being tracked.
FieldBarState& bars() {
    return layoutstate().fieldbars;
}

int16_t styleof(const uint8_t* spot) {
    return peek16(spot, spottypeoff);
}
bool flag(const uint8_t* spot, int32_t bit) {
    return (peek32(spot, spotflagsoff) & bit) != 0;
}
// This is the horizontal bar, which just a multicolumn scrolling list has; its values count
// columns, not pixels.
bool hasbar(const uint8_t* spot) {
    return styleof(spot) == spotscrollinglist && flag(spot, spotflagmulticolumn);
}
Rect boundsof(const uint8_t* spot) {
    return spotbounds(reinterpret_cast<const SpotRecord*>(spot));
}
// The bounds inside the pen, since a field's bars and ruler lie within its frame.
Rect framed(const uint8_t* spot) {
    Rect r = boundsof(spot);
    if (spot[spotshowpenoff]) InsetRect(&r, peek16(spot, spotpenwidthoff), peek16(spot, spotpenheightoff));
    return r;
}

// Zero when no field is open, so callers test it before they use it.
WEReference openrecord() {
    return openfield().record;
}
// Fills a copy of the open field's object; a change to it lasts only after putspotat. A nil list
// means the field's own, but the index is the open field's whichever list is given.
bool openspot(Handle spots, SpotRecord* s) {
    const OpenObject& o = openfield();
    if (o.index < 0) return false;
    return ::getspotat(spots ? spots : o.spots, o.index, s);
}

// Whether the record's callback acts: every record the editor builds has both, until one is removed.
bool hookon(WEReference we, OSType tag) {
    int32_t v = 0;
    // A record with no such entry counts as on. Only a stored 0, as the remove calls write, turns
    // the callback off.
    return textengine().WEGetUserInfo(tag, &v, we) != 0 || v != 0;
}

// The bar kept as the record's property, made invisible in the current port's window when missing.
ControlRef recordbar(WEReference we, OSType tag) {
    TextEngineSeam& te = textengine();
    ControlRef bar = 0;
    int32_t got = 0;
    // The stored reference is checked as well, since the control may have gone while the record
    // kept its property.
    if (::WEGetProperty(kBarCreator, tag, sizeof bar, &got, &bar, we) == noErr && IsValidControlHandle(bar))
        return bar;
    GrafPtr port;
    GetPort(&port);
    // The bar is made in the window of the current port, so the caller must have set the field's
    // port first.
    const WindowRef w = GetWindowFromPort(port);
    if (!w) return 0;
    const Rect none{0, 0, 0, 0};
    bar = NewControl(w, &none, "", false, 0, 0, 0, kLiveScrollBar, 0);
    // Kept with the record, so the next call finds this bar instead of making a second one.
    if (bar) te.WESetProperty(kBarCreator, tag, sizeof bar, &bar, we);
    return bar;
}

// The bar parked: its place empty (drawn nowhere, hit by nothing), its old area kept from the update.
void park(ControlRef bar) {
    Rect old;
    // The old place is read before it is emptied. With empty bounds HideControl has nothing to
    // erase, and marking the old area valid keeps the bar's drawn image on the screen.
    GetControlBounds(bar, &old);
    const Rect none{0, 0, 0, 0};
    SetControlBounds(bar, &none);
    HideControl(bar);
    if (const WindowRef w = GetControlOwner(bar)) ValidWindowRect(w, &old);
}

// The window's card view in card coordinates (the origin is at the card while the field is edited).
Rect interior() {
    // The view starts from the window's corner; adding the port's origin brings it into the
    // coordinates that the field's rectangles use.
    Rect v = cardview();
    GrafPtr port;
    GetPort(&port);
    Rect b;
    GetPortBounds(port, &b);
    OffsetRect(&v, b.left, b.top);
    return v;
}

namespace {

// Moves the record's text rectangle, its size kept, so that its top (vertical) or its left edge lies at
// `want`, and draws the text again: false when it lay there already.
bool movedest(WEReference we, bool vertical, int32_t want) {
    TextEngineSeam& te = textengine();
    LongRect dest;
    te.WEGetDestRect(&dest, we);
    int32_t& from = vertical ? dest.top : dest.left;
    int32_t& to = vertical ? dest.bottom : dest.right;
    if (from == want) return false;
    // The far edge is worked out while the near one still has its old value. With top 10, bottom
    // 110 and want -30, bottom becomes -30 + 100 = 70 and then top -30.
    to = want + (to - from);
    from = want;
    te.WESetDestRect(&dest, we);
    te.WEUpdate(nilhandle, we);
    return true;
}

// Tracks a click at the point in the bar: the text scrolled by the part hit, at once and while the
// button is held.
void trackbar(ControlRef c, Point pt, ControlActionUPP scroll) {
    Rect r;
    GetControlBounds(c, &r);
    if (!PtInRect(pt, &r)) return;
    const int16_t part = TestControl(c, pt);
    if (!part) return;
    // One step is made directly, so even a click too short to track scrolls the text; TrackControl
    // then repeats it while the button is down.
    scroll(c, part);
    TrackControl(c, pt, scroll);
}

}  // namespace

void scrolltext() {
    const WEReference we = openrecord();
    const ControlRef c = bars().globcontrolV;
    if (!we || !c) return;
    // The bar's value is how far the text's top lies above its pin: with the pin at 12, value 0
    // puts it at 12 and value 40 at -28.
    movedest(we, true, bars().pintop - GetControl32BitValue(c));
}

// Moves the bar by the part held: `step` for an arrow, `page` for a page, within 0 and its maximum;
// the thumb has moved it already. Whether the text follows (not for a part of no bar).
bool stepbar(ControlRef control, int16_t part, int32_t step, int32_t page) {
    // True means that the part belongs to a bar, not that the value moved. At either end the text
    // routines find the text in place already and draw nothing.
    const int32_t value = GetControl32BitValue(control), maximum = GetControl32BitMaximum(control);
    switch (part) {
    case kPartUp:
        if (value > 0) SetControl32BitValue(control, std::max<int32_t>(0, value - step));
        return true;
    case kPartDown:
        if (value < maximum) SetControl32BitValue(control, std::min(maximum, value + step));
        return true;
    case kPartPageUp:
        SetControl32BitValue(control, std::max<int32_t>(0, value - page));
        return true;
    case kPartPageDown:
        SetControl32BitValue(control, std::min(maximum, value + page));
        return true;
    case kPartThumb:
        return true;
    default:
        return false;
    }
}

// Sets the bar to the field's range, value and page (and rectangle, when given), shows it active and
// draws it.
void showbar(ControlRef c, const Rect* bounds, int32_t v, int32_t lo, int32_t hi, int32_t page) {
    if (bounds) SetControlBounds(c, bounds);
    // The range goes in before the value, because a control holds its value within the limits it
    // has at that moment.
    SetControl32BitMinimum(c, lo);
    SetControl32BitMaximum(c, hi);
    SetControl32BitValue(c, v);
    ShowControl(c);
    SetControlViewSize(c, page);
    HiliteControl(c, 0);
    Draw1Control(c);
}

}  // namespace

// Size classes of 2 and above share the last entry, so such a field has no bar width at all.
int16_t fieldbarwidth(const uint8_t* spot) {
    if (!hasbarsize(spot)) return 0;
    return kBarWidths[std::min<int16_t>(getScrollBarSize(spot), 2)];
}

// The height comes from the theme while the vertical bar's width comes from the table above, so
// the two need not be equal.
int16_t fieldhbarheight(const uint8_t* spot) {
    if (!hasbar(spot)) return 0;
    switch (getScrollBarSize(spot)) {
    case 1:
        return int16_t(GetThemeMetric(kThemeMetricSmallScrollBarWidth));
    case 2:
        return 0;
    default:
        return int16_t(GetThemeMetric(kThemeMetricScrollBarWidth));
    }
}

int16_t fldmargins(const uint8_t* spot, Rect* margins) {
    if (packcore::islistfield(spot))
        *margins = Rect{0, 8, 1, 6};
    else if (flag(spot, spotflagwidemargins))
        *margins = Rect{4, 8, 1, 6};
    else
        *margins = Rect{1, 3, 1, 3};
    // The bar takes the place of the right margin instead of adding to it: a regular bar gives 15,
    // or 16 when the lines don't wrap.
    if (hasbarsize(spot))
        margins->right = int16_t(fieldbarwidth(spot) + (flag(spot, spotflagdontwrap) ? 1 : 0));
    return margins->left;
}

// Works out, from the object alone, where the text lies (dest) and which part of it shows (view).
// The engine's record isn't consulted, so recalcfldscroll can compare the two.
void ldestview(const uint8_t* spot, LongRect* dest, LongRect* view) {
    const Rect b = boundsof(spot);
    LongRect d{b.top, b.left, b.bottom, b.right}, v = d;
    // An object that isn't a field gets its plain bounds for both rectangles.
    if (peek16(spot, spotkindoff) != spotfieldkind) {
        *dest = d, *view = v;
        return;
    }
    v = LongRect{b.top + 1, b.left + 1, b.bottom - 1, b.right - 1};
    if (packcore::islistfield(spot))
        d.top += 1, d.left += 5, d.right -= 4;
    else if (flag(spot, spotflagwidemargins))
        d.top += 5, d.left += 9, d.right -= 7;
    else
        d.top += 2, d.left += 4, d.right -= 4;
    // For a plain field with right edge 200 and a regular bar: wrapping gives view 199 - 15 = 184
    // and text 196 - 15 = 181, while without wrapping both end at 200 - 15 - 1 = 184.
    if (hasbarsize(spot)) {
        const int16_t bar = fieldbarwidth(spot);
        if (flag(spot, spotflagdontwrap))
            v.right = d.right = int32_t(b.right) - bar - 1;
        else
            v.right -= bar, d.right -= bar;
        if (const int16_t h = fieldhbarheight(spot)) v.bottom -= h, d.bottom -= h;
    }
    if (spot[spotshowpenoff]) {
        const int16_t w = peek16(spot, spotpenwidthoff), h = peek16(spot, spotpenheightoff);
        for (LongRect* r : {&d, &v}) r->top += h, r->bottom -= h, r->left += w, r->right -= w;
    }
    // Just the text's top moves up by the stored scroll. The view stays, as it is the fixed
    // opening that the text slides behind.
    if (hasbarsize(spot)) d.top -= peek32(spot, spotfieldscrolloff);
    if (fieldhasruler(spot)) {
        // Held to the bottom edge, so a field shorter than the ruler gets an empty rectangle and
        // not an inverted one.
        d.top = std::min(d.top + kFieldRulerHeight, d.bottom);
        v.top = std::min(v.top + kFieldRulerHeight, v.bottom);
    }
    *dest = d, *view = v;
}

void controlrect(const uint8_t* spot, Rect* r) {
    *r = framed(spot);
    r->left = int16_t(r->right - fieldbarwidth(spot));
    if (fieldhasruler(spot)) r->top = std::min<int16_t>(int16_t(r->top + kFieldRulerHeight), r->bottom);
    // One less than the height, so the two bars share a line: with bottom 100 and height 15 this
    // bar ends at 86 and the horizontal one starts at 85.
    if (const int16_t h = fieldhbarheight(spot)) r->bottom = int16_t(r->bottom - (h - 1));
}

void hbarrect(const uint8_t* spot, Rect* r) {
    const int16_t h = fieldhbarheight(spot);
    if (!h) {
        *r = Rect{0, 0, 0, 0};
        return;
    }
    *r = framed(spot);
    r->top = int16_t(r->bottom - h);
    // Leaves the corner free for the vertical bar, taking the horizontal bar's own height as the
    // measure.
    r->right = int16_t(r->right - (h - 1));
}

void rulercontrolrect(const uint8_t* spot, Rect* r) {
    if (!fieldhasruler(spot)) {
        *r = Rect{0, 0, 0, 0};
        return;
    }
    *r = framed(spot);
    r->bottom = int16_t(r->top + kFieldRulerHeight);
}

// Brings the object's stored scroll, the engine's rectangles and the bar values into agreement. It
// may reflow and move the text, stores a changed scroll in the object, and sets the pins used
// while scrolling. Result pointers may be null, both minimums are 0, and the return value is 1
// when a stored scroll changed.
int16_t recalcfldscroll(Handle spots, int32_t index, WEReference we, int16_t redraw, int16_t recalc,
                        int32_t* vvalue, int32_t* vmin, int32_t* vmax, int32_t* vpage, int32_t* cvalue,
                        int32_t* cmin, int32_t* cmax, int32_t* cpage) {
    // Cleared first, so that each early return leaves zeros and not the caller's old values.
    for (int32_t* p : {vvalue, vmin, vmax, vpage, cvalue, cmin, cmax, cpage})
        if (p) *p = 0;
    SpotRecord s;
    if (!we || !::getspotat(spots, int16_t(index), &s)) return 0;
    uint8_t* b = spotbytes(&s);
    TextEngineSeam& te = textengine();
    LongRect dest, view;
    pedit::ldestview(b, &dest, &view);
    const bool list = packcore::islistfield(b), wide = flag(b, spotflagwidemargins);
    // The text's distance below the view's top as ldestview lays it out: 1 - 1 = 0 for a list, 5 -
    // 1 = 4 with wide margins, 2 - 1 = 1 otherwise.
    const int32_t topmargin = list ? 0 : wide ? 4 : 1;
    const int32_t leftmargin = list || wide ? 8 : 3;
    int32_t rightmargin = list || wide ? 6 : 3;
    if (hasbarsize(b)) rightmargin = fieldbarwidth(b) + (flag(b, spotflagdontwrap) ? 1 : 0);
    const int32_t colwidth = GetWERecColumnWidth(we), colcount = WEGetColumnCount(we);
    const bool columns = list && flag(b, spotflagmulticolumn) && colwidth > 0 && colcount > 0;
    if (columns) {
        // The stored horizontal scroll is a number of columns: 2 columns of 80 move the text 160
        // to the left. The right edge is then set to span all the columns, shown or not.
        dest.left -= int32_t(peek16(b, spotfieldhscrolloff)) * colwidth;
        dest.right = dest.left + colwidth * colcount;
        te.WESetDestRect(&dest, we);
    }
    int16_t changed = 0;
    LongRect rd, rv;
    te.WEGetDestRect(&rd, we);
    te.WEGetViewRect(&rv, we);
    // Kept from before any reflow. In a multicolumn list this top already follows the stored
    // scroll, because dest was set just above; in other fields it is where the engine has the text
    // now.
    const int32_t begintop = rd.top;
    // A record without a vertical bar can't be scrolled, so its stored scroll goes back to 0 and
    // the results stay zero.
    if (!(te.WEGetFieldFlags(we) & kRecordVerticalBar)) {
        if (peek32(b, spotfieldscrolloff) != 0) {
            poke32(b, spotfieldscrolloff, 0);
            ::putspotat(spots, int16_t(index), &s);
            changed = 1;
        }
        te.WESetViewRect(&view, we);
        te.WESetDestRect(&dest, we);
        // Line breaks depend on the widths alone, so a change of height or position needs no
        // reflow.
        if (rd.right - rd.left != dest.right - dest.left || rv.right - rv.left != view.right - view.left) {
            te.WECalText(we);
            if (redraw) te.WEUpdate(nilhandle, we);
        }
        return changed;
    }
    bool set = false;
    // With equal widths the engine's rectangle is kept, and the live scroll with it. Otherwise the
    // object's rectangles are put in, the text is reflowed and the position is worked out afresh.
    if (rd.right - rd.left == dest.right - dest.left && rv.right - rv.left == view.right - view.left) {
        te.WEGetDestRect(&dest, we);
    } else {
        te.WESetViewRect(&view, we);
        te.WESetDestRect(&dest, we);
        te.WECalText(we);
        te.WEGetDestRect(&dest, we);
        set = true;
        recalc = 1;
    }
    // The height that text can fill: a plain field with a view 100 high has 100 - 1 - 1 = 98.
    const int32_t free = (view.bottom - view.top) - topmargin - 1;
    if (recalc) {
        const int32_t height = dest.bottom - dest.top;
        // The three tests run in this order: close a gap above the text, then a gap below text
        // that is too tall, and last put text that fits at the top, which overrides the other two.
        if (dest.top > view.top + topmargin) dest.top = view.top + topmargin, dest.bottom = dest.top + height;
        if (height > free && dest.bottom < view.bottom - 1)
            dest.top = view.bottom - 1 - height, dest.bottom = view.bottom - 1;
        if (height <= free) dest.top = view.top + topmargin, dest.bottom = dest.top + height;
        if (columns) {
            const int32_t total = colwidth * colcount,
                          usable = (view.right - view.left) - leftmargin - rightmargin;
            // A gap at the left, or columns that all fit, brings the first column back to the
            // margin.
            if (dest.left > view.left + leftmargin || total <= usable) dest.left = view.left + leftmargin;
            dest.right = dest.left + total;
        }
        te.WESetDestRect(&dest, we);
    }
    if (set) {
        te.WECalText(we);
        te.WEGetDestRect(&dest, we);
        // The new width may have left fewer lines, so text that now ends above the view's bottom
        // goes back to the top.
        if (dest.bottom < view.bottom - 1) {
            const int32_t height = dest.bottom - dest.top;
            dest.top = view.top + topmargin, dest.bottom = dest.top + height;
            te.WESetDestRect(&dest, we);
        }
    }
    const int32_t height = dest.bottom - dest.top;
    // Text 200 high with 98 free can scroll 102. A value of 102 then brings its last line to the
    // bottom, and text that fits gives 0.
    const int32_t maximum = std::max<int32_t>(0, height - free);
    const int32_t value =
        std::clamp<int32_t>(view.top + topmargin - (set || recalc ? dest.top : begintop), 0, maximum);
    if (vvalue) *vvalue = value;
    if (vmax) *vmax = maximum;
    if (vpage) *vpage = free;
    // Written back just when it differs, which is also what makes the function report a change.
    if (value != peek32(b, spotfieldscrolloff)) {
        poke32(b, spotfieldscrolloff, value);
        ::putspotat(spots, int16_t(index), &s);
        changed = 1;
    }
    FieldBarState& st = bars();
    // The limits for text while a bar is worked. Their distance equals the free height, so
    // controllscroll gets the same page as the bar was given.
    st.pinbot = view.bottom - 1;
    st.pintop = view.top + topmargin;
    if (columns) {
        const int32_t visible = (view.right - view.left) / colwidth;
        const int32_t cmaximum = std::max<int32_t>(0, colcount - visible);
        // Whole columns scrolled off. For columns of 80 scrolled by two, dest.left is view.left +
        // 4 - 160, and (8 + 156) / 80 gives 2; the remainder is dropped.
        const int32_t cv = std::clamp<int32_t>((view.left + leftmargin - dest.left) / colwidth, 0, cmaximum);
        if (cvalue) *cvalue = cv;
        if (cmax) *cmax = cmaximum;
        if (cpage) *cpage = visible;
        if (cv != peek16(b, spotfieldhscrolloff)) {
            poke16(b, spotfieldhscrolloff, int16_t(cv));
            ::putspotat(spots, int16_t(index), &s);
            changed = 1;
        }
        st.pinright = view.right;
        // The 4 is the distance between text and view that ldestview gives a list, so hscrolltext
        // puts column 0 exactly where the layout does.
        st.pinleft = view.left + 4;
    }
    if (redraw && changed) te.WEUpdate(nilhandle, we);
    return changed;
}

// Puts the vertical bar up with the field's current range and makes it the shared bar that
// scrolltext reads. Pair it with controldown, which stores the value and clears the shared bar.
void controlup(Handle spots, int32_t* value, int32_t* minimum, int32_t* maximum, int16_t setbounds) {
    for (int32_t* p : {value, minimum, maximum})
        if (p) *p = 0;
    SpotRecord s;
    const WEReference we = openrecord();
    if (!we || !openspot(spots, &s)) return;
    int32_t v = 0, lo = 0, hi = 0, page = 0;
    // While a bar is tracked the text isn't fitted again, so the position under the user's hand is
    // taken as it stands.
    pedit::recalcfldscroll(openfield().spots, openfield().index, we, 0,
                           bars().tracking ? int16_t(0) : int16_t(1), &v, &lo, &hi, &page, nullptr, nullptr,
                           nullptr, nullptr);
    const ControlRef c = recordbar(we, kBarVertical);
    bars().globcontrolV = c;
    if (!c) return;
    Rect r{};
    // Without setbounds the bar stays where it is and just its values change.
    if (setbounds) pedit::controlrect(spotbytes(&s), &r);
    showbar(c, setbounds ? &r : nullptr, v, lo, hi, page);
    if (value) *value = v;
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
}

// The same for the horizontal bar, with the column results in place of the vertical ones. Nothing
// happens for a field that isn't a multicolumn scrolling list.
void hcontrolup(Handle spots, int32_t* value, int32_t* minimum, int32_t* maximum, int16_t setbounds) {
    for (int32_t* p : {value, minimum, maximum})
        if (p) *p = 0;
    SpotRecord s;
    const WEReference we = openrecord();
    if (!we || !openspot(spots, &s) || !hasbar(spotbytes(&s))) return;
    int32_t v = 0, lo = 0, hi = 0, page = 0;
    pedit::recalcfldscroll(openfield().spots, openfield().index, we, 0,
                           bars().tracking ? int16_t(0) : int16_t(1), nullptr, nullptr, nullptr, nullptr, &v,
                           &lo, &hi, &page);
    const ControlRef c = recordbar(we, kBarHorizontal);
    bars().globcontrolH = c;
    if (!c) return;
    Rect r{};
    if (setbounds) hbarrect(spotbytes(&s), &r);
    showbar(c, setbounds ? &r : nullptr, v, lo, hi, page);
    if (value) *value = v;
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
}

void controldown(Handle spots) {
    const ControlRef c = bars().globcontrolV;
    if (!c) return;
    SpotRecord s;
    if (openspot(spots, &s)) {
        // The bar's value becomes the field's stored scroll, so set the final value before calling
        // this.
        poke32(spotbytes(&s), spotfieldscrolloff, GetControl32BitValue(c));
        ::putspotat(openfield().spots, openfield().index, &s);
    }
    park(c);
    bars().globcontrolV = 0;
}

void hcontroldown(Handle spots) {
    const ControlRef c = bars().globcontrolH;
    SpotRecord s;
    if (openspot(spots, &s) && packcore::islistfield(spotbytes(&s))) {
        // Stored before the test for a bar, so a list field whose bar isn't up gets its column
        // scroll set to 0.
        poke16(spotbytes(&s), spotfieldhscrolloff, int16_t(c ? GetControl32BitValue(c) : 0));
        ::putspotat(openfield().spots, openfield().index, &s);
    }
    if (!c) return;
    park(c);
    bars().globcontrolH = 0;
}

void runcontrol(Handle spots, Point pt) {
    // Also sets the pins and the shared bar that controllscroll needs during tracking. A click
    // outside the bar still runs through to controldown.
    pedit::controlup(spots, nullptr, nullptr, nullptr, 1);
    const ControlRef c = bars().globcontrolV;
    if (!c) return;
    trackbar(c, pt, controllscroll);
    pedit::controldown(spots);
}

void runhcontrol(Handle spots, Point pt) {
    SpotRecord s;
    // Other kinds of field have no such bar, and their click is left alone.
    if (!openspot(spots, &s) || !hasbar(spotbytes(&s))) return;
    hcontrolup(spots, nullptr, nullptr, nullptr, 1);
    const ControlRef c = bars().globcontrolH;
    if (!c) return;
    trackbar(c, pt, hcontrollscroll);
    hcontroldown(spots);
}

// The action routine for a held part. It must run between controlup and controldown, since it
// relies on the pins and the shared bar.
void controllscroll(ControlRef control, int16_t part) {
    if (stepbar(control, part, kFieldArrowStep, bars().pinbot - bars().pintop)) scrolltext();
}

void hcontrollscroll(ControlRef control, int16_t part) {
    const int32_t width = GetWERecColumnWidth(openrecord());
    // A step is one column and a page is as many as fit: 246 pixels between the pins and columns
    // of 80 give 3. A column width below 2 would make no sensible page, so 10 is used.
    const int32_t page = width < 2 ? 10 : (bars().pinright - bars().pinleft) / width;
    if (stepbar(control, part, 1, page)) hscrolltext();
}

void hscrolltext() {
    const WEReference we = openrecord();
    if (!we) return;
    TextEngineSeam& te = textengine();
    const ControlRef c = bars().globcontrolH;
    // With no bar up the text goes back to its first column.
    const int32_t column = c ? std::max<int32_t>(0, GetControl32BitValue(c)) : 0;
    const int32_t want = bars().pinleft - column * GetWERecColumnWidth(we);
    if (!movedest(we, false, want)) return;
    // At the first column the text starts a little inside the view, and drawing it doesn't cover
    // the strip to its left, so what an earlier column left there is erased.
    if (column == 0) {
        LongRect view;
        te.WEGetViewRect(&view, we);
        NormalizeThemeDrawingState();
        const Rect strip{int16_t(view.top), int16_t(view.left), int16_t(view.bottom), int16_t(want)};
        if (strip.right > strip.left) EraseRect(&strip);
    }
}

// Refits the open field's bars, draws them and brings the insertion point into view. The bars are
// up only during the call: what stays afterwards is their image and the scroll stored in the
// object.
void calfieldrect(Handle spots) {
    SpotRecord s;
    const WEReference we = openrecord();
    if (!we || !openspot(spots, &s) || !hasbarsize(spotbytes(&s))) return;
    GrafPtr saved;
    GetPort(&saved);
    if (IsValidWindowRef(layoutstate().inplace.fieldwindow))
        SetPort(GetWindowPort(layoutstate().inplace.fieldwindow));
    Rect bar, clip, view = interior();
    pedit::controlrect(spotbytes(&s), &bar);
    // Drawing is clipped to the part of the bar inside the card view, so a field partly out of
    // sight doesn't draw over the window's edge.
    SectRect(&bar, &view, &clip);
    RgnHandle oldclip = NewRgn();
    GetClip(oldclip);
    ClipRect(&clip);
    int32_t value = 0, minimum = 0, maximum = 0;
    pedit::controlup(spots, &value, &minimum, &maximum, 1);
    const bool lit = windowseam().IsWindowHilited(layoutstate().inplace.fieldwindow);
    const ControlRef c = bars().globcontrolV;
    if (c) {
        if (maximum > 0 && lit) {
            HiliteControl(c, 0);
        } else {
            HiliteControl(c, kInactivePart);
            // A maximum of 0 also makes the clamp below give 0, so scrolltext then puts the text
            // at its top.
            maximum = 0;
        }
        TextEngineSeam& te = textengine();
        int32_t start = 0, end = 0;
        te.WEGetSelection(&start, &end, we);
        // Just an insertion point is followed; a selected range leaves the scroll alone. With the
        // pin at 12 and the point at -8, the value drops by 20 and the line comes down to 12.
        if (start == end) {
            LongPt at;
            int16_t lh = 0;
            te.WEGetPoint(start, 0, &at, &lh, we);
            if (at.v < bars().pintop) value -= bars().pintop - at.v;
            if (at.v + lh > bars().pinbot) value += at.v + lh - bars().pinbot;
        }
        value = std::clamp(value, minimum, maximum);
        SetControl32BitMinimum(c, minimum);
        SetControl32BitMaximum(c, maximum);
        SetControl32BitValue(c, value);
        SetControlBounds(c, &bar);
        ShowControl(c);
        Draw1Control(c);
        // Reads the value set a few lines up and moves the text to it, so it has to come after
        // that and before controldown lets the bar go.
        scrolltext();
        const Rect none{0, 0, 0, 0};
        // With an empty clip, parking the bar can't touch the image just drawn.
        ClipRect(&none);
        pedit::controldown(spots);
    }
    if (hasbar(spotbytes(&s))) {
        hcontrolup(spots, &value, &minimum, &maximum, 1);
        if (const ControlRef h = bars().globcontrolH) {
            HiliteControl(h, maximum > 0 && lit ? 0 : kInactivePart);
            SetControl32BitValue(h, std::clamp(value, minimum, maximum));
            Draw1Control(h);
            const Rect none{0, 0, 0, 0};
            ClipRect(&none);
            hcontroldown(spots);
        }
    }
    // The clip belongs to the port that is current now, so it goes back before the port is
    // switched.
    SetClip(oldclip);
    DisposeRgn(oldclip);
    SetPort(saved);
}

int32_t WEGetColumnCount(WEReference we) {
    int32_t count = 0;
    // A record without a stored count gives 0, which recalcfldscroll takes as a field without
    // columns.
    if (!we || textengine().WEGetUserInfo(kColumnCountTag, &count, we) != 0) return 0;
    return count;
}

void WESetColumnCount(int16_t count, WEReference we) {
    if (we) textengine().WESetUserInfo(kColumnCountTag, count, we);
}

void WEInstallScrollCallbackHook(WEReference we) {
    if (!we) return;
    // The engine's hook and the record's flag are both set. The horizontal install and both remove
    // calls change a flag alone, and hookon reads it when the hook fires.
    textengine().WEInstallScrollCallbackHook(we);
    textengine().WESetUserInfo(kVerticalHookTag, 1, we);
}

void WEInstallHorizontalScrollCallbackHook(WEReference we) {
    if (we) textengine().WESetUserInfo(kHorizontalHookTag, 1, we);
}

void WERemoveScrollCallbackHook(WEReference we) {
    if (we) textengine().WESetUserInfo(kVerticalHookTag, 0, we);
}

void WERemoveHorizontalScrollCallbackHook(WEReference we) {
    if (we) textengine().WESetUserInfo(kHorizontalHookTag, 0, we);
}

// Moves the text to the bar's value without drawing; the caller redraws the field. Returns 1 when
// the text moved and 0 when it was there already or can't move that way.
int16_t wheeltext(ControlRef control, int16_t part, const uint8_t* spot, WEReference we) {
    (void)part;
    if (!we || !control) return 0;
    TextEngineSeam& te = textengine();
    ControlRef vertical = 0, horizontal = 0;
    int32_t got = 0;
    ::WEGetProperty(kBarCreator, kBarVertical, sizeof vertical, &got, &vertical, we);
    ::WEGetProperty(kBarCreator, kBarHorizontal, sizeof horizontal, &got, &horizontal, we);
    bool down = true;
    if (vertical && control == vertical) {
        down = true;
    } else if (horizontal && control == horizontal) {
        down = false;
    } else {
        Rect r{};
        GetControlBounds(control, &r);
        // A bar that isn't the record's own is judged by its shape: as tall as wide or taller
        // counts as vertical.
        down = r.bottom - r.top >= r.right - r.left;
    }
    const int32_t value = GetControl32BitValue(control);
    LongRect dest;
    te.WEGetDestRect(&dest, we);
    // Each shift is the stored scroll minus the bar's value: stored 40 and bar 56 move the text up
    // by 16.
    int32_t dh = 0, dv = 0;
    if (down) {
        // The field's own scroll keeps where its text lies now: the text's top unscrolled is that far
        // below it.
        dv = int32_t(peek32(spot, spotfieldscrolloff)) - value;
    } else {
        const int32_t colwidth = GetWERecColumnWidth(we);
        if (!hasbar(spot) || colwidth <= 0) return 0;
        // Columns are turned into pixels: stored column 3, bar at 1 and a width of 80 move the
        // text 160 to the right.
        dh = (int32_t(peek16(spot, spotfieldhscrolloff)) - value) * colwidth;
    }
    if (!dh && !dv) return 0;
    // The text's rectangle moves; the field is drawn again by the caller.
    dest.top += dv, dest.bottom += dv, dest.left += dh, dest.right += dh;
    te.WESetDestRect(&dest, we);
    return 1;
}

namespace {

// The open field's record scrolled (the hook of that tag on): the field's rectangles follow and, while
// no bar is being tracked, the text is drawn again when the record has the bar of that flag; the
// vertical hook also moves a ruler's fake control along.
void scrolledtext(WEReference we, OSType tag, uint32_t barflag) {
    // The hook can fire for other records, or while its flag is off during a wheel turn; both are
    // ignored.
    if (openfield().index < 0 || !we || we != openrecord() || !hookon(we, tag)) return;
    TextEngineSeam& te = textengine();
    GrafPtr saved;
    GetPort(&saved);
    SetPort(te.WEGetPort(we));
    lockscreen();
    if (te.WEGetFieldFlags(we) & barflag) {
        calfieldrect(openfield().spots);
        // During tracking movedest has drawn the text already, so a second update is left out.
        if (!bars().tracking) te.WEUpdate(nilhandle, we);
    }
    SpotRecord s;
    if (tag == kVerticalHookTag && !bars().tracking && openspot(nilhandle, &s) &&
        fieldhasruler(spotbytes(&s)))
        wefakecontrol(&s, we);
    unlockscreen();
    SetPort(saved);
}

}  // namespace

// Both callbacks share one routine and differ in the flag that lets them act and in the bar the
// record must have.
void PobjRTwescrollcallbackproc(WEReference we) {
    scrolledtext(we, kVerticalHookTag, kRecordVerticalBar);
}

void PobjRTwehorizontalscrollcallbackproc(WEReference we) {
    scrolledtext(we, kHorizontalHookTag, kRecordHorizontalBar);
}

}  // namespace pellamy::pedit
