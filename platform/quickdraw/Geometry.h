// Point and rectangle tests on the 16-bit geometry of the toolbox types.
//
// A rectangle is half-open: its left and top edges are inside, its right and bottom edges outside, so an
// empty or inverted rectangle holds no point.
#pragma once
#include "platform/memory/MacTypes.h"

// True when the point lies in the rectangle (left <= h < right, top <= v < bottom).
inline bool PtInRect(Point pt, const Rect* r) {
    return pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}
