// Window kinds and styles (see mainRT_styles.h).
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/appshell/appshellown.h"

#include "runtime/rendering/widgetRT.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace {

// One row of the style table.
struct StyleRow {
    // windowlook picks one of the four by the zoom and grow flags. Where a style makes no
    // difference between them the number is repeated, as in the dialog row.
    int16_t plain, resizable, zoom, zoomresizable;  // procIDs: not zoomable / zoomable, without and with grow
    // The background brush used when the window object names no theme background of its own.
    int16_t brush;
    int16_t kind;
    bool closebox;  // per the closeBox flag
    bool growable;  // per the resizable flag
    // windowlook ignores this for the two palette styles, which setprocid brings to the front by
    // another path.
    bool front;     // front rather than behind the floating layer
    int16_t windowclass;
};

// Indexed by the style number, 0 to 11, so the row order must match kStyleNames and the kStyle
// constants; a row put in the middle would shift all the styles after it.
constexpr std::array<StyleRow, 12> kStyles{{
    {1024, 1025, 1030, 1031, 5, kCardWindowKind, true, true, false, kDocumentWindowClass},     // standard
    {1024, 1025, 8, 8, 15, kCardWindowKind, true, true, false, kDocumentWindowClass},          // scrolling
    {1024, 1024, 1024, 1024, 5, kCardWindowKind, true, false, false, kDocumentWindowClass},    // roundRect
    {1042, 1042, 1042, 1042, 1, kCardWindowKind, false, false, true, kModalWindowClass},       // dialog
    {1040, 1040, 1040, 1040, 15, kCardWindowKind, false, false, false, kDocumentWindowClass},  // plain
    {1041, 1041, 1041, 1041, 1, kCardWindowKind, false, false, false, kDocumentWindowClass},   // shadow
    {1057, 1059, 1069, 1071, 7, kPaletteWindowKind, true, true, true, kToolbarWindowClass},    // palette
    {5, 5, 5, 5, 5, kCardWindowKind, false, false, true, kMovableModalWindowClass},            // movable
    {kCustomProcID, kCustomProcID, kCustomProcID, kCustomProcID, 5, kCardWindowKind, true, false, true,
     kDocumentWindowClass},  // customWindow
    {kCustomProcID, kCustomProcID, kCustomProcID, kCustomProcID, 7, kPaletteWindowKind, true, false, true,
     kToolbarWindowClass},  // customPalette
    {kCustomProcID, kCustomProcID, kCustomProcID, kCustomProcID, 5, kCardWindowKind, true, false, true,
     kMovableModalWindowClass},                                                              // customDialog
    {1024, 1024, 1030, 1030, 5, kCardWindowKind, true, false, false, kDocumentWindowClass},  // metal
}};
// Stands in for style numbers outside the table: a plain card window with no close box, zoom
// variant or grow.
constexpr StyleRow kUnknownStyle{
    1024, 1024, 1024, 1024, 0, kCardWindowKind, false, false, false, kDocumentWindowClass};

constexpr std::array<const char*, 12> kStyleNames{"standard",     "scrolling",     "roundRect",    "dialog",
                                                  "plain",        "shadow",        "palette",      "movable",
                                                  "customWindow", "customPalette", "customDialog", "metal"};

// Must agree with the rows whose kind is kPaletteWindowKind, since staybehind looks for palettes
// by kind and windowlook by style.
bool ispalette(int16_t style) {
    return style == kStylePalette || style == kStyleCustomPalette;
}

// Answers for every number, so callers need no range check: -1 and 12 both get kUnknownStyle.
const StyleRow& row(int16_t style) {
    return style >= 0 && size_t(style) < kStyles.size() ? kStyles[size_t(style)] : kUnknownStyle;
}

void readobject(Handle windata, int16_t* style, int32_t* flags, uint16_t* theme, int16_t* transparency,
                Rect* rect) {
    *style = 0, *flags = 0, *theme = 0, *transparency = 0, *rect = Rect{};
    // The outputs are already cleared, so an invalid handle reads as style 0 with no flags and an
    // empty rectangle.
    if (!validhandle(windata)) return;
    const uint8_t* p = HandlePtr(windata);
    *style = peek16(p, offsetof(WindObject, style));
    *flags = peek32(p, offsetof(WindObject, flags));
    *theme = uint16_t(peek16(p, offsetof(WindObject, themebackground)));
    *transparency = peek16(p, offsetof(WindObject, transparency));
    // The rectangle is four 16-bit values in the order top, left, bottom, right.
    const size_t at = offsetof(WindObject, rect);
    *rect = Rect{peek16(p, at), peek16(p, at + 2), peek16(p, at + 4), peek16(p, at + 6)};
}

