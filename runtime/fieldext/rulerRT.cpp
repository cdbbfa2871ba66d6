// The ruler control: its record, options and data, units, drawing, hit tests and the drag of its
// indent markers (see rulerRT.h).
#include "runtime/fieldext/rulerRT.h"
#include "runtime/fieldext/tabsRT.h"

#include "platform/cf/CFLocale.h"
#include "platform/foundation/CFCore.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ThemeControls.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The points of one unit, and the step a discrete drag snaps to.
constexpr int16_t kPointsPerUnit[] = {72, 28, 1, 12};
// Steps are in points and indexed by unit like the array above: 9 is an eighth of an inch, 7 a
// quarter of the 28-point centimetre, 12 one pica.
constexpr int16_t kSnapSteps[] = {9, 7, 10, 12};
// The theme sound a marker drag is heard as: a slider thumb's.
constexpr OSType kRulerDragSound = FourCC("slth");

// The unit setters store whatever number they are given, so code that indexes the unit tables asks
// here first. An unknown unit then gives no scale, no text and no snapping instead of a read
// outside the tables.
bool knownunits(int16_t units) {
    return units >= kRulerInches && units <= kRulerPicas;
}

// The scale of a unit: tick rows (the step in pixels and the tick's height), finest first, then the
// labelled row and what each label counts up by.
struct TickRow {
    int16_t step, height;
};
// Rows past rowcount are zero fillers. rowcount has to leave them out, because drawscale advances
// by the row's step and a step of 0 would keep its loop in place.
struct UnitScale {
    TickRow rows[3];
    int16_t rowcount;
    TickRow labelled;
    int16_t labelstep;
};
// Indexed by unit. In inches, ticks stand 9, 18 and 36 pixels apart and grow taller, with a label
// every 72 pixels counting 0, 1, 2. In picas a label stands every 48 pixels and counts by 4, so
// one pica is 12 pixels.
constexpr UnitScale kScales[] = {
    {{{9, 2}, {18, 4}, {36, 6}}, 3, {72, 13}, 1},
    {{{7, 2}, {14, 4}, {0, 0}}, 2, {28, 13}, 1},
    {{{10, 2}, {50, 4}, {0, 0}}, 2, {100, 13}, 100},
    {{{12, 2}, {0, 0}, {0, 0}}, 1, {48, 13}, 4},
};

// The value text of each unit: the digits after the separator and the suffix.
struct UnitFormat {
    // The value shown is rounded to this many digits. The suffix includes its leading space, and
    // GetFixedValueFromPascalString compares with it exactly, space included.
    int16_t decimals;
    const char* suffix;
};
constexpr UnitFormat kFormats[] = {{3, " in"}, {3, " cm"}, {0, " pt"}, {2, " pi"}};

// The band geometry (control-local): the text band's rows, the tab band's, the marker rows by part.
constexpr int16_t kTextBandTop = 6, kTextBandBottom = 24, kTabBandTop = 7, kTabBandBottom = 19;
constexpr int16_t kGroupTop = 6, kGroupBottom = 23;
struct MarkerRows {
    int16_t top, bottom;
};
// Indexed by part number, entry 0 being a filler. The rows touch on purpose: the hanging marker
// ends at row 24 and the left box starts at 23, so the two look joined and share one row.
constexpr MarkerRows kMarkerRows[] = {{0, 0}, {14, 24}, {14, 24}, {6, 14}, {23, 30}};

// The help-tag delay and the sample the values window is measured from.
constexpr uint32_t kHelpTagDelay = 800;
constexpr char kValuesSample[] = "-XX.XXX XX";
// The values window: its initial bounds, its distance from the mouse and below the control's top.
constexpr Rect kValuesInitialBounds{0, 0, 14, 80};
constexpr int16_t kValuesRight = 10, kValuesBelow = 12;
constexpr int16_t kHelpWindowClass = 10;
// The label font: the theme's small label font.
constexpr int16_t kLabelSize = 9;

// The record hangs on the control as a property holding the handle's id. The id is accepted only
// if the handle is valid and its block has exactly the record's size. Otherwise the answer is
// nilhandle, which callers take as "no ruler here".
Handle rulerhandle(ControlRef control) {
    Handle h{};
    uint32_t n = 0;
    if (GetControlProperty(control, kRulerPropertyCreator, kRulerPropertyTag, sizeof h.id, &n, &h.id) != 0)
        return nilhandle;
    return HandleValid(h) && GetHandleSize(h) == Size(sizeof(RulerDataRec)) ? h : nilhandle;
}

int32_t integral(Fixed v) {
    return v >> 16;
}

// The control's top-left corner in its window.
Point origin(ControlRef control) {
    Rect b;
    GetControlBounds(control, &b);
    return Point{b.top, b.left};
}

Rect offsetrect(Rect r, Point by) {
    OffsetRect(&r, by.h, by.v);
    return r;
}

// The pen belongs to the current port, so the drawing world has to be set before this is called.
void setpen(const RulerDataRec& r) {
    SetThemePen(r.active ? kThemeBrushScaleActive : kThemeBrushScaleInactive, 32, true);
}

int16_t themestate(const RulerDataRec& r) {
    return r.active ? kThemeStateActive : kThemeStateInactive;
}

// Both end points are drawn: from top + 1 to top + 13 covers 13 rows, which is why the tick
// heights can be used as they stand.
void line(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
    MoveTo(h1, v1);
    DrawLineTo(h2, v2);
}

// The horizontal part of the field's text offset kept with the instance (its high half; the low half
// is the vertical part).
int32_t textmargin(const RulerDataRec& r) {
    int32_t margin = 0;
    GetWERecSpotMargin(r.we, &margin);
    // The cast to 16 bits brings back the sign of the high half: 0xFFFE0003 gives -2, not 65534.
    return int16_t(uint32_t(margin) >> 16);
}

// Without an instance the rectangle is all zero, so the bands worked out from it have no width.
LongRect destrect(const RulerDataRec& r) {
    LongRect d{};
    if (r.we) WEGetDestRect(&d, r.we);
    return d;
}

// The tab list at the selection start into the copy: 0, or the engine's error (the copy kept).
OSErr readtabs(RulerDataRec* r) {
    // Read into a local buffer first, so that a failed call cannot leave the record's list half
    // overwritten.
    uint8_t tabs[kWETabListSize];
    const OSErr err = WEGetOneAttribute(kWEOffsetSelection, FourCC("tabs"), tabs, sizeof tabs, r->we);
    if (err == 0) std::memcpy(r->tabs, tabs, sizeof tabs);
    return err;
}

// Binds the instance: its tab list and its text's left edge. The status of reading the tabs.
int16_t bindengine(RulerDataRec* r, WEReference we) {
    r->we = we;
    // With no instance nothing is read: the old tab copy stays, the status is 0, and textLeft
    // becomes 0 through the empty rectangle. The indents are not read here; UpdateRulerIndents
    // does that.
    const OSErr err = we ? readtabs(r) : OSErr(0);
    r->textLeft = destrect(*r).left;
    return err;
}

void eraseoffscreen(RulerDataRec* r) {
    if (!r->offscreen) return;
    // The caller may be in the middle of drawing elsewhere, so its port and device are kept and
    // put back at the end.
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    SetGWorld(r->offscreen, GDHandle{});
    EraseRect(&r->offBounds);
    SetThemeBackground(kThemeBrushListViewBackground, 32, true);
    SetGWorld(port, device);
}

