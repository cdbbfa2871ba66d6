// Colours, patterns and pen modes of the spot drawing routines: the foreground and background colours
// of a fill, a pen or text (with the dimmed look of spots in inactive windows and of disabled spots in
// crutch pictures), the transfer mode of a spot's mode code, the pen of a drop shadow, the three grey
// functions, and the put-bytes callback of the data consumer crutch pictures are written into.
//
// Colour indexes refer to the drawing colour table (`mainglobals.rendering.curclut`, the standard 8-bit table
// when none is set). Without colour (`hascolor` clear) no routine sets indexed colours. The routines act
// on the current port. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/renderingown.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// The colour of entry `index` of the drawing colour table (black for an entry it does not hold).
RGBColor tablecolour(uint8_t index);
// A spot's colours for its fill, pen or text: with autoDim the dimming routine of the purpose;
// otherwise, with colour, the table colours undimmed.
void spotforeback(const SpotRecord* spot, uint8_t fore, uint8_t back, void (*dimming)(uint8_t, uint8_t));
void setfillforeback(uint8_t fore, uint8_t back);
void setpenforeback(uint8_t fore, uint8_t back);
void setextforeback(uint8_t fore, uint8_t back);
// Replace a colour by its dimmed grey and answer the grey.
uint16_t grayFillRGB(RGBColor* c);
uint16_t grayPenRGB(RGBColor* c);
uint16_t grayTextRGB(RGBColor* c);
void penmode(int16_t code);
void shadowpat(int16_t style);
// Paints the spot's shadow behind the bounds: the rectangle moved down and right by the shadow's
// depth, in the shadow pattern of the spot's mode, the pen normal after. False (nothing painted) for
// a spot without a shadow.
bool paintshadow(const SpotRecord* spot, const Rect& bounds);
// Appends the bytes to the growable data handle given as the consumer's information; answers count.
size_t PutBytes(void* info, const void* bytes, size_t count);

// The crutch-picture recording state the drawing routines raise (CaptureState, renderingown.h:
// renderingown().capture).
CaptureState& capturestate();
