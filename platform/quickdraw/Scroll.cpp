// ScrollRect (see QuickDraw.h).
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/QDInternal.h"

// Shifts the pixels within a rectangle of the current port, then erases the area left bare and
// reports it in updateRgn.
void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn) {
    // Emptied before the early return, so a nil or empty rectangle reports nothing uncovered.
    if (updateRgn) SetEmptyRgn(updateRgn);
    if (!r || EmptyRect(r)) return;
    GrafPtr port;
    GetPort(&port);
    RgnHandle savedclip = NewRgn(), clip = NewRgn(), moved = NewRgn(), uncovered = NewRgn();
    GetClip(savedclip);
    RectRgn(clip, r);
    // Keeps both the copy and the erase inside r.
    SectRgn(clip, savedclip, clip);
    SetClip(clip);
    Rect to = *r;
    OffsetRect(&to, dh, dv);
    const BitMap* bits = GetPortBitMapForCopyBits(port);
    const qdi::SavedColours saved = qdi::blackonwhite();
    CopyBits(bits, bits, r, &to, srcCopy, nilhandle);
    qdi::restorecolours(saved);
    RectRgn(moved, &to);
    RectRgn(uncovered, r);
    // With r spanning 0 to 20 vertically, dh 0 and dv -5, 15 to 20 remains.
    DiffRgn(uncovered, moved, uncovered);
    EraseRgn(uncovered);
    if (updateRgn) CopyRgn(uncovered, updateRgn);
    SetClip(savedclip);
    DisposeRgn(savedclip);
    DisposeRgn(clip);
    DisposeRgn(moved);
    DisposeRgn(uncovered);
}