// The window the new window goes behind: the last floating card window, else the visible message box.
WindowRef staybehind() {
    // The list runs front to back and each match replaces the one before, so the loop ends with
    // the rearmost palette. A 0 from this function makes setprocid bring the new window to the
    // front.
    WindowRef found = 0;
    for (WindowRef w : WindowsFrontToBack())
        if (WindowKind(w) == kPaletteWindowKind) found = w;
    if (found) return found;
    if (mainglobals.appshell.msgwindow && IsWindowShown(mainglobals.appshell.msgwindow))
        return mainglobals.appshell.msgwindow;
    return 0;
}

constexpr int16_t kScrollBarWidth = 15;

int16_t width(const Rect& r) {
    return int16_t(r.right - r.left);
}
int16_t height(const Rect& r) {
    return int16_t(r.bottom - r.top);
}

// The main screen's bounds; its available positioning area leaves out the menu bar.
Rect mainscreen() {
    // Used when there is no main device: 1024 wide by 768 high.
    Rect r{0, 0, 768, 1024};
    if (GDHandle main = GetMainDevice()) GetDeviceRect(main, &r);
    return r;
}
Rect availablebounds() {
    Rect r = mainscreen();
    // Takes the larger of the recorded height and the constant, so a recorded height of 0 still
    // leaves room for the menu bar.
    r.top = int16_t(r.top + std::max<int16_t>(mainglobals.appshell.mbarheight, kMenuBarHeight));
    return r;
}

std::string titleof(Handle windata, int16_t style) {
    std::string title = windowname(windata);
    // Cut before the test for an empty title. Only palettes may stay without a title; other
    // windows become "Untitled".
    if (title.size() > 255) title.resize(255);
    if (title.empty() && !ispalette(style)) title = "Untitled";
    return title;
}

// A collapsed palette turned with its title bar: side title bars lie along the left edge, so a palette
// collapsed to its top title bar (no height) becomes as tall as it was wide and 10 wide, and back.
void turncollapsedpalette(Rect* r, int32_t flags) {
    // Acts only on a rectangle that is 10 or less in the direction being turned. With side title
    // bars, top 100, left 50, bottom 100, right 250 becomes bottom 300, right 60. Without them,
    // that result turns back into the first rectangle. An open palette is more than 10 both ways
    // and stays as it is.
    if (flags & kWindTitleLeft) {
        if (height(*r) <= 10) {
            const int16_t w = width(*r);
            r->bottom = int16_t(r->top + w);
            r->right = int16_t(r->left + 10);
        }
    } else if (width(*r) <= 10) {
        const int16_t h = height(*r);
        r->right = int16_t(r->left + h);
        r->bottom = r->top;
    }
}

}  // namespace

Rect getwindrect(Handle windata) {
    if (!validhandle(windata)) return Rect{};
    const uint8_t* p = HandlePtr(windata);
    const size_t at = offsetof(WindObject, rect);
    return Rect{peek16(p, at), peek16(p, at + 2), peek16(p, at + 4), peek16(p, at + 6)};
}

// Changes the window data in memory only. Callers that want the change kept follow it with putwind
// and changevir. An invalid handle is ignored.
void setwindrect(Handle windata, const Rect* rect) {
    if (!validhandle(windata)) return;
    uint8_t* p = HandlePtr(windata);
    const size_t at = offsetof(WindObject, rect);
    poke16(p, at, rect->top);
    poke16(p, at + 2, rect->left);
    poke16(p, at + 4, rect->bottom);
    poke16(p, at + 6, rect->right);
}

void limitrect(Rect* rect) {
    const Rect off = mainglobals.rendering.offscreen.gLimitBounds;
    // An empty limit, as before the buffer has a size, means no limit at all; without this test
    // every rectangle would shrink to nothing.
    if (width(off) <= 0 || height(off) <= 0) return;
    // The left edge holds and the right one gives way: with a buffer 1024 wide, left 100 and right
    // 1500 becomes right 1124.
    if (width(*rect) > width(off)) rect->right = int16_t(rect->left + width(off));
    if (height(*rect) > height(off)) rect->bottom = int16_t(rect->top + height(off));
}

