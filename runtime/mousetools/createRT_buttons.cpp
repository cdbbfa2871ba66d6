// The button and field tools (see createRT.h).
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/core/hooks_language.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/createRT.h"
#include "runtime/mousetools/createRT_track.h"
#include "runtime/mousetools/toolmsgRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_pack_seams.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>

namespace {

// Bytes that creationmemory must find before tracking begins; a refusal answers kErrNoMemory while
// the list is still untouched.
constexpr int32_t kCreationReserve = 1000, kPolygonReserve = 32767;
// A field drag that ends inside this distance of its start (both ways) makes nothing.
constexpr int16_t kFieldSlack = 16;
// The text settings of a new button: its size when the program draws it, its centred text.
constexpr int16_t kButtonTextSize = 12, kButtonCentre = 1;

// The theme's measures the natural sizes use (pixels).
constexpr int16_t kScrollBarWidth = GetThemeMetric(kThemeMetricScrollBarWidth);
// Like its neighbours this is a compile-time constant, so GetThemeMetric has to stay usable in
// constant expressions for the table below to build.
constexpr int16_t kCheckBoxHeight = GetThemeMetric(kThemeMetricCheckBoxHeight);
constexpr int16_t kRadioButtonHeight = GetThemeMetric(kThemeMetricRadioButtonHeight);
constexpr int16_t kDisclosureButtonHeight = GetThemeMetric(kThemeMetricDisclosureButtonHeight);
constexpr int16_t kDisclosureButtonWidth = GetThemeMetric(kThemeMetricDisclosureButtonWidth);
constexpr int16_t kDisclosureTriangleHeight = GetThemeMetric(kThemeMetricDisclosureTriangleHeight);
constexpr int16_t kDisclosureTriangleWidth = GetThemeMetric(kThemeMetricDisclosureTriangleWidth);
constexpr int16_t kLittleArrowsHeight = GetThemeMetric(kThemeMetricLittleArrowsHeight);
constexpr int16_t kLittleArrowsWidth = GetThemeMetric(kThemeMetricLittleArrowsWidth);
constexpr int16_t kPopupButtonHeight = GetThemeMetric(kThemeMetricPopupButtonHeight);
constexpr int16_t kRelevanceHeight = GetThemeMetric(kThemeMetricRelevanceIndicatorHeight);
constexpr int16_t kSliderHeight = GetThemeMetric(kThemeMetricHSliderHeight);
constexpr int16_t kSliderTickHeight = GetThemeMetric(kThemeMetricHSliderTickHeight);
constexpr int16_t kProgressBarHeight = GetThemeMetric(kThemeMetricNormalProgressBarThickness);
constexpr int16_t kProgressBarShadow = GetThemeMetric(kThemeMetricProgressBarShadowOutset);

// A button code's style, natural size (0 by 0: none) and the user property a new one carries.
struct ButtonCode {
    // Rows are filled by position, with the height before the width. A height of 0 is what
    // createbutrect tests to let the drag set both dimensions.
    int16_t code, style, height, width;
    const char* property;
};
// Rows are found by their code, not their position, so gaps are allowed: 9 and 24 have no row and
// get kPlainButton. The sums are checked while compiling, since one too large for int16_t would be
// a narrowing error.
constexpr ButtonCode kButtonCodes[] = {
    {1, spotrectbutton, 20, 69, nullptr},
    {2, spotroundrectbutton, 20, 69, nullptr},
    {3, buttonradio, kRadioButtonHeight, 100, nullptr},
    {4, buttoncheckbox, kCheckBoxHeight, 100, nullptr},
    {5, buttonbevel, 32, 32, nullptr},
    {6, buttonpopupmenu, kPopupButtonHeight, 100, "popupData"},
    {7, buttonpopuparrow, 11, 11, "popupData"},
    {8, buttonround, 42, 42, nullptr},
    {10, buttonslider, kSliderHeight + kSliderTickHeight, 100, nullptr},
    {11, buttontabs, 100, 100, "tabData"},
    {12, buttonimagewell, 100, 100, nullptr},
    {13, buttondisclosure, kDisclosureButtonHeight + 2, kDisclosureButtonWidth + 2, nullptr},
    {14, buttonscrollbar, kScrollBarWidth, 100, nullptr},
    {15, buttonprogressbar, kProgressBarHeight + kProgressBarShadow, 100, nullptr},
    {16, buttonindeterminatebar, kProgressBarHeight + kProgressBarShadow, 100, nullptr},
    {17, 216, kRelevanceHeight, 100, nullptr},                                // relevanceBar
    {18, 217, kLittleArrowsHeight + 2, kLittleArrowsWidth + 2, nullptr},      // littleArrows
    {19, 218, 18, 18, nullptr},                                               // chasingArrows
    {20, 219, kDisclosureTriangleHeight, kDisclosureTriangleWidth, nullptr},  // disclosureTriangle
    {21, buttonprimarygroup, 100, 100, nullptr},
    {22, buttonsecondarygroup, 100, 100, nullptr},
    {23, 223, 20, 100, nullptr},  // placard
    {25, 226, 0, 0, nullptr},     // listHeader
    {26, 225, 0, 0, nullptr},     // windowHeader
    {27, 228, 0, 0, nullptr},     // separator
    {28, buttondatabrowser, 0, 0, nullptr},
    {29, buttonsegmented, 24, 86, "segmentData"},
    {30, buttoncombobox, 21, 100, "popupData"},
    {31, buttonsearchfield, 22, 160, "popupData"},
};
constexpr ButtonCode kPlainButton{0, spotrectbutton, 0, 0, nullptr};

// The reference points into constant data of static lifetime, so callers may keep it throughout a
// drag.
const ButtonCode& buttoncode(int16_t code) {
    for (const ButtonCode& b : kButtonCodes)
        if (b.code == code) return b;
    return kPlainButton;
}

// The user property defined with an empty value on the new button.
void defineempty(SpotRecord* s, const char* name) {
    // The hook wants a Pascal string, hence the conversion. Its handle goes into the record only
    // when it answers 0 and reports a change; otherwise the record keeps the properties it had and
    // the button is still created.
    Str255 n{};
    cstrtopstr(name, n);
    Handle out{};
    int16_t changed = 0;
    if (mainglobals.hooks.tools.defineproperty(spotuserprops(s), &out, &changed, n) == 0 && changed)
        setspotuserprops(s, out);
}

// The record of a new button of the style over the bounds.
void newbutton(Handle list, SpotRecord* s, int16_t style, const Rect* bounds) {
    // This has to come first because it starts the record from the defaults; the settings below
    // then go on top. For the button kind it returns before copying the global pen and fill
    // settings.
    newcreation(list, s, style, spotbutton, 1, bounds);
    setspotscript(s, newscript(kNewScriptButton));
    setspottextfont(s, 0);
    setspottextsize(s, 0);
    setspottextface(s, 0);
    setspottextalign(s, kButtonCentre);
    setspoticonid(s, 0);
    // Every style but the plain rectangle and the polygon is a native control (`lastcreate` gives it
    // its first values); the program draws the others' text at the default size.
    if (style == spotrectbutton || style == spotpolygon2)
        setspottextsize(s, kButtonTextSize);
    else
        setspotflags(s, spotflags(s) | spotflagversion4);
}

}  // namespace

