// The small drawing procedures the drawing code installs in ports or hands to the platform: a
// rectangle procedure that ignores erasing, one that ignores malformed rectangles, a rectangle and a
// region procedure that draw only while their switches are on (DrawPass, drawpassRT.h), and the
// colour search procedure of mask making that sorts colours into white and not white. The window
// shadow tests (`windowHasShadows`, `windowShadowBlur`, `windowShadowOffset`) are drawpassRT's.
// Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// Rectangle procedures: every verb but erase through StdRect; every rectangle that is not malformed
// (left past right or top past bottom) through StdRect; and, only while the rectangle switch is on,
// the rectangles that are not malformed.
void PdrawRTfakeback(GrafVerb verb, const Rect* r);
void PdrawRTsanitycheckedrectproc(GrafVerb verb, const Rect* r);
void PdrawRTdonteraserectproc(GrafVerb verb, const Rect* r);
// The region procedure: the verb on the region only while the region switch is on.
void PdrawRTdonterasergnproc(GrafVerb verb, RgnHandle region);
// The colour search procedure of the spot images and the window definition's masks: pure white is
// index 0, every other colour 1; answers that it handled the colour. The same as PdrawRTmatchproc.
bool bwmatchproc(const RGBColor* rgb, int32_t* position);