// The program's help tags follow the ruler's setting; shown, they come after the ruler's delay.
void helptagsetting(bool on) {
    HMSetHelpTagsDisplayed(on);
    if (on) HMSetTagDelay(kHelpTagDelay);
}

// The fields of the ruler's record that the data tags set and answer, with the bytes each takes.
struct RulerField {
    OSType tag;
    int32_t size;
    size_t offset;
};
using Rec = RulerDataRec;
// settag and GetRulerData copy raw bytes by this table, so a size has to equal the size of the
// field at that offset. A new plain field needs only a new row; one with side effects also needs a
// case in settag.
constexpr RulerField kRulerFields[] = {
    {FourCC("RUwe"), 4, offsetof(Rec, we)},           {FourCC("RUlm"), 4, offsetof(Rec, originOffset)},
    {FourCC("RUmt"), 2, offsetof(Rec, minTextWidth)}, {FourCC("RUrt"), 2, offsetof(Rec, units)},
    {FourCC("RUnt"), 2, offsetof(Rec, tabInset)},     {FourCC("RUps"), 1, offsetof(Rec, dragSounds)},
    {FourCC("RUsh"), 1, offsetof(Rec, helpTags)},     {FourCC("RUsv"), 1, offsetof(Rec, valuesWindow)},
    {FourCC("RUdi"), 1, offsetof(Rec, discreteDrag)}, {FourCC("RUud"), 1, offsetof(Rec, userByte)},
    {FourCC("RUdc"), 1, offsetof(Rec, defaultTab)},   {FourCC("Port"), 4, offsetof(Rec, port)},
};

// Null for a tag not in the table. 'RUod' is such a tag: SetRulerData handles it before coming
// here, so it can be set but not read back.
const RulerField* rulerfield(OSType tag) {
    for (const RulerField& f : kRulerFields)
        if (f.tag == tag) return &f;
    return nullptr;
}

