// The script window's view (see wescriptMP_view.h).
#include "editor/wescript/wescriptMP_view.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/shell/screenMP.h"
#include "editor/shell/zoomMP.h"
#include "editor/wescript/wescriptMP.h"
#include "editor/wescript/wescriptMP_field.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace pellamy {

namespace {

constexpr int16_t kMonacoFont = 4;
constexpr RGBColor kGutterLine{0xA000, 0xA000, 0xA000};
constexpr RGBColor kMarkRed{0xDD00, 0x1800, 0x1800};

// Returned by reference, so writes through it change the shared state in place.
// PscriRThandlemousewheelproc swaps that state's whole contents for another window and back, so
// values copied out of it do not follow such a swap.
EditorScriptState& st() {
    return editorglobals.script;
}

WEReference we() {
    return st().templang.we;
}

Rect portbounds() {
    Rect r{};
    GetWindowPortBounds(st().window, &r);
    return r;
}

// The width the horizontal bar has to cover: the field's recorded maximum, or the destination
// rectangle's width when none can be had. A block cursor adds one space, so that it still fits
// after the last character of the widest line.
int32_t textwidth() {
    int32_t width = 0;
    if (!GetEditorFieldMaxWidth(we(), &width)) {
        LongRect d{};
        WEGetDestRect(&d, we());
        width = d.right - d.left;
    }
    return width + (st().blockcursor ? CharWidthIn(' ', scriptfont(), scriptsize(), 0) : 0);
}

// A window whose root control can't be had counts as active, so its bars and line numbers are not
// dimmed.
bool active() {
    ControlRef root = 0;
    return GetRootControl(st().window, &root) != noErr || !root || IsControlActive(root);
}

}  // namespace

// One point smaller than the script's text but never below 9: 12 gives 11, while 10, 9 and 6 all
// give 9.
int16_t numbersize() {
    const int16_t size = scriptsize();
    return size < 10 ? int16_t(9) : int16_t(size - 1);
}

// Room for seven digits of the widest numeral plus 8 pixels, so the margin keeps its width as the
// line count grows. With numerals 6 pixels wide it is 7 * 6 + 8 = 50; with line numbers off, a 4
// pixel margin is left.
int16_t gutterwidth() {
    if (!st().showlinenumbers) return 4;
    int16_t widest = 0;
    for (uint8_t c = '0'; c <= '9'; c++)
        widest = std::max(widest, CharWidthIn(c, kMonacoFont, numbersize(), 0));
    return int16_t(7 * widest + 8);
}

// Works out the layout for a port p and a bar thickness s. The four rectangles go to the caller,
// who has to apply them, but the popup rectangles are written straight into the shared state as a
// side effect.
void textrects(const Rect& p, int16_t s, LongRect* view, LongRect* dest, Rect* vbar, Rect* hbar) {
    const int16_t g = gutterwidth();
    *view = LongRect{kScriptStripHeight, g, p.bottom - s, p.right - s};
    *dest = LongRect{32, g, -1, p.right - s - 4};
    *vbar = Rect{27, int16_t(p.right - s), int16_t(p.bottom - s + 1), p.right};
    *hbar = Rect{int16_t(p.bottom - s), int16_t(p.left - 1), p.bottom, int16_t(p.right - s + 2)};
    // Buttons are 78 pixels wide on a pitch of 81, which leaves gaps of 3: the first runs from 87
    // to 165, the second from 168 to 246.
    for (int i = 0; i < 5; i++)
        st().templang.popups[i] = Rect{4, int16_t(87 + 81 * i), 24, int16_t(165 + 81 * i)};
}

// The distance between the tops of the first two lines stands for every line, which holds while
// the text has one font and size, as fixrecord and WEReset give it. With fewer than two lines the
// first style's height is used, and 12 if there is no record.
int32_t lineheight() {
    const WERec* r = _WERecOf(we());
    if (!r || r->lineTotal < 2) return r ? _WEStyleEntry(r, 0)->style.runHeight : 12;
    return _WELine(r, 1)->lineTop - _WELine(r, 0)->lineTop;
}

