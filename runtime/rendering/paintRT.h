// Paint graphics (style 105): a rectangle of pixels kept in the spot's data, one bit per pixel or eight
// bits per pixel indexed through the drawing colour table, copied onto the current port with the spot's
// transfer mode or, with mode -1, transparently: the area the picture encloses is cleared to white first
// and the pixels are then or-ed over it, so the background shows through only the white pixels outside
// the enclosed shapes. A spot with autoDim is dimmed afterwards while its window is inactive.
//
// Pixel rows run top row first, each padded to the row bytes of the paint coder that the record store
// decodes them with (PaintGeometryOf, platform/quickdraw/PaintCoding.h): ((width + 15) / 16) * 2 bytes
// at one bit (most significant bit leftmost, 1 black), the width rounded up to a multiple of 4 at eight
// bits. Data too short for its bounds (a stored bitmap that was damaged) draws nothing. Main thread
// only; the drawing-pass state is drawpassRT's.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// The whole drawing of a paint graphic; mode is the card drawing's mode (0 to 4), depth the port's.
void LowDrawPaintGrc(SpotRecord* spot, int16_t mode, int16_t depth);
// Copies an eight-bit bitmap onto the current port.
void LowDrawColorPaintGrc(SpotRecord* spot);
// Copies a one-bit bitmap onto the current port; nothing for an eight-bit one.
void LowDrawBWPaintGrc(SpotRecord* spot);

// ---- the bitmap open for painting ----
//
// One bitmap spot at a time is open (mainglobals.rendering.paint, PaintState): the tools draw straight
// into its pixel handle through worlds pointed at it, beside two scratch layers of the same size and a
// one-bit mask. A one-bit spot is turned into an 8-bit one for good when it is opened. Putting it down
// commits pending text and selections, sends "closePaint", deletes a bitmap left blank (unless
// allowEmptyPaint), redraws it and marks its card or background record changed, so that the record
// store writes the pixels back with the record.

// The result codes of the tools, firstbits and putupbits.
inline constexpr int16_t kPaintDone = 0, kPaintNoBitmap = -993, kPaintNewBitmap = -992;
// The pixel depth of the open layers and the one of the mask.
inline constexpr int16_t kPaintDepth = 8, kMaskDepth = 1;

// Called first by every tool: keeps the open bitmap when the point is on it, else puts it down and
// opens the frontmost bitmap under the point, or (createPaint) makes a new one from a dragged rectangle.
int16_t firstbits(Handle list, Point p);
// Opens spot `index` of the list for painting; with `sendopen`, sends it "openPaint". 0 at once when a
// bitmap is already open; 37 when memory is short.
int16_t putupbits(Handle list, int16_t index, int16_t sendopen);
// Puts the open bitmap down: the result of "closePaint", or 0 when none is open.
int16_t putdownbmap();
// Replaces a one-bit pixel handle of the record by an 8-bit one of the paint colour table: 0 or 37.
int16_t convertocolor(SpotRecord* spot);
// Makes a world over the layer (8-bit, the paint colour table, bounds sourcerect) the current port,
// with a normal pen and black on white; `portdown` gives the previous port back and disposes it.
struct LayerPort {
    GWorldPtr world = 0;
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;
};
bool portup(Handle layer, LayerPort* port);
bool maskup(LayerPort* port);  // the same over the one-bit mask
void portdown(LayerPort* port);
// The pen and fill set-up of the current port from the paint properties.
void pencolorup();
void fillcolorup();
// Pattern i of the project's pattern list (solid black when the list has none).
void paintpattern(int16_t index, Pattern* out);
// The colour of index i of the paint colour table.
RGBColor paintcolor(int16_t index);
// Typed keys while painting: 0 when used, else the key.
int16_t bmapkey(int16_t key);
// Redraws the open bitmap in its window.
void redrawbmap();
// The mouse as the tools track it: whether the button is still down, and the mouse in card coordinates
// (a test's track when one is set, else the mouse tools' mouse).
bool paintstilldown();
Point paintmouse();
uint16_t paintmodifiers();
// The rectangle a drag from `anchor` to the mouse spans, made square (as wide as its longer side, away
// from the anchor) while Shift is down.
Rect paintdragrect(Point anchor, Point mouse);
