// Drawing an image spot's picture.
#include "runtime/picturesio/drawpictRT.h"

#include "platform/quickdraw/Pictures.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/layouts.h"

#include <cstring>

void DrawPictureInfo(const uint8_t* spot) {
    Handle list;
    std::memcpy(&list, spot + spotpictaltoff, sizeof list);
    if (!list || !HandleValid(list)) return;
    PictInfo* p = getinfoptr(list, nullptr);
    if (p && p->storageMode != 0) return;
    Handle data = getaltdata(list, altpicture);
    if (!data || !HandleValid(data) || !HandlePtr(data)) return;
    Rect frame;
    QDGetPictureBounds(data, &frame);
    if (EmptyRect(&frame)) return;
    Rect dest;
    calcdestrect(spot, &dest);
    if (EmptyRect(&dest)) return;
    p = getinfoptr(list, nullptr);  // calcdestrect may have refilled the record of defaults
    Rect src = p ? p->sourceRect : frame;
    if (EmptyRect(&src)) src = frame;
    int16_t aspect = p ? int16_t(p->aspect) : kAspectFill;
    // Drawing is clipped to the spot's rectangle within the port's own clip.
    Rect bounds;
    std::memcpy(&bounds, spot + spotboundsoff, sizeof bounds);
    RgnHandle saved = NewRgn(), clip = NewRgn();
    if (!saved || !clip) {
        if (saved) DisposeRgn(saved);
        if (clip) DisposeRgn(clip);
        return;
    }
    GetClip(saved);
    RectRgn(clip, &bounds);
    SectRgn(clip, saved, clip);
    SetClip(clip);
    int16_t sw = int16_t(src.right - src.left), sh = int16_t(src.bottom - src.top);
    if (aspect == kAspectRepeat && sw > 0 && sh > 0) {
        // Tiles of the source's size from the destination's top left, rows from the top.
        int32_t cols = (dest.right - dest.left + sw - 1) / sw, rows = (dest.bottom - dest.top + sh - 1) / sh;
        for (int32_t r = 0; r < rows; r++)
            for (int32_t c = 0; c < cols; c++) {
                Rect tile = frame;
                OffsetRect(&tile, int16_t(dest.left + c * sw - frame.left),
                           int16_t(dest.top + r * sh - frame.top));
                DrawPicture(data, &tile);
            }
    } else {
        // The whole frame placed so that the source lands on the destination.
        Rect whole = frame;
        MapRect(&whole, &src, &dest);
        DrawPicture(data, &whole);
    }
    SetClip(saved);
    DisposeRgn(saved);
    DisposeRgn(clip);
}
