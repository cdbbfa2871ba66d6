// Painting on the bitmap objects of the card layout editor: the open bitmap (one bitmap object of the
// edited layer at a time, painted in place in its own pixel handle), opening it, dragging out a new
// one, committing and closing it, the dispatch of a click in the card to the paint tools, their
// cursors, the idle step of the selections and the text caret, the paint keys and the Edit menu on the
// paint selection.
//
// The tools themselves are the runtime's (runtime/rendering: paintRT.h, painttoolsRT.h, lassoRT.h,
// bitsclipRT.h), which paint into the runtime's painting state (::mainglobals.rendering.paint). The
// editor opens the bitmap there itself and hands the tools its differences: the edited layer's object
// list and colour table, the layout window's pen settings, pattern and brush tables as the paint
// properties, its own opening rules (the colour and memory messages, a new bitmap dragged out with the
// layout window's rubber band, no openPaint or closePaint message), its rule for a blank bitmap at
// closing (kept when its flags have bit 12) and its undo copy before each stroke. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy::paint {

// The paint palette's tools, as the layout window numbers them.
enum PaintTool : int16_t {
    kPaintArrow = 1,
    kPaintSelect = 2,
    kPaintLasso = 3,
    kPaintPencil = 4,
    kPaintEraser = 5,
    kPaintText = 6,
    kPaintBrush = 7,
    kPaintSpray = 8,
    kPaintBucket = 9,
    kPaintLine = 10,
    kPaintRect = 11,
    kPaintRoundRect = 12,
    kPaintOval = 13,
    kPaintPolygon = 14,
};
// What firstbits and putupbits answer: the tool goes on in the open bitmap, or the click is used up.
inline constexpr int16_t kPaintGoOn = 0, kPaintUsedUp = 1;
// The messages of list 1004: a colour bitmap while colour drawing is off, memory short for opening.
inline constexpr int16_t kPaintMessages = 1004, kColourOffMessage = 61, kOpenMemoryMessage = 62;
// Opening needs this many copies of the pixels free, and this much more; a new bitmap asks this much.
inline constexpr int32_t kOpenCopies = 5, kOpenSlack = 50000, kNewBitmapBytes = 64000;
// A new bitmap's drag must end at least this far from its start in one direction.
inline constexpr int16_t kNearRelease = 16;
// The flags bit that keeps a blank bitmap at closing.
inline constexpr uint32_t kKeepBlankFlag = 0x1000;

// Opens object n of the list for painting: kPaintGoOn (also when a bitmap was already open), or
// kPaintUsedUp when it was refused (its message shown).
int16_t putupbits(Handle list, int16_t n);
// Called first for every drawing tool: kPaintGoOn when the point falls in the open bitmap (opened by
// this click, perhaps); kPaintUsedUp when a new bitmap was dragged out, the drag was cancelled or
// opening was refused.
int16_t firstbits(Handle list, Point p);
// Commits the text, the lasso and the rectangle selection and closes the open bitmap; a bitmap left all
// white is removed from its list unless its flags keep it. Nothing when none is open.
void putdownbits(Handle list);
// A click in the card with a paint tool (kPaintSelect to kPaintPolygon) at the card point.
void handlepaint(Handle list, Point p, int16_t tool);
// The cursor of a tool at the card point.
void paintcurs(int16_t tool, Point p);
// The marching ants, the lasso's stripes and the caret while a bitmap is open.
void bmapidle(int16_t force);
// Another paint tool chosen: the selection, the lasso and the typed text of the open bitmap are put down.
void dropselection(Handle list);
// A key while a bitmap is open: 0 when taken (Backspace clears, the arrows nudge, typed text), else
// the key.
int16_t bmapkey(Handle list, int16_t key);
// The Objects menu on the paint selection. Flip mirrors a rectangle selection's pixels by the flip
// direction (editorglobals.store.flipdirection, 1 left to right), the bitmap keeping its own until the
// selection is committed. Rotate turns a rectangle selection a quarter by the rotation direction
// (editorglobals.shell.rotatedirection, 1 counter-clockwise) about its centre, lifting a fresh one out of
// the bitmap; a turn that would leave the bitmap beeps and changes nothing. Invert complements the
// selection's pixels (a lasso's through its mask), and the bitmap's under a fresh one. None saves an
// undo copy: undo goes back to the bitmap as it was when the selection was made.
void flipaint();
void rotpaint(Handle list);
void invertbits();
// The layout window's Edit menu on the open bitmap: cut, copy, paste, clear and select all.
void paintedit(Handle list, int16_t item);
// Fat bits: the open bitmap magnified in the layout window (drawn by the canvas, fatview). Entering
// around a card point of the open bitmap keeps that point under the pointer; leaving at a card point
// keeps it there too. Each does nothing when already in that state (entering, too, without an open
// bitmap).
void putupfats(Handle list, Point p);
void putdownfats(Handle list, Point p);
// The Objects menu's Fat Bits: in or out at the centre of the open bitmap; nothing when none is open.
void togglefats(Handle list);
// In fat bits the eraser is this many card pixels square, and the brush's and the spray's 16 x 16
// shape is centred on the pointer: its corner this far up and left of it.
inline constexpr int16_t kFatEraserSide = 2, kFatStampShift = 7;
// The eraser in fat bits: white lines of a kFatEraserSide square pen into the open bitmap from the card
// point, following the mouse while the button is down (shift keeps them horizontal or vertical).
void fateraser(Handle list, Point p);
// The pencil with Option from the card point of the open bitmap: the colour under it becomes the fill
// foreground colour, and the pencil draws with it while the button is down (shift keeps the lines
// horizontal or vertical), never erasing.
void pickpencil(Handle list, Point p);
// A card rectangle made one of the magnified view, in place.
void fatonormalrect(Rect* r);
// A point of the magnified view made a card point (rounding towards minus infinity).
Point fattonormal(Point q);
// The open bitmap's rectangle (empty when none is open).
void getpaintsourcerect(Rect* out);
// The layout window's pen settings made the runtime's paint properties (what the tools read).
void paintsettings();
// Whether a pixel handle is blank: shorter than 2 bytes, or every 16-bit word 0.
bool blankbits(Handle bits);
// The mouse as the runtime's tools follow it in the layout window: the button still down, and the
// pointer in card coordinates of the current port.
bool paintstillheld();
void paintpointer(Point* where);
// The guides of the crosshair overlay round the rectangle a paint tool's drag has reached (a dragged
// selection, a marquee, a lasso's path, a shape; card coordinates, magnified in fat bits), as an object
// being dragged shows them: its edges and centre lines lit where they meet the other objects'; the
// crosshair at a pen's point (an empty rectangle). Nothing while the crosshair is off.
void paintguides(const Rect* r);

}  // namespace pellamy::paint
