// ScrollRect (see QuickDraw.h).
#include "platform/quickdraw/QuickDraw.h"

void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn) {
    if (updateRgn) SetEmptyRgn(updateRgn);
    if (!r || EmptyRect(r)) return;
    GrafPtr port;
    GetPort(&port);
    RgnHandle savedclip = NewRgn(), clip = NewRgn(), moved = NewRgn(), uncovered = NewRgn();
    GetClip(savedclip);
    RectRgn(clip, r);
    SectRgn(clip, savedclip, clip);
    SetClip(clip);
    Rect to = *r;
    OffsetRect(&to, dh, dv);
    const BitMap* bits = GetPortBitMapForCopyBits(port);
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    RGBForeColor(&black);
    RGBBackColor(&white);
    CopyBits(bits, bits, r, &to, srcCopy, nilhandle);
    RGBForeColor(&fore);
    RGBBackColor(&back);
    RectRgn(moved, &to);
    RectRgn(uncovered, r);
    DiffRgn(uncovered, moved, uncovered);
    EraseRgn(uncovered);
    if (updateRgn) CopyRgn(uncovered, updateRgn);
    SetClip(savedclip);
    DisposeRgn(savedclip);
    DisposeRgn(clip);
    DisposeRgn(moved);
    DisposeRgn(uncovered);
}