// Sets the bars from the text's position; scrolltext goes the other way. The range is what doesn't
// fit in the view and the value is how far the destination lies above or left of it. Text 1000
// high in a view of 300 gives a maximum of 700, and a view top of 32 with a destination top of -68
// gives a value of 100. The text itself isn't moved, even when the value had to be clamped.
void scriptview::fixbar() {
    if (!_WERecOf(we())) return;
    LongRect v{}, d{};
    WEGetViewRect(&v, we());
    WEGetDestRect(&d, we());
    const int32_t height = WEGetHeight(0, WECountLines(we()), we());
    const bool on = active();
    const int32_t vmax = std::max<int32_t>(0, height - (v.bottom - v.top));
    const int32_t vval = std::clamp<int32_t>(v.top - d.top, 0, vmax);
    ControlRef vbar = st().templang.vbar, hbar = st().templang.hbar;
    // The maximum goes in before the value, because a control holds its value within its current
    // range and would cut a larger one short. Both are set only when they differ, which spares
    // needless redrawing.
    if (GetControl32BitMaximum(vbar) != vmax) SetControl32BitMaximum(vbar, vmax);
    if (GetControl32BitValue(vbar) != vval) SetControl32BitValue(vbar, vval);
    // Part code 255 shows the bar as disabled and 0 as usable; it is disabled when there is
    // nothing to scroll or the window is inactive.
    HiliteControl(vbar, vmax > 0 && on ? 0 : 255);
    const int32_t hmax = std::max<int32_t>(0, textwidth() - (v.right - v.left));
    const int32_t hval = std::clamp<int32_t>(v.left - d.left, 0, hmax);
    if (GetControl32BitMaximum(hbar) != hmax) SetControl32BitMaximum(hbar, hmax);
    if (GetControl32BitValue(hbar) != hval) SetControl32BitValue(hbar, hval);
    HiliteControl(hbar, hmax > 0 && on ? 0 : 255);
}

namespace {

// A fresh live-scrolling bar in the place of the window's old one, unhighlighted until fixbar.
ControlRef freshbar(ControlRef old) {
    const WindowRef window = st().window;
    Rect bounds{};
    // The bounds have to be read before the disposal, after which the old reference is dead. The
    // caller must store the returned bar in its place.
    GetControlBounds(old, &bounds);
    DisposeControl(old);
    const ControlRef bar = NewControl(window, &bounds, "", true, 0, 0, 0, kControlScrollBarLiveProc, 0);
    ControlRef root = 0;
    if (GetRootControl(window, &root) == noErr && root) EmbedControl(bar, root);
    HiliteControl(bar, 255);
    return bar;
}

}  // namespace

// Brings the bars fully up to date: replaces those flagged for it, sets their view sizes, then has
// fixbar set range and value. With scroll set, the text is then moved to where the bars ended up,
// which matters when fixbar had to clamp a value.
void fixtop(bool scroll) {
    if (!_WERecOf(we())) return;
    LongRect v{};
    WEGetViewRect(&v, we());
    EditorScriptState& s = st();
    if (s.flushvcontrol) s.templang.vbar = freshbar(s.templang.vbar);
    if (s.flushhcontrol) s.templang.hbar = freshbar(s.templang.hbar);
    // Cleared at once, so that a request replaces a bar one time and not on each later call.
    s.flushvcontrol = s.flushhcontrol = 0;
    // Fetched after the replacement above, since references taken earlier could be to disposed
    // controls.
    ControlRef vbar = s.templang.vbar, hbar = s.templang.hbar;
    if (GetControlViewSize(vbar) != v.bottom - v.top) SetControlViewSize(vbar, v.bottom - v.top);
    if (GetControlViewSize(hbar) != v.right - v.left) SetControlViewSize(hbar, v.right - v.left);
    fixbar();
    if (scroll) scrolltext();
}