// Keeps the rectangle no larger than the window's background. Without a record, window data or
// background data it does nothing.
void limitrectoback(Rect* rect, const WindRecord* record) {
    if (!record || !validhandle(record->windata) || !validhandle(record->backdata)) return;
    int16_t style, transparency;
    int32_t flags;
    uint16_t theme;
    Rect stored;
    readobject(record->windata, &style, &flags, &theme, &transparency, &stored);
    // The global setting turns the limit off, but a window with its own kWindDoLimitWindow flag is
    // still limited.
    if (mainglobals.appshell.dontLimitWindows && !(flags & kWindDoLimitWindow)) return;
    const uint8_t* b = HandlePtr(record->backdata);
    // A scrolling window may exceed its background by the width of its bars, so that the whole
    // card can show: a 500 x 400 background allows 515 x 415.
    const int16_t bar = style == kStyleScrolling ? kScrollBarWidth : 0;
    const int16_t maxh = int16_t(peek16(b, offsetof(BackObject, height)) + bar);
    const int16_t maxw = int16_t(peek16(b, offsetof(BackObject, width)) + bar);
    if (width(*rect) > maxw) rect->right = int16_t(rect->left + maxw);
    if (height(*rect) > maxh) rect->bottom = int16_t(rect->top + maxh);
}

void rectowind(const Rect* rect, WindowRef window) {
    if (!IsValidWindowRef(window)) return;
    const Rect now = WindowBounds(window);
    // Shrinks before the move and grows after it, so a window does not stand at its new place with
    // its old, larger size. Going from 800 wide at left 0 to 400 wide at left 600, it covers 600
    // to 1000 and at no time reaches 1400.
    if (width(*rect) < width(now) || height(*rect) < height(now))
        SizeWindow(window, width(*rect), height(*rect), true);
    if (now.top != rect->top || now.left != rect->left) MoveWindow(window, rect->left, rect->top, false);
    // Read again, since the size may already be right after the first SizeWindow; the second call
    // is then skipped.
    const Rect moved = WindowBounds(window);
    if (width(moved) != width(*rect) || height(moved) != height(*rect))
        SizeWindow(window, width(*rect), height(*rect), true);
}

void windtorect(WindowRef window, Rect* out) {
    *out = IsValidWindowRef(window) ? WindowBounds(window) : Rect{};
}

void GetWindowRect(WindowRef window, Rect* out, int16_t code) {
    *out = Rect{};
    // The rectangle is already empty, so an invalid window, a failed region or a failed lookup all
    // answer an empty one.
    if (!IsValidWindowRef(window)) return;
    RgnHandle region = NewRgn();
    if (!region) return;
    if (GetWindowRegion(window, code, region) == noErr) GetRegionBounds(region, out);
    DisposeRgn(region);
}

