// The mouse cursor over an instance: the I-beam over its visible text, the arrow over a selection that
// a drag could take, and the mouse region narrowed to the area where that cursor holds.
#include "platform/toolbox/Feedback.h"
#include "platform/quickdraw/Regions.h"
#include "platform/time/Timing.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"

bool WEAdjustCursor(Point mouse, RgnHandle mouseRgn, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return false;
    RgnHandle area = nilhandle;
    if (_WECreateNewRgn(&area) != noErr) return false;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(r->hostPort);
    WindowSeam& ws = windowseam();
    Point local = mouse;
    ws.GlobalToLocal(r->hostPort, &local);
    const int16_t dh = int16_t(mouse.h - local.h), dv = int16_t(mouse.v - local.v);
    // The embedded object under the mouse is told of it (and one the mouse left, that it left); an
    // object whose hover handler takes it sets the cursor itself. A script field has no objects to
    // look for and tracks no hover.
    WEObjectReference under = 0;
    const bool script = _WEIsScriptField(r);
    if (!script) {
        LongPt lp;
        WEPointToLongPoint(local, &lp);
        int8_t edge = 0;
        const int32_t at = WEGetOffset(&lp, &edge, we);
        LongRect frame{};
        if (edge == kEdgeObject && WEGetObjectAtOffset(at, &under, we) == noErr &&
            (WEGetObjectFrame(under, &frame) != noErr || !WELongPointInLongRect(&lp, &frame)))
            under = 0;
    }
    r = _WERecOf(we);
    if (!script && r->hoverObject.id != 0 && r->hoverObject.id != under)
        _WEHoverObject(2, local, nilhandle, r->hoverObject.id);
    bool taken = false;
    if (under) {
        LongRect frame{};
        WEGetObjectFrame(under, &frame);
        Rect box;
        WELongRectToRect(&frame, &box);
        RgnHandle region = nilhandle;
        if (_WECreateNewRgn(&region) == noErr) {
            RectRgn(region, &box);
            OffsetRgn(region, dh, dv);
            taken = _WEHoverObject(_WERecOf(we)->hoverObject.id == under ? 1 : 0, mouse, region, under);
            _WEForgetRgn(&region);
        }
    }
    r = _WERecOf(we);
    if (!script) r->hoverObject = Handle{under};
    ThemeCursor cursor = kThemeIBeamCursor;
    GetPortVisibleRegion(r->hostPort, area);
    SectRgn(area, r->viewRegion, area);
    OffsetRgn(area, dh, dv);
    bool inside = PtInRgn(mouse, area);
    if (inside && (r->featureWord & (1u << featureDragDrop)) && r->selFrom != r->selTo) {
        RgnHandle hilite = WEGetHiliteRgn(r->selFrom, r->selTo, we);
        if (hilite) {
            OffsetRgn(hilite, dh, dv);
            // Over the selection only once a double click can no longer follow, or after a click on
            // an object: a quick second click selects words rather than dragging.
            const bool settled = TickCount() > r->clickStamp + ws.GetDblTime() || r->clickSide == kEdgeObject;
            if (PtInRgn(mouse, hilite) && settled) {
                CopyRgn(hilite, area);
                cursor = kThemeArrowCursor;
            } else {
                DiffRgn(area, hilite, area);
            }
            _WEForgetRgn(&hilite);
        }
    }
    if (!inside) {
        if (mouseRgn) DiffRgn(mouseRgn, area, mouseRgn);
    } else {
        if (!taken) SetThemeCursor(cursor);
        if (mouseRgn) SectRgn(mouseRgn, area, mouseRgn);
    }
    _WEForgetRgn(&area);
    SetPort(saved);
    return inside;
}