int16_t settag(RulerDataRec* r, OSType tag, const void* data, int32_t size, ControlRef control,
               bool* redraw) {
    if (const RulerField* f = rulerfield(tag)) {
        // The size must match exactly; a shorter or longer value is refused before the record is
        // touched.
        if (size != f->size) return int16_t(errDataSizeMismatch);
        if (tag == FourCC("RUwe")) {
            WEReference we;
            std::memcpy(&we, data, 4);
            // Goes through bindengine so that the tab copy and the text's left edge follow the new
            // instance. The plain copy below would change the reference alone.
            bindengine(r, we);
            return 0;
        }
        std::memcpy(reinterpret_cast<uint8_t*>(r) + f->offset, data, size_t(size));
        if (tag == FourCC("RUrt")) {
            // A change of unit alters the whole scale, so the old image is cleared and the caller
            // is asked to draw. The other tags change the record without a redraw.
            eraseoffscreen(r);
            *redraw = true;
        }
        if (tag == FourCC("RUsh")) helptagsetting(r->helpTags != 0);
        return 0;
    }
    (void)control;
    return int16_t(errDataNotSupported);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// State

RulerDataRec* GetRulerDataRec(ControlRef control) {
    // The pointer leads into the handle's block and is good only as long as that block is. Code
    // that waits for events or calls out must fetch it again or work on a copy, as the drag loop
    // does.
    const Handle h = rulerhandle(control);
    return h ? reinterpret_cast<RulerDataRec*>(HandlePtr(h)) : nullptr;
}

// True only when the locale names its system exactly "Metric". A missing locale, a missing value,
// a failed conversion or another name gives false, and with it inches.
bool usemetric() {
    CFLocaleRef locale = CFLocaleCopyCurrent();
    if (!locale) return false;
    bool metric = false;
    if (auto v = static_cast<CFStringRef>(CFLocaleGetValue(locale, kCFLocaleMeasurementSystem))) {
        char buf[16] = {};
        if (CFStringGetCString(v, buf, sizeof buf, kCFStringEncodingMacRoman))
            metric = std::strcmp(buf, "Metric") == 0;
    }
    // The locale comes from a Copy call and has to be released. The value read from it comes from
    // a Get call, so it belongs to the locale and must be used before this.
    CFRelease(locale);
    return metric;
}

// Either pointer may be null when the caller wants just one of the two. A period and a comma stand
// in for whatever the locale cannot supply, and the first MacRoman byte of a separator is the one
// used.
void getseparators(char* decimal, char* grouping) {
    char d = '.', g = ',';
    if (CFLocaleRef locale = CFLocaleCopyCurrent()) {
        char buf[8] = {};
        auto v = static_cast<CFStringRef>(CFLocaleGetValue(locale, kCFLocaleDecimalSeparator));
        if (v && CFStringGetCString(v, buf, sizeof buf, kCFStringEncodingMacRoman) && buf[0]) d = buf[0];
        buf[0] = 0;
        v = static_cast<CFStringRef>(CFLocaleGetValue(locale, kCFLocaleGroupingSeparator));
        if (v && CFStringGetCString(v, buf, sizeof buf, kCFStringEncodingMacRoman) && buf[0]) g = buf[0];
        CFRelease(locale);
    }
    if (decimal) *decimal = d;
    if (grouping) *grouping = g;
}

// The record is built in a local copy, moved into the handle, and attached to the control last. A
// failure on the way releases what was made so far, so the control ends up with either a full
// record or none.
OSStatus InitializeRuler(ControlRef control) {
    Handle h = NewHandleClear(Size(sizeof(RulerDataRec)));
    if (!HandleValid(h)) return memFullErr;
    RulerDataRec r{};
    Rect b;
    GetControlBounds(control, &b);
    // The offscreen image starts at 0,0 and has the control's size at this moment. Drawing is
    // therefore control-local, and mouse positions need the control's origin taken into account.
    r.offBounds = Rect{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
    PixMapHandle main = GetDevicePixMap(GetMainDevice());
    const int16_t depth = main ? GetPixDepth(main) : int16_t(32);
    if (OSErr err = NewGWorld(&r.offscreen, depth, &r.offBounds, nilhandle, GDHandle{}, 0); err != 0) {
        DisposeHandle(h);
        return err;
    }
    // The pixels are locked once here and stay so while the world exists, so DrawRuler draws and
    // copies without locking them.
    LockPixels(GetGWorldPixMap(r.offscreen));
    eraseoffscreen(&r);
    r.labelFont = applFont;
    r.labelSize = kLabelSize;
    // Everything not named here starts at zero from the empty initialiser: no text instance, no
    // indents, no dragged part, and drag sounds off.
    r.helpTags = r.valuesWindow = r.discreteDrag = r.userByte = r.oneParagraph = r.active = 1;
    r.units = usemetric() ? kRulerCentimetres : kRulerInches;
    HMInstallControlContentCallback(control, RulerIndicatorHelpContentProc);
    helptagsetting(true);
    // Filled before the property is set, so that GetRulerDataRec cannot hand out an empty record.
    std::memcpy(HandlePtr(h), &r, sizeof r);
    const OSStatus err =
        SetControlProperty(control, kRulerPropertyCreator, kRulerPropertyTag, sizeof h.id, &h.id);
    // Without the property nothing could find the handle again, so the world and the handle are
    // released here. On success they belong to the control until DisposeRuler.
    if (err != 0) {
        DisposeGWorld(r.offscreen);
        DisposeHandle(h);
    }
    return err;
}

void DisposeRuler(ControlRef control) {
    const Handle h = rulerhandle(control);
    if (!h) return;
    // The world's reference is copied out before anything is released. The property goes before
    // the handle, so no lookup can find a freed record. A second call finds no handle and does
    // nothing.
    RulerDataRec r;
    std::memcpy(&r, HandlePtr(h), sizeof r);
    if (r.offscreen) DisposeGWorld(r.offscreen);
    RemoveControlProperty(control, kRulerPropertyCreator, kRulerPropertyTag);
    DisposeHandle(h);
}

// Answers -1 when the control has no ruler record and 0 for null options. Otherwise the answer is
// the status of binding the text instance, or 0. Fields whose flag is not set keep their value,
// and a failed binding does not stop the other options.
int16_t SetRulerOptions(ControlRef control, const RulerOptions* o) {
    RulerDataRec* r = GetRulerDataRec(control);
    if (!r) return -1;
    if (!o) return 0;
    int16_t result = 0;
    if (o->flags & kRulerOptionEngine) result = bindengine(r, o->we);
    if (o->flags & kRulerOptionMinTextWidth) r->minTextWidth = o->minTextWidth;
    if (o->flags & kRulerOptionOrigin) r->originOffset = o->originOffset;
    if (o->flags & kRulerOptionDragSounds) r->dragSounds = o->dragSounds;
    if (o->flags & kRulerOptionHelpTags) {
        r->helpTags = o->helpTags;
        helptagsetting(r->helpTags != 0);
    }
    if (o->flags & kRulerOptionValuesWindow) r->valuesWindow = o->valuesWindow;
    if (o->flags & kRulerOptionUnits) {
        r->units = o->units;
        // Only the offscreen image is cleared. Unlike the 'RUrt' tag, this path does not draw, so
        // the new scale shows at the next DrawRuler.
        eraseoffscreen(r);
    }
    if (o->flags & kRulerOptionDiscreteDrag) r->discreteDrag = o->discreteDrag;
    if (o->flags & kRulerOptionUserByte) r->userByte = o->userByte;
    if (o->flags & kRulerOptionTabInset) r->tabInset = o->tabInset;
    return result;
}

int16_t SetRulerData(OSType tag, const void* data, int32_t size, ControlRef control) {
    RulerDataRec* r = GetRulerDataRec(control);
    if (!r) return int16_t(errDataNotSupported);
    if (tag == FourCC("RUod")) {
        if (size != int32_t(sizeof(RulerOptions))) return int16_t(errDataSizeMismatch);
        RulerOptions o;
        // Copied into a local record because the caller's data is untyped bytes with no promise of
        // alignment.
        std::memcpy(&o, data, sizeof o);
        SetRulerOptions(control, &o);
        return 0;
    }
    bool redraw = false;
    const int16_t err = settag(r, tag, data, size, control, &redraw);
    // Drawn once the record holds its final state. It goes to the current port, which the caller
    // must have set.
    if (redraw) DrawRuler(control);
    return err;
}

int16_t GetRulerData(OSType tag, void* data, int32_t* size, ControlRef control) {
    const RulerDataRec* r = GetRulerDataRec(control);
    if (!r) return int16_t(errDataNotSupported);
    const RulerField* f = rulerfield(tag);
    if (!f) return int16_t(errDataNotSupported);
    // The buffer must have room for the field, which is 4 bytes at most. size may be null and is
    // written with the number of bytes copied, not read.
    std::memcpy(data, reinterpret_cast<const uint8_t*>(r) + f->offset, size_t(f->size));
    if (size) *size = f->size;
    return 0;
}

// Stores the flag alone. The paler or darker look appears when the ruler is next drawn.
void ActivateRuler(ControlRef control, bool active) {
    if (RulerDataRec* r = GetRulerDataRec(control)) r->active = active ? 1 : 0;
}

// Compares the three indents at the selection with the copies and answers whether one differs,
// which tells the caller a redraw is due. Tags and copies are paired by index, so the two arrays
// must keep the same order.
bool UpdateRulerIndents(RulerDataRec* r) {
    bool changed = false;
    const OSType tags[] = {FourCC("lein"), FourCC("riin"), FourCC("fidt")};
    Fixed* copies[] = {&r->leftIndent, &r->rightIndent, &r->firstIndent};
    for (int i = 0; i < 3; i++) {
        Fixed v = 0;
        // No instance, or an attribute that cannot be read, counts as 0, even if the failed call
        // wrote something into v.
        if (!r->we || WEGetOneAttribute(kWEOffsetSelection, tags[i], &v, 4, r->we) != 0) v = 0;
        if (v != *copies[i]) {
            *copies[i] = v;
            changed = true;
        }
    }
    return changed;
}

// Unlike the indents, a tab list that cannot be read leaves the old copy in place and counts as no
// change.
bool UpdateRulerTabs(RulerDataRec* r) {
    if (!r->we) return false;
    bool changed = false;
    uint8_t tabs[kWETabListSize];
    if (WEGetOneAttribute(kWEOffsetSelection, FourCC("tabs"), tabs, sizeof tabs, r->we) == 0 &&
        std::memcmp(tabs, r->tabs, sizeof tabs) != 0) {
        std::memcpy(r->tabs, tabs, sizeof tabs);
        changed = true;
    }
    int32_t from = 0, to = 0, startpara = 0, endpara = 0, end = 0;
    WEGetSelection(&from, &to, r->we);
    // The selection lies within one paragraph when the paragraphs found at its two ends start at
    // the same offset. An insertion point, with both ends equal, counts as one paragraph.
    WEFindParagraph(from, kEdgeAt, &startpara, &end, r->we);
    WEFindParagraph(to, kEdgeAt, &endpara, &end, r->we);
    const uint8_t one = startpara == endpara ? 1 : 0;
    if (one != r->oneParagraph) {
        r->oneParagraph = one;
        changed = true;
    }
    return changed;
}

// ---------------------------------------------------------------------------------------------------
// Geometry and drawing

Rect GetIndicatorTrackRect(const RulerDataRec* r) {
    // The band starts at the text margin and is as wide as the destination rectangle: with a
    // margin of 3 and a destination from 10 to 210, it runs from 3 to 203. The indents are
    // measured from its two edges.
    const LongRect d = destrect(*r);
    const int32_t left = textmargin(*r);
    return Rect{kTextBandTop, int16_t(left), kTextBandBottom, int16_t(left + (d.right - d.left))};
}

Rect GetRulerMatrixRect(const RulerDataRec* r) {
    Rect band = GetIndicatorTrackRect(r);
    // The scale's zero moves left by the origin offset: with the band at 0 and an offset of 36
    // points, zero falls at -36 and the 72-point mark at 36. The scale then runs on to the end of
    // the control, past the text's right edge.
    band.left = int16_t(band.left - integral(r->originOffset));
    band.right = r->offBounds.right;
    return band;
}

Rect GetTabTrackRect(const RulerDataRec* r) {
    Rect band = GetIndicatorTrackRect(r);
    band.top = kTabBandTop;
    band.bottom = kTabBandBottom;
    return band;
}

// The marker's rectangle, 11 pixels wide around its position x. The left indent counts from the
// band's left edge, the right indent inwards from its right edge, and the first-line indent from
// the left indent, so it may be negative. With the band at 0, a left indent of 36 and a first-line
// indent of -18, the first-line marker is at 18 and covers 13 to 24. Drawing, hit tests and help
// tags share this rectangle.
Rect GetIndicatorRect(int16_t part, const RulerDataRec* r) {
    const Rect band = GetIndicatorTrackRect(r);
    const int32_t L = integral(r->leftIndent), R = integral(r->rightIndent), F = integral(r->firstIndent);
    int32_t x = 0;
    switch (part) {
    case kRulerHangingPart:
    case kRulerLeftBoxPart:
        x = band.left + L;
        break;
    case kRulerRightPart:
        x = band.right - R;
        break;
    case kRulerFirstPart:
        x = band.left + L + F;
        break;
    default:
        return Rect{};
    }
    return Rect{kMarkerRows[part].top, int16_t(x - 5), kMarkerRows[part].bottom, int16_t(x + 6)};
}

namespace {

void drawlabel(int32_t value, int16_t x, int16_t top, const RulerDataRec& r) {
    char buf[16];
    // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
    // Sixteen bytes hold the longest 32-bit number, which has 11 characters.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    const int16_t n = int16_t(res.ptr - buf);
    TextFont(r.labelFont);
    TextSize(r.labelSize);
    FontInfo fi;
    // The measures are those of the port's current font, so font and size must be set before this
    // call.
    GetFontInfo(&fi);
    // The box's bottom is the band's top + 19; the text stands on its baseline above the descent.
    MoveTo(int16_t(x + 2), int16_t(top + 19 - fi.descent - fi.leading));
    DrawText(buf, 0, n);
}

void drawscale(const RulerDataRec& r) {
    if (!knownunits(r.units)) return;
    const UnitScale& s = kScales[r.units];
    const Rect band = GetRulerMatrixRect(&r);
    // One pass more than there are tick rows: the last takes the labelled row. Rows go from finest
    // to tallest, so where positions meet, as at 72 in inches, the taller tick covers the shorter
    // ones.
    for (int i = 0; i <= s.rowcount; i++) {
        const TickRow row = i < s.rowcount ? s.rows[i] : s.labelled;
        int32_t label = 0;
        // Counted in 32 bits, so that adding a step near the right end cannot wrap round a 16-bit
        // coordinate.
        for (int32_t x = band.left; x <= band.right; x += row.step) {
            line(int16_t(x), int16_t(band.top + 1), int16_t(x), int16_t(band.top + row.height));
            if (i == s.rowcount) {
                drawlabel(label, int16_t(x), band.top, r);
                label += s.labelstep;
            }
        }
    }
}

void separator(const Rect& box, const RulerDataRec& r) {
    ThemeControlInfo info;
    info.state = themestate(r);
    DrawThemeControl(kThemeControlSeparator, &box, &info);
}

// The destination rectangle is in window coordinates and the image is control-local, hence the
// shift: with the window's port at 0 and the control at 20, text from 25 to 225 gets its marks at
// 5 and 205. The right mark is drawn just inside its edge.
void drawmargins(const RulerDataRec& r, ControlRef control) {
    LongRect d = destrect(r);
    Rect port;
    GetWindowPortBounds(GetControlOwner(control), &port);
    const int32_t shift = port.left - origin(control).h;
    const int16_t left = int16_t(d.left + shift), right = int16_t(d.right + shift);
    const int16_t B = r.offBounds.bottom;
    separator(Rect{int16_t(B - 6), left, int16_t(B - 2), int16_t(left + 1)}, r);
    separator(Rect{int16_t(B - 6), int16_t(right - 1), int16_t(B - 2), right}, r);
}

// The tab hooks of field text keep their tab size in the instance's user info; their marker is the
// property 'DAVA'/'tabs'.
bool tabsize(WEReference we, int32_t* size) {
    int32_t marker = 0, n = 0;
    if (!we || WEGetProperty(FourCC("DAVA"), FourCC("tabs"), sizeof marker, &n, &marker, we) != 0)
        return false;
    // 36 stands in when the size cannot be read, and is set again after a failed call in case that
    // call changed v. The lower limit of 1 below keeps the loop in drawdefaulttabs moving, since
    // it steps by this size.
    uint32_t v = 36;
    if (WEGetUserInfo(kTagTabSize, &v, we) != 0) v = 36;
    *size = std::max<int32_t>(int32_t(v), 1);
    return true;
}

void drawdefaulttabs(const RulerDataRec& r) {
    int32_t size = 0;
    if (!tabsize(r.we, &size)) return;
    const Rect band = GetTabTrackRect(&r);
    // The first mark is one tab in, not at the edge: a size of 36 in a band from 0 to 200 gives
    // 36, 72, 108, 144 and 180. The marks use rows 2 to 5, just above the text band.
    for (int32_t x = band.left + size; x < band.right; x += size)
        separator(Rect{2, int16_t(x), 5, int16_t(x + 1)}, r);
}

void drawmarker(int16_t part, const RulerDataRec& r) {
    const Rect m = GetIndicatorRect(part, &r);
    ThemeDrawingState state = 0;
    // The pen set below changes the port's theme state, so that state is saved here and restored
    // at the end.
    GetThemeDrawingState(&state);
    setpen(r);
    const int16_t t = m.top, l = m.left, b = m.bottom, rt = m.right;
    if (part == kRulerLeftBoxPart) {
        PaintRect(&m);
    } else {
        Point pts[3];
        // The first-line marker points down from the top of the band; the hanging and right
        // markers point up. In rows 14 to 24 the upward tip is at row 16 and the base at 21.
        if (part == kRulerFirstPart)
            pts[0] = {t, l}, pts[1] = {int16_t(b - 3), int16_t(l + 5)}, pts[2] = {t, int16_t(rt - 1)};
        else
            pts[0] = {int16_t(b - 3), l}, pts[1] = {int16_t(b - 3), int16_t(rt - 1)},
            pts[2] = {int16_t(t + 2), int16_t(l + 5)};
        PolyHandle poly = NewPolyFromPoints(pts, 3);
        if (poly) {
            // The outline is drawn as well as the inside, because painting alone leaves out the
            // polygon's right and bottom edge pixels.
            FramePoly(poly);
            PaintPoly(poly);
            KillPoly(poly);
        }
        // The stem runs from the triangle's base down to row 23, where the left box begins, so the
        // pair reads as one shape.
        if (part == kRulerHangingPart) line(int16_t(l + 5), int16_t(b - 3), int16_t(l + 5), int16_t(b - 1));
    }
    SetThemeDrawingState(state, true);
}

}  // namespace

// Composes the ruler offscreen and copies it to the screen in one step, so no half-drawn state is
// seen. The target is whatever port was current on entry, so the caller must set it. A hidden
// control, or one without a record or world, draws nothing.
void DrawRuler(ControlRef control) {
    if (!IsControlVisible(control)) return;
    const RulerDataRec* p = GetRulerDataRec(control);
    if (!p || !p->offscreen) return;
    // The whole image is made from one copy, so it stays consistent and does not rely on a pointer
    // into the handle while other routines run.
    const RulerDataRec r = *p;
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    SetGWorld(r.offscreen, GDHandle{});
    PenNormal();
    SetThemeBackground(kThemeBrushDialogBackgroundActive, 32, true);
    EraseRect(&r.offBounds);
    setpen(r);
    const int16_t bottom = int16_t(r.offBounds.bottom - 1);
    line(0, bottom, r.offBounds.right, bottom);
    ThemeControlInfo group;
    group.state = themestate(r);
    const Rect box{kGroupTop, 0, kGroupBottom, r.offBounds.right};
    DrawThemeControl(kThemeControlSecondaryGroup, &box, &group);
    // Set again so that the ticks do not depend on the pen the theme drawing leaves behind.
    setpen(r);
    drawscale(r);
    drawmargins(r, control);
    drawdefaulttabs(r);
    // Markers come last, on top of the scale and the margin marks.
    for (int16_t part = kRulerHangingPart; part <= kRulerLeftBoxPart; part++) drawmarker(part, r);
    PenNormal();
    // The caller's port has to be current again before the copy, because it is the destination.
    SetGWorld(saved, device);
    Rect dest;
    GetControlBounds(control, &dest);
    CopyBits(GetPortBitMapForCopyBits(r.offscreen), GetPortBitMapForCopyBits(saved), &r.offBounds, &dest,
             srcCopy, nilhandle);
}

int16_t GetPascalStringFromFixedValue(Fixed value, const RulerDataRec* r, StringPtr out) {
    out[0] = 0;
    if (!knownunits(r->units)) return kErrNotInteger;
    char decimal = '.';
    getseparators(&decimal, nullptr);
    const UnitFormat& f = kFormats[r->units];
    const double v = double(value) / 65536.0 / kPointsPerUnit[r->units];
    char buf[64];
    // Formatted without its sign, which is added afterwards once it is known whether any digit
    // other than zero is left. This way -0.0001 inch reads "0.000 in" and not "-0.000 in".
    const int n = std::snprintf(buf, sizeof buf, "%.*f%s", f.decimals, std::fabs(v), f.suffix);
    if (n <= 0) return kErrNotInteger;
    std::string text = buf;
    if (const size_t dot = text.find('.'); dot != std::string::npos) text[dot] = decimal;
    // Negative values carry their sign; a value that rounds to zero reads as zero.
    const bool zero = text.find_first_of("123456789") == std::string::npos;
    if (v < 0 && !zero) text.insert(text.begin(), '-');
    // A Pascal string keeps its length in the first byte, so 255 is the most it can hold.
    out[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(out + 1, text.data(), out[0]);
    return 0;
}

// The reverse of GetPascalStringFromFixedValue. The text must be a number followed by exactly the
// unit's suffix: with a comma as the decimal separator, "1,5 cm" gives 1.5 * 28 = 42 points. Other
// text, such as a missing suffix or a leading space, gives 0, which cannot be told apart from a
// real zero.
void GetFixedValueFromPascalString(Fixed* value, const RulerDataRec* r, ConstStr255Param text) {
    *value = 0;
    if (!knownunits(r->units)) return;
    char decimal = '.';
    getseparators(&decimal, nullptr);
    std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
    std::replace(s.begin(), s.end(), decimal, '.');
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc()) return;
    const std::string rest(res.ptr, size_t(s.data() + s.size() - res.ptr));
    if (rest != kFormats[r->units].suffix) return;
    *value = Fixed(std::lround(v * kPointsPerUnit[r->units] * 65536.0));
}

// ---------------------------------------------------------------------------------------------------
// Hit tests, limits and snapping

int16_t GetPartPointedTo(Point where, ControlRef control) {
    const RulerDataRec* p = GetRulerDataRec(control);
    if (!p) return kRulerNoPart;
    Rect b;
    GetControlBounds(control, &b);
    if (!PtInRect(where, &b)) return kRulerNoPart;
    const RulerDataRec r = *p;
    // Takes a point in window coordinates. The parts are tried in order and the first hit wins:
    // where the hanging marker and the left box share row 23, the hanging marker is taken.
    for (int16_t part = kRulerHangingPart; part <= kRulerLeftBoxPart; part++) {
        const Rect m = offsetrect(GetIndicatorRect(part, &r), origin(control));
        if (PtInRect(where, &m)) return part;
    }
    return kRulerNoPart;
}

// Works out how far a marker may travel, in window coordinates, so that at least minTextWidth
// stays between the indents. With a band from 0 to 200, a minimum of 50 and a right indent of 20,
// the hanging marker stops at 130. When the answer is false the rectangle is not written.
bool GetIndicatorDragCostraintRect(int16_t part, ControlRef control, Rect* out) {
    const RulerDataRec* p = GetRulerDataRec(control);
    if (!p || part < kRulerHangingPart || part > kRulerLeftBoxPart) return false;
    const RulerDataRec& r = *p;
    Rect c = offsetrect(GetIndicatorTrackRect(&r), origin(control));
    const int32_t W = r.minTextWidth, L = integral(r.leftIndent), R = integral(r.rightIndent),
                  F = integral(r.firstIndent);
    // A first line that starts further in than the left indent narrows the text, so it counts
    // against the right marker and the left box. The hanging marker leaves it out because its drag
    // holds the first line in place.
    const int32_t more = F > 0 ? F : 0;
    if (part == kRulerHangingPart || part == kRulerFirstPart) c.right = int16_t(c.right - (W + R));
    if (part == kRulerRightPart) c.left = int16_t(c.left + W + L + more);
    if (part == kRulerLeftBoxPart) c.right = int16_t(c.right - (W + R + more));
    *out = c;
    return true;
}

void MakeIndicatorDragDiscrete(int16_t units, Fixed* value) {
    if (!knownunits(units)) return;
    const int32_t S = int32_t(kSnapSteps[units]) << 16, H = S / 2;
    const int32_t q = *value / S, rem = *value % S;
    int32_t v = q * S;
    // Only more than half a step rounds up. In inches, with steps of 9 points, 13 becomes 9 and 14
    // becomes 18; in picas, 18 is exactly half way between 12 and 24 and becomes 12.
    if (rem > H) v += S;
    *value = v;
}

OSStatus RulerIndicatorHelpContentProc(ControlRef control, Point globalMouse, int16_t request,
                                       int16_t* outContentProvided, HMHelpContentRec* ioHelpContent) {
    // Only the request to supply content needs work; the others are answered with success.
    if (request != kHMSupplyContent) return noErr;
    const RulerDataRec* data = GetRulerDataRec(control);
    if (!data) return kRulerNoDataHelpErr;
    const CGrafPtr port = GetWindowPort(GetControlOwner(control));
    Point where = globalMouse;
    GlobalToLocal(port, &where);
    const int16_t part = GetPartPointedTo(where, control);
    if (!part) {
        *outContentProvided = kHMContentNotProvided;
        return noErr;
    }
    const Rect hot = offsetrect(GetIndicatorRect(part, data), origin(control));
    // The rectangle is in window coordinates while the help tag wants screen coordinates, so both
    // corners are converted in the window's port.
    Point tl{hot.top, hot.left}, br{hot.bottom, hot.right};
    LocalToGlobal(port, &tl);
    LocalToGlobal(port, &br);
    ioHelpContent->version = kMacHelpVersion;
    ioHelpContent->absHotRect = Rect{tl.v, tl.h, br.v, br.h};
    ioHelpContent->tagSide = kRulerHelpTagSide;
    // Each part has two strings, the short one at its own number and the longer one five further
    // on: part 2 uses items 2 and 7.
    const int16_t items[2] = {part, int16_t(part + 5)};
    for (int i : {kHMMinimumContentIndex, kHMMaximumContentIndex}) {
        ioHelpContent->content[i].contentType = kHMStrResContent;
        ioHelpContent->content[i].tagStringRes = HMStringResType{kRulerHelpStrings, items[i]};
    }
    *outContentProvided = kHMContentProvided;
    return noErr;
}

int16_t rulerunits(const uint8_t* spot) {
    const uint8_t units = spot[spotrulerunitsoff];
    // The field stores the unit plus one, so that 0 can mean "not chosen" and follow the locale: a
    // byte of 3 gives unit 2, points.
    if (units) return int16_t(units - 1);
    return usemetric() ? kRulerCentimetres : kRulerInches;
}

// Draws a field's ruler through a real control that lives for this one call: it is created hidden,
// filled from the text instance, drawn and disposed of. No control is left in the window, so the
// image does not react to the mouse.
void wefakerulercontrol(const uint8_t* spot, uint32_t we, bool active) {
    Rect strip;
    rulercontrolrect(spot, &strip);
    const WindowRef window = mainglobals.appshell.currwind.window;
    if (EmptyRect(&strip) || !we || !IsValidWindowRef(window)) return;
    RulerOptions options{};
    options.flags = kRulerOptionsOfFields;
    options.we = WEReference(we);
    options.minTextWidth = kRulerMinTextWidth;
    options.units = rulerunits(spot);
    ControlRef ruler = 0;
    if (CreateRulerControl(window, &strip, &options, &ruler) != 0) return;
    // The options carry the instance but not the indents, so these are read before drawing;
    // otherwise the markers would stand at zero.
    if (RulerDataRec* r = GetRulerDataRec(ruler)) {
        UpdateRulerIndents(r);
        UpdateRulerTabs(r);
        r->active = active ? 1 : 0;
    }
    // The image stays within the field (a field lower than the strip shows part of it) and, on the
    // screen, within the card's interior.
    Rect area = strip;
    Rect bounds;
    std::memcpy(&bounds, spot + spotboundsoff, sizeof bounds);
    SectRect(&area, &bounds, &area);
    GrafPtr port = 0;
    GetPort(&port);
    // While an image is being captured or a picture recorded, the result is not bound to the
    // visible card, so the interior does not limit it.
    if (!capturestate().capturing && !IsPortPictureBeingDefined(port)) {
        Rect interior;
        getinterior(&interior);
        if (!EmptyRect(&interior)) SectRect(&area, &interior, &area);
    }
    RgnHandle saved = NewRgn(), clip = NewRgn();
    if (saved && clip) {
        GetClip(saved);
        RectRgn(clip, &area);
        // Intersected with the clip already in force, so the ruler cannot draw where the caller
        // had shut drawing out.
        SectRgn(clip, saved, clip);
        SetClip(clip);
    }
    // The control was created hidden, and DrawRuler returns at once for a hidden one.
    ShowControl(ruler);
    DrawRuler(ruler);  // into the current port, where the field is being drawn
    DisposeControl(ruler);
    if (saved && clip) SetClip(saved);
    if (saved) DisposeRgn(saved);
    if (clip) DisposeRgn(clip);
}

// ---------------------------------------------------------------------------------------------------
// Tracking and dragging

namespace {

// The values window: a floating help-class window over its own offscreen world (its reference
// constant), made for one drag.
struct ValuesWindow {
    WindowRef window = 0;
    GWorldPtr world{};
    Rect bounds{};
};

void createvalueswindow(ValuesWindow* v, const RulerDataRec& r) {
    const WindowRef w = CreateNewWindow(kHelpWindowClass, 0, 0, &kValuesInitialBounds);
    // Without a window the structure stays empty. showvalues and drawvalues check for that, so the
    // drag goes on without the display.
    if (!w) return;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(w));
    // The font is set in the window's port to measure the sample, and again in the offscreen world
    // below, because each port keeps its own font and the text is drawn in the world.
    TextFont(r.labelFont);
    TextSize(r.labelSize);
    const int16_t width = int16_t(TextWidth(kValuesSample, 0, int16_t(std::strlen(kValuesSample))) + 4);
    SetThemeWindowBackground(w, kThemeBrushHelpTagBackground);
    SizeWindow(w, width, int16_t(r.labelSize + 3), false);
    v->window = w;
    v->bounds = Rect{0, 0, int16_t(r.labelSize + 3), width};
    if (NewGWorld(&v->world, 32, &v->bounds, nilhandle, GDHandle{}, 0) == 0) {
        CGrafPtr port;
        GDHandle device;
        GetGWorld(&port, &device);
        SetGWorld(v->world, GDHandle{});
        TextFont(r.labelFont);
        TextSize(r.labelSize);
        SetThemeBackground(kThemeBrushHelpTagBackground, 32, true);
        EraseRect(&v->bounds);
        SetGWorld(port, device);
        SetWRefCon(w, v->world);
    }
    SetPort(saved);
}

void disposevalueswindow(ValuesWindow* v) {
    if (v->world) DisposeGWorld(v->world);
    // Emptied afterwards, so that disposing twice does no harm.
    if (v->window) DisposeWindow(v->window);
    *v = ValuesWindow{};
}

void drawvalues(const ValuesWindow& v, const RulerDataRec& r) {
    if (!v.world) return;
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    SetGWorld(v.world, GDHandle{});
    EraseRect(&v.bounds);
    // Shows the number of the part being dragged. The first-line value is relative to the left
    // indent, as it is stored, and not its place on the ruler.
    Fixed value = 0;
    if (r.draggedPart == kRulerHangingPart || r.draggedPart == kRulerLeftBoxPart) value = r.leftIndent;
    if (r.draggedPart == kRulerRightPart) value = r.rightIndent;
    if (r.draggedPart == kRulerFirstPart) value = r.firstIndent;
    Str255 text;
    // If the value cannot be put into text, the freshly erased box is still copied, so no old
    // number stays visible.
    if (GetPascalStringFromFixedValue(value, &r, text) == 0) {
        const int16_t w = TextWidth(text + 1, 0, text[0]);
        FontInfo fi;
        GetFontInfo(&fi);
        MoveTo(int16_t((v.bounds.right - w) / 2), int16_t(v.bounds.bottom - fi.descent - 1));
        DrawText(text + 1, 0, text[0]);
    }
    SetGWorld(saved, device);
    const CGrafPtr port = GetWindowPort(v.window);
    CopyBits(GetPortBitMapForCopyBits(v.world), GetPortBitMapForCopyBits(port), &v.bounds, &v.bounds, srcCopy,
             nilhandle);
}

}  // namespace

// Puts the window beside the mouse but at a fixed height under the control's top, so it slides
// sideways during a drag: with the control's top at 40 and the mouse at 100, the local spot is 110
// across and 52 down, then made global.
Point PlaceValuesWindow(Point where, ControlRef control, int16_t width) {
    Point at{int16_t(origin(control).v + kValuesBelow), int16_t(where.h + kValuesRight)};
    LocalToGlobal(GetWindowPort(GetControlOwner(control)), &at);
    Rect screens;
    deskrect(&screens);
    // The right limit is applied first and the left one after it, so a window wider than the
    // screens keeps its left end visible.
    if (at.h + width > screens.right) at.h = int16_t(screens.right - width);
    if (at.h < screens.left) at.h = screens.left;
    return at;
}

namespace {

void showvalues(const ValuesWindow& v, Point where, ControlRef control, const RulerDataRec& r) {
    if (!r.valuesWindow || !v.window) return;
    const Rect wb = WindowBounds(v.window);
    const Point at = PlaceValuesWindow(where, control, int16_t(wb.right - wb.left));
    // Moved before it is shown, so it does not flash at its initial place, and drawn after that,
    // when it can be seen.
    MoveWindow(v.window, at.h, at.v, false);
    if (!IsWindowShown(v.window)) ShowWindow(v.window);
    drawvalues(v, r);
}

// The guide line: a dotted one-pixel column over the text, drawn in exclusive-or so that drawing it
// again erases it.
void drawdottedline(const Rect& r) {
    PenState pen;
    GetPenState(&pen);
    Pattern grey;
    GetQDGlobalsGray(&grey);
    PenPat(&grey);
    PenMode(patXor);
    FrameRect(&r);
    SetPenState(&pen);
}

void guideline(Fixed value, bool fromright, Rect* last, const RulerDataRec& r, ControlRef control) {
    GrafPtr saved;
    GetPort(&saved);
    const CGrafPtr port = GetWindowPort(GetControlOwner(control));
    SetPort(port);
    // Erases the line remembered from the call before. last must hold exactly the rectangle drawn,
    // since exclusive-or clears a line only when the same pixels are drawn again.
    if (!EmptyRect(last)) drawdottedline(*last);
    const LongRect d = destrect(r);
    LongRect view{};
    WEGetViewRect(&view, r.we);
    Rect pb;
    GetPortBounds(port, &pb);
    // The right indent counts inwards from the text's right edge: with that edge at 210 and an
    // indent of 20, the line stands at 190.
    const int32_t x = fromright ? d.right - integral(value) : d.left + integral(value);
    const Rect line{int16_t(view.top), int16_t(x), int16_t(pb.bottom - 15 - 2), int16_t(x + 1)};
    *last = line;
    if (!EmptyRect(&line)) drawdottedline(line);
    SetPort(saved);
}

// The guide line's value and side of a part.
void guideof(const RulerDataRec& r, Fixed* value, bool* fromright) {
    *fromright = r.draggedPart == kRulerRightPart;
    // guideline measures from an edge of the text, while the first-line indent is kept relative to
    // the left indent, so for that part the two are added.
    if (r.draggedPart == kRulerRightPart)
        *value = r.rightIndent;
    else if (r.draggedPart == kRulerFirstPart)
        *value = r.leftIndent + r.firstIndent;
    else
        *value = r.leftIndent;
}

// Writes the dragged indents over the instance's selection: the answer of the part, 0 when refused.
int16_t writeindents(const RulerDataRec& r) {
    // Only an edit of the currently open field's text marks that field as changed; another
    // instance has no such flag here.
    const bool open = r.we && r.we == mainglobals.appshell.openfieldtext;
    switch (r.draggedPart) {
    case kRulerHangingPart: {
        const OSType tags[] = {FourCC("lein"), FourCC("fidt")};
        const void* values[] = {&r.leftIndent, &r.firstIndent};
        const int32_t sizes[] = {4, 4};
        // Dragging the hanging marker changes both indents so that the first line stays in place.
        // They are written in one call, since either one alone would move it.
        if (WESetAttributes(-1, -1, 2, tags, values, sizes, r.we) != 0) return 0;
        if (open) mainglobals.appshell.openfieldchanged = 1;
        return kRulerHangingPart;
    }
    case kRulerRightPart:
        WESetOneAttribute(-1, -1, FourCC("riin"), &r.rightIndent, 4, r.we);
        break;
    case kRulerFirstPart:
        WESetOneAttribute(-1, -1, FourCC("fidt"), &r.firstIndent, 4, r.we);
        break;
    default:
        WESetOneAttribute(-1, -1, FourCC("lein"), &r.leftIndent, 4, r.we);
        break;
    }
    if (open) mainglobals.appshell.openfieldchanged = 1;
    return r.draggedPart;
}

// The next mouse position (window coordinates) and whether the button is still down: false at the
// release or when no more events will come.
bool nextmouse(WindowRef window, Point* where, bool* down) {
    EventRecord e{};
    // Counted before WaitNextEvent, which may take the last event off the queue.
    const int32_t scripted = HeadlessEventCount();
    const bool up = WaitNextEvent(uint16_t(1u << mouseUp), &e, 1);
    Point global;
    if (up) {
        // The release uses the position stored in the event, because the mouse may have moved on
        // since.
        global = e.where;
    } else {
        // With no screen and no scripted events left, a release can no longer arrive, so the drag
        // ends here instead of waiting for ever.
        if (toolbox().headless() && scripted == 0) {
            *down = false;
            GetMouse(&global);
        } else {
            *down = Button();
            GetMouse(&global);
        }
    }
    if (up) *down = false;
    const Rect b = WindowBounds(window);
    *where = Point{int16_t(global.v - b.top), int16_t(global.h - b.left)};
    return true;
}

// Runs a drag from press to release. While the button is down only the ruler's copies of the
// indents change; the text is written once, at the release. The answer is the part moved, or 0 if
// nothing changed, the write was refused or the control went away.
int16_t dragindicator(Point start, ControlRef control) {
    RulerDataRec* p = GetRulerDataRec(control);
    if (!p) return 0;
    ValuesWindow values;
    if (p->valuesWindow) createvalueswindow(&values, *GetRulerDataRec(control));
    showvalues(values, start, control, *GetRulerDataRec(control));
    p = GetRulerDataRec(control);
    const int16_t part = p->draggedPart;
    // The starting value decides at the release whether there is anything to write.
    const Fixed before = part == kRulerRightPart   ? p->rightIndent
                         : part == kRulerFirstPart ? p->firstIndent
                                                   : p->leftIndent;
    Rect last{};
    Fixed gv = 0;
    bool fromright = false;
    guideof(*p, &gv, &fromright);
    guideline(gv, fromright, &last, *p, control);
    Rect c{};
    // The limits are taken once, from the indents at the start. Working them out again during the
    // drag would let them move with the values being changed.
    GetIndicatorDragCostraintRect(part, control, &c);
    LongRect view{};
    WEGetViewRect(&view, p->we);
    const WindowRef window = GetControlOwner(control);
    bool down = true;
    // A position the mouse is not expected to have, so the first real one is handled and not taken
    // for a mouse held still.
    Point previous{-32768, -32768};
    while (true) {
        // Tested at the top, so the position of the release itself has already been applied by the
        // pass before.
        if (!down) {
            p = GetRulerDataRec(control);
            if (!p) break;
            {
                // The guide line is erased by drawing it once more.
                GrafPtr saved;
                GetPort(&saved);
                SetPort(GetWindowPort(window));
                if (!EmptyRect(&last)) drawdottedline(last);
                SetPort(saved);
            }
            const Fixed now = part == kRulerRightPart   ? p->rightIndent
                              : part == kRulerFirstPart ? p->firstIndent
                                                        : p->leftIndent;
            // A marker brought back to where it began writes nothing and answers 0, so a plain
            // click does not mark the field as changed.
            const int16_t answer = now != before ? writeindents(*p) : int16_t(0);
            disposevalueswindow(&values);
            return answer;
        }
        Point where;
        nextmouse(window, &where, &down);
        // Waiting for an event can let other code run, so the control is checked and its record
        // fetched anew before either is used.
        if (!IsValidControlHandle(control) || !(p = GetRulerDataRec(control))) {
            disposevalueswindow(&values);
            return 0;
        }
        // The mouse held still changes nothing.
        if (down && where.h == previous.h && where.v == previous.v) continue;
        previous = where;
        int32_t lower = c.left;
        // The left box carries the first-line marker along. With a first-line indent of -18, the
        // box must stop 18 points from the band's left edge, or that marker would leave the band.
        if (part == kRulerLeftBoxPart && p->firstIndent < 0) lower = c.left + integral(-p->firstIndent);
        int32_t h = std::min<int32_t>(std::max<int32_t>(where.h, lower), c.right);
        // Positions outside the visible part of the text are skipped, and the values stay as last
        // set.
        if (h < view.left || h > view.right) continue;
        // Points from the band's left edge as a 16.16 number: with the edge at 20 and the mouse at
        // 74, this is 54.0. The right marker does not use it, as its limit rectangle has a shifted
        // left side.
        const Fixed step = (h - c.left) << 16;
        const bool snap = p->discreteDrag != 0;
        switch (part) {
        case kRulerHangingPart: {
            const Fixed previous = p->leftIndent;
            Fixed left = step;
            if (snap) MakeIndicatorDragDiscrete(p->units, &left);
            p->leftIndent = left;
            // What the left indent gains the first-line indent loses, so their sum stays the same:
            // from 36 and 0 to 54 and -18, the first line still starts at 36. The snapped value is
            // used, so the sum stays exact.
            p->firstIndent += previous - left;
            break;
        }
        case kRulerRightPart: {
            // For this part the right side of the limits is the band's own edge, so the distance
            // from it is the indent.
            Fixed right = (c.right - h) << 16;
            if (snap) MakeIndicatorDragDiscrete(p->units, &right);
            p->rightIndent = right;
            break;
        }
        case kRulerFirstPart: {
            // Relative to the left indent: the mouse at 72 with a left indent of 54 gives 18, and
            // a place left of the indent gives a negative value. The difference is snapped, not
            // the position on the ruler.
            Fixed first = step - p->leftIndent;
            if (snap) MakeIndicatorDragDiscrete(p->units, &first);
            p->firstIndent = first;
            break;
        }
        default: {
            Fixed left = step;
            if (snap) MakeIndicatorDragDiscrete(p->units, &left);
            p->leftIndent = left;
            break;
        }
        }
        const RulerDataRec copy = *p;
        showvalues(values, where, control, copy);
        DrawRuler(control);
        // The old line is erased and the new one drawn.
        GrafPtr saved;
        GetPort(&saved);
        SetPort(GetWindowPort(window));
        if (!EmptyRect(&last)) drawdottedline(last);
        // Emptied after the erase, because guideline erases the last line itself and a second
        // exclusive-or would bring it back.
        last = Rect{};
        SetPort(saved);
        guideof(copy, &gv, &fromright);
        guideline(gv, fromright, &last, copy, control);
    }
    // Reached when the record is gone at the release, so there are no indents to write.
    disposevalueswindow(&values);
    return 0;
}

}  // namespace

// Handles a press on the ruler. It sets up what the drag depends on, runs it, and puts back the
// port, the text's automatic scrolling and the dragged part. The answer is that of dragindicator,
// or 0 for a press on no marker.
int16_t TrackRuler(ControlRef control, Point start) {
    if (!IsControlVisible(control) || !GetRulerDataRec(control)) return 0;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(GetControlOwner(control)));
    const int16_t part = GetPartPointedTo(start, control);
    // Set before the drag, because the values window, the guide line and the final write all
    // choose their indent by this field.
    GetRulerDataRec(control)->draggedPart = part;
    DrawRuler(control);
    const WEReference we = GetRulerDataRec(control)->we;
    // Automatic scrolling is switched off for the drag, since a scroll would shift the text under
    // the guide line. It is switched on again only if it was on before.
    const bool autoscroll = we && WEFeatureFlag(featureAutoScroll, weBitTest, we) != 0;
    if (autoscroll) WEFeatureFlag(featureAutoScroll, weBitClear, we);
    int16_t answer = 0;
    if (part >= kRulerHangingPart && part <= kRulerLeftBoxPart) {
        // The drag is heard as the theme's slider drag while the ruler's drag sounds are on.
        const bool sounds = GetRulerDataRec(control)->dragSounds != 0;
        if (sounds) BeginThemeDragSound(kRulerDragSound);
        answer = dragindicator(start, control);
        if (sounds) EndThemeDragSound();
    }
    if (autoscroll) WEFeatureFlag(featureAutoScroll, weBitSet, we);
    // Looked up again because the control may have been disposed of during the drag.
    if (RulerDataRec* r = GetRulerDataRec(control)) {
        r->draggedPart = 0;
        DrawRuler(control);
    }
    SetPort(saved);
    return answer;
}