// Fits the window, or the given rectangle for it, onto one screen, then moves and sizes the
// window. The screen is chosen by where the window is now, even when `given` lies elsewhere. For
// the current window the stored rectangle follows.
void limitwindowrect(WindowRef window, const Rect* given) {
    if (!IsValidWindowRef(window)) return;
    const Rect content = WindowBounds(window);
    // The screen that holds the greatest share of the window. Its whole area is available: the menus
    // are in each window, and the desktop's panels are the window manager's to keep windows off.
    Rect area = mainscreen();
    // Starts below zero so that the first screen is taken even when the window touches none; the
    // main screen set above stays only when the device list is empty.
    int32_t most = -1;
    for (GDHandle d = GetDeviceList(); d; d = GetNextDevice(d)) {
        Rect screen, common;
        GetDeviceRect(d, &screen);
        // Multiplied as 32-bit values, because a common area of 1000 x 800 is 800000 and does not
        // fit in 16 bits.
        const int32_t share =
            SectRect(&screen, &content, &common) ? int32_t(width(common)) * int32_t(height(common)) : 0;
        // Equal shares keep the screen that comes earlier in the list.
        if (share <= most) continue;
        most = share;
        area = screen;
    }
    Rect r = given ? *given : content;
    Rect common;
    // A rectangle wholly off the chosen screen is left alone: the window is neither moved nor
    // sized.
    if (!SectRect(&r, &area, &common)) return;
    // The frame: a title bar above the content.
    const int16_t ft = (GetWindowAttributes(window) & kWindowNoTitleBarAttribute) ? 0 : kTitleBarHeight,
                  fb = 0, fl = 0, fr = 0;
    // The inset takes half the title bar from top and bottom, and the offset then moves the area
    // down by that half. With a bar of 20 on a screen 1000 high, 0 to 1000 becomes 10 to 990 and
    // then 20 to 1000: only the top gives way.
    InsetRect(&area, int16_t((fl + fr) >> 1), int16_t((ft + fb) >> 1));
    OffsetRect(&area, 0, int16_t((ft - fb) >> 1));
    // Capped at the area before any edge is moved. Because of that, pulling the rectangle in from
    // the right or bottom below cannot push it out at the left or top.
    const int16_t w = std::min(width(r), width(area)), h = std::min(height(r), height(area));
    if (r.top < area.top) r.top = area.top, r.bottom = int16_t(r.top + h);
    if (r.left < area.left) r.left = area.left, r.right = int16_t(r.left + w);
    if (r.right > area.right) r.right = area.right, r.left = int16_t(r.right - w);
    if (r.bottom > area.bottom) r.bottom = area.bottom, r.top = int16_t(r.bottom - h);
    SizeWindow(window, w, h, true);
    MoveWindow(window, r.left, r.top, false);
    WindRecord& c = mainglobals.appshell.currwind;
    // Only the current window's record is at hand here, so another window is moved without its
    // stored rectangle being changed.
    if (c.window != window || !validhandle(c.windata)) return;
    const Rect stored = getwindrect(c.windata);
    // An unchanged rectangle ends here, so the stack is not reported as changed for nothing.
    if (stored.top == r.top && stored.left == r.left && stored.bottom == r.bottom && stored.right == r.right)
        return;
    setwindrect(c.windata, &r);
    putwind(window, &c);
    if (c.path) checkerr(changevir(c.path, c.windid), "mainRT", "limitwindowrect", __LINE__);
}

// Shrinks each card window that is larger than the offscreen buffer to the buffer's size, its top
// left corner kept.
void fitwindows() {
    for (int16_t i = 0; i < mainglobals.appshell.windcount; i++) {
        WindRecord w{};
        if (!windat(i, &w) || !IsValidWindowRef(w.window)) continue;
        Rect r = WindowBounds(w.window);
        const Rect was = r;
        limitrect(&r);
        // Windows that already fit are passed over, without a new size, a store or a redraw.
        if (width(r) == width(was) && height(r) == height(was)) continue;
        rectowind(&r, w.window);
        if (storewindrect(&w)) putwind(w.window, &w);
        // The current record is a copy of its own, so it must be replaced as well or it would
        // differ from the window table's.
        if (mainglobals.appshell.currwind.window == w.window) mainglobals.appshell.currwind = w;
        // In the window's own coordinates, so it starts at 0, 0 and covers the whole content.
        const Rect whole{0, 0, height(r), width(r)};
        InvalWindowRect(w.window, &whole);
    }
}

// Copies the window's real bounds into its window data. True only when the stored rectangle
// changed, which tells the caller that the record needs putwind; false also covers a missing
// record, an invalid window and invalid data.
bool storewindrect(WindRecord* record) {
    if (!record || !IsValidWindowRef(record->window) || !validhandle(record->windata)) return false;
    const Rect now = WindowBounds(record->window);
    const Rect stored = getwindrect(record->windata);
    if (now.top == stored.top && now.left == stored.left && now.bottom == stored.bottom &&
        now.right == stored.right)
        return false;
    setwindrect(record->windata, &now);
    if (record->path) changevir(record->path, record->windid);
    return true;
}

const char* stylename(int16_t style) {
    return style >= 0 && size_t(style) < kStyleNames.size() ? kStyleNames[size_t(style)] : "unknown";
}