// Moves the text to the position the bars show. With a view top of 32 and a bar value of 100 the
// destination top should be -68; if it is at -38, the text is scrolled by -30.
void scrolltext() {
    if (!_WERecOf(we())) return;
    LongRect v{}, d{};
    WEGetViewRect(&v, we());
    WEGetDestRect(&d, we());
    const int32_t top = v.top - GetControl32BitValue(st().templang.vbar);
    const int32_t left =
        v.left - (GetControl32BitValue(st().templang.hbar) - GetControl32BitMinimum(st().templang.hbar));
    // Text already in place costs no drawing, so callers may call this without checking whether a
    // bar really moved.
    if (top == d.top && left == d.left) return;
    WEScroll(left - d.left, top - d.top, we());
    // A sideways scroll leaves the line numbers as they are, so they are redrawn for vertical
    // movement alone.
    if (top != d.top) drawLineNumbers();
    // Scrolled outside an update (the bars, the wheel, the caret kept in view): the window shows it
    // once flushed, now or when the screen is unlocked.
    const Rect p = portbounds();
    QDAddRectToDirtyRegion(GetWindowPort(st().window), &p);
    if (!screenupdatesoff()) QDFlushPortBuffer(GetWindowPort(st().window), nilhandle);
}

// Moves the bars so that the insertion point comes into view; a selected range is left alone. With
// scroll false the bars may move but the text does not and the result is false, so the caller has
// to call scrolltext itself.
bool viewinsert(bool scroll) {
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, we());
    if (a != b || !_WERecOf(we())) return false;
    LongPt pt{};
    int16_t height = 0;
    WEGetPoint(a, 0, &pt, &height, we());
    const Rect p = portbounds();
    const int16_t s = kScrollBarWidth;
    const Rect area{int16_t(p.top + 32), int16_t(p.left + 8), int16_t(p.bottom - s - 4),
                    int16_t(p.right - s - 4)};
    const int32_t caret = st().blockcursor ? CharWidthIn(' ', scriptfont(), scriptsize(), 0) : 1;
    ControlRef vbar = st().templang.vbar, hbar = st().templang.hbar;
    int32_t dv = 0, dh = 0;
    const int32_t mid = (area.bottom + scriptsize() - area.top) / 2;
    const int32_t top = pt.v, bottom = pt.v + height;
    // A miss of up to one line height scrolls by just that much, so typing moves the text gently;
    // a larger one puts the line near the middle. For an area from 32 to 285 and 9 point text, mid
    // is 131. With a height of 12, a caret top of 25 scrolls by -7, while one of -100 scrolls by
    // -231 and lands on 131.
    if (top < area.top)
        dv = top - area.top >= -height ? top - area.top : top - mid;
    else if (bottom > area.bottom)
        dv = bottom - area.bottom <= height ? bottom - area.bottom : bottom - mid;
    if (pt.h < area.left)
        dh = pt.h - area.left;
    else if (pt.h + caret > area.right)
        dh = pt.h + caret - area.right;
    const int32_t v0 = GetControl32BitValue(vbar), h0 = GetControl32BitValue(hbar);
    if (dv) SetControl32BitValue(vbar, v0 + dv);
    if (dh) SetControl32BitValue(hbar, h0 + dh);
    // Read back from the controls, because at the end of its range a bar may not take the whole
    // step, or any of it.
    const bool moved = GetControl32BitValue(vbar) != v0 || GetControl32BitValue(hbar) != h0;
    if (moved && scroll) scrolltext();
    return moved && scroll;
}

