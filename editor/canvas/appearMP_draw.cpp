// Drawing button objects with their native controls in the layout window (see appearMP.h): the
// runtime's control drawing (buttonRT's DrawNewControlSpot) with the editor's differences: the layout
// window as the current card window, the drawing cut to the window's interior unless the card is
// printed or drawn into a picture, the image well's interior, and the theme brush of the edited window.
#include "editor/canvas/appearMP.h"

#include "editor/canvas/drawMP.h"
#include "editor/canvas/drawMP_own.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/subsystemsMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/windowsMP.h"
#include "editor/shell/zoomMP.h"
#include "editor/store/cacheMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/buttonRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"

#include <cstring>

namespace pellamy {

namespace {

constexpr const char* kModule = "appearMP";
// The whole coordinate plane, the clip of drawings that are not cut to the window.
constexpr Rect kWholePlane{-32767, -32767, 32767, 32767};
// A pop-up button's area beyond its bounds: its focus ring's, else its frame's overhang.
constexpr int16_t kPopupFocusOutset = 4, kPopupSideOverhang = 2, kPopupBottomOverhang = 5;
// The image well's interior inside its drawn rectangle, and its corner.
constexpr int16_t kWellInset = 8, kWellTopDrop = 3, kWellCorner = 8;
// The button face of the interior, and the brush of windows whose record names none of the others.
constexpr ThemeBrush kButtonFaceBrush = 29, kPlainWindowBrush = 15;
// The lines of getheme's failures.
constexpr int kGethemeFetchLine = 629, kGethemeReleaseLine = 632;
// The window styles (bit s) whose windows take brush 5, 1 and 7 when the window type names none.
constexpr uint32_t kStylesOfBrush5 = 0x585, kStylesOfBrush1 = 0x28, kStylesOfBrush7 = 0x240;
constexpr int16_t kLastBrushStyle = 10;
// The brushes of window types 1 to 8.
constexpr int16_t kTypeBrushes[9] = {0, 15, 1, 3, 7, 16, 10, 9, 5};

// Printing and drawing into a picture (the canvas's flags, or the runtime's capture) draw offscreen.
bool drawsoffscreen() {
    const EditorCanvasState& c = editorglobals.canvas;
    return c.printing || c.capturing || ::mainglobals.rendering.pass.capturing;
}

// The interior of the layout window in the current port's coordinates.
Rect interior() {
    Rect r{};
    pellamy::getinterior(&r);
    return r;
}

// The area a control object draws in: its drawn bounds (a pop-up button's with its menu area), grown
// by 1.
Rect drawnarea(const SpotRecord* object) {
    Rect r{};
    pellamy::lowcalc(object, &r);
    if (spottype(object) == buttonpopupmenu) {
        Rect menu = spotbounds(object);
        if (spothasflag(object, spotflagfocushilite)) {
            InsetRect(&menu, int16_t(-kPopupFocusOutset), int16_t(-kPopupFocusOutset));
        } else {
            menu.left = int16_t(menu.left - kPopupSideOverhang);
            menu.right = int16_t(menu.right + kPopupSideOverhang);
            menu.bottom = int16_t(menu.bottom + kPopupBottomOverhang);
        }
        UnionRect(&r, &menu, &r);
    }
    InsetRect(&r, -1, -1);
    return r;
}

// Builds the control of list entry `index` into the list and the caller's copy: the runtime's drawing
// below finds it there and refreshes that control, so one drawing makes no second control.
ControlRef liftcontrol(SpotRecord* object, Handle list, int16_t index) {
    SpotRecord live;
    if (!getspotat(list, index, &live)) live = *object;
    const ControlRef control = pellamy::docontrolup(&live, list == editorglobals.layout.mirror.backspots);
    putspotat(list, index, &live);
    std::memcpy(spotbytes(object) + spotcontroloff, spotbytes(&live) + spotcontroloff, 4);
    return control;
}

void lowercontrol(SpotRecord* object, Handle list, int16_t index) {
    SpotRecord live;
    if (getspotat(list, index, &live)) {
        pellamy::docontroldown(&live);
        putspotat(list, index, &live);
    }
    pellamy::docontroldown(object);
}

// Draws the object's control through the runtime, cut to `area` onscreen; false when nothing of it is
// inside the interior (nothing drawn then).
bool drawcut(SpotRecord* object, Handle list, int16_t index) {
    const bool offscreen = drawsoffscreen();
    Rect area = drawnarea(object);
    if (!offscreen) {
        const Rect inside = interior();
        if (!SectRect(&area, &inside, &area)) return false;
    }
    RgnHandle saved = NewRgn(), clip = NewRgn();
    GetClip(saved);
    RectRgn(clip, offscreen ? &kWholePlane : &area);
    SetClip(clip);
    GrafPtr port = 0;
    GetPort(&port);
    ::DrawNewControlSpot(object, list, index, CGrafPtr(port));
    SetClip(saved);
    DisposeRgn(clip);
    DisposeRgn(saved);
    return true;
}

// Whether an empty image well of the platform draws a white interior, probed once per run.
bool probewhitewell() {
    EditorAppearState& a = editorglobals.appear;
    if (a.probedone) return a.probewhite;
    a.probedone = 1;
    if (!RunningOnCarbonXdotfour()) return false;
    a.probewhite = emptywellwhite() ? 1 : 0;
    return a.probewhite;
}

// The interior of an empty image well in the button face.
void paintwellinterior(const Rect& drawn) {
    Rect r = drawn;
    InsetRect(&r, kWellInset, kWellInset);
    r.top = int16_t(r.top + kWellTopDrop);
    r.bottom = int16_t(r.bottom - 1);
    r.right = int16_t(r.right + 1);
    if (EmptyRect(&r)) return;
    NormalizeThemeDrawingState();
    GrafPtr port = 0;
    GetPort(&port);
    const int16_t depth = GetPixDepth(GetPortPixMap(CGrafPtr(port)));
    SetThemePen(kButtonFaceBrush, depth, depth > 1);
    PaintRoundRect(&r, kWellCorner, kWellCorner);
}

// Draws the object's control lifted into the layout window, the theme's drawing state kept; an image
// well without an icon also gets the white interior the platform may leave it.
void drawcontrol(SpotRecord* object, Handle list, int16_t index, bool well) {
    if (!object) return;
    ThemeDrawingState state = 0;
    GetThemeDrawingState(&state);
    NormalizeThemeDrawingState();
    {
        CanvasWindow layout;
        if (liftcontrol(object, list, index)) {
            const bool drawn = drawcut(object, list, index);
            if (well && drawn && spoticonid(object) == 0 && probewhitewell()) {
                Rect area = drawnarea(object);
                if (!drawsoffscreen()) {
                    const Rect inside = interior();
                    SectRect(&area, &inside, &area);
                }
                paintwellinterior(area);
            }
            lowercontrol(object, list, index);
        }
    }
    SetThemeDrawingState(state, true);
}

}  // namespace

void DrawNewControlSpot(SpotRecord* object, Handle list, int16_t index) {
    drawcontrol(object, list, index, false);
}

void DrawImageWellBtn(SpotRecord* object, Handle list, int16_t index) {
    drawcontrol(object, list, index, true);
}

ControlDrawEntry controldrawentry(int16_t style) {
    if (style == buttonimagewell) return DrawImageWellBtn;
    // The layout window frames the separator and the data browser in gray, as it does the styles
    // without a control.
    if (style < kFirstControlKind || style > kLastControlKind || style == 202 || style == 208 ||
        style == buttonnone224 || (style >= buttonnone227 && style <= buttondatabrowser))
        return nullptr;
    return DrawNewControlSpot;
}

int16_t getheme(const DeskEntry* entry) {
    ProjectContext* project = entry ? entry->project : editorglobals.layout.project;
    const int32_t id = editorglobals.layout.mirror.windrecord;
    Handle record = nilhandle;
    checkerr(getvir(project, id, &record), kModule, "getheme", kGethemeFetchLine);
    const uint8_t* p = HandlePtr(record);
    const uint16_t type = uint16_t(peek16(p, offsetof(WindObject, themebackground)));
    const int16_t style = peek16(p, offsetof(WindObject, style));
    checkerr(putvir(project, id), kModule, "getheme", kGethemeReleaseLine);
    if (type >> 8) return int16_t(type >> 8);
    if (type >= 1 && type <= 8) return kTypeBrushes[type];
    if (style >= 0 && style <= kLastBrushStyle) {
        if (kStylesOfBrush5 >> style & 1) return 5;
        if (kStylesOfBrush1 >> style & 1) return 1;
        if (kStylesOfBrush7 >> style & 1) return 7;
    }
    return kPlainWindowBrush;
}

// The platform's theme drawing (the flat theme, and GTK's on the desktop) is always there.
bool hasAppearanceMgr() {
    return true;
}

}  // namespace pellamy