// Works out everything a style and its flags decide, without touching a window. setprocid uses it
// to create one and resetproc to restyle one, so the two agree on the look.
WindowLook windowlook(int16_t style, int32_t flags, uint16_t themebackground, int16_t allowmodal) {
    const StyleRow& r = row(style);
    // The movable style gets no zoom box, collapse box or close box, whatever its flags say.
    const bool zoom = (flags & kWindZoomBox) != 0 && style != kStyleMovable;
    // Growing needs both the style's consent and the window's flag, so a dialog stays fixed even
    // with kWindResizable set.
    const bool grow = r.growable && (flags & kWindResizable) != 0;
    WindowLook look{};
    // For the standard style: 1024 with neither flag, 1025 with grow, 1030 with zoom, 1031 with
    // both.
    look.procid = zoom ? (grow ? r.zoomresizable : r.zoom) : (grow ? r.resizable : r.plain);
    look.kind = r.kind;
    look.brush = themebackground ? getheme(style, themebackground) : r.brush;
    uint32_t a = 0;
    if (zoom) a |= kWindowFullZoomAttribute;
    // Some flags take away rather than give: a standard window with flags 0 still gets the
    // collapse box here and its place in the window menu below.
    if (!(flags & kWindNoCollapse) && !ispalette(style) && style != kStyleMovable)
        a |= kWindowCollapseBoxAttribute;
    if (r.closebox && (flags & kWindCloseBox) && style != kStyleMovable) a |= kWindowCloseBoxAttribute;
    if (grow) a |= kWindowResizableAttribute;
    if (style == kStyleMetal) a |= kWindowMetalAttribute;
    if (flags & kWindNoShadow) a |= kWindowNoShadowAttribute;
    if (ispalette(style) && (flags & kWindTitleLeft)) a |= kWindowSideTitlebarAttribute;
    if (flags & kWindTitleNone) a |= kWindowNoTitleBarAttribute;
    if (!ispalette(style) && !(flags & kWindNotInMenu)) a |= kWindowInWindowMenuAttribute;
    if (flags & kWindLiveResize) a |= kWindowLiveResizeAttribute;
    look.attributes = a;
    look.windowclass = r.windowclass;
    // A palette's row says front, but it is dropped here; setprocid gives palettes a `behind` of
    // 0, which brings them forward instead, except in a rebuild.
    look.front = r.front && !ispalette(style);
    look.appmodal =
        allowmodal && (style == kStyleDialog || style == kStyleMovable || style == kStyleCustomDialog);
    look.scrollbars = style == kStyleScrolling;
    return look;
}

// Creates the platform window for the current window record, which must already hold its window
// data. Answers 0, or an error with the record's window left at 0. The steps run from the look and
// the rectangle to the window, its place in the order, its scroll bars and last its fit on the
// screen.
int32_t setprocid() {
    WindRecord& c = mainglobals.appshell.currwind;
    int16_t style, transparency;
    int32_t flags;
    uint16_t theme;
    Rect rect;
    readobject(c.windata, &style, &flags, &theme, &transparency, &rect);
    const WindowLook look = windowlook(style, flags, theme, mainglobals.appshell.allowModal);
    // A rebuilt window takes the old one's place in the order.
    const WindowRef behind = mainglobals.recordstore.windowrebuild ? appshellown().rebuildbehind
                             : ispalette(style)                    ? 0
                                                                   : staybehind();
    // The rectangle: within the offscreen buffer; a restyled window within its background, otherwise
    // centred on the main screen when it asks to be.
    limitrect(&rect);
    if (mainglobals.recordstore.windowrebuild) {
        limitrectoback(&rect, &c);
    } else if (flags & kWindAutoCenter) {
        // Centring is skipped in a rebuild, so a restyled window stays where it was.
        const Rect screen = mainscreen();
        loctorect(int16_t((screen.left + screen.right) / 2), int16_t((screen.top + screen.bottom) / 2),
                  &rect);
    }
    // Stored before the window is made, so the window data and the new window start with the same
    // rectangle.
    setwindrect(c.windata, &rect);
    // Cleared first, so a failed creation does not leave the old window in the record.
    c.window = 0;
    const WindowRef w = CreateNewWindow(look.windowclass, look.attributes, look.procid, &rect);
    if (!w) return -108;  // the platform's out-of-memory answer
    // Must be set before limitwindowrect at the end, which updates the stored rectangle only when
    // this record's window is the one it was given.
    c.window = w;
    if (look.procid == kCustomProcID) SetWindowDefProc(w, widget);  // shaped by its background
    SetWindowKind(w, look.kind);
    SetThemeWindowBackground(w, look.brush);
    // The stored value is a percentage of transparency: 30 gives an opacity of 0.7.
    SetWindowAlpha(w, float(100 - transparency) * 0.01f);
    SetWindowModality(w, look.appmodal);
    SetWindowTitle(w, titleof(c.windata, style));
    if (look.front || !behind)
        BringToFront(w);
    else
        SendBehind(w, behind);
    // The root control and the two scroll bars, shown in scrolling windows only; card coordinates.
    ControlRef root = 0;
    CreateRootControl(w, &root);
    Rect port;
    GetWindowPortBounds(w, &port);
    // The bars overlap the window's edge by one and leave the bottom right corner free. For a port
    // 400 wide and 300 high, the horizontal bar is top 285, left 0, bottom 301, right 386, and the
    // vertical one top -1, left 385, bottom 286, right 401.
    const Rect hbar{int16_t(port.bottom - 15), port.left, int16_t(port.bottom + 1), int16_t(port.right - 14)};
    const Rect vbar{int16_t(port.top - 1), int16_t(port.right - 15), int16_t(port.bottom - 14),
                    int16_t(port.right + 1)};
    c.horcontrol = NewControl(w, &hbar, std::string(), true, 0, 0, 0, kControlScrollBarLiveProc, 0);
    c.vercontrol = NewControl(w, &vbar, std::string(), true, 0, 0, 0, kControlScrollBarLiveProc, 0);
    EmbedControl(c.horcontrol, root);
    EmbedControl(c.vercontrol, root);
    // The bars exist in every style and are only hidden here, so a later change to the scrolling
    // style in resetproc just has to show them.
    if (style != kStyleScrolling) {
        HideControl(c.horcontrol);
        HideControl(c.vercontrol);
    }
    clipup();
    // The window stays on the screen that shows most of it.
    limitwindowrect(w, nullptr);
    return 0;
}

