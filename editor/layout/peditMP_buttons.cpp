// The button, indicator and field tools of the layout window (see peditMP_buttons.h).
#include "editor/layout/peditMP_buttons.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_draw.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_geometry.h"
#include "editor/layout/peditMP_inplace.h"
#include "editor/layout/peditMP_props.h"
#include "editor/layout/peditMP_resize.h"
#include "editor/layout/peditMP_select.h"
#include "platform/quickdraw/QDText.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>

namespace pellamy::pedit {

namespace {

// How a button kind's outline follows the drag: its size fixed (the known sizes centred on the
// pointer), its thickness fixed (the length follows the drag), or free.
enum StartRule : int16_t { kRuleFree, kRuleFixed, kRuleFixedHeight, kRuleThickness };

// A size of the rules: a theme metric (with the size for a metric of 0), a sum of two metrics, or
// pixels.
struct Size {
    // A metric of -1 means none, since pixels() takes 0 and up as metric numbers. A Size left as
    // {} therefore measures 0 pixels; the table leaves it so where the kind's rule takes that side
    // from the drag.
    int16_t metric = -1, second = -1, fallback = 0;
};
constexpr Size px(int16_t pixels) {
    return Size{-1, -1, pixels};
}
constexpr Size metric(int16_t m, int16_t fallback = 0) {
    return Size{m, -1, fallback};
}
constexpr Size metrics(int16_t m, int16_t n) {
    return Size{m, n, 0};
}
// The fallback is used when the theme's total is 0, so metric(kThemeMetricLargeRoundButtonSize,
// 42) measures 42 under a theme that reports 0. A size made by px() returns before the theme is
// asked.
int16_t pixels(const Size& s) {
    if (s.metric < 0) return s.fallback;
    int32_t v = GetThemeMetric(s.metric);
    if (s.second >= 0) v += GetThemeMetric(s.second);
    return int16_t(v ? v : s.fallback);
}

// One button kind number of createrectbut: its style, its start rule with its sizes (height, width;
// the thickness of the thickness rule is the height), and the size the option key gives (none when
// `optional` is false), and the magic user property a new one carries.
struct ButtonKind {
    int16_t kind, style;
    StartRule rule;
    Size height, width;
    bool optional;
    Size optheight, optwidth;
    // Null for a kind that carries no property; createrectbut tests it before calling defineempty.
    const char* property;
};
// Rows are found by their kind field and not by position, so gaps in the numbering do no harm: 9
// has no row and comes out of buttonkindstyle as spotrectbutton.
const ButtonKind kButtonKinds[] = {
    {1, spotrectbutton, kRuleFree, {}, {}, true, px(20), px(69), nullptr},
    {3,
     buttonradio,
     kRuleFixedHeight,
     metric(kThemeMetricRadioButtonHeight),
     {},
     true,
     metric(kThemeMetricRadioButtonHeight),
     px(100),
     "radioData"},
    {4,
     buttoncheckbox,
     kRuleFixedHeight,
     metric(kThemeMetricCheckBoxHeight),
     {},
     true,
     metric(kThemeMetricCheckBoxHeight),
     px(100),
     nullptr},
    {5, buttonbevel, kRuleFree, {}, {}, true, px(32), px(32), nullptr},
    {6,
     buttonpopupmenu,
     kRuleFixedHeight,
     metric(kThemeMetricPopupButtonHeight),
     {},
     true,
     metric(kThemeMetricPopupButtonHeight),
     px(100),
     "popupData"},
    {7, buttonpopuparrow, kRuleFixed, px(11), px(11), true, px(11), px(11), "popupData"},
    {8, buttonround, kRuleFixed, metric(kThemeMetricLargeRoundButtonSize, 42),
     metric(kThemeMetricLargeRoundButtonSize, 42), true, px(42), px(42), nullptr},
    {10,
     buttonslider,
     kRuleThickness,
     metrics(kThemeMetricHSliderHeight, kThemeMetricHSliderTickHeight),
     {},
     true,
     metrics(kThemeMetricHSliderHeight, kThemeMetricHSliderTickHeight),
     px(100),
     nullptr},
    {11, buttontabs, kRuleFree, {}, {}, true, px(100), px(100), "tabData"},
    {12, buttonimagewell, kRuleFree, {}, {}, true, px(100), px(100), nullptr},
    {13, buttondisclosure, kRuleFixed, metric(kThemeMetricDisclosureButtonHeight),
     metric(kThemeMetricDisclosureButtonWidth), true, metric(kThemeMetricDisclosureButtonHeight),
     metric(kThemeMetricDisclosureButtonWidth), nullptr},
    {14,
     buttonscrollbar,
     kRuleThickness,
     metric(kThemeMetricScrollBarWidth),
     {},
     true,
     metric(kThemeMetricScrollBarWidth),
     px(100),
     nullptr},
    {15,
     buttonprogressbar,
     kRuleThickness,
     metrics(kThemeMetricNormalProgressBarThickness, kThemeMetricProgressBarShadowOutset),
     {},
     true,
     metrics(kThemeMetricNormalProgressBarThickness, kThemeMetricProgressBarShadowOutset),
     px(100),
     nullptr},
    {16,
     buttonindeterminatebar,
     kRuleThickness,
     metrics(kThemeMetricNormalProgressBarThickness, kThemeMetricProgressBarShadowOutset),
     {},
     true,
     metrics(kThemeMetricNormalProgressBarThickness, kThemeMetricProgressBarShadowOutset),
     px(100),
     nullptr},
    {17,
     216,
     kRuleFixedHeight,
     metric(kThemeMetricRelevanceIndicatorHeight),
     {},
     true,
     metric(kThemeMetricRelevanceIndicatorHeight),
     px(100),
     nullptr},
    {18, 217, kRuleFixed, metric(kThemeMetricLittleArrowsHeight, 22),
     metric(kThemeMetricLittleArrowsWidth, 14), true, metric(kThemeMetricLittleArrowsHeight, 22),
     metric(kThemeMetricLittleArrowsWidth, 14), nullptr},
    {19, 218, kRuleFixed, px(18), px(18), true, px(18), px(18), nullptr},
    {20, 219, kRuleFixed, metric(kThemeMetricDisclosureTriangleHeight, 14),
     metric(kThemeMetricDisclosureTriangleWidth, 14), true, metric(kThemeMetricDisclosureTriangleHeight, 14),
     metric(kThemeMetricDisclosureTriangleWidth, 14), nullptr},
    {21, buttonprimarygroup, kRuleFree, {}, {}, true, px(100), px(100), nullptr},
    {22, buttonsecondarygroup, kRuleFree, {}, {}, true, px(100), px(100), nullptr},
    {23, 223, kRuleFree, {}, {}, true, px(20), px(100), nullptr},
    {29, buttonsegmented, kRuleFixed, px(24), px(84), true, px(24), px(84), "segmentData"},
    {30, buttoncombobox, kRuleFixedHeight, px(21), {}, false, {}, {}, "popupData"},
    {31, buttonsearchfield, kRuleFixedHeight, px(22), {}, false, {}, {}, "popupData"},
};
// The push button's kind number, which no table row needs.
constexpr int16_t kPushButtonKind = 2;

// Null for the push button's kind and for unknown numbers, so a caller has to test the result
// before reading a rule or a size from it.
const ButtonKind* buttonkind(int16_t kind) {
    for (const ButtonKind& b : kButtonKinds)
        if (b.kind == kind) return &b;
    return nullptr;
}

// The tools of the buttons and indicators modes: the kind number of createrectbut (0 for the tools
// that have their own routine or none).
constexpr int16_t kButtonTools[] = {0, 0, 0, 5, 1, 0, 3, 4, 11, 6, 14, 10, 18, 20, 13, 8, 29, 31, 30, 0};
// The position in the table is the tool number: tool 2 makes kind 15, tool 9 kind 7 and tool 10
// kind 17. An entry added in the middle would shift the tools after it.
constexpr int16_t kIndicatorTools[] = {0, 0, 15, 16, 19, 23, 12, 21, 22, 7, 17};
// The variant of createfield each tool of the fields mode makes (0 for the tools that make none).
constexpr int16_t kFieldTools[] = {0, 0, 0, kFieldPlain, kFieldScrolling, kFieldList, kFieldScrollingList};

// The rectangle of the height and width centred on the point.
Rect centred(Point p, int16_t height, int16_t width) {
    // The far edges are added to the near ones, not halved again, so an odd size stays exact: a
    // height of 21 round v = 100 runs from 90 to 111.
    const int16_t top = int16_t(p.v - height / 2), left = int16_t(p.h - width / 2);
    return Rect{top, left, int16_t(top + height), int16_t(left + width)};
}

// Empty in both directions: nothing was drawn.
bool noshape(const Rect& r) {
    return ReallyEmptyRect(r);
}

// The new native control's first settings.
void controlsettings(SpotRecord* s) {
    uint8_t* b = spotbytes(s);
    // Clears from the control value up to and including the four bytes at spotcontroloff, so the
    // control fields in between start at zero before the type's own numbers go in.
    std::memset(b + spotcontrolvalueoff, 0, spotcontroloff - spotcontrolvalueoff + 4);
    // A type without a case below keeps these zeros; the indeterminate bar is one.
    int16_t value = 0, maximum = 0, ticks = 0;
    switch (spottype(s)) {
    case buttonslider:
        // Starts halfway along its range, with five tick marks.
        value = 50, maximum = 100, ticks = 5;
        break;
    case buttondisclosure:
    case 219:
        // The value stays 0 and can only rise to 1: closed or open.
        maximum = 1;
        break;
    case buttonscrollbar:
    case buttonprogressbar:
    case 216:
    case 217:
        value = 50, maximum = 100;
        break;
    default:
        break;
    }
    poke16(b, spotcontrolvalueoff, value);
    poke16(b, spotcontrolmaxoff, maximum);
    // The tick count takes a single byte of the record, unlike the value and maximum written just
    // above.
    b[spottickmarksoff] = uint8_t(ticks);
}

// After a native control is appended: its settings, its flag and, inside a container control, the
// autoBackground flag.
void finishcontrol(Handle spots, int32_t index) {
    // Works on the record in the list, not on the caller's copy, because spotparent looks the
    // control up by list and index. That is why this can run only after addspot has given an
    // index.
    SpotRecord s;
    if (!::getspotat(spots, int16_t(index), &s)) return;
    controlsettings(&s);
    setspotflags(&s, spotflags(&s) | spotflagversion4);
    ::putspotat(spots, int16_t(index), &s);
    // spotparent takes both by address and may change them, so it gets copies; spots and index
    // must go on naming the control itself for the write that follows.
    Handle list = spots;
    int16_t at = int16_t(index);
    if (spotparent(&list, &at)) {
        ::getspotat(spots, int16_t(index), &s);
        setspotflags(&s, spotflags(&s) | spotflagautobackground);
        ::putspotat(spots, int16_t(index), &s);
    }
}

// The empty magic user property of the style.
void defineempty(SpotRecord* s, const char* name) {
    // comodproperty is given the name as a Pascal string, hence the conversion from the table's C
    // string.
    Str255 n{};
    cstrtopstr(name, n);
    Handle out{};
    int16_t changed = 0;
    // The record takes the resulting handle only when the call succeeds and reports a change;
    // otherwise it keeps the properties it had.
    if (comodproperty(spotuserprops(s), &out, &changed, kDefineProperty, n) == 0 && changed)
        setspotuserprops(s, out);
}

// A new button's record: plain (the text words 0, 13, 0, centred) or a native control (0, 0, 0,
// centred, no fill or pen); both with a new empty script.
void newbutton(Handle spots, SpotRecord* s, int16_t style, const Rect& r, bool native) {
    newspot(spots, s, style, spotbutton, 1, &r);
    // The new script's handle is stored in the record, which goes into the list with it.
    setspotscript(s, newscript(kScriptButton));
    setspottextfont(s, 0);
    setspottextsize(s, int16_t(native ? 0 : 13));
    setspottextface(s, 0);
    setspottextalign(s, 1);
    if (native) {
        setspotshowfill(s, 0);
        setspotshowpen(s, 0);
    }
}

// The push button's drag: a rounded rectangle of the theme's height, or with the option key 60 wide
// centred on the pointer.
void createpushbutton(Handle spots, Point pt) {
    // Tested before spotdo, so a refusal leaves the undo state as it was.
    if (hitmemory(kCreateMemory)) return;
    spotdo(spots);
    const int16_t height = int16_t(GetThemeMetric(kThemeMetricPushButtonHeight));
    const bool option = (GetCurrentKeyModifiers() & optionKey) != 0;
    // This is the result if the pointer does not move. With option a plain click already gives a
    // whole button: at (100, 100) with a theme height of 20, {90, 70, 110, 130}. Without option
    // the rectangle is empty and the click makes nothing.
    const Rect first = option ? centred(pt, height, 60) : Rect{pt.v, pt.h, pt.v, pt.h};
    Rect r = trackband(
        pt, spotroundrectbutton, first,
        [&](Point now) {
            // The keys are read again for each outline, so option can be pressed or let go in the
            // middle of the drag.
            if (GetCurrentKeyModifiers() & optionKey) return centred(now, height, 60);
            Rect n = spanrect(pt, now);
            // The drag decides only the width and the top edge. With a height of 20, going from
            // (100, 100) to (130, 180) gives {100, 100, 120, 180}; on an upward drag the button
            // hangs from the pointer instead.
            n.bottom = int16_t(n.top + height);
            return n;
        },
        [&](const Rect& n) {
            // The corner ovals measure half the outline's height, 10 for a button 20 high.
            const int16_t corner = int16_t((n.bottom - n.top) / 2);
            FrameRoundRect(&n, corner, corner);
        });
    if (noshape(r)) return;
    // limitsize changes r in place, so the rectangle as dragged is kept apart for it to refer to.
    const Rect reference = r;
    limitsize(&r, reference, spotroundrectbutton);
    SpotRecord s;
    newbutton(spots, &s, spotroundrectbutton, r, false);
    const int32_t index = addspot(spots, &s);
    // The push button is a plain record with 13 point text, yet it also goes through here: its
    // control fields become zero and it gets the version 4 flag, and the autoBackground flag
    // inside a container. A negative index means nothing was appended.
    if (index >= 0) finishcontrol(spots, index);
}

}  // namespace

// The table is asked first; the push button has no row and is matched by its number, and whatever
// is left becomes a plain rectangle button.
int16_t buttonkindstyle(int16_t kind) {
    if (const ButtonKind* b = buttonkind(kind)) return b->style;
    if (kind == kPushButtonKind) return spotroundrectbutton;
    return spotrectbutton;
}

// Takes the modifiers as an argument instead of reading the keyboard, so the outline depends only
// on the arguments and the theme's metrics and can be worked out without a window.
Rect buttonoutline(int16_t kind, Point start, Point now, uint16_t modifiers) {
    Rect r = spanrect(start, now);
    const ButtonKind* b = buttonkind(kind);
    // Without a row there is no rule to apply: the rectangle spans the drag and the modifier keys
    // change nothing.
    if (!b) return r;
    // Option comes before the kind's rule and centres on the pointer, not on the start. The
    // combobox and the search field have no option size, so they fall through to their rule.
    if ((modifiers & optionKey) && b->optional)
        return centred(now, pixels(b->optheight), pixels(b->optwidth));
    switch (b->rule) {
    case kRuleFixed:
        // The distance dragged does not matter; the control keeps its size and moves along with
        // the pointer.
        return centred(now, pixels(b->height), pixels(b->width));
    case kRuleFixedHeight: {
        // Only the width comes from the drag. A combobox 21 high dragged from (100, 100) to (110,
        // 180) has its top at 110 - 10 = 100, giving {100, 100, 121, 180}. A pointer still at the
        // start gives a height but no width.
        const int16_t h = pixels(b->height);
        r.top = int16_t(now.v - h / 2);
        r.bottom = int16_t(r.top + h);
        return r;
    }
    case kRuleThickness: {
        const int16_t t = pixels(b->height);
        // The longer side of the drag gives the direction; equal sides count as horizontal. A
        // slider dragged from (100, 100) to (160, 110) is 10 across and 60 down, so it is vertical
        // and runs from 100 to 160.
        const int16_t length = r.right - r.left, tall = r.bottom - r.top;
        if (length < tall) {
            // The top left corner stays at the start, so the control grows only downwards, or to
            // the right in the horizontal case. Dragging the other way gives a length of 0, not a
            // control behind the start.
            return Rect{start.v, start.h, int16_t(start.v + (now.v > start.v ? tall : 0)),
                        int16_t(start.h + t)};
        }
        return Rect{start.v, start.h, int16_t(start.v + t),
                    int16_t(start.h + (now.h > start.h ? length : 0))};
    }
    default:
        // squarerect gets both points because r no longer tells at which corner the drag began.
        // From (100, 100) to (120, 160) the result is {100, 100, 120, 120}.
        if (modifiers & shiftKey) ::squarerect(&r, start, now);
        return r;
    }
}

void createrectbut(Handle spots, Point pt, int16_t kind) {
    spotdo(spots);
    const int16_t style = buttonkindstyle(kind);
    const ButtonKind* b = buttonkind(kind);
    Rect first{pt.v, pt.h, pt.v, pt.h};
    // A fixed kind begins at full size, so a click without a drag makes it. The other kinds begin
    // empty and need a drag, or noshape ends the routine below.
    if (b && b->rule == kRuleFixed) first = centred(pt, pixels(b->height), pixels(b->width));
    Rect r = trackband(
        pt, style, first, [&](Point now) { return buttonoutline(kind, pt, now, GetCurrentKeyModifiers()); },
        [&](const Rect& n) { FrameRect(&n); });
    if (noshape(r)) return;
    const Rect reference = r;
    limitsize(&r, reference, style);
    // Everything but the plain rectangle button counts as native. This decides the text size and
    // the fill and pen in newbutton, and whether finishcontrol runs, so a plain button does not
    // get the version 4 flag.
    const bool native = style != spotrectbutton;
    SpotRecord s;
    newbutton(spots, &s, style, r, native);
    // Defined while the record is still local, so that the property goes into the list with
    // addspot.
    if (b && b->property) defineempty(&s, b->property);
    const int32_t index = addspot(spots, &s);
    if (index >= 0 && native) finishcontrol(spots, index);
}

void createpolybut(Handle spots, Point pt, int16_t variant) {
    if (hitmemory(kPolygonMemory)) return;
    // Clicks still waiting in the queue go first, before makepoly follows the mouse for the
    // polygon.
    FlushEvents(mDownMask | mUpMask);
    // Only kPolyButtonTraced asks for the traced way; any other variant is taken as corner by
    // corner.
    PolyHandle poly = editorglobals.hooks.paint.makepoly(pt, variant == kPolyButtonTraced ? 2 : 0, 1);
    if (!HandleIsLive(poly)) return;
    Rect box;
    // A QuickDraw polygon starts with its two-byte size, and the bounding box follows. It is
    // copied out because the block behind a handle can move.
    std::memcpy(&box, HandlePtr(poly) + 2, sizeof box);
    // A polygon whose points lie on one horizontal or vertical line has an empty box. No record
    // owns the handle yet, so it is disposed of here.
    if (EmptyRect(&box)) {
        DisposeHandle(poly);
        return;
    }
    // The undo copy waits until there is a polygon to add, so giving up on the drawing does not
    // replace it.
    spotdo(spots);
    SpotRecord s;
    newbutton(spots, &s, spotpolygon2, box, false);
    // From here the record holds the polygon, which is why it is not disposed of on this path.
    setspotdata(&s, poly);
    addspot(spots, &s);
    // Clicks left over from drawing the polygon are dropped, so the next tool does not get them.
    FlushEvents(mDownMask | mUpMask);
}

void createfield(Handle spots, Point pt, int16_t variant) {
    if (hitmemory(kCreateMemory)) return;
    spotdo(spots);
    // A variant that is not one of the three named here, kFieldPlain among them, makes a plain
    // field.
    const int16_t style = variant == kFieldScrolling       ? spotscrollingfield
                          : variant == kFieldList          ? spotlistfield
                          : variant == kFieldScrollingList ? spotscrollinglist
                                                           : spotfield;
    Rect r = trackband(
        pt, style, Rect{pt.v, pt.h, pt.v, pt.h}, [&](Point now) { return spanoutline(pt, now); },
        [&](const Rect& n) { FrameRect(&n); });
    if (noshape(r)) return;
    const Rect reference = r;
    limitsize(&r, reference, style);
    const TextAttributeState& t = layoutstate().textattrs;
    // The port is set to the layout's text settings first, then the new field's text is made from
    // the same settings.
    TextFont(t.font);
    TextFace(uint8_t(t.style));
    TextSize(t.size);
    Handle text = settingstext(t);
    if (!HandleIsLive(text)) return;
    SpotRecord s;
    newspot(spots, &s, style, spotfieldkind, 0, &r);
    setspotshowfill(&s, 1);
    Pattern white, black;
    // In a QuickDraw pattern a clear bit is white and a set bit black, so all zeros is white and
    // all ones is black.
    std::memset(&white, 0, sizeof white);
    std::memset(&black, 0xFF, sizeof black);
    setspotfillpat(&s, white);
    setspotpenpat(&s, black);
    setspotshowpen(&s, 0);
    // The pen is hidden just above, so a new field's border depends on the show-frame flag.
    setspotflags(&s, spotflags(&s) | spotflagshowframe | spotflagnewtext);
    setspotdata(&s, text);
    setspotfieldscroll(&s, 0);
    const int32_t index = addspot(spots, &s);
    // The field has to be in the list before it can be opened, since putupfield finds it by index.
    if (index >= 0) putupfield(spots, index);
}

void handlebutton(Handle spots, Point pt, LayoutTool tool) {
    // The gray pen is set before any tool runs and put back at the end on each branch. The tools
    // with their own routine are tested before the table, where their entries are 0; a tool left
    // with 0 does nothing here.
    xorgraypen();
    if (tool == kToolArrow)
        selectspot(spots, pt);
    else if (tool == kToolPushButton)
        createpushbutton(spots, pt);
    else if (tool == kToolPolyButton)
        createpolybut(spots, pt, kPolyButtonCorners);
    else if (tool == kToolTracedButton)
        createpolybut(spots, pt, kPolyButtonTraced);
    else if (tool > 0 && tool < int16_t(std::size(kButtonTools)) && kButtonTools[tool])
        createrectbut(spots, pt, kButtonTools[tool]);
    PenNormal();
}

void handleindicator(Handle spots, Point pt, LayoutTool tool) {
    xorgraypen();
    if (tool == kToolArrow)
        selectspot(spots, pt);
    else if (tool > 0 && tool < int16_t(std::size(kIndicatorTools)) && kIndicatorTools[tool])
        createrectbut(spots, pt, kIndicatorTools[tool]);
    PenNormal();
}

namespace {

// A click of the field text tool: in the open field's text, or else the topmost field at the point
// opened for typing and clicked into.
void clickfieldtext(Handle spots, Point pt) {
    OpenObject& open = openfield();
    // The click counts as one in the open text only if the field belongs to this list as well; the
    // same index in another list is a different object.
    if (open.index >= 0 && open.spots == spots && ptinspot(spots, open.index, pt)) {
        scrollclick(spots, pt);
        return;
    }
    // The open field may be in another list, so it is put down with its own. This happens before
    // the search, so a click on no field at all still closes the open one.
    putdownfield(open.spots ? open.spots : spots);
    const int32_t i = topspotof(spots, pt, [](const SpotRecord* s) { return spotkind(s) == spotfieldkind; });
    if (i < 0) return;
    putupfield(spots, i);
    // Asked again because putupfield may not have opened the field; the index then stays negative
    // and there is no text to click into.
    if (openfield().index >= 0) scrollclick(spots, pt);
    FlushEvents(mDownMask | mUpMask);
}

}  // namespace

void handlefield(Handle spots, Point pt, LayoutTool tool) {
    // Tools 3 to 6 make variants 1, 3, 4 and 5 by way of kFieldTools. The field text tool has 0
    // there and is taken out beforehand.
    xorgraypen();
    if (tool == kToolArrow)
        selectspot(spots, pt);
    else if (tool == kToolFieldText)
        clickfieldtext(spots, pt);
    else if (tool > 0 && tool < int16_t(std::size(kFieldTools)) && kFieldTools[tool])
        createfield(spots, pt, kFieldTools[tool]);
    PenNormal();
}

// Tools without a cursor of their own fall to the cross, so a new creation tool needs no entry
// here.
void buttoncurs(LayoutTool tool) {
    if (tool == kToolNone || tool == kToolArrow)
        SetThemeCursor(kThemeArrowCursor);
    else if (tool == kToolTracedButton)
        drawcurs(kToolTracePolygon);  // the same cursor resource
    else
        SetThemeCursor(kThemeCrossCursor);
}

}  // namespace pellamy::pedit
