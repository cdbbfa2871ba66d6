// The small drawing procedures; see shadowRT.h.
#include "runtime/rendering/shadowRT.h"

#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/objRT.h"

void PdrawRTfakeback(GrafVerb verb, const Rect* r) {
    if (verb != kQDGrafVerbErase) StdRect(verb, r);
}

void PdrawRTsanitycheckedrectproc(GrafVerb verb, const Rect* r) {
    // Only malformed rectangles are dropped; an empty one still goes on to StdRect.
    if (!BogusRect(r)) StdRect(verb, r);
}

void PdrawRTdonteraserectproc(GrafVerb verb, const Rect* r) {
    // The switch is read at each call, so changing it takes effect without installing the
    // procedure again.
    if (!BogusRect(r) && drawpass().donteraserects) StdRect(verb, r);
}

void PdrawRTdonterasergnproc(GrafVerb verb, RgnHandle region) {
    if (drawpass().donteraseregions) StdRgn(verb, region);
}

bool bwmatchproc(const RGBColor* rgb, int32_t* position) {
    return PdrawRTmatchproc(rgb, position);
}