// Redraws the whole margin with the screen locked, so the erased state isn't seen. When it has
// drawn, it leaves the clip at the full port and the pen black; the early return changes neither.
void drawLineNumbers() {
    if (!st().showlinenumbers || !_WERecOf(we()) || !st().window) return;
    LongRect v{}, d{};
    WEGetViewRect(&v, we());
    WEGetDestRect(&d, we());
    const int16_t g = gutterwidth();
    const Rect gutter{int16_t(v.top), int16_t(v.left - g - 5), int16_t(v.bottom), int16_t(v.left - 5)};
    lockscreen();
    ClipRect(&gutter);
    EraseRect(&gutter);
    RGBForeColor(&kGutterLine);
    MoveTo(int16_t(gutter.right - 1), gutter.top);
    DrawLineTo(int16_t(gutter.right - 1), gutter.bottom);
    const RGBColor grey = active() ? RGBColor{0x7FFF, 0x7FFF, 0x7FFF} : kGutterLine;
    RGBForeColor(&grey);
    TextFont(kMonacoFont);
    TextSize(numbersize());
    const int16_t digit = CharWidthIn('0', kMonacoFont, numbersize(), 0);
    FontInfo info{};
    myFetchFontInfo(scriptfont(), scriptsize(), 0, &info);
    // Kept at 1 or more, as it sets both the loop's stopping point and the size of the disc.
    const int32_t h = std::max<int32_t>(lineheight(), 1);
    const int32_t lines = WECountLines(we());
    // Starts a line early, but not before the first, so that a line partly above the view still
    // gets its number. The clip cuts off whatever falls outside.
    const int32_t firstline = std::max<int32_t>(_WEPixelToLine(v.top, we()) - 1, 0);
    const WERec* r = _WERecOf(we());
    for (int32_t k = firstline; k < lines; k++) {
        const int32_t top = d.top + _WELine(r, k)->lineTop;
        if (top > v.bottom + 2 * h) break;
        char n[16];
        const int len = std::snprintf(n, sizeof n, "%ld", long(k + 1));
        Str255 s{};
        s[0] = uint8_t(len);
        std::memcpy(s + 1, n, size_t(len));
        // Right-aligned by counting digits, which works because Monaco's are all equally wide.
        // With a right edge of 45 and digits of 6, "120" starts at 45 - 4 - 18 = 23. The script
        // font's ascent puts the number on the same baseline as its line of text.
        MoveTo(int16_t(gutter.right - 4 - len * digit), int16_t(top + info.ascent));
        DrawString(s);
        // A marked line (a breakpoint of the authoring program) has a red disc at the margin's left.
        if (editorglobals.hooks.scripts.linemarked(st().window, k + 1)) {
            // Two pixels less than the line height and at most 9, then centred on the line: a
            // height of 12 gives a disc of 9 placed 1 down, a height of 8 gives 6, also 1 down.
            const int16_t d = int16_t(std::min<int32_t>(h - 2, 9));
            const Rect disc{int16_t(top + (h - d) / 2), int16_t(gutter.left + 2),
                            int16_t(top + (h - d) / 2 + d), int16_t(gutter.left + 2 + d)};
            RGBForeColor(&kMarkRed);
            PaintOval(&disc);
            RGBForeColor(&grey);
        }
    }
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    // Without this, whatever is drawn next would still be clipped to the margin.
    const Rect all = portbounds();
    ClipRect(&all);
    unlockscreen();
    showdrawn();
}

// Marks the whole port dirty even while updates are off, so that a later flush includes this
// drawing; the flush itself waits until they are on.
void showdrawn() {
    const WindowRef window = st().window;
    if (!window || !IsValidWindowRef(window)) return;
    const Rect p = portbounds();
    QDAddRectToDirtyRegion(GetWindowPort(window), &p);
    if (!screenupdatesoff()) EconomyFlush(window, nilhandle);
}

// Repaints the text and its margin but not the bars, the popups or the strip's line, for which
// redrawcontents is needed.
void updateview() {
    if (!_WERecOf(we())) return;
    LongRect v{};
    WEGetViewRect(&v, we());
    Rect r{};
    WELongRectToRect(&v, &r);
    EraseRect(&r);
    drawLineNumbers();
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, &r);
    WEUpdate(rgn, we());
    DisposeRgn(rgn);
    if (st().window) FlushWindowRect(st().window, &r);
}

