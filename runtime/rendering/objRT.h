// Drawing helpers the whole runtime shares: the nested screen-update lock, the erase routines of
// windows with the textured (metal) look, remapping the colour indexes of spots to another colour
// table, screens by number, geometry on rectangles and points, pen visibility and the picture-frame
// setter. The only state is the lock count (`mainglobals.appshell.updatesoff`). Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// One level of the lock; the first disables screen updates. Answers the new count.
int16_t lockscreen();
// Releases one level (nothing at 0); the last enables screen updates. Answers whether the count is 0.
int16_t unlockscreen();
// Erases a rectangle of the current port: the window's textured background in metal card windows,
// else a plain erase.
void myEraseRect(const Rect* r);
// The rectangle procedure of metal windows' ports: erasing paints the textured background.
void PobjRTmetaleraserectproc(GrafVerb verb, const Rect* r);
// The region procedure of metal windows' ports: erasing paints the textured background within the
// region and the window's clip; other verbs, and a window without a valid port, draw as usual.
void PobjRTmetalerasergnproc(GrafVerb verb, RgnHandle rgn);
// The same erase of the region for the given window, drawn in the window's own port (the standard erase
// of the current port when the window has no valid port).
void myMetalEraseRgn(RgnHandle rgn, WindowRef window);
// Remaps the colour indexes of spots [first, end) from the old table to the current one; answers end
// (or first when it is not below end).
int16_t changecolor(Handle spots, int16_t first, int16_t end, CTabHandle old);
// The n-th screen from 1; false (and the output untouched for n ≤ 0, nil past the end) when none.
bool indextodevice(int16_t n, GDHandle* out);
// The bounds of all screens together, in *out and as the answer.
Rect deskrect(Rect* out);
void MyProportionallyScale(int16_t* width, int16_t* height, int16_t targetWidth, int16_t targetHeight,
                           bool fit);
void MyCenterRectInRect(Rect* r, const Rect* frame);
bool rectinrect(const Rect* inner, const Rect* outer);
bool BogusRect(const Rect* r);
Point InvertQDPoint(Point p, const Rect* r);
// Writes the rectangle big-endian into bytes 2 to 9 of the picture.
void QDSetPictureBounds(PicHandle picture, const Rect* r);
// Shows or hides the pen of the port (which must be current) until its level is reached.
int16_t SetPortPenVisibility(CGrafPtr port, int16_t level);
// Kept for the remote process list, which calls it.
void UpdateWatchCursor();