// The first lambda turns each pointer position into a rectangle and the second draws its outline;
// the record is built only from the rectangle that tracking finally returns.
int16_t createbutrect(Handle list, Point start, int16_t code) {
    const ButtonCode& b = buttoncode(code);
    if (const int16_t err = creationmemory(kCreationReserve)) return err;
    const bool natural = b.height > 0;
    const Rect r = trackcreation(
        Rect{},
        [&](Point p) {
            Rect n = spanrect(start, p);
            // The option key gives the full natural size centred on the pointer, wherever the drag
            // began. With code 5 (32 by 32) and the pointer at h 100, v 80, the rectangle has top
            // 64, left 84, bottom 96 and right 116.
            if (natural && creationoption()) {
                n.top = int16_t(p.v - b.height / 2);
                n.left = int16_t(p.h - b.width / 2);
                n.bottom = int16_t(n.top + b.height);
                n.right = int16_t(n.left + b.width);
            } else if (natural) {
                // The width follows the drag but the height stays natural, measured down from the
                // upper of the two points. For code 1, dragging from v 50 to v 90 gives 50 to 70,
                // and dragging up to v 30 gives 30 to 50. Shift has no effect here.
                n.bottom = int16_t(n.top + b.height);
            } else {
                // Only styles without a natural size can be squared with shift.
                shiftrect(&n, start, p);
            }
            return n;
        },
        [&](const Rect& n) {
            // The outline depends on nothing but the rectangle and the code, so drawing it a
            // second time in exclusive-or mode erases it exactly. The corner ovals are half the
            // height both ways: 10 by 10 for a button 20 high.
            if (code == 2)
                FrameRoundRect(&n, int16_t((n.bottom - n.top) / 2), int16_t((n.bottom - n.top) / 2));
            else
                FrameRect(&n);
        });
    SpotRecord s;
    newbutton(list, &s, b.style, &r);
    // The property must be in place before lastcreate, which stores a copy of the record; a later
    // change to the local one would not reach the list.
    if (b.property) defineempty(&s, b.property);
    return lastcreate(list, &s);
}