void redrawcontents() {
    if (!st().window || !_WERecOf(we())) return;
    lockscreen();
    const Rect p = portbounds();
    ClipRect(&p);
    EraseRect(&p);
    drawLineNumbers();
    const Rect text{kScriptStripHeight, p.left, int16_t(p.bottom - kScrollBarWidth),
                    int16_t(p.right - kScrollBarWidth)};
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, &text);
    WEUpdate(rgn, we());
    DisposeRgn(rgn);
    // The bars lie outside the text area, so the clip is set to the full port again before they
    // are drawn.
    ClipRect(&p);
    Draw1Control(st().templang.vbar);
    Draw1Control(st().templang.hbar);
    const RGBColor line{0x8000, 0x8000, 0x8000};
    RGBForeColor(&line);
    MoveTo(0, 27);
    DrawLineTo(int16_t(p.right - kScrollBarWidth), 27);
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    drawpopups();
    fixbar();
    FlushWindowRect(st().window, &p);
    // Everything has just been drawn, so the pending update area is dropped; otherwise the window
    // would get an update event and draw it all again.
    ValidWindow(st().window);
    unlockscreen();
}

namespace {

// The popup buttons' theme brushes, background and pen, active and inactive, and their title colours.
constexpr ThemeBrush kPopupBackActive = 29, kPopupBackInactive = 30, kPopupPenActive = 27,
                     kPopupPenInactive = 28;
constexpr RGBColor kPopupTitleActive{0, 0, 0}, kPopupTitleInactive{0x7FFF, 0x7FFF, 0x7FFF};
// The down arrow's width at the button's right, and its inset from that edge.
constexpr int16_t kArrowWidth = 7, kArrowInset = 6;

bool windowactive() {
    ControlRef root = 0;
    if (GetRootControl(st().window, &root) != noErr || !IsValidControlHandle(root)) return true;
    return IsControlActive(root);
}

// Button 0 is the handler button with its fixed place; buttons 1 to 5 use entries 0 to 4, which
// textrects must have filled in before.
Rect popuprect(int i) {
    return i == 0 ? kHandlerRect : st().templang.popups[i - 1];
}

// The handler button's title in the window's texts; the five others' follow it.
constexpr int16_t kFirstTitleItem = 3;

}  // namespace

// Buttons 0 to 5 take items 3 to 8 of the list. For any other number the title stays empty, and
// droptitle then draws nothing visible.
void popuptitle(int16_t button, Str255 title) {
    title[0] = 0;
    if (button < 0 || button > 5) return;
    editorstring(kMessageList, int16_t(kFirstTitleItem + button), title);
}

namespace {}  // namespace

void droprect(const Rect& r, int16_t state) {
    // Background and pen test different states: one that is neither kDropActive nor kDropInactive
    // gets the inactive background with the active pen.
    SetThemeBackground(state == kDropActive ? kPopupBackActive : kPopupBackInactive, 32, true);
    SetThemePen(state == kDropInactive ? kPopupPenInactive : kPopupPenActive, 32, true);
    EraseRect(&r);
    FrameRect(&r);
    // The down-arrow adornment, centred on the height.
    const int16_t right = int16_t(r.right - kArrowInset), top = int16_t((r.top + r.bottom - 3) / 2);
    // Each row is one pixel shorter at both ends, so a width of 7 gives four rows of 7, 5, 3 and 1
    // pixels.
    for (int16_t k = 0; k < (kArrowWidth + 1) / 2; k++) {
        MoveTo(int16_t(right - kArrowWidth + k), int16_t(top + k));
        LineTo(int16_t(right - 1 - k), int16_t(top + k));
    }
}