// ---------------------------------------------------------------------------------------------------
// The control definition

int32_t RulerControlDefProc(int16_t message, ControlRef control, intptr_t param) {
    switch (message) {
    case kControlMsgDrawCntl:
        DrawRuler(control);
        return 0;
    case kControlMsgTestCntl: {
        // The point comes packed in one number, vertical in the high half and horizontal in the
        // low: 0x000A0064 is 10 down and 100 across.
        const Point p{int16_t(uint32_t(param) >> 16), int16_t(uint32_t(param) & 0xFFFF)};
        return GetPartPointedTo(p, control);
    }
    case kControlMsgInitCntl:
        // Hidden until its owner shows it, so nothing is drawn before the options are in place.
        HideControl(control);
        return InitializeRuler(control);
    case kControlMsgDispCntl:
        DisposeRuler(control);
        return 0;
    case kControlMsgHandleTracking: {
        const auto* rec = reinterpret_cast<const ControlTrackingRec*>(param);
        return TrackRuler(control, rec->startPt);
    }
    case kControlMsgGetFeatures:
        // These flags tell the toolbox which messages the control answers; without the tracking
        // flag, for example, the press would not be handed to TrackRuler.
        return int32_t(kControlSupportsContextualMenus | kControlSupportsDataAccess |
                       kControlHandlesTracking | kControlWantsActivate);
    case kControlMsgSetData: {
        const auto* rec = reinterpret_cast<const ControlDataAccessRec*>(param);
        return SetRulerData(rec->tag, rec->data, rec->size, control);
    }
    case kControlMsgGetData: {
        auto* rec = reinterpret_cast<ControlDataAccessRec*>(param);
        return GetRulerData(rec->tag, rec->data, &rec->size, control);
    }
    case kControlMsgActivate:
        ActivateRuler(control, param == 1);
        return 0;
    case kControlMsgTestNewMsgSupport:
        return kControlSupportsNewMessages;
    default:
        return 0;
    }
}

// Creates the control hidden and applies the options through the 'RUod' data tag, so options must
// not be null. The caller shows it when ready. On failure the control reference is left at 0.
OSStatus CreateRulerControl(WindowRef window, const Rect* bounds, const RulerOptions* options,
                            ControlRef* control) {
    *control = 0;
    OSStatus status = 0;
    const ControlRef c = CreateCustomControl(window, bounds, RulerControlDefProc, false, &status);
    // A missing control with no status still has to be an error to the caller, so paramErr takes
    // its place.
    if (!c) return status ? status : paramErr;
    // A control can come back together with an error status; it is disposed of here so that no
    // half-made ruler stays in the window.
    if (status != 0) {
        DisposeControl(c);
        return status;
    }
    SetControlData(c, 0, FourCC("RUod"), int32_t(sizeof *options), options);
    *control = c;
    return 0;
}
