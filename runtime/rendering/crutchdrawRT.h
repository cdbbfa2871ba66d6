// The drawing code's entry to the PDF crutches of crutchRT.h, without the Quartz types: whether a
// graphic is drawn from a crutch, the drawing of a spot from its crutch (recorded from the pictures the
// caller gives when there is none yet), and pictures drawn through Quartz. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <functional>
#include <span>

// A picture of a crutch: QuickDraw drawing into the current port, in the spot's coordinates.
using CrutchPicture = std::function<void()>;
// Whether the graphic's style is drawn from a crutch in a Quartz window: the rectangle, round
// rectangle, oval, line, polygon, arc and text graphics without theme brushes. (Paint graphics and the
// rectangle and polygon buttons are drawn from crutches by their own drawing.)
bool crutchable(const SpotRecord* spot);
// Draws the spot of the list from its crutch (made from the pictures and cached on first use, made
// again when the spot has changed since); `framed` draws the dashed outline page in place of the state pages.
void drawquartzspot(const SpotRecord* spot, Handle list, int16_t framed,
                    std::span<const CrutchPicture> pictures = {});
// Draws the picture into the destination rectangle of the current port: through the port's Quartz
// context, smoothly scaled, while quartzPictures is on and the offscreen buffer is 16 bits deep or
// more (answering 0, or -1 when the picture cannot be drawn so); otherwise with DrawPicture,
// answering 0.
int16_t quartzdrawpict(PicHandle pic, const Rect* dst);
