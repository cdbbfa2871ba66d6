// The mouse cursor over an instance: the I-beam over its visible text, the arrow over a selection that
// a drag could take, and the mouse region narrowed to the area where that cursor holds.
#include "platform/toolbox/Feedback.h"
#include "platform/quickdraw/Regions.h"
#include "platform/time/Timing.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/textengine/weRT.h"

void _WESubtractObjectRgns(RgnHandle region, Point origin, WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || !region) return;
    const LongPt topleft{r->viewBounds.top, r->viewBounds.left};
    const LongPt bottomright{r->viewBounds.bottom, r->viewBounds.right};
    const int32_t first = WEGetOffset(&topleft, nullptr, we), last = WEGetOffset(&bottomright, nullptr, we);
    RgnHandle frame = nilhandle;
    for (int32_t o = first - 1;;) {
        WEObjectReference object = 0;
        o = WEFindNextObject(o, &object, we);
        if (o < 0) break;
        if (o < last) {
            LongRect lf{};
            if (WEGetObjectFrame(object, &lf) == noErr) {
                if (!frame && _WECreateNewRgn(&frame) != noErr) break;
                Rect box;
                WELongRectToRect(&lf, &box);
                RectRgn(frame, &box);
                OffsetRgn(frame, origin.h, origin.v);
                DiffRgn(region, frame, region);
            }
        }
        if (o + 1 >= last) break;
    }
    _WEForgetRgn(&frame);
}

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
    const Point origin{int16_t(mouse.v - local.v), int16_t(mouse.h - local.h)};
    // The embedded object of the character under the mouse, when the mouse is in its frame, is told of
    // it (and one the mouse left, that it left); an object whose hover handler takes it sets the cursor
    // itself. A script field has no objects to look for and tracks no hover.
    WEObjectReference under = 0;
    const bool script = _WEIsScriptField(r);
    if (!script) {
        LongPt lp;
        WEPointToLongPoint(local, &lp);
        int8_t edge = 0;
        const int32_t at = WEGetOffset(&lp, &edge, we);
        const int32_t ch = edge == kEdgeBefore ? at - 1 : at;
        LongRect frame{};
        if (ch < 0 || WEGetObjectAtOffset(ch, &under, we) != noErr ||
            WEGetObjectFrame(under, &frame) != noErr || !WELongPointInLongRect(&lp, &frame))
            under = 0;
    }
    r = _WERecOf(we);
    if (!script && r->hoverObject.id != 0 && r->hoverObject.id != under)
        _WEHoverObject(2, local, nilhandle, r->hoverObject.id);
    bool taken = false;
    RgnHandle objectframe = nilhandle;
    if (under && _WECreateNewRgn(&objectframe) == noErr) {
        LongRect frame{};
        WEGetObjectFrame(under, &frame);
        Rect box;
        WELongRectToRect(&frame, &box);
        RectRgn(objectframe, &box);
        OffsetRgn(objectframe, origin.h, origin.v);
        taken = _WEHoverObject(_WERecOf(we)->hoverObject.id == under ? 1 : 0, mouse, objectframe, under);
    }
    r = _WERecOf(we);
    if (!script) r->hoverObject = Handle{under};
    ThemeCursor cursor = kThemeIBeamCursor;
    GetPortVisibleRegion(r->hostPort, area);
    SectRgn(area, r->viewRegion, area);
    OffsetRgn(area, origin.h, origin.v);
    const bool inside = PtInRgn(mouse, area);
    if (!inside) {
        if (mouseRgn) DiffRgn(mouseRgn, area, mouseRgn);
        _WEForgetRgn(&objectframe);
        _WEForgetRgn(&area);
        SetPort(saved);
        return false;
    }
    // Over an object, the cursor holds within its frame.
    if (objectframe) SectRgn(area, objectframe, area);
    if ((r->featureWord & (1u << featureDragDrop)) && r->selFrom != r->selTo) {
        RgnHandle hilite = WEGetHiliteRgn(r->selFrom, r->selTo, we);
        if (hilite) {
            OffsetRgn(hilite, origin.h, origin.v);
            // Over the selection only once a double click can no longer follow, or after a click on
            // an object: a quick second click selects words rather than dragging.
            const bool settled = TickCount() > r->clickStamp + ws.GetDblTime() || r->clickSide == kEdgeObject;
            if (PtInRgn(mouse, hilite) && settled) {
                if (!under) CopyRgn(hilite, area);
                cursor = kThemeArrowCursor;
            } else if (!under) {
                DiffRgn(area, hilite, area);
            }
            _WEForgetRgn(&hilite);
        }
    }
    // Away from the objects the text's cursor holds only outside their frames.
    if (!under) _WESubtractObjectRgns(area, origin, we);
    if (!taken) SetThemeCursor(cursor);
    if (mouseRgn) SectRgn(mouseRgn, area, mouseRgn);
    _WEForgetRgn(&objectframe);
    _WEForgetRgn(&area);
    SetPort(saved);
    return true;
}
