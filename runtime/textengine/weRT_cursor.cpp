// The mouse cursor over an instance: the I-beam over its visible text, the arrow over a selection that
// a drag could take, and the mouse region narrowed to the area where that cursor holds.
#include "platform/quickdraw/Cursors.h"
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
    // No embedded object can sit under the mouse yet, so the text's own cursor applies everywhere.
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
        SetThemeCursor(cursor);
        if (mouseRgn) SectRgn(mouseRgn, area, mouseRgn);
    }
    _WEForgetRgn(&area);
    SetPort(saved);
    return inside;
}
