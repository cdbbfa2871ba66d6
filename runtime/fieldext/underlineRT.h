// The extra underline styles of field text: the 21 tags of the "unds" character attribute and their
// drawers. After a run's text is drawn the drawing routine (the tab draw hook, the text engine's
// standard draw routine through its hook) hands the run's tag with the pen position before the run and
// the one after it to `DrawExtraUnderline`, which paints the line, dashes, dots or wave below the
// baseline and leaves the port's pen and colours as it found them.
//
// Points are QuickDraw points of the port (v, h); v is the baseline, v + 1 the row below it.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/textengine/weRT.h"

#include <cstdint>

// The drawers. A colour of nullptr draws in the port's foreground colour.
void DrawUnderline(Point start, Point end, int16_t thickness, const RGBColor* color);
void DrawDoubleUnderline(Point start, Point end, const RGBColor* color);
void DrawWave(Point start, Point end, const RGBColor* color);
void DrawDashedUnderline(Point start, Point end, const RGBColor* color, int16_t thickness, int16_t period,
                         int16_t dash);
void DrawDotDashUnderline(Point start, Point end, const RGBColor* color, int16_t thickness, int16_t dash,
                          int16_t dots);
// Single pixels every 2 pixels, black without a colour; the pen is not touched.
void DrawDottedUnderline(Point start, Point end, const RGBColor* color);
// A line under each word of the run's text (measured in the port's font), none under its white space.
void DrawWordUnderline(Point start, Point end, const RGBColor* color, int16_t thickness, const uint8_t* text,
                       int32_t length, Fixed slop, int16_t position);

// The underline of a tag: 0, 'deft' and a tag outside the table draw nothing.
void DrawExtraUnderline(OSType tag, Point start, Point end, const uint8_t* text, int32_t length,
                        int16_t position);
// The run's "unds" tag at the text's offset in the instance (the text lies inside the instance's
// text); 0 when the attribute cannot be read.
OSType RunUnderlineTag(const uint8_t* text, WEReference we);
// The text engine's hook: the run's own tag drawn from start to end, the pen then at end.
void DrawRunUnderline(const uint8_t* text, int32_t length, int16_t position, Point start, Point end,
                      WEReference we);