// Brings an existing window in line with its window data after a change of style, flags or
// rectangle, keeping the same platform window. The adjusted rectangle is written back to the
// window data.
void resetproc(WindRecord* record) {
    if (!record || !IsValidWindowRef(record->window)) return;
    // The record is made current because steps below, such as lowrectbar and lowfixbar, take no
    // record. The check above returns before the switch, so every path that switches also reaches
    // the restore at the end.
    const WindRecord saved = mainglobals.appshell.currwind;
    mainglobals.appshell.currwind = *record;
    const WindowRef w = record->window;
    int16_t style, transparency;
    int32_t flags;
    uint16_t theme;
    Rect rect;
    readobject(record->windata, &style, &flags, &theme, &transparency, &rect);
    const WindowLook look = windowlook(style, flags, theme, mainglobals.appshell.allowModal);
    const bool zoom = (flags & kWindZoomBox) != 0;
    // Needs the palette style itself, a zoom box and a title bar; a custom palette is not turned.
    if (style == kStylePalette && zoom && !(flags & kWindTitleNone)) turncollapsedpalette(&rect, flags);
    if (style == kStyleScrolling) {
        // The user state is the stored rectangle (or, when zoom boxes come now, the window's bounds);
        // the standard state fills the screen below the menu bar and a title bar, inset by 3.
        const Rect user =
            (GetWindowAttributes(w) & kWindowFullZoomAttribute) || !zoom ? rect : WindowBounds(w);
        SetWindowUserState(w, &user);
        Rect standard = mainglobals.rendering.offscreen.gLimitBounds;
        if (width(standard) <= 0 || height(standard) <= 0) standard = mainscreen();
        // With a buffer of 1024 x 768 at 0, 0 and a menu bar of 20, the top is 3 + 20 + 18 = 41,
        // the left 3, the bottom 765 and the right 1021.
        standard =
            Rect{int16_t(standard.top + 3 + mainglobals.appshell.mbarheight + 18), int16_t(standard.left + 3),
                 int16_t(standard.bottom - 3), int16_t(standard.right - 3)};
        const Rect avail = availablebounds();
        // Takes the common part with the available area, so the zoomed window also stays on the
        // main screen when the buffer is larger.
        standard = Rect{std::max(standard.top, avail.top), std::max(standard.left, avail.left),
                        std::min(standard.bottom, avail.bottom), std::min(standard.right, avail.right)};
        SetWindowStandardState(w, &standard);
    }
    // Attributes: the look's, but a live-resize attribute once given stays.
    const uint32_t kept = GetWindowAttributes(w) & kWindowLiveResizeAttribute;
    // The second mask is the complement of the first, so each attribute is either set or cleared
    // and nothing of the former style stays behind.
    ChangeWindowAttributes(w, look.attributes | kept, ~(look.attributes | kept));
    SetWindowKind(w, look.kind);
    // The null case matters as much as the other: it takes the custom shape off a window that
    // changes to a standard style.
    SetWindowDefProc(w, look.procid == kCustomProcID ? widget : nullptr);
    // The rectangle: within the offscreen buffer (and the background when restyling); with autoCenter
    // centred in the main screen's available area, the frame (a title bar above the content) counted.
    limitrect(&rect);
    if (mainglobals.recordstore.windowrebuild) limitrectoback(&rect, record);
    // Unlike setprocid, this centres during a rebuild too.
    if (flags & kWindAutoCenter) {
        // The frame is a title bar above the content: moving the area down by half of it centres the
        // whole window, frame included. The content keeps its size (the frame lies outside it).
        Rect avail = availablebounds();
        limitrect(&avail);
        const int16_t frametop = (look.attributes & kWindowNoTitleBarAttribute) ? 0 : kTitleBarHeight;
        avail.top = int16_t(avail.top + (frametop >> 1));
        avail.bottom = int16_t(avail.bottom + (frametop >> 1));
        loctorect(int16_t((avail.left + avail.right) / 2), int16_t((avail.top + avail.bottom) / 2), &rect);
    }
    // The window data gets the final rectangle first, after all limits and centring, and the
    // window then follows it.
    setwindrect(record->windata, &rect);
    rectowind(&rect, w);
    SetWindowTitle(w, titleof(record->windata, style));
    SetWindowClass(w, look.windowclass);
    if (ispalette(style)) BringToFront(w);
    SetThemeWindowBackground(w, getheme(style, theme));
    // The scroll bars show in the scrolling style only, as a new window's do, laid out for its size.
    for (ControlRef bar : {record->horcontrol, record->vercontrol}) {
        if (!bar) continue;
        if (style == kStyleScrolling)
            ShowControl(bar);
        else
            HideControl(bar);
    }
    // The bars are laid out with the window's port current, and the caller's port is put back
    // afterwards.
    if (record->horcontrol && record->vercontrol) {
        GrafPtr port = 0;
        GetPort(&port);
        SetPort(GetWindowPort(w));
        lowrectbar();
        lowfixbar();
        SetPort(port);
    }
    // A hidden window is not redrawn here; ShellDrawing's showwindow draws it when it is shown.
    if (IsWindowShown(w)) {
        WindRecord current = *record;
        drawedit(&current, nullptr);
    }
    // Puts the former record back whole, so changes made to the current record meanwhile are
    // dropped. A caller restyling the current window still has its earlier copy.
    mainglobals.appshell.currwind = saved;
}

// 1 for a window that counts as a modal dialog, which needs modality allowed, one of the two modal
// classes and a kind that is not excluded. The kind test matters because a customPalette or
// another helper window is not to be judged by its class alone.
int16_t windowisdialog(WindowRef window) {
    if (!mainglobals.appshell.allowModal || !IsValidWindowRef(window)) return 0;
    const int16_t cls = GetWindowClass(window), kind = WindowKind(window);
    if (cls != kModalWindowClass && cls != kMovableModalWindowClass) return 0;
    return kind == kPaletteWindowKind || kind == 117 || kind == kMessageBoxKind || kind == kTooltipKind ? 0
                                                                                                        : 1;
}

// The grow corner is the last 15 by 15 of the content, compared in the coordinates of
// WindowBounds. With right 400 and bottom 300 it takes h 385 to 399 and v 285 to 299; the right
// and bottom edges themselves lie outside.
int16_t IsGrowClickInMetalWindow(WindowRef window, Point where) {
    if (!IsMetalWindow(window)) return 0;
    const Rect b = WindowBounds(window);
    return where.h >= b.right - 15 && where.h < b.right && where.v >= b.bottom - 15 && where.v < b.bottom ? 1
                                                                                                          : 0;
}
