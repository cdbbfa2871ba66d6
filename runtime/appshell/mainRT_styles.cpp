// Window kinds and styles (see mainRT_styles.h).
#include "runtime/appshell/mainRT_styles.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainglobals.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <array>
#include <cstddef>
#include <string>

namespace {

// One row of the style table.
struct StyleRow {
    int16_t plain, resizable, zoom, zoomresizable;  // procIDs: not zoomable / zoomable, without and with grow
    int16_t brush;
    int16_t kind;
    bool closebox;  // per the closeBox flag
    bool growable;  // per the resizable flag
    bool front;     // front rather than behind the floating layer
    int16_t windowclass;
};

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
constexpr StyleRow kUnknownStyle{
    1024, 1024, 1024, 1024, 0, kCardWindowKind, false, false, false, kDocumentWindowClass};

constexpr std::array<const char*, 12> kStyleNames{"standard",     "scrolling",     "roundRect",    "dialog",
                                                  "plain",        "shadow",        "palette",      "movable",
                                                  "customWindow", "customPalette", "customDialog", "metal"};

// themeBackground 1 to 8 and the brush each gives.
constexpr std::array<int16_t, 9> kThemeBrushes{0, 15, 1, 3, 7, 16, 10, 9, 5};

bool ispalette(int16_t style) {
    return style == kStylePalette || style == kStyleCustomPalette;
}

const StyleRow& row(int16_t style) {
    return style >= 0 && size_t(style) < kStyles.size() ? kStyles[size_t(style)] : kUnknownStyle;
}

void readobject(Handle windata, int16_t* style, int32_t* flags, uint16_t* theme, int16_t* transparency,
                Rect* rect) {
    *style = 0, *flags = 0, *theme = 0, *transparency = 0, *rect = Rect{};
    if (!validhandle(windata)) return;
    const uint8_t* p = HandlePtr(windata);
    *style = peek16(p, offsetof(WindObject, style));
    *flags = peek32(p, offsetof(WindObject, flags));
    *theme = uint16_t(peek16(p, offsetof(WindObject, themebackground)));
    *transparency = peek16(p, offsetof(WindObject, transparency));
    const size_t at = offsetof(WindObject, rect);
    *rect = Rect{peek16(p, at), peek16(p, at + 2), peek16(p, at + 4), peek16(p, at + 6)};
}

// The window the new window goes behind: the last floating card window, else the visible message box.
WindowRef staybehind() {
    WindowRef found = 0;
    for (WindowRef w : WindowsFrontToBack())
        if (WindowKind(w) == kPaletteWindowKind) found = w;
    if (found) return found;
    if (mainglobals.msgwindow && IsWindowShown(mainglobals.msgwindow)) return mainglobals.msgwindow;
    return 0;
}

}  // namespace

const char* stylename(int16_t style) {
    return style >= 0 && size_t(style) < kStyleNames.size() ? kStyleNames[size_t(style)] : "unknown";
}

int16_t getheme(int16_t style, uint16_t themebackground) {
    if (themebackground >= 256) return int16_t(themebackground >> 8);
    if (themebackground >= 1 && themebackground <= 8) return kThemeBrushes[themebackground];
    switch (style) {
    case 0:
    case 2:
    case 7:
    case 8:
    case 10:
    case 11:
        return 5;
    case 3:
    case 5:
        return 1;
    case 6:
    case 9:
        return 7;
    default:
        return 15;
    }
}

WindowLook windowlook(int16_t style, int32_t flags, uint16_t themebackground, int16_t allowmodal) {
    const StyleRow& r = row(style);
    const bool zoom = (flags & kWindZoomBox) != 0 && style != kStyleMovable;
    const bool grow = r.growable && (flags & kWindResizable) != 0;
    WindowLook look{};
    look.procid = zoom ? (grow ? r.zoomresizable : r.zoom) : (grow ? r.resizable : r.plain);
    look.kind = r.kind;
    look.brush = themebackground ? getheme(style, themebackground) : r.brush;
    uint32_t a = 0;
    if (zoom) a |= kWindowFullZoomAttribute;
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
    look.front = r.front && !ispalette(style);
    look.appmodal =
        allowmodal && (style == kStyleDialog || style == kStyleMovable || style == kStyleCustomDialog);
    look.scrollbars = style == kStyleScrolling;
    return look;
}

