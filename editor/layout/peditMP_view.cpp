// The layout window's view (see peditMP_view.h).
#include "editor/layout/peditMP_view.h"

#include "editor/canvas/drawMP.h"
#include "editor/core/fatalMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_palette.h"
#include "editor/layout/peditMP_panels.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/printMP.h"
#include "editor/shell/screenMP.h"
#include "editor/store/cacheMP.h"
#include "platform/print/PrintSession.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstring>

namespace pellamy::pedit {

namespace {

constexpr const char* kModule = "peditMP_view";
// The desk's grey, the frame lines' grey, and the shadow's depth.
constexpr RGBColor kDeskGrey{0xA000, 0xA000, 0xA000}, kFrameGrey{0xAA00, 0xAA00, 0xAA00};
constexpr RGBColor kBlack{0, 0, 0}, kWhite{0xFFFF, 0xFFFF, 0xFFFF};
// The resize handle in drawcase starts 6 pixels beyond the card's corner, written there as a plain
// 6, so a change of this depth has to be made there too if the handle is to keep touching the
// shadow.
constexpr int16_t kShadow = 6;
// The desk's pattern: a 50 % grey.
constexpr Pattern kDeskPattern{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
// Pattern-bit-clear, the dimming of the layer not being edited.
constexpr int16_t kPatBic = 11;
// A print picture of this size or less holds nothing: message 36 of list 1001.
constexpr int16_t kPrintList = 1001, kNothingToPrint = 36;
// The card's frame, dragged larger or smaller, lines up with the objects as a rectangle does.
constexpr int16_t kFrameStyle = 100;
// The print session's cancel.
constexpr int16_t kPrintCancelled = 128;

WindowRef thewindow() {
    return layoutstate().window;
}
// The window's port rectangle with its origin at (0, 0).
Rect portrect() {
    Rect r{};
    GetWindowPortBounds(thewindow(), &r);
    // Port bounds move with SetOrigin, so the offset makes the result the same whether or not
    // clipup is in effect: bounds running from -20 to 380 become 0 to 400. The scroll bars, the
    // frame lines and the flushes are placed with this rectangle.
    OffsetRect(&r, int16_t(-r.left), int16_t(-r.top));
    return r;
}
// The bar holds a 32-bit value, cut to 16 bits here because QuickDraw coordinates are 16-bit.
int16_t hvalue() {
    return int16_t(GetControl32BitValue(mirror().hbar));
}
int16_t vvalue() {
    return int16_t(GetControl32BitValue(mirror().vbar));
}

// The whole window shown on the screen.
void flushwindow() {
    const Rect whole = portrect();
    FlushWindowRect(thewindow(), &whole);
}

// Draws one layer's objects with its colour table current: the edited layer through drawspot (its open
// objects last), the other one through backspot.
void drawlayer(Handle spots, Handle clut, bool edited) {
    // A layer without a live handle draws nothing and leaves the current colour table as it was.
    if (!HandleIsLive(spots)) return;
    ::mainglobals.rendering.curclut = clut;
    if (edited)
        pellamy::drawspot(spots);
    else
        pellamy::backspot(spots);
}

// Foreground and background are both set to the same grey, so the desk comes out flat whatever
// bits the pattern has. Black on white is put back before returning, and the shadows and edge
// lines that drawcase paints next depend on that.
void filldesk(const Rect& r) {
    RGBForeColor(&kDeskGrey);
    RGBBackColor(&kDeskGrey);
    FillRect(&r, &kDeskPattern);
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
}
void line(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
    MoveTo(h1, v1);
    LineTo(h2, v2);
}

// The window seam while the editor draws: the runtime's windows are not the editor's, so every call
// but these is the not-available seam's; a window is highlighted, and its controls active, when it is
// a listed editor window in front (the layout window's fields are framed, and its objects left
// undimmed, as the player draws an active window's), and the card window being drawn is the loaded
// layout window: while one is loaded it is the one window of the table, its record holding the edited
// card's and background's records and colour tables (so that a world made for a picture takes the
// table the card shows). The mouse is the platform's, local to the current port, so that the text
// engine follows a drag (a selection in a script window or an edited field).
class LayoutWindows : public PendingWindows {
  public:
    bool StillDown() override { return ::Button(); }
    bool WaitMouseUp() override { return ::WaitMouseUp(); }
    bool Button() override { return ::Button(); }
    void GetMouse(Point* where) override {
        Point p;
        ::GetMouse(&p);
        // The conversion uses the port current at the time of the call, so the result follows that
        // port's origin. With no port the point is passed on unconverted.
        GrafPtr port = 0;
        ::GetPort(&port);
        if (port) ::GlobalToLocal(port, &p);
        *where = p;
    }
    bool IsWindowHilited(WindowRef window) override {
        // The entry is filled but not read; what counts is whether getwind finds the window in the
        // list.
        DeskEntry e;
        return window && getwind(window, &e) && FrontWindow() == window;
    }
    bool IsRootControlActive(WindowRef window) override { return IsWindowHilited(window); }
    WindowRef currentcardwindow() override { return layoutstate().window; }
    int16_t windowcount() override { return layoutstate().window ? 1 : 0; }
    const WindRecord* windowrecord(int16_t index) override {
        return index == 0 ? currentwindowrecord() : nullptr;
    }
    const WindRecord* currentwindowrecord() override {
        const EditorLayoutState& l = layoutstate();
        if (!l.window) return nullptr;
        // The record is rebuilt from the mirror on each call and handed out by pointer to the same
        // member. A caller holding an earlier pointer therefore sees the new contents, and the
        // handles in it are the mirror's own, not copies.
        loaded = WindRecord{};
        loaded.window = l.window;
        loaded.cardata = l.mirror.cardrecord;
        loaded.backdata = l.mirror.backrecord;
        loaded.cardclut = l.mirror.cardclut;
        loaded.backclut = l.mirror.backclut;
        return &loaded;
    }

  private:
    WindRecord loaded{};  // the loaded layout window's record, as the last call made it
};
LayoutWindows gLayoutWindows;

}  // namespace

WindowSeam& layoutwindows() {
    return gLayoutWindows;
}

// Gives the card's viewing area in window coordinates. The window's port is made current just for
// the measuring and the caller's port is restored. Taking off the port's origin at the end lets
// clipup call this after it has already moved that origin.
Rect cardview() {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(GetWindowPort(thewindow()));
    Rect r{}, bounds{};
    getinterior(&r);
    GetPortBounds(GetWindowPort(thewindow()), &bounds);
    SetPort(saved);
    OffsetRect(&r, int16_t(-bounds.left), int16_t(-bounds.top));
    return r;
}

// Turns a window point into a card point by adding the scroll and taking off the card's inset, the
// same shift clipup gives the port. With both bars at 0, the window point (kCardTop, kCardLeft) is
// card point (0, 0).
Point cardpoint(Point window) {
    return Point{int16_t(window.v + vvalue() - kCardTop), int16_t(window.h + hvalue() - kCardLeft)};
}

// Puts the current port into card coordinates, with (0, 0) at the card's top left corner, and
// clips drawing to the viewing area. It acts on the current port, so the layout window's port must
// be current. Pair it with clipdown: the bars and frame lines are placed in window coordinates and
// would land in the wrong place under this origin.
void clipup() {
    const int16_t h = int16_t(hvalue() - kCardLeft), v = int16_t(vvalue() - kCardTop);
    SetOrigin(h, v);
    Rect view = cardview();
    OffsetRect(&view, h, v);
    ClipRect(&view);
}

// Ends what clipup began: origin back at (0, 0) and a clip wide enough to hold nothing back. It
// does not restore an earlier origin or clip, so the two calls do not nest.
void clipdown() {
    SetOrigin(0, 0);
    const Rect all{-32767, -32767, 32767, 32767};
    ClipRect(&all);
}

void fixbar() {
    const LayoutEditorData& d = mirror();
    const Rect v = cardview();
    // In fat bits the magnified bitmap takes the card's place.
    Rect fat;
    const bool fatbits = pellamy::fatview(&fat);
    const int32_t wide = (fatbits ? fat.right : d.cardwidth) + 2 * kCardMargin,
                  high = (fatbits ? fat.bottom : d.cardheight) + 2 * kCardMargin;
    // The furthest scroll is the part of the content that does not fit, margins included: 600
    // pixels in a view of 400 give a maximum of 200, while 300 in the same view give 0 rather than
    // -100.
    SetControl32BitMaximum(d.hbar, std::max(0, wide - (v.right - v.left)));
    SetControlViewSize(d.hbar, wide);
    SetControl32BitMaximum(d.vbar, std::max(0, high - (v.bottom - v.top)));
    SetControlViewSize(d.vbar, high);
    const bool active = FrontWindow() == thewindow();
    // Part code 255 draws a control inactive, so the bars are dimmed while another window is in
    // front.
    HiliteControl(d.hbar, active ? 0 : 255);
    HiliteControl(d.vbar, active ? 0 : 255);
}

// Brings a bar back to 0 when the card and its margins are smaller than the view, so that a card
// that now fits is not left scrolled away. It goes by the card's own size, not the magnified one,
// and treats each direction by itself.
void resetfittingbars() {
    const LayoutEditorData& d = mirror();
    const Rect v = cardview();
    if (d.cardwidth + 2 * kCardMargin < v.right - v.left) SetControl32BitValue(d.hbar, 0);
    if (d.cardheight + 2 * kCardMargin < v.bottom - v.top) SetControl32BitValue(d.vbar, 0);
}

// The bars reach one pixel past the window's edges, which puts their outer borders out of sight,
// and both stop short of the bottom right corner.
void rectbar() {
    const Rect p = portrect();
    const Rect vertical{-1, int16_t(p.right - kScrollBarWidth), int16_t(p.bottom - 14), int16_t(p.right + 1)};
    const Rect horizontal{int16_t(p.bottom - kScrollBarWidth), 77, int16_t(p.bottom + 1),
                          int16_t(p.right - 14)};
    SetControlBounds(mirror().vbar, &vertical);
    SetControlBounds(mirror().hbar, &horizontal);
}

void framebars() {
    const Rect p = portrect();
    RGBForeColor(&kFrameGrey);
    line(p.left, int16_t(p.bottom - kScrollBarWidth), int16_t(p.right - kScrollBarWidth),
         int16_t(p.bottom - kScrollBarWidth));
    line(int16_t(p.right - kScrollBarWidth), p.top, int16_t(p.right - kScrollBarWidth),
         int16_t(p.bottom - kScrollBarWidth));
    RGBForeColor(&kBlack);
}

// Paints the desk, the card and its layers. The window's port must be current, since clipup shifts
// that port's origin. On return clipdown has been called, so a caller that goes on in card
// coordinates must call clipup again, as autoscroll and fatutil do. A nonzero flush shows the
// window before and after the drawing; redrawcase passes 0 and flushes once itself, after the bars
// and palette.
void drawcase(int16_t flush) {
    const LayoutEditorData& d = mirror();
    const WindowRef window = thewindow();
    clipup();
    Rect p{};
    GetPortBounds(GetWindowPort(window), &p);
    if (flush) flushwindow();
    // In fat bits the magnified bitmap takes the card's place, alone.
    Rect fat;
    const bool fatbits = pellamy::fatview(&fat);
    const int16_t w = fatbits ? fat.right : d.cardwidth, h = fatbits ? fat.bottom : d.cardheight;
    PenNormal();
    // The port's bounds are now in card coordinates, so a negative top or left means that desk
    // shows above or beside the card. Each of the four strips is painted just when it is in view.
    if (p.top < 0) {
        filldesk(Rect{p.top, p.left, 0, p.right});
        line(-1, -1, int16_t(w + 1), -1);
    }
    if (p.left < 0) {
        filldesk(Rect{p.top, p.left, p.bottom, 0});
        line(-1, -1, -1, int16_t(h + 1));
    }
    if (w < p.right) {
        filldesk(Rect{p.top, w, p.bottom, p.right});
        const Rect shadow{kShadow, w, int16_t(h + kShadow), int16_t(w + kShadow)};
        PaintRect(&shadow);
        line(w, -1, w, int16_t(h + 1));
    }
    // This strip must come after the right-hand one. It runs the window's full width and so paints
    // over the lower end of the right shadow, and its own shadow then fills the corner again. For
    // a card 300 wide and 200 high, the right shadow covers rows 6 to 206 and this fill wipes it
    // from row 200 on; the bottom shadow redraws rows 200 to 206, out to column 306.
    if (h < p.bottom) {
        filldesk(Rect{h, p.left, p.bottom, p.right});
        const Rect shadow{h, kShadow, int16_t(h + kShadow), int16_t(w + kShadow)};
        PaintRect(&shadow);
        line(-1, h, int16_t(w + 1), h);
    }
    // The square for dragging the card's size shows while the background is edited, outside fat
    // bits. It follows the desk strips because they would cover it. A card 300 by 200 has it at
    // columns 306 to 312 and rows 206 to 212.
    if (d.layer == kLayerBackground && !fatbits) {
        const Rect handle{int16_t(h + 6), int16_t(w + 6), int16_t(h + 12), int16_t(w + 12)};
        PaintRect(&handle);
    }
    const Rect card{0, 0, h, w};
    Pattern white;
    GetQDGlobalsWhite(&white);
    BackPat(&white);
    RGBBackColor(&kWhite);
    // The erase uses the background pattern and colour, so both are set to white first.
    EraseRect(&card);
    if (fatbits) {
        ::mainglobals.rendering.curclut = d.layer == kLayerBackground ? d.backclut : d.cardclut;
        pellamy::drawopenbmap(d.layerspots);
    } else {
        const bool back = d.layer == kLayerBackground;
        // The other layer goes down first, whichever of the two it is, so the edited layer stays
        // on top even when that is the background.
        if (d.otherview != kOtherHidden) {
            if (back)
                drawlayer(d.cardspots, d.cardclut, false);
            else
                drawlayer(d.backspots, d.backclut, false);
        }
        // The dimming clears the dots under the grey pattern over the whole card. It has to fall
        // between the two layers: earlier it would have nothing to dim, later it would dim the
        // edited objects as well. PenNormal then takes the pattern and mode off the pen.
        if (d.otherview == kOtherDimmed) {
            Pattern grey;
            GetQDGlobalsGray(&grey);
            PenPat(&grey);
            PenMode(kPatBic);
            PaintRect(&card);
            PenNormal();
        }
        drawlayer(d.layerspots, back ? d.backclut : d.cardclut, true);
        pellamy::hilitespot(d.layerspots, kHiliteRedraw, 0);
    }
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
    if (flush) flushwindow();
    clipdown();
}

// Everything is drawn with the screen locked and shown by a single flush after the unlock, so the
// steps in between do not flicker. The bars, palette, frame lines and popups follow drawcase
// because they need the window coordinates it leaves behind.
void redrawcase() {
    lockscreen();
    drawcase(0);
    fixbar();
    Draw1Control(mirror().hbar);
    Draw1Control(mirror().vbar);
    drawpalette(palettepicture(mirror().mode), mirror().tool);
    framebars();
    fillpopup(layoutstate().pen);
    penpopup(layoutstate().pen);
    unlockscreen();
    flushwindow();
}

void resizecase() {
    EditorLayoutState& st = layoutstate();
    LayoutEditorData& d = mirror();
    lockscreen();
    // A bar that no longer has anything to scroll goes to 0 before fixbar works out the new
    // maximum.
    resetfittingbars();
    fixbar();
    rectbar();
    framebars();
    fillpopup(st.pen);
    penpopup(st.pen);
    unlockscreen();
    ovlmove();
    const Rect whole = portrect();
    InvalWindowRect(thewindow(), &whole);
    const Rect b = WindowBounds(thewindow());
    const RectBE r{b.top, b.left, b.bottom, b.right};
    // The card keeps the window's rectangle for the next open and the next save, but a window moved
    // or sized is no change of the project's: its unsaved-changes flag (the windows' marks, the save
    // prompt at quit) stays as it was.
    if (HandleIsLive(d.cardrecord)) {
        std::memcpy(HandlePtr(d.cardrecord) + offsetof(CardObject, rect), &r, sizeof r);
        const int16_t unsaved = st.project ? st.project->changed : int16_t(0);
        checkerr(changevir(st.project, d.cardid), kModule, "resizecase", __LINE__);
        if (st.project) st.project->changed = unsaved;
    }
}

// Takes a click at a window point. A click on a scroll bar is tracked here, and anything else goes
// to contcase.
void handlecontrol(Point where) {
    const LayoutEditorData& d = mirror();
    ControlRef control = 0;
    FindControl(where, thewindow(), &control);
    if (control && (control == d.hbar || control == d.vbar)) {
        const int16_t part = TestControl(control, where);
        // The thumb is tracked without an action, so the card is scrolled once, after the release.
        // For arrows and page areas scrollcard is the action itself and runs repeatedly while the
        // button is held.
        if (part == kPartThumb) {
            TrackControl(control, where, nullptr);
            scrollcard(control, kPartThumb);
        } else {
            TrackControl(control, where, scrollcard);
        }
        framebars();
        fillpopup(layoutstate().pen);
        penpopup(layoutstate().pen);
        return;
    }
    contcase(where);
}

// Also serves as TrackControl's action, so its parameters must keep that form. The part may then
// be none of those listed, as when the pointer slides off the arrow; nothing is scrolled in that
// case, but the bars and overlay are still refreshed.
void scrollcard(ControlRef control, int16_t part) {
    const LayoutEditorData& d = mirror();
    lockscreen();
    const Rect view = cardview();
    const bool horizontal = control == d.hbar;
    const int32_t page = horizontal ? view.right - view.left : view.bottom - view.top;
    const int32_t value = GetControl32BitValue(control), maximum = GetControl32BitMaximum(control);
    bool redraw = false;
    switch (part) {
    case kPartUp:
        if (value > 0) {
            // The last step is cut to what is left, so the value stops at exactly 0, and at
            // exactly the maximum in the other direction. At either end the arrow causes no
            // redraw.
            SetControl32BitValue(control, value - std::min<int32_t>(value, kScrollStep));
            redraw = true;
        }
        break;
    case kPartDown:
        if (value < maximum) {
            SetControl32BitValue(control, value + std::min<int32_t>(maximum - value, kScrollStep));
            redraw = true;
        }
        break;
    case kPartPageUp:
        SetControl32BitValue(control, std::max<int32_t>(0, value - page));
        redraw = true;
        break;
    case kPartPageDown:
        // A page is the visible width or height. With a value of 250, a maximum of 300 and a page
        // of 200, the bar stops at 300 rather than 450.
        SetControl32BitValue(control, std::min<int32_t>(maximum, value + page));
        redraw = true;
        break;
    case kPartThumb:
        redraw = true;
        break;
    default:
        break;
    }
    if (redraw) drawcase(1);
    fixbar();
    rectbar();
    framebars();
    fillpopup(layoutstate().pen);
    penpopup(layoutstate().pen);
    // The overlay follows the scroll: the rulers after the thumb, the guides at the pointer after the
    // arrows and pages; the marching ants of a paint selection step on.
    clipup();
    if (d.crosshair == kCrosshairOn) {
        if (part == kPartThumb) {
            ovldrawrulers();
        } else {
            Point mouse;
            GetMouse(&mouse);
            ovlshowguides(nilhandle, 0, Rect{mouse.v, mouse.h, mouse.v, mouse.h}, false);
        }
    }
    if (openbmap().index >= 0) editorglobals.hooks.paint.bmapidle(1);
    clipdown();
    unlockscreen();
}

// Keeps a drag in view. The point is in card coordinates; 1 means it is visible and nothing was
// done, 0 that the card has moved one step. The caller is expected to have clipup in effect, and
// it is in effect again on return, but with a new origin after a scroll, so a point taken earlier
// no longer lies under the same window pixel.
int16_t autoscroll(Point card) {
    const LayoutEditorData& d = mirror();
    Rect view = cardview();
    OffsetRect(&view, int16_t(hvalue() - kCardLeft), int16_t(vvalue() - kCardTop));
    if (PtInRect(card, &view)) return 1;
    // The bars sit in window coordinates, so the card's origin and clip are lifted before their
    // values change.
    clipdown();
    auto step = [](ControlRef bar, int32_t by) {
        const int32_t v = std::clamp<int32_t>(GetControl32BitValue(bar) + by, 0, GetControl32BitMaximum(bar));
        SetControl32BitValue(bar, v);
    };
    // The right and bottom edges lie outside the rectangle, as PtInRect has it, hence >= there and
    // < on the other sides. With a view from 0 to 400, h = 400 scrolls right and h = 399 does not.
    // A point beyond a corner moves both bars.
    if (card.h >= view.right) step(d.hbar, kScrollStep);
    if (card.h < view.left) step(d.hbar, -kScrollStep);
    if (card.v >= view.bottom) step(d.vbar, kScrollStep);
    if (card.v < view.top) step(d.vbar, -kScrollStep);
    drawcase(1);
    clipup();
    return 0;
}

// Scrolls to a given position when the size of the content may have changed. fixbar comes first
// because a control holds its value within its maximum, and the old maximum could cut the new
// position short. The pen is hidden meanwhile, and the bars are drawn after the card. It returns
// with clipup in effect.
void fatutil(int16_t h, int16_t v) {
    HidePen();
    fixbar();
    SetControl32BitValue(mirror().hbar, h);
    SetControl32BitValue(mirror().vbar, v);
    ShowPen();
    drawcase(1);
    Draw1Control(mirror().hbar);
    Draw1Control(mirror().vbar);
    clipup();
}

// Works out the dragged frame from the starting size and the pointer's movement. With shift, the
// larger movement picks the axis: from 300 by 200, a movement of 20 across and 5 down sets axis 1
// and gives 320 by 200. A tie leaves the choice open. The caller keeps the axis between calls, so
// once chosen it holds for the rest of the drag, even after shift is let go.
void resizedframe(int16_t width, int16_t height, int16_t dx, int16_t dy, bool shift, int16_t* axis,
                  Rect* frame) {
    if (shift && *axis == 0) {
        const int16_t ax = int16_t(std::abs(dx)), ay = int16_t(std::abs(dy));
        if (ax > ay) *axis = 1;
        if (ay > ax) *axis = 2;
    }
    if (*axis == 1) dy = 0;
    if (*axis == 2) dx = 0;
    *frame = Rect{0, 0, int16_t(height + dy), int16_t(width + dx)};
}

// Follows the drag of the card's size and stores the result. The frame is drawn from (0, 0), so
// clipup must be in effect and the start point must be in the same coordinates; clipdown is called
// before returning.
void resizecard(Point start) {
    EditorLayoutState& st = layoutstate();
    LayoutEditorData& d = mirror();
    const CGrafPtr port = GetWindowPort(thewindow());
    Pattern grey;
    GetQDGlobalsGray(&grey);
    PenPat(&grey);
    // In this mode a second drawing of the same frame removes the first. Each FrameRect must
    // therefore be matched by another with the same rectangle, pattern and mode, and the last one
    // after the loop takes the frame off the card.
    PenMode(patXor);
    Rect frame{0, 0, d.cardheight, d.cardwidth};
    FrameRect(&frame);
    const bool cross = d.crosshair == kCrosshairOn;
    if (cross) ovlguides(nilhandle, kFrameStyle, frame);
    int16_t axis = 0;
    while (WaitMouseUp()) {
        Point now;
        GetMouse(&now);
        GlobalToLocal(port, &now);
        Rect next;
        resizedframe(d.cardwidth, d.cardheight, int16_t(now.h - start.h), int16_t(now.v - start.v),
                     (GetCurrentKeyModifiers() & shiftKey) != 0, &axis, &next);
        // An unchanged frame is not redrawn, so it does not flicker while the mouse rests.
        if (std::memcmp(&next, &frame, sizeof next) != 0) {
            lockscreen();
            FrameRect(&frame);
            frame = next;
            FrameRect(&frame);
            if (cross) ovlguides(nilhandle, kFrameStyle, frame);
            unlockscreen();
        }
    }
    if (cross) ovlreset();
    FrameRect(&frame);
    PenNormal();
    // The size is kept twice, in the background's record and in the mirror that drawing and
    // scrolling read, so both are set together.
    std::memcpy(HandlePtr(d.backrecord) + offsetof(BackObject, height), &frame.bottom, sizeof frame.bottom);
    std::memcpy(HandlePtr(d.backrecord) + offsetof(BackObject, width), &frame.right, sizeof frame.right);
    d.cardheight = frame.bottom;
    d.cardwidth = frame.right;
    checkerr(changevir(st.project, d.backid), kModule, "resizecard", __LINE__);
    // Option is read after the release, so it counts if held at that moment. The window record's
    // rectangle then takes the card's size with its top left corner kept: a top of 40 and a height
    // of 300 give a bottom of 340.
    if (GetCurrentKeyModifiers() & optionKey) {
        Handle wind{};
        checkerr(getvir(st.project, d.windrecord, &wind), kModule, "resizecard", __LINE__);
        RectBE r;
        std::memcpy(&r, HandlePtr(wind) + offsetof(WindObject, rect), sizeof r);
        r.bottom = int16_t(r.top + frame.bottom);
        r.right = int16_t(r.left + frame.right);
        std::memcpy(HandlePtr(wind) + offsetof(WindObject, rect), &r, sizeof r);
        checkerr(changevir(st.project, d.windrecord), kModule, "resizecard", __LINE__);
        checkerr(putvir(st.project, d.windrecord), kModule, "resizecard", __LINE__);
    }
    clipdown();
    resetfittingbars();
    fixbar();
    const Rect whole = portrect();
    InvalWindowRect(thewindow(), &whole);
}

// Lists the (column, row) tiles that cover the card, down each column before the next. The
// divisions round up: a card of 1000 by 700 on pages of 600 by 400 gives 2 columns and 2 rows, in
// the order (0,0), (0,1), (1,0), (1,1). A page without a size gives an empty list, which also
// avoids dividing by zero.
std::vector<std::pair<int16_t, int16_t>> printpages(int16_t cardwidth, int16_t cardheight, int16_t pagewidth,
                                                    int16_t pageheight) {
    std::vector<std::pair<int16_t, int16_t>> pages;
    if (pagewidth <= 0 || pageheight <= 0) return pages;
    const int16_t columns = int16_t((cardwidth + pagewidth - 1) / pagewidth);
    const int16_t rows = int16_t((cardheight + pageheight - 1) / pageheight);
    for (int16_t c = 0; c < columns; c++)
        for (int16_t r = 0; r < rows; r++) pages.emplace_back(c, r);
    return pages;
}

// Prints the card over as many pages as it needs and returns the print error, or 0. The case is
// saved first, even when there turns out to be no session or nothing to print.
int16_t printcase() {
    savecase();
    const LayoutEditorData& d = mirror();
    const PMPrintSession session = editorglobals.shell.printsession;
    if (!session) return 0;
    if (d.cardwidth <= 0 || d.cardheight <= 0) {
        domessage(kPrintList, kNothingToPrint, kNoteAlert);
        return 0;
    }
    PMRect page{};
    const PMPageFormatRecord& format = pageformat();
    PMGetAdjustedPageRect(&format, &page);
    const int16_t pagewidth = int16_t(page.right - page.left), pageheight = int16_t(page.bottom - page.top);
    GrafPtr saved;
    GetPort(&saved);
    int16_t err = 0;
    for (const auto& [column, row] : printpages(d.cardwidth, d.cardheight, pagewidth, pageheight)) {
        // An error already standing in the session, such as a cancel, stops the job before another
        // page is begun.
        if ((err = int16_t(PMSessionError(session))) != 0) break;
        if ((err = int16_t(PMSessionBeginPage(session, &format, nullptr))) != 0) break;
        CGrafPtr port = 0;
        PMSessionGetGraphicsContext(session, kPMGraphicsContextQuickDraw, &port);
        SetPort(port);
        // Moves this page's part of the card to the paper's top left: with pages 600 wide, column
        // 1 starts at card pixel 600. The clip is in card coordinates too, so it must follow the
        // origin, and it cuts off objects that hang over the card's edge.
        SetOrigin(int16_t(column * pagewidth), int16_t(row * pageheight));
        const Rect card{0, 0, d.cardheight, d.cardwidth};
        ClipRect(&card);
        // The printing state covers just the two layers, and no exit lies between the calls, so it
        // cannot stay set after an error. Both layers go through backspot, background first,
        // whatever the view of the other layer on the screen.
        setprinting(1);
        drawlayer(d.backspots, d.backclut, false);
        drawlayer(d.cardspots, d.cardclut, false);
        setprinting(0);
        SetOrigin(0, 0);
        err = int16_t(PMSessionEndPage(session));
        if (err) break;
    }
    SetPort(saved);
    // A cancel is the user's choice, so the caller gets 0 as for a finished job.
    if (err == kPrintCancelled) err = 0;
    return err;
}

}  // namespace pellamy::pedit
