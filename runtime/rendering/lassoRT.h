// The paint selection inside the open bitmap: a rectangular one (the select tool, select all) or a
// masked one (the lasso tool, the select tool with Option), lifted out of the bitmap when it is first
// dragged, moved, committed back, cleared, and the lasso's outline as a region.
//
// The selected pixels lie in the selection layer (PaintState::selectbits) at the place they were taken
// until a drag ends and moves them to the new place; a lasso selection's pixels are the black ones of
// the one-bit mask. The two kinds never coexist: making one commits the other. Every operation does
// nothing while no bitmap is open. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"

#include <cstdint>

// The select tool: drags the selection when the click is inside it, else marquees a new one. With
// Option the new selection is shrink-wrapped into a lasso selection, with Command shrunk to its pixels.
int16_t doselect(Handle list, Point p);
// The lasso tool: drags the lasso selection when the click is on it, else lassoes the track's path.
int16_t dolasso(Handle list, Point p);
void killselect();
void killasso();
void selallbits();
void clearbits();
// The selection moved by (dh, dv) pixels, a fresh one lifted out of the bitmap first (its rectangle
// erased, or the bitmap cleared under the lasso's mask): 1, or 0 when there is no selection or the
// moved rectangle would leave the bitmap (nothing changes then).
int16_t nudgebits(int16_t dh, int16_t dv);
// 1 when the point is on the lasso selection (a black mask pixel within 2 pixels of it).
int16_t ptinlasso(Handle list, Point p);
// The bounding box of the layer's non-zero pixels over the rectangle: 1, or 0 when there are none.
int16_t bounder(Handle layer, const Rect* r, Rect* out);
// The lasso selection's pixels as a region (BitMapToRegion of the mask): 0 or the region error.
OSErr lassoregion(RgnHandle out);
// The selection's shrink-wrapped mask: the pixels of the selection layer that are not pure white, and
// the white ones they enclose.
void shrinkwrap();
// The colour search of the lasso's mask: white is the mask's 0, every other colour its 1. Always true.
bool PpaintRTmatchproc(const RGBColor* rgb, int32_t* position);