// Centres the title in the button less its frame. For a button from 87 to 165 the box runs from 88
// to 162, and a title 40 wide starts at (88 + 162 - 40) / 2 + 1 = 106. The baseline is centred
// likewise from ascent and descent.
void droptitle(ConstStr255Param title, const Rect& r, bool active) {
    Rect b = r;
    InsetRect(&b, 1, 1);
    b.right = int16_t(b.right - 2);
    b.bottom = int16_t(b.bottom - 2);
    TextFont(0);
    TextSize(12);
    FontInfo fi{};
    GetFontInfo(&fi);
    const int16_t w = StringWidth(title);
    RGBForeColor(active ? &kPopupTitleActive : &kPopupTitleInactive);
    MoveTo(int16_t(((b.left + b.right - w) >> 1) + 1),
           int16_t(((b.top + b.bottom + fi.ascent - fi.descent) >> 1) + 1));
    DrawString(title);
}

void drawpopups() {
    const bool active = windowactive();
    ThemeDrawingState saved = 0;
    // droprect changes the port's theme pen and background, so the drawing state is saved here and
    // restored after the last title; the true passed there also disposes of the saved state.
    GetThemeDrawingState(&saved);
    NormalizeThemeDrawingState();
    for (int i = 0; i < 6; i++) droprect(popuprect(i), active ? kDropActive : kDropInactive);
    for (int i = 0; i < 6; i++) {
        Str255 title{};
        popuptitle(i, title);
        droptitle(title, popuprect(i), active);
    }
    SetThemeDrawingState(saved, true);
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
}

// Gives the whole text the script's font and size in a plain face, then fits the destination to
// the newly measured width. Redrawing is off meanwhile, so neither the temporary full selection
// nor the half-finished layout shows; selection and flag are put back at the end.
void fixrecord() {
    const WEReference w = we();
    if (!_WERecOf(w)) return;
    const int16_t inhibited = WEFeatureFlag(featureNoRedraw, 1, w);
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    WESetSelection(0, WEGetTextLength(w), w);
    RunStyle s{};
    s.fontFamily = scriptfont();
    s.pointSize = scriptsize();
    _WESetStyleRange(0, WEGetTextLength(w), weDoFontFamily | weDoPointSize | weDoReplaceFace, &s, w);
    // Cleared before the lines are recalculated, so that a width left from an earlier font or text
    // doesn't count as the widest.
    SetEditorFieldMaxWidth(w, 0);
    WECalText(w);
    int32_t widest = 0;
    GetEditorFieldMaxWidth(w, &widest);
    LongRect v{}, d{};
    WEGetViewRect(&v, w);
    WEGetDestRect(&d, w);
    d.right = std::max(v.right, d.left + widest);
    // Text that fits is put back at the view's left edge, which undoes any sideways scroll. A view
    // from 50 to 385 with a widest line of 200 gives 50 to 389; with 600 and a left of 50, the
    // right edge becomes 650.
    if (v.right - v.left >= widest) {
        d.left = v.left;
        d.right = v.right + 4;
    }
    if (st().blockcursor) d.right += CharWidthIn(' ', scriptfont(), scriptsize(), 0);
    WESetDestRect(&d, w);
    WESetSelection(a, b, w);
    WEFeatureFlag(featureNoRedraw, inhibited, w);
}

// Unlike fixrecord this also resets the text colour, to black since the style is zeroed, and it
// leaves the destination and recorded width as they were.
void WEReset(WEReference w) {
    if (!_WERecOf(w)) return;
    int32_t a = 0, b = 0;
    WEGetSelection(&a, &b, w);
    RunStyle s{};
    s.fontFamily = scriptfont();
    s.pointSize = scriptsize();
    _WESetStyleRange(0, WEGetTextLength(w), weDoFontFamily | weDoPointSize | weDoReplaceFace | weDoTextColor,
                     &s, w);
    WESetSelection(a, b, w);
    WECalText(w);
}