int16_t createbutpoly(Handle list, Point start, int16_t) {
    if (const int16_t err = creationmemory(kPolygonReserve)) return err;
    const Handle poly = linepoly(start, 1);
    if (!validhandle(poly)) return kErrEmptyRect;
    Rect bounds;
    // A QuickDraw polygon starts with a two-byte size, followed by its bounding box, which becomes
    // the bounds of the button.
    std::memcpy(&bounds, HandlePtr(poly) + 2, sizeof bounds);
    SpotRecord s;
    newbutton(list, &s, spotpolygon2, &bounds);
    // The record refers to this same polygon handle, not a copy, so it must not be disposed of
    // here.
    setspotdata(&s, poly);
    return lastcreate(list, &s);
}

int16_t createfieldrect(Handle list, Point start, int16_t code) {
    if (const int16_t err = creationmemory(kCreationReserve)) return err;
    Point last = start;
    const Rect r = trackcreation(
        Rect{},
        [&](Point p) {
            last = p;
            Rect n = spanrect(start, p);
            shiftrect(&n, start, p);
            return n;
        },
        [&](const Rect& n) { FrameRect(&n); });
    // The test uses the raw pointer, not the rectangle that shift may have squared. Both distances
    // must be under 16: ending 15 right and 15 down makes nothing, while 40 right and 3 down makes
    // a field. Leaving here comes before the text handle is allocated.
    if (last.v > start.v - kFieldSlack && last.v < start.v + kFieldSlack && last.h > start.h - kFieldSlack &&
        last.h < start.h + kFieldSlack)
        return kToolMadeNothing;
    // The empty text in the current text style.
    uint8_t packed[16];
    emptypackedtext(packed);
    // The trailer occupies the last bytes of the packed text, so its fields are addressed from the
    // end of the buffer.
    const size_t trailer = sizeof packed - sizeof(TextTrailer);
    poke16(packed, trailer + offsetof(TextTrailer, just), mainglobals.appshell.textalign);
    poke16(packed, trailer + offsetof(TextTrailer, font), mainglobals.rendering.textfont);
    poke16(packed, trailer + offsetof(TextTrailer, size), mainglobals.rendering.textsize);
    poke16(packed, trailer + offsetof(TextTrailer, face), mainglobals.rendering.textstyle);
    const Handle text = NewHandle(sizeof packed);
    // Failing here leaves the list unchanged, as nothing has been appended yet.
    if (!validhandle(text)) return kErrNoMemory;
    std::memcpy(HandlePtr(text), packed, sizeof packed);
    const int16_t style = code == 501   ? spotscrollingfield
                          : code == 502 ? spotlistfield
                          : code == 503 ? spotscrollinglist
                                        : spotfield;
    SpotRecord s;
    newcreation(list, &s, style, spotfieldkind, 0, &r);
    // The flags are added to those the new record already has, so its defaults survive.
    setspotflags(&s, spotflags(&s) | spotflagnewtext | spotflagshowframe);
    setspotshowpen(&s, 0);
    setspotdata(&s, text);
    setspotfieldscroll(&s, 0);
    // Both list styles need this before lastcreate, which copies the record and then draws the
    // spot.
    if (style == spotlistfield || style == spotscrollinglist) forcelistload(spotbytes(&s), 1);
    return lastcreate(list, &s);
}
