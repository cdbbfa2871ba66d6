// The overlay rulers, crosshair and guides (see peditMP_overlay.h).
#include "editor/layout/peditMP_overlay.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/zoomMP.h"
#include "platform/quartz/QDVector.h"
#include "platform/quartz/Quartz.h"
#include "platform/quickdraw/Fill.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Processes.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/types/layouts.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace pellamy::pedit {

namespace {

// Object kinds and styles with a text baseline.
constexpr int16_t kFieldKind = 2;
// kFirstFieldStyle and kRectField share 300, so the field styles form one run from 300 to 303,
// which creationtextcapable tests by its two ends. A field style numbered outside that run would
// get no baseline while it is being created.
constexpr int16_t kTextGraphic = 106, kRectButton = 200, kRoundButton = 201, kRadioButton = 203,
                  kCheckbox = 204, kBevelButton = 205, kPopupButton = 206, kFirstFieldStyle = 300,
                  kRectField = 300, kScrollField = 301, kShadowField = 302, kLastFieldStyle = 303;
// The system font the native controls' titles use, and the top inset of their titles.
constexpr int16_t kSystemFont = 0, kSystemSize = 13, kTopSlop = 2;
// A spot's visible flag and its wide-margins flag.
constexpr int32_t kVisibleFlag = 1 << 0, kWideMargins = 1 << 5;

// Does no range check: the callers test the index against spotcount first. The pointer goes
// straight into the handle's block, so it must not be kept across anything that can resize or move
// the list.
const uint8_t* spotat(Handle list, int32_t i) {
    return HandlePtr(list) + size_t(i) * sizeof(SpotRecord);
}
// A nil or dead handle counts as an empty list, which lets guidemask loop over a list that is
// absent without a separate test. A trailing part of a record is dropped by the division.
int32_t spotcount(Handle list) {
    return HandleIsLive(list) ? GetHandleSize(list) / int32_t(sizeof(SpotRecord)) : 0;
}
// Copied out byte by byte because the record is reached as raw bytes, with no promise about
// alignment. The copy also stays valid if the list moves afterwards.
Rect spotbounds(const uint8_t* s) {
    Rect r;
    std::memcpy(&r, s + offsetof(SpotRecord, bounds), sizeof r);
    return r;
}

bool textstyle(int16_t style) {
    switch (style) {
    case kTextGraphic:
    case kRectButton:
    case kRoundButton:
    case kRadioButton:
    case kCheckbox:
    case kBevelButton:
    case kPopupButton:
        return true;
    default:
        return false;
    }
}
// An existing field is recognised by its kind, whatever its style, while the other objects are
// recognised by their style.
bool textcapable(const uint8_t* s) {
    return peek16(s, offsetof(SpotRecord, kind)) == kFieldKind ||
           textstyle(peek16(s, offsetof(SpotRecord, style)));
}
// An object still being created has no record and so no kind to look at, so here a field has to be
// recognised by its style number.
bool creationtextcapable(int16_t style) {
    return textstyle(style) || (style >= kFirstFieldStyle && style <= kLastFieldStyle);
}

// When the font can't be measured, an ascent of 10 and a descent of 3 stand in, so the callers get
// usable metrics without having to handle a failure.
FontInfo metrics(int16_t font, int16_t size, int16_t style) {
    FontInfo f{};
    if (FetchFontInfo(font, size, uint8_t(style), &f) != 0) f = FontInfo{10, 3, 8, 0};
    return f;
}
FontInfo currentmetrics() {
    const TextAttributeState& t = layoutstate().textattrs;
    return metrics(t.font, t.size ? t.size : 12, t.style);
}

// The offset of a style's baseline in an object of height h, from the metrics the style uses.
bool styleoffset(int16_t style, int16_t h, int16_t* offset) {
    // These four styles are measured in the system font whatever the layout's text settings are.
    // The rectangular and bevel buttons, the text graphic and the fields follow the current text
    // attributes instead.
    const bool control =
        style == kRoundButton || style == kRadioButton || style == kCheckbox || style == kPopupButton;
    const FontInfo f = control ? metrics(kSystemFont, kSystemSize, 0) : currentmetrics();
    switch (style) {
    case kRoundButton:
    case kPopupButton:
        *offset = int16_t(f.ascent + kTopSlop);
        return true;
    case kRadioButton:
    case kCheckbox:
        *offset = int16_t(f.ascent - 1 + kTopSlop);
        return true;
    // The text's height is centred in the object. With ascent 10, descent 3 and h 30 the spare 17
    // halves to 8, giving 10 + 1 + 8 = 19 here and 18 for the rectangular button below. In an
    // object shorter than its text the spare is negative and the text starts above the top edge.
    case kBevelButton:
        *offset = int16_t(f.ascent + 1 + ((h - (f.ascent + f.descent)) >> 1));
        return true;
    case kRectButton:
        *offset = int16_t(f.ascent + ((h - (f.ascent + f.descent)) >> 1));
        return true;
    case kTextGraphic:
        *offset = int16_t(f.ascent + 1);
        return true;
    case kRectField:
    case kScrollField:
        *offset = int16_t(f.ascent + 3);
        return true;
    case kShadowField:
    case kLastFieldStyle:
        *offset = int16_t(f.ascent + 2);
        return true;
    // A style without a baseline leaves *offset as it was, which baselineoffset relies on when it
    // hands in a preset value.
    default:
        return false;
    }
}

// The baseline of an existing field: the text's top below the bounds' top, then the first line's ascent.
int16_t fieldoffset(const uint8_t* s) {
    const Rect b = spotbounds(s);
    const int16_t style = peek16(s, offsetof(SpotRecord, style));
    LongRect dest{}, view{};
    ldestview(s, &dest, &view);
    // Turns the text's top, which is in the same coordinates as the bounds, into a distance below
    // the bounds' top. A text top of 51 in a field whose top is 50 gives 1; with a margin of 2 and
    // an ascent of 10 the baseline then lies 13 below the field's top.
    int32_t e = dest.top - b.top;
    if (dest.top == 0 && dest.bottom == 0) e = 1;  // no text instance yet: the frame's inside
    if (style == kShadowField) e += 1;
    // The wide-margins flag counts for the rectangle and scrolling styles alone; the other field
    // styles go through fldmargins even when it is set.
    if ((style == kRectField || style == kScrollField) &&
        (peek32(s, offsetof(SpotRecord, flags)) & kWideMargins)) {
        e += 1;
    } else {
        Rect m{};
        fldmargins(s, &m);
        e += m.top;
    }
    return int16_t(e + currentmetrics().ascent);
}

// The overlay's window and context, when the loaded layout window has them.
bool haveoverlay() {
    // Every routine that draws lines or rulers asks this first. A null context is a normal state,
    // left by ovlmove when the window has no usable surface, so testing the window alone would not
    // be enough.
    const LayoutEditorData& d = mirror();
    return d.overlay && d.overlayctx && IsValidWindowRef(d.overlay) && IsWindowShown(d.overlay);
}
bool crosshairon() {
    return mirror().crosshair == kCrosshairOn;
}

// The card rectangle in overlay coordinates: through the layout window's port to global, then to the
// overlay's.
Rect tooverlay(const Rect& r) {
    // A Point holds v before h, so the corners are built as top, left and bottom, right. Moving
    // both corners the same way keeps the rectangle's size, which is why offsets measured on the
    // card, such as a baseline, can be added to the result unchanged.
    const LayoutEditorData& d = mirror();
    Point tl{r.top, r.left}, br{r.bottom, r.right};
    CGrafPtr port = GetWindowPort(layoutstate().window);
    LocalToGlobal(port, &tl);
    LocalToGlobal(port, &br);
    CGrafPtr over = GetWindowPort(d.overlay);
    GlobalToLocal(over, &tl);
    GlobalToLocal(over, &br);
    return Rect{tl.v, tl.h, br.v, br.h};
}

Rect overlayport() {
    Rect r{};
    GetWindowPortBounds(mirror().overlay, &r);
    return r;
}

// The visible interior of the layout window (its left edge a pixel further left) in overlay coordinates.
Rect interior() {
    // The view is relative to the window's content, so adding the content's origin gives screen
    // coordinates. The result is the clip for the guide lines, which keeps them off the rulers and
    // whatever else lies outside the view.
    const Rect view = cardview();
    const Rect content = WindowBounds(layoutstate().window);
    Point tl{int16_t(content.top + view.top), int16_t(content.left + view.left - 1)};
    Point br{int16_t(content.top + view.bottom), int16_t(content.left + view.right)};
    CGrafPtr over = GetWindowPort(mirror().overlay);
    GlobalToLocal(over, &tl);
    GlobalToLocal(over, &br);
    return Rect{tl.v, tl.h, br.v, br.h};
}

void stroke(CGContextRef c, CGFloat x0, CGFloat y0, CGFloat x1, CGFloat y1, const GuideLineStyle& s) {
    const float width = float(int(s.width));
    // Integer coordinates fall on pixel centres, so a line of width 2 would cover one whole pixel
    // and half of each neighbour. The half-unit shift puts its edges on pixel boundaries: at x 100
    // it fills columns 99 and 100. The shift is undone after the stroke, or it would add up from
    // line to line.
    const bool shift = s.width == 2.0f;
    if (shift) CGContextTranslateCTM(c, -0.5, 0.5);
    CGContextSetLineWidth(c, width);
    CGContextSetRGBStrokeColor(c, s.red, s.green, s.blue, s.alpha);
    CGContextBeginPath(c);
    CGContextMoveToPoint(c, x0, y0);
    CGContextAddLineToPoint(c, x1, y1);
    CGContextStrokePath(c);
    if (shift) CGContextTranslateCTM(c, 0.5, -0.5);
}
// The dash stays set in the context until it is replaced, so it is set for each line, solid ones
// included. A null dash, or one with a zero length in it, gives a solid line.
void setdash(CGContextRef c, const GuideDash* dash) {
    if (dash && dash->first != 0 && dash->second != 0) {
        const CGFloat lengths[2] = {dash->first, dash->second};
        CGContextSetLineDash(c, dash->phase, lengths, 2);
    } else {
        CGContextSetLineDash(c, 0, nullptr, 0);
    }
}

// A line outside the clip is skipped whole instead of being moved to the edge. The clip's bottom
// is exclusive, as its right edge is in ovlvline.
void ovlhline(int16_t y, const Rect& clip, const GuideLineStyle& s, const GuideDash* dash) {
    if (y < clip.top || y >= clip.bottom) return;
    CGContextRef c = mirror().overlayctx;
    setdash(c, dash);
    stroke(c, clip.left, y, clip.right, y, s);
}
void ovlvline(int16_t x, const Rect& clip, const GuideLineStyle& s, const GuideDash* dash) {
    if (x < clip.left || x >= clip.right) return;
    CGContextRef c = mirror().overlayctx;
    setdash(c, dash);
    stroke(c, x, clip.top, x, clip.bottom, s);
}

// The overlay's definition: no frame, no part of it is hit, and its shape the pixels drawn on it (those
// not fully transparent), so that the card shows through everywhere else on a desktop whose windows
// have no see-through pixels.
int32_t ovlwindowdef(int16_t, WindowRef window, int16_t message, intptr_t parameter) {
    // With no part of the window hit, the overlay does not claim mouse clicks meant for the layout
    // window beneath it.
    if (message == kWindowMsgHitTest) return wNoHit;
    if (message != kWindowMsgGetRegion) return 0;
    const auto* request = reinterpret_cast<const WindowRegionRequest*>(parameter);
    if (request->code != kWindowStructureRgn && request->code != kWindowContentRgn)
        return errInvalidWindowRegionCode;
    const Rect bounds = WindowBounds(window);
    const int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    const std::vector<uint32_t>* px = WindowSurface(window);
    // The region is emptied before the surface is checked, so a window without pixels, or with
    // fewer than its bounds call for, answers with an empty shape rather than with whatever the
    // region held before.
    SetEmptyRgn(request->region);
    if (!px || width <= 0 || height <= 0 || px->size() < size_t(width) * size_t(height)) return 0;
    // Rows of a one-bit map are padded to 16-bit words: a width of 20 gives (35 / 16) * 2 = 4
    // bytes.
    const int16_t rowbytes = int16_t(((width + 15) / 16) * 2);
    std::vector<uint8_t> bits(size_t(rowbytes) * size_t(height), 0);
    // Sets one bit for each pixel whose top byte is not zero, leftmost pixel in the highest bit.
    // For x 10 that is byte 1 of the row, with mask 0x80 >> 2 = 0x20.
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            if ((*px)[size_t(y) * size_t(width) + size_t(x)] >> 24)
                bits[size_t(y) * size_t(rowbytes) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    BitMap map{bits.data(), rowbytes, Rect{0, 0, int16_t(height), int16_t(width)}};
    if (BitMapToRegion(request->region, &map) != noErr) return 0;
    // The bitmap's region starts at 0, 0, so it is moved to the window's place on the screen.
    OffsetRgn(request->region, bounds.left, bounds.top);
    return 0;
}

// The context is flushed before the window, so that the pixels are complete when the window's
// shape is worked out from them.
void flushoverlay() {
    CGContextFlush(mirror().overlayctx);
    const Rect whole = overlayport();
    FlushWindowRect(mirror().overlay, &whole);  // which asks the definition for the shape again
}

// Writes zeros straight into the surface, so it needs no context; ovlmove calls it while there is
// none. The change reaches the screen with the next flushoverlay.
void clearoverlay() {
    const LayoutEditorData& d = mirror();
    std::vector<uint32_t>* px = WindowSurface(d.overlay);
    if (px) std::fill(px->begin(), px->end(), 0u);
}

// The tick marks and labels of one ruler: `left` for the left ruler, along y, else the top one.
constexpr int16_t kCourierFont = 22;  // the font the labels are measured in

// The labels of one ruler: each hundred's value at its tick, in 10-point Courier filled and lightly
// stroked (the port's Courier, as they are measured), drawn in a context flipped back so that the text stands
// upright. The left ruler's digits run one under the other; the top ruler's are centred on the tick.
void rulerlabels(CGContextRef c, bool left, bool fat, const std::vector<std::pair<int16_t, int32_t>>& labels,
                 CGFloat H) {
    if (labels.empty()) return;
    // TextWidth measures with the current port's text style, so the port is switched to the label
    // font for the measuring and given its own style back at the end. Without a current port there
    // is nothing to save or restore.
    GrafPtr port = 0;
    GetPort(&port);
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    if (port) GetPortTextStyle(port, &font, &size, &face);
    TextFont(kCourierFont);
    TextSize(10);
    TextFace(0);
    CGContextSaveGState(c);
    CGContextTranslateCTM(c, 0, H);
    CGContextScaleCTM(c, 1, -1);
    CGContextSetRGBFillColor(c, 0, 0, 0, 0.9);
    CGContextSetRGBStrokeColor(c, 0, 0, 0, 0.25);
    CGContextSetLineWidth(c, 0.25);
    CGContextSetTextDrawingMode(c, kCGTextFillStroke);
    for (const auto& [tick, value] : labels) {
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%hd", int16_t(value));
        if (n <= 0) continue;
        if (left && fat) {
            // The column centred on the pixel's tick.
            CGFloat y = CGFloat(int32_t(H - tick + 4.5 * (n - 1) - 3));
            for (int i = 0; i < n; i++, y -= 9) QDVectorShowText(c, 2, y, text + i, 1);
        } else if (left) {
            // Baselines run 9 apart, starting so that the middle digit sits 3 below the tick: 300
            // at tick 100 gives 94, 103 and 112. Four digits have no middle one, so values from
            // 1000 get 5 more: 1000 gives 90, 99, 108 and 117, and the tick passes between the
            // second and third digits.
            int32_t y = tick + 3 - 9 * (n / 2) + (value >= 1000 ? 5 : 0);
            for (int i = 0; i < n; i++, y += 9) QDVectorShowText(c, 2, H - y, text + i, 1);
        } else {
            const int16_t width = TextWidth(reinterpret_cast<const uint8_t*>(text), 0, int16_t(n));
            QDVectorShowText(c, CGFloat(tick - width / 2), H - 9, text, int16_t(n));
        }
    }
    CGContextRestoreGState(c);
    if (port) {
        TextFont(font);
        TextSize(size);
        TextFace(face);
    }
}

// A tick of a ruler at `pos` along it, from `from` to `to` across it (the left ruler's run across).
void rulertick(CGContextRef c, bool left, CGFloat from, CGFloat to, CGFloat pos) {
    // Adds a segment to the open path without stroking it. The callers begin the path before their
    // loop and stroke all the ticks at once after it.
    if (left) {
        CGContextMoveToPoint(c, from, pos);
        CGContextAddLineToPoint(c, to, pos);
    } else {
        CGContextMoveToPoint(c, pos, from);
        CGContextAddLineToPoint(c, pos, to);
    }
}

void rulerticks(CGContextRef c, bool left, int16_t scroll, int16_t length, CGFloat H) {
    // The scroll value's own tick lies at this offset. The two differ by one because the overlay's
    // transform puts y in pixel row y - 1 but x in pixel column x, so both rulers start at the
    // same pixel distance from the corner.
    const int16_t offset = left ? 12 : 11;
    CGContextBeginPath(c);
    std::vector<std::pair<int16_t, int32_t>> labels;
    // Starts two to three steps before the scroll value, and runs 12 past the length, so that a
    // label whose tick is just out of sight still shows the part that reaches into view. A scroll
    // of 37 starts at n 10, which the left ruler places at 10 - 37 + 12 = -15.
    for (int32_t n = (scroll - scroll % 10) - 20; n - scroll + offset < length + 12; n += 10) {
        const CGFloat at = CGFloat(n - scroll + offset);
        const int16_t tick = n % 100 == 0 ? 12 : n % 50 == 0 ? 6 : 3;
        // A tick at a hundred is broken in the middle where a digit of its label would lie on it.
        // Labels of four digits have a gap at the tick, so from 1000 to 9999 the line runs
        // unbroken.
        const bool split = n % 100 == 0 && (n < 1000 || n > 9999);
        auto line = [&](CGFloat from, CGFloat to, CGFloat pos) { rulertick(c, left, from, to, pos); };
        if (split) {
            line(left ? -1 : 0, 3, at);
            line(left ? 7 : 9, left ? 11 : 12, at);
        } else {
            line(left ? -1 : 0, left ? tick : tick + 1, at);
        }
        // The short mark halfway to the next tick, for the fives.
        line(left ? -1 : 0, left ? 1 : 2, at + 5);
        if (n % 100 == 0) labels.emplace_back(int16_t(at), n);
    }
    CGContextStrokePath(c);
    rulerlabels(c, left, false, labels, H);
}

// The ticks and labels of one ruler over the magnified paint layer: a tick on every magnified pixel,
// kFatScale apart, two pixels into its square, a longer one and a label on every fifth pixel, the
// pixels numbered as the layer's rows and columns on the card. The magnified view starts at the card's
// origin, so the scroll value alone says which pixel is first; `first` is the layer's top (or left) row.
void fatrulerticks(CGContextRef c, bool left, int16_t scroll, int16_t first, int16_t length, CGFloat H) {
    CGContextBeginPath(c);
    std::vector<std::pair<int16_t, int32_t>> labels;
    // The shift gives the whole pixels scrolled past and the remainder below gives the part of a
    // pixel, so kFatScale has to stay 2 to the power kFatShift. With a scale of 8, a shift of 3, a
    // first row of 40 and a scroll of 19, the left ruler starts at index 42, at 14 - 3 = 11.
    int32_t index = first + (scroll >> kFatShift);
    for (int32_t at = (left ? 14 : 13) - scroll % kFatScale; at < length; at += kFatScale, index++) {
        auto line = [&](CGFloat from, CGFloat to) { rulertick(c, left, from, to, CGFloat(at)); };
        line(left ? -1 : 0, left ? 2 : 3);
        if (index % 5 == 0) {
            line(left ? 8 : 9, left ? 11 : 12);
            labels.emplace_back(int16_t(at), index);
        }
    }
    CGContextStrokePath(c);
    rulerlabels(c, left, true, labels, H);
}

}  // namespace

// Answers 1 and leaves *bounds untouched unless a layout window is loaded and valid. The + 1 on
// the right and bottom lets the overlay reach one pixel into the scroll bars' strips.
int16_t ovlcalcbounds(Rect* bounds) {
    if (!bounds || layoutstate().kind != kLayoutEditor || !IsValidWindowRef(layoutstate().window)) return 1;
    // The port's rectangle, less the palette strip and the scroll bars, on the screen.
    const Rect content = WindowBounds(layoutstate().window);
    const Point tl{content.top, int16_t(content.left + kOverlayInset)};
    const Point br{int16_t(content.bottom - kScrollBarWidth + 1),
                   int16_t(content.right - kScrollBarWidth + 1)};
    *bounds = Rect{tl.v, tl.h, br.v, br.h};
    return 0;
}

// Clears the fields without releasing what they hold, so an overlay that is already open has to go
// through ovlclose first. If a step fails they stay empty, which the other routines take as no
// overlay. The window is not shown here; that is left to ovlshow.
void ovlopen() {
    LayoutEditorData& d = mirror();
    d.crosshair = kFlagOff;
    d.overlay = 0;
    d.overlayctx = nullptr;
    Rect bounds{};
    if (ovlcalcbounds(&bounds)) return;
    const WindowRef w = CreateNewWindow(
        kFloatingWindowClass,
        kWindowNoShadowAttribute | kWindowNoTitleBarAttribute | kWindowIgnoreClicksAttribute, -1, &bounds);
    if (!w) return;
    d.overlay = w;
    // The definition has to be in place before ovlmove, whose flush asks it for the window's
    // shape.
    SetWindowDefProc(w, ovlwindowdef);
    clearoverlay();
    ovlmove();
}

void ovlshow(bool shown) {
    const LayoutEditorData& d = mirror();
    if (!d.overlay || !IsValidWindowRef(d.overlay)) return;
    if (shown) {
        // Placed anew before it is shown, since the layout window may have moved or changed size
        // while the overlay was hidden.
        ovlmove();
        ShowWindow(d.overlay);
    } else {
        ovlerase();
        HideWindow(d.overlay);
    }
}

// Fits the overlay to the layout window again and builds a new context for it. What was drawn is
// lost, so the rulers and guides have to be drawn again afterwards.
void ovlmove() {
    LayoutEditorData& d = mirror();
    if (!d.overlay || !IsValidWindowRef(d.overlay)) return;
    Rect bounds{};
    if (ovlcalcbounds(&bounds)) {
        PYBeep(1);
        return;
    }
    // The context draws directly into the surface's memory, so it is given up before the window
    // changes size and made again over the surface the window has then. Kept across the change, it
    // could write to pixels that no longer belong to the window.
    if (d.overlayctx) CGContextRelease(d.overlayctx);
    d.overlayctx = nullptr;
    SetWindowBounds(d.overlay, &bounds);
    clearoverlay();
    std::vector<uint32_t>* px = WindowSurface(d.overlay);
    const int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // Leaving here keeps the context null, and haveoverlay then turns the drawing routines away.
    if (!px || px->empty() || width <= 0 || height <= 0) return;
    CGColorSpaceRef rgb = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
    d.overlayctx = CGBitmapContextCreate(px->data(), size_t(width), size_t(height), 8, size_t(width) * 4, rgb,
                                         kCGImageAlphaPremultipliedFirst);
    CGColorSpaceRelease(rgb);
    if (!d.overlayctx) return;
    // y grows downward and integer coordinates fall on pixel centres.
    CGContextTranslateCTM(d.overlayctx, 0.5, height + 0.5);
    // Together with the translation this takes x 5 to 5.5, the middle of column 5, and y 1 to
    // height - 0.5, the middle of the top row. A line one unit wide so fills one row of pixels
    // instead of half covering two.
    CGContextScaleCTM(d.overlayctx, 1, -1);
    flushoverlay();
}

// The context goes before the window whose surface it draws into. Clearing both fields makes a
// second call harmless.
void ovlclose() {
    LayoutEditorData& d = mirror();
    if (d.overlayctx) CGContextRelease(d.overlayctx);
    if (d.overlay && IsValidWindowRef(d.overlay)) DisposeWindow(d.overlay);
    d.overlay = 0;
    d.overlayctx = nullptr;
}

void ovlerase() {
    const LayoutEditorData& d = mirror();
    if (!d.overlay || !d.overlayctx || !IsValidWindowRef(d.overlay)) return;
    clearoverlay();
    flushoverlay();
}

// Erases the whole overlay first, so it has to come before any guide or crosshair line. The guide
// routines add their lines on top and flush once at the end.
void ovldrawrulers() {
    if (!crosshairon() || !haveoverlay()) return;
    ovlerase();
    CGContextRef c = mirror().overlayctx;
    const Rect port = overlayport();
    const CGFloat W = port.right - port.left, H = port.bottom - port.top;
    CGContextSaveGState(c);
    CGContextSetLineDash(c, 0, nullptr, 0);
    CGContextSetLineWidth(c, 1);
    CGContextSetRGBStrokeColor(c, 0, 0, 0, 0.75);
    CGContextSetRGBFillColor(c, 1, 1, 1, 1);
    CGContextFillRect(c, CGRectMake(0, 0, W - 1, 12));
    CGContextStrokeRect(c, CGRectMake(12, 0, W - 13, 12));
    CGContextFillRect(c, CGRectMake(-1, 0, 12, H));
    CGContextStrokeRect(c, CGRectMake(-1, 12, 12, H - 12));
    CGContextSetRGBStrokeColor(c, 0, 0, 0, 1);
    CGContextBeginPath(c);
    CGContextMoveToPoint(c, -1, H);
    CGContextAddLineToPoint(c, 11, H);
    CGContextStrokePath(c);
    CGContextSetRGBStrokeColor(c, 0, 0, 0, 0.5);
    const LayoutEditorData& d = mirror();
    const int16_t v = int16_t(GetControl32BitValue(d.vbar)), h = int16_t(GetControl32BitValue(d.hbar));
    Rect fat{}, source{};
    // When the paint layer is magnified, the rulers count its pixels from the source rectangle's
    // top and left; otherwise they count card units from the scroll values.
    if (pellamy::fatview(&fat, &source)) {
        fatrulerticks(c, true, v, source.top, int16_t(H), H);
        fatrulerticks(c, false, h, source.left, int16_t(W), H);
    } else {
        rulerticks(c, true, v, int16_t(H), H);
        rulerticks(c, false, h, int16_t(W), H);
    }
    CGContextRestoreGState(c);
}

int16_t ovlshowcrosshair(const Rect& r, bool edges, bool rulers) {
    if (!crosshairon() || !haveoverlay()) return 0;
    const Rect o = tooverlay(r);
    // The erasing is done by the ruler drawing, so with rulers false the new lines are added to
    // those already on the overlay.
    if (rulers) ovldrawrulers();
    // The guides and the crosshair show only while the editor is the frontmost program.
    if (!IsFrontProcess()) {
        flushoverlay();
        return 0;
    }
    const GuideSettings& g = mirror().guides;
    const Rect clip = interior();
    CGContextSaveGState(mirror().overlayctx);
    // One is taken off x but not off y because the transform already puts y in the row before it.
    // A centre at 100, 50 is so drawn in column 99 and row 49, one pixel before the coordinate
    // both ways.
    ovlvline(int16_t(((o.left + o.right) >> 1) - 1), clip, g.centerinactive, &g.centerdash);
    ovlhline(int16_t((o.top + o.bottom) >> 1), clip, g.centerinactive, &g.centerdash);
    if (edges) {
        ovlvline(int16_t(o.left - 1), clip, g.edgeinactive, &g.edgedash);
        ovlvline(int16_t(o.right - 1), clip, g.edgeinactive, &g.edgedash);
        ovlhline(o.top, clip, g.edgeinactive, &g.edgedash);
        ovlhline(o.bottom, clip, g.edgeinactive, &g.edgedash);
    }
    CGContextRestoreGState(mirror().overlayctx);
    flushoverlay();
    return 0;
}

// The result is that of unlockscreen; the one from ovlshowcrosshair is not passed on.
int16_t ovlcrosshair(const Rect& r, bool rulers) {
    lockscreen();
    ovlshowcrosshair(r, false, rulers);
    return unlockscreen();
}

// The list decides what indexorstyle means. With a nil list it is the style of an object being
// created and r gives its height; otherwise it is an index, and the height comes from the record,
// not from r. Answers 1, with *offset unchanged, when there is no baseline or the index is out of
// range.
int16_t baselineoffset(Handle list, int16_t indexorstyle, int16_t* offset, const Rect& r) {
    if (!list) {
        int16_t o = *offset;
        if (!styleoffset(indexorstyle, int16_t(r.bottom - r.top), &o))
            return creationtextcapable(indexorstyle) ? 0 : 1;
        *offset = o;
        return 0;
    }
    if (indexorstyle < 0 || indexorstyle >= spotcount(list)) return 1;
    const uint8_t* s = spotat(list, indexorstyle);
    if (!textcapable(s)) return 1;
    const Rect b = spotbounds(s);
    if (peek16(s, offsetof(SpotRecord, kind)) == kFieldKind) {
        *offset = fieldoffset(s);
        return 0;
    }
    int16_t o = 0;
    // The result can be ignored: textcapable has let through a non-field, so its style is one that
    // styleoffset knows.
    styleoffset(peek16(s, offsetof(SpotRecord, style)), int16_t(b.bottom - b.top), &o);
    *offset = o;
    return 0;
}

// Compares r, in card coordinates, with the other objects and answers a bit for each line of r
// that meets one of theirs.
int16_t guidemask(Handle list, int16_t indexorstyle, const Rect& r, bool edges) {
    const LayoutEditorData& d = mirror();
    const bool text = list ? (indexorstyle >= 0 && indexorstyle < spotcount(list) &&
                              textcapable(spotat(list, indexorstyle)))
                           : creationtextcapable(indexorstyle);
    int16_t b = 0;
    // An object without text starts with the baseline bit set. This skips the baseline comparison
    // and still lets the mask reach kGuideAll, which ends the search early; the bit is taken out
    // again before returning.
    int16_t mask = kGuideBaseline;
    if (text) {
        baselineoffset(list, indexorstyle, &b, r);
        mask = 0;
    }
    const int32_t baseline = r.top + b;
    const int16_t cx = int16_t((r.left + r.right) >> 1), cy = int16_t((r.top + r.bottom) >> 1);
    const bool showhidden = d.showhidden == kShowHidden;
    // While the background is edited the card's objects are left out; on the card both layers
    // count. The nil handle simply gives a count of 0.
    Handle lists[2] = {d.layer == kLayerBackground ? nilhandle : d.cardspots, d.backspots};
    for (Handle l : lists) {
        const int32_t n = spotcount(l);
        for (int32_t i = n - 1; i >= 0 && mask != kGuideAll; i--) {
            // An object would match itself on every line, so it is skipped. The list is compared
            // too, as the same index in the other list is a different object.
            if (l == list && i == indexorstyle) continue;
            const uint8_t* s = spotat(l, i);
            if (!showhidden && !(peek32(s, offsetof(SpotRecord, flags)) & kVisibleFlag)) continue;
            const Rect o = spotbounds(s);
            if (edges) {
                // Each side is compared with both the near and the far side of the other object,
                // so butting against it counts as well as lining up: with r's left at 100, an
                // object ending at 100 sets kGuideLeft.
                if (o.left == r.left || o.right == r.left) mask |= kGuideLeft;
                if (o.top == r.top || o.bottom == r.top) mask |= kGuideTop;
                if (o.left == r.right || o.right == r.right) mask |= kGuideRight;
                if (o.top == r.bottom || o.bottom == r.bottom) mask |= kGuideBottom;
                // The halving rounds down, so centres half a pixel apart still match: 100 to 200
                // and 100 to 201 both give 150.
                if (((o.top + o.bottom) >> 1) == cy) mask |= kGuideCentreV;
                if (((o.left + o.right) >> 1) == cx) mask |= kGuideCentreH;
            } else {
                // Without edges r stands for a position, so its centre is compared with the other
                // objects' sides instead of their centres.
                if (o.left == cx || o.right == cx) mask |= kGuideCentreH;
                if (o.top == cy || o.bottom == cy) mask |= kGuideCentreV;
            }
            if (!(mask & kGuideBaseline) && textcapable(s)) {
                int16_t b2 = 0;
                if (baselineoffset(l, int16_t(i), &b2, o) == 0 && o.top + b2 == baseline)
                    mask |= kGuideBaseline;
            }
        }
    }
    if (!text) mask = int16_t(mask & ~kGuideBaseline);
    return mask;
}

int16_t ovlshowguides(Handle list, int16_t indexorstyle, const Rect& r, bool edges) {
    if (!crosshairon() || !haveoverlay()) return 0;
    const Rect o = tooverlay(r);
    ovldrawrulers();
    if (!IsFrontProcess()) {
        flushoverlay();
        return 0;
    }
    // The matching uses r on the card, while the drawing below uses o, the same rectangle in
    // overlay coordinates.
    const int16_t mask = guidemask(list, indexorstyle, r, edges);
    const bool text = list ? (indexorstyle >= 0 && indexorstyle < spotcount(list) &&
                              textcapable(spotat(list, indexorstyle)))
                           : creationtextcapable(indexorstyle);
    int16_t b = 0;
    if (text) baselineoffset(list, indexorstyle, &b, r);
    const GuideSettings& g = mirror().guides;
    const Rect clip = interior();
    const int16_t vx = int16_t(((o.left + o.right) >> 1) - 1), hy = int16_t((o.top + o.bottom) >> 1);
    CGContextSaveGState(mirror().overlayctx);
    if (edges) {
        if (mask & kGuideLeft) ovlvline(o.left, clip, g.edgeactive, nullptr);
        if (mask & kGuideTop) ovlhline(o.top, clip, g.edgeactive, nullptr);
        if (mask & kGuideRight) ovlvline(o.right, clip, g.edgeactive, nullptr);
        if (mask & kGuideBottom) ovlhline(o.bottom, clip, g.edgeactive, nullptr);
    }
    // Without edges a centre match means that an object's side was met, so the line takes the
    // style of an edge.
    const GuideLineStyle& centre = edges ? g.centeractive : g.edgeactive;
    if (mask & kGuideCentreH) ovlvline(vx, clip, centre, nullptr);
    if (mask & kGuideCentreV) ovlhline(hy, clip, centre, nullptr);
    if (mask & kGuideBaseline) ovlhline(int16_t(o.top + b), clip, g.textactive, nullptr);
    // The lines without a match follow, in their inactive style. Each test is the reverse of one
    // above, so a line is drawn in one style or the other and not in both.
    if (!(mask & kGuideCentreH)) ovlvline(vx, clip, g.centerinactive, &g.centerdash);
    if (!(mask & kGuideCentreV)) ovlhline(hy, clip, g.centerinactive, &g.centerdash);
    if (edges) {
        if (!(mask & kGuideLeft)) ovlvline(int16_t(o.left - 1), clip, g.edgeinactive, &g.edgedash);
        if (!(mask & kGuideTop)) ovlhline(o.top, clip, g.edgeinactive, &g.edgedash);
        if (!(mask & kGuideRight)) ovlvline(int16_t(o.right - 1), clip, g.edgeinactive, &g.edgedash);
        if (!(mask & kGuideBottom)) ovlhline(o.bottom, clip, g.edgeinactive, &g.edgedash);
    }
    // The mask lacks the baseline bit for objects without text too, so text is tested here to keep
    // them from getting a baseline.
    if (text && !(mask & kGuideBaseline)) ovlhline(int16_t(o.top + b), clip, g.textinactive, &g.textdash);
    CGContextRestoreGState(mirror().overlayctx);
    flushoverlay();
    return mask;
}

// Passes on the result of unlockscreen and drops the mask, so a caller that needs the matches has
// to use ovlshowguides.
int16_t ovlguides(Handle list, int16_t indexorstyle, const Rect& r) {
    lockscreen();
    ovlshowguides(list, indexorstyle, r, true);
    return unlockscreen();
}

void ovlreset() {
    if (!crosshairon()) return;
    lockscreen();
    Point mouse;
    GetMouse(&mouse);
    GlobalToLocal(GetWindowPort(layoutstate().window), &mouse);
    Rect port{};
    GetWindowPortBounds(layoutstate().window, &port);
    // The mouse position is passed as an empty rectangle, whose centre is the position itself: h
    // 120 gives (120 + 120) >> 1 = 120. Style 0 has no text, so no baseline is looked for. With
    // the mouse outside the window just the rulers are drawn.
    if (PtInRect(mouse, &port))
        ovlshowguides(nilhandle, 0, Rect{mouse.v, mouse.h, mouse.v, mouse.h}, false);
    else
        ovldrawrulers();
    unlockscreen();
}

}  // namespace pellamy::pedit