// Negative steps go up or left. A page is the port's extent less one arrow step, so a strip of the
// old text stays in sight; option makes the arrows move by a single pixel.
int32_t scrollstep(int16_t part, bool horizontal, bool option, const Rect& port) {
    const int32_t extent = horizontal ? port.right - port.left : port.bottom - port.top;
    switch (part) {
    case kControlUpButtonPart:
        return option ? -1 : -kScriptArrowStep;
    case kControlDownButtonPart:
        return option ? 1 : kScriptArrowStep;
    case kControlPageUpPart:
        return kScriptArrowStep - extent;
    case kControlPageDownPart:
        return extent - kScriptArrowStep;
    default:
        return 0;
    }
}

void ScrollProc(ControlRef control, int16_t part) {
    if (part == kControlIndicatorPart) return scrolltext();
    int32_t step = 0;
    uint32_t actual = 0;
    // The step has to be stored on the control before tracking starts; without it nothing scrolls.
    if (GetControlProperty(control, kStepCreator, kStepTag, sizeof step, &actual, &step) != noErr) return;
    // For the arrows the part decides the direction whatever sign was stored, so sliding from one
    // arrow to the other reverses it. The page parts use the stored sign as it is.
    if (part == kControlUpButtonPart) step = -std::abs(step);
    if (part == kControlDownButtonPart) step = std::abs(step);
    const int32_t value = GetControl32BitValue(control), max = GetControl32BitMaximum(control);
    const int32_t next = std::clamp(value + step, 0, max);
    if (next == value) return;
    SetControl32BitValue(control, next);
    scrolltext();
}

void txtscroll(ControlRef control, int16_t part) {
    if (part == kControlIndicatorPart) return scrolltext();
    const bool horizontal = control == st().templang.hbar;
    const Rect p = portbounds();
    const int32_t page = horizontal ? p.right - p.left : p.bottom - kScrollBarWidth - 36;
    int32_t step = 0;
    switch (part) {
    case kControlUpButtonPart:
        step = -kScriptArrowStep;
        break;
    case kControlDownButtonPart:
        step = kScriptArrowStep;
        break;
    case kControlPageUpPart:
        step = -page;
        break;
    case kControlPageDownPart:
        step = page;
        break;
    default:
        return;
    }
    const int32_t value = GetControl32BitValue(control), low = GetControl32BitMinimum(control),
                  high = GetControl32BitMaximum(control);
    // The horizontal bar and the vertical arrows stop at the end; the vertical pages still bring the
    // text in line with the bar.
    const bool arrow = part == kControlUpButtonPart || part == kControlDownButtonPart;
    if ((horizontal || arrow) && (step < 0 ? value <= low : value >= high)) return;
    // std::clamp needs its bounds in order, so the upper one is raised to low should the maximum
    // ever be smaller.
    const int32_t next = std::clamp(value + step, low, std::max(low, high));
    if (next != value) SetControl32BitValue(control, next);
    scrolltext();
}

bool PscriMPautotext(WEReference) {
    EditorScriptState& s = st();
    if (!s.window) return true;
    const CGrafPtr port = GetWindowPort(s.window);
    Point mouse{};
    GetMouse(&mouse);
    GlobalToLocal(port, &mouse);
    const Rect p = portbounds();
    RgnHandle saved = NewRgn();
    GetClip(saved);
    // The clip is opened so that the bars and margin can be drawn during the drag, and restored
    // below for the code that is tracking it.
    ClipRect(&p);
    // One arrow step towards the mouse on each axis it is beyond the text on.
    if (mouse.v < p.top + kScriptStripHeight)
        txtscroll(s.templang.vbar, kControlUpButtonPart);
    else if (mouse.v > p.bottom - kScrollBarWidth)
        txtscroll(s.templang.vbar, kControlDownButtonPart);
    if (mouse.h < p.left)
        txtscroll(s.templang.hbar, kControlUpButtonPart);
    else if (mouse.h > p.right)
        txtscroll(s.templang.hbar, kControlDownButtonPart);
    SetClip(saved);
    DisposeRgn(saved);
    // The selection as far as the mouse has dragged it is shown as it goes.
    showdrawn();
    return true;
}

