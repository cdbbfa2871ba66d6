// The picture the picture tests draw: four coloured quarters (red, green, blue and yellow, by rows), so
// that placement, scale and clipping all show in the drawn bits; and the picture information record that
// shows it.
#pragma once
#include "platform/quickdraw/Pictures.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/types/layouts.h"
#include "runtime/types/pictinfo.h"

#include <cstdint>

// A `width` by `height` picture of the four quarters, with a black frame round them when `framed`.
inline PicHandle quarters(int16_t width, int16_t height, bool framed) {
    Rect frame{0, 0, height, width};
    const int16_t midh = int16_t(width / 2), midv = int16_t(height / 2);
    PictWriter w;
    PictOpen(&w, &frame);
    const RGBColor colors[] = {{65535, 0, 0}, {0, 50000, 0}, {0, 0, 65535}, {65535, 50000, 0}};
    const Rect parts[] = {
        {0, 0, midv, midh}, {0, midh, midv, width}, {midv, 0, height, midh}, {midv, midh, height, width}};
    for (int i = 0; i < 4; i++) {
        PictRGBFore(&w, &colors[i]);
        PictRect(&w, kQDGrafVerbPaint, &parts[i]);
    }
    if (framed) {
        const RGBColor black{0, 0, 0};
        PictRGBFore(&w, &black);
        PictRect(&w, kQDGrafVerbFrame, &frame);
    }
    return PictClose(&w);
}

// A new picture information record as PictInfoNew makes it, of an image `width` by `height` shown
// whole; *info points into the handle.
inline Handle newpictinfo(int16_t width, int16_t height, PictInfo** info) {
    Handle rec = NewHandle(Size(kPictInfoSize));
    *info = reinterpret_cast<PictInfo*>(HandlePtr(rec));
    PictInfoNew(*info);
    (*info)->imageRect = (*info)->sourceRect = Rect{0, 0, height, width};
    return rec;
}
