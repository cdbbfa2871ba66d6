// Button spots. The rectangle (200) and polygon (202) buttons are drawn here with QuickDraw: shadow,
// fill, frame, name, icon, pop-up arrow, highlighted and disabled looks. Every other button style is a
// theme control, drawn through the theme layer (platform/toolbox/ThemeControls.h) from the spot's
// name, values, state and font (`DrawNewControlSpot`); styles 208, 224 and 227 draw nothing.
//
// The routines draw into the current port, which the caller sets with its clip; they change the
// port's colours and pen and do not restore them, but `buttoname` restores the port's font and clip.
// In a window that draws through Quartz, the rectangle and polygon buttons are drawn from their PDF
// crutch (crutchRT.h), recorded once with a page for each state; elsewhere they are drawn directly.
// Main thread only.
#pragma once
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// Draws a rectangle or polygon button in the drawing mode: a button that shows neither pen nor fill
// is outlined in the 50% grey pattern in modes 1 and 4. `spot` is a copy: its second flags byte may
// change (the icon-family bit), and the caller writes it back.
void LowDrawRectBtn(SpotRecord* spot, int16_t mode);
void LowDrawPolygonBtn(SpotRecord* spot, int16_t mode);
// The shadow and the fill of a rectangle or polygon button.
void LowFillRectBtn(const SpotRecord* spot);
void LowFillPolygonBtn(const SpotRecord* spot);
// Frames the polygon with the spot's pen; dimmed non-zero frames it in mid grey.
void LowStrokePolygonBtn(const SpotRecord* spot, int16_t dimmed);
// Draws the name, the icon, the pop-up arrow and the highlighted and disabled looks of a rectangle or
// polygon button over what the caller drew.
void buttoname(SpotRecord* spot);
// The highlighted look of a classic button (styles 200 to 204) in the window's highlight colour.
void hilitespotcolor(const SpotRecord* spot);

// Draws a button of a theme-control style as its control of the flat theme; nothing for styles that
// have no control. A check box or radio button narrower than 15 or lower than 12 pixels draws nothing.
// In a card window the spot's live control is drawn through its draw handlers (SendControlDrawEvent),
// and its own drawing first erases its rectangle with the background its colour procedure sets up;
// drawn into the window it is cut to the window's interior (nothing drawn when it lies outside),
// drawn into a picture, a capture or another port it is drawn wherever it lies. A focused control is
// ringed by its shape (a push button's pill, a combo box's and a search field's clickable shape, the
// content and then the structure of the others). An empty image well of a theme that draws it white
// gets the button face inside (imagewellisbroken).
void DrawNewControlSpot(const SpotRecord* spot, Handle list, int16_t index, CGrafPtr port);
// Keeps the current port's text font, size and face for the scope.
struct SavedTextStyle {
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    SavedTextStyle() {
        GrafPtr port;
        GetPort(&port);
        GetPortTextStyle(port, &font, &size, &face);
    }
    ~SavedTextStyle() {
        TextFont(font);
        TextSize(size);
        TextFace(face);
    }
    SavedTextStyle(const SavedTextStyle&) = delete;
    SavedTextStyle& operator=(const SavedTextStyle&) = delete;
};
// Whether the theme draws an empty image well white inside, so that its well is patched with the
// button face when drawn and a press on it is not tracked by its control: probed once (an empty well
// drawn into a 64 by 64 world over the document window's brush, its middle pixel read), then
// remembered; false when the probe cannot run.
bool imagewellisbroken();
// The probe itself: an empty image well drawn into a 64 by 64 world of depth 16 over the document
// window's brush 15 (erased with `erase` instead, when given); whether its middle pixel is pure white.
// False when the world cannot be made.
bool emptywelldrawswhite(const RGBColor* erase);
