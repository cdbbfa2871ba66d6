// The shell's side of the find command (see findRT_show.h).
#include "runtime/appshell/findRT_show.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>

namespace {

constexpr int16_t kScrollingField = 301;  // the style of a scrolling field
constexpr Rect kEmptyFindRect{32767, 32767, -32768, -32768};

// A temporary text instance of the field, built from its stored text without sending anything.
WEReference temporary(SpotRecord* spot) {
    LongRect dest{}, view{};
    ldestview(spotbytes(spot), &dest, &view);
    const uint8_t saved = mainglobals.interpreter.lockmessages;
    mainglobals.interpreter.lockmessages = 1;
    const WEReference we = createwerec(spotbytes(spot), &dest, &view);
    mainglobals.interpreter.lockmessages = saved;
    return we;
}

}  // namespace

int16_t findputdown() {
    if (int16_t err = putdownmodes()) return err;
    if (int16_t err = putdownfield()) return err;
    const WindRecord& w = mainglobals.appshell.currwind;
    putdownwerecs(w.cardspots, 1);
    putdownwerecs(w.backspots, 1);
    return 0;
}

void findshow(Handle list, int16_t index, int32_t begin, int32_t end) {
    AppShellState& s = mainglobals.appshell;
    SpotRecord spot;
    if (!s.currwind.window || !getspotat(list, index, &spot)) return;
    TextEngineSeam& te = textengine();
    const WEReference live = WEReference(spottextinstance(&spot));
    WEReference we = live ? live : temporary(&spot);
    if (!we) return;
    LongRect view{};
    te.WEGetViewRect(&view, we);
    // A scrolling field brings the match's line to the middle of its view when it lies outside.
    if (spottype(&spot) == kScrollingField) {
        LongPt p{};
        int16_t lineheight = 0;
        te.WEGetPoint(begin, 0, &p, &lineheight, we);
        const int32_t t = view.top, b = view.bottom;
        if (p.v < t || p.v > b) {
            const int32_t old = getfieldscroll(spotbytes(&spot));
            const int32_t height = WEGetHeight(0, WECountLines(we), we);
            const int32_t wanted =
                std::max<int32_t>(0, std::min(p.v - (t + (b - t) / 2) + old, height - (b - t)));
            Rect margins;
            fldmargins(spotbytes(&spot), &margins);
            scrollfieldtext(list, index, live, view.top + margins.top, wanted);
            if (!live) {
                te.WEDispose(we);
                getspotat(list, index, &spot);
                we = temporary(&spot);
                if (!we) return;
            }
        }
    }
    // The frame follows the outline of the match's highlight, one pixel outside it and within the
    // view; the find rectangle is that outline's bounds, which later redraws frame.
    Rect r = kEmptyFindRect;
    RgnHandle outline = WEGetHiliteRgn(begin, end, we);
    if (outline) {
        InsetRgn(outline, -1, -1);
        te.WEGetViewRect(&view, we);
        Rect v;
        WELongRectToRect(&view, &v);
        if (RgnHandle viewrgn = NewRgn()) {
            RectRgn(viewrgn, &v);
            SectRgn(outline, viewrgn, outline);
            DisposeRgn(viewrgn);
        }
        GetRegionBounds(outline, &r);
        if (r.top >= r.bottom || r.left >= r.right) r = kEmptyFindRect;
    }
    if (!live) te.WEDispose(we);
    s.findrect = r;
    const bool shown = spothasflag(&spot, spotflagvisible) && GetPortPenVisibility(windowport()) == 0 &&
                       r.top < r.bottom && r.left < r.right;
    // The field is drawn without the frame, then the outline is framed over it.
    s.findwindow = 0;
    if (shown) {
        drawedit(&s.currwind, &r);
        GrafPtr saved;
        GetPort(&saved);
        SetPort(windowport());
        RGBColor fore;
        GetForeColor(&fore);
        PenNormal();
        const RGBColor black{0, 0, 0};
        RGBForeColor(&black);
        FrameRgn(outline);
        RGBForeColor(&fore);
        SetPort(saved);
        s.findwindow = s.currwind.window;
    }
    if (outline) DisposeRgn(outline);
}

void framefind(WindowRef window) {
    const AppShellState& s = mainglobals.appshell;
    const Rect r = s.findrect;
    if (!window || s.findwindow != window || r.top >= r.bottom || r.left >= r.right) return;
    RGBColor fore;
    GetForeColor(&fore);
    PenNormal();
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    FrameRect(&r);
    RGBForeColor(&fore);
}

void PfindRTmyhook(const Rect* r) {
    if (!r) return;
    Rect& f = mainglobals.appshell.findrect;
    f.top = std::min(f.top, r->top);
    f.left = std::min(f.left, r->left);
    f.bottom = std::max(f.bottom, r->bottom);
    f.right = std::max(f.right, r->right);
}