// Lays the window out again after its size changed: stores the new bounds, moves the bars, then
// fits the text's rectangles and recalculates the lines. The bars' bounds go first, as the
// destination's right edge is taken from the vertical bar.
void scriptrect() {
    EditorScriptState& s = st();
    if (!s.window) return;
    lockscreen();
    s.longcode.window = WindowBounds(s.window);
    markchanged("scriptrect", 0);
    LongRect view{}, dest{};
    Rect vbar{}, hbar{};
    textrects(portbounds(), kScrollBarWidth, &view, &dest, &vbar, &hbar);
    SetControlBounds(s.templang.vbar, &vbar);
    SetControlBounds(s.templang.hbar, &hbar);
    LongRect d{};
    WEGetDestRect(&d, we());
    int32_t widest = 0;
    GetEditorFieldMaxWidth(we(), &widest);
    d.right = 4 + std::max<int32_t>(vbar.right, d.left + widest);
    WESetDestRect(&d, we());
    WESetViewRect(&view, we());
    WEGetDestRect(&d, we());
    // The text's left edge is put on the view's, so a sideways scroll is lost here; the vertical
    // position is kept.
    d.left = view.left;
    WESetDestRect(&d, we());
    SetEditorFieldMaxWidth(we(), 0);
    WECalText(we());
    const Rect p = portbounds();
    InvalWindowRect(s.window, &p);
    fixbar();
    // In a taller window the old position may lie past the end. Text 500 high, scrolled by 200 in
    // a view grown from 300 to 450, has a new maximum of 50, so the text moves back down by 150.
    fixtop(true);
    unlockscreen();
}

int32_t PscriRThandlemousewheelproc(const EventRecord* wheel) {
    // The message holds the axis (1 vertical, 2 horizontal) and the signed delta; the wheel turned
    // towards the user comes as a negative delta, which scrolls down.
    const int16_t axis = int16_t(wheel->message >> 16), delta = int16_t(wheel->message & 0xFFFF);
    WindowRef window = 0;
    if (delta == 0 || FindWindow(wheel->where, &window) != inContent) return eventNotHandledErr;
    const bool command = wheel->modifiers & cmdKey, option = wheel->modifiers & optionKey;
    const int32_t multiplier = command && option ? 20 : command ? 10 : option ? 5 : 2;
    EditorScriptState& s = st();
    // A full copy, because the window under the pointer needn't be the one the state describes and
    // loadscriptwindow replaces the contents. Both exits from here on restore it.
    const EditorScriptState saved = s;
    CGrafPtr port = 0;
    GetPort(&port);
    if (!loadscriptwindow(window)) {
        s = saved;
        return eventNotHandledErr;
    }
    if (_WERecOf(we()) && (axis == 1 || axis == 2)) {
        ControlRef bar = axis == 1 ? s.templang.vbar : s.templang.hbar;
        // Vertical turns count in lines, horizontal ones in pixels. With no keys held, a delta of
        // -1 and a line height of 12, the step is 2 * -1 * 12 = -24, which takes the bar from 100
        // to 124.
        const int32_t step = axis == 1 ? multiplier * delta * lineheight() : multiplier * delta;
        const int32_t value = std::clamp(GetControl32BitValue(bar) - step, GetControl32BitMinimum(bar),
                                         GetControl32BitMaximum(bar));
        SetControl32BitValue(bar, value);
        Draw1Control(bar);
        scrolltext();
        // Has to come before the saved state is put back, or the scrolled window's changes would
        // be overwritten with it.
        storescriptwindow();
    }
    s = saved;
    SetPort(port);
    return noErr;
}

}  // namespace pellamy