int32_t setprocid() {
    WindRecord& c = mainglobals.currwind;
    int16_t style, transparency;
    int32_t flags;
    uint16_t theme;
    Rect rect;
    readobject(c.windata, &style, &flags, &theme, &transparency, &rect);
    const WindowLook look = windowlook(style, flags, theme, mainglobals.allowModal);
    const WindowRef behind = ispalette(style) ? 0 : staybehind();
    c.window = 0;
    const WindowRef w = CreateNewWindow(look.windowclass, look.attributes, look.procid, &rect);
    if (!w) return -108;  // the platform's out-of-memory answer
    c.window = w;
    SetWindowKind(w, look.kind);
    SetThemeWindowBackground(w, look.brush);
    SetWindowAlpha(w, float(100 - transparency) * 0.01f);
    SetWindowModality(w, look.appmodal);
    std::string title = windowname(c.windata);
    if (title.size() > 255) title.resize(255);
    if (title.empty() && !ispalette(style)) title = "Untitled";
    SetWindowTitle(w, title);
    if (look.front || !behind)
        BringToFront(w);
    else
        SendBehind(w, behind);
    // The root control and the two scroll bars, shown in scrolling windows only; card coordinates.
    ControlRef root = 0;
    CreateRootControl(w, &root);
    Rect port;
    GetWindowPortBounds(w, &port);
    const Rect hbar{int16_t(port.bottom - 15), port.left, int16_t(port.bottom + 1), int16_t(port.right - 14)};
    const Rect vbar{int16_t(port.top - 1), int16_t(port.right - 15), int16_t(port.bottom - 14),
                    int16_t(port.right + 1)};
    c.horcontrol = NewControl(w, &hbar, std::string(), true, 0, 0, 0, kControlScrollBarLiveProc, 0);
    c.vercontrol = NewControl(w, &vbar, std::string(), true, 0, 0, 0, kControlScrollBarLiveProc, 0);
    EmbedControl(c.horcontrol, root);
    EmbedControl(c.vercontrol, root);
    if (style != kStyleScrolling) {
        HideControl(c.horcontrol);
        HideControl(c.vercontrol);
    }
    clipup();
    return 0;
}

void resetproc(WindRecord* record) {
    if (!record || !IsValidWindowRef(record->window)) return;
    int16_t style, transparency;
    int32_t flags;
    uint16_t theme;
    Rect rect;
    readobject(record->windata, &style, &flags, &theme, &transparency, &rect);
    const WindowLook look = windowlook(style, flags, theme, mainglobals.allowModal);
    const uint32_t kept =
        GetWindowAttributes(record->window) & kWindowLiveResizeAttribute;  // never removed here
    ChangeWindowAttributes(record->window, look.attributes | kept, ~(look.attributes | kept));
    SetWindowClass(record->window, look.windowclass);
    SetWindowKind(record->window, look.kind);
    SetThemeWindowBackground(record->window, getheme(style, theme));
    std::string title = windowname(record->windata);
    if (title.size() > 255) title.resize(255);
    if (title.empty() && !ispalette(style)) title = "Untitled";
    SetWindowTitle(record->window, title);
    if (ispalette(style)) BringToFront(record->window);
    Rect whole{0, 0, int16_t(rect.bottom - rect.top), int16_t(rect.right - rect.left)};
    InvalWindowRect(record->window, &whole);
}

int16_t windowisdialog(WindowRef window) {
    if (!mainglobals.allowModal || !IsValidWindowRef(window)) return 0;
    const int16_t cls = GetWindowClass(window), kind = WindowKind(window);
    if (cls != kModalWindowClass && cls != kMovableModalWindowClass) return 0;
    return kind == kPaletteWindowKind || kind == 117 || kind == kMessageBoxKind || kind == kTooltipKind ? 0
                                                                                                        : 1;
}

int16_t IsMetalWindow(WindowRef window) {
    return IsValidWindowRef(window) && (GetWindowAttributes(window) & kWindowMetalAttribute) ? 1 : 0;
}

int16_t IsGrowClickInMetalWindow(WindowRef window, Point where) {
    if (!IsMetalWindow(window)) return 0;
    const Rect b = WindowBounds(window);
    return where.h >= b.right - 15 && where.h < b.right && where.v >= b.bottom - 15 && where.v < b.bottom ? 1
                                                                                                          : 0;
}
