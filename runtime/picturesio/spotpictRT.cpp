// Spots drawn into a picture (see spotpictRT.h).
#include "runtime/picturesio/spotpictRT.h"

#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/spotgeomRT.h"

int16_t spotpictdepth(int16_t depth, int32_t width) {
    while (depth > 1 && width * (depth / 8) > kSpotPictLargestRow) depth = int16_t(depth / 2);
    return depth;
}

PicHandle spotopic(Handle list) {
    if (!list || !HandleIsLive(list) || GetHandleSize(list) == 0) return nilhandle;
    Rect r{};
    calcbounds(list, &r, 2);
    if (r.right <= r.left || r.bottom <= r.top) return nilhandle;
    int16_t depth = mainglobals.rendering.offscreen.gScreenDepth;
    if (depth <= 0) depth = 32;
    depth = spotpictdepth(depth, int32_t(r.right) - r.left);
    GWorldPtr world = 0;
    if (NewGWorld(&world, depth, &r, nilhandle, 0, 0) != noErr || !world) return nilhandle;
    CGrafPtr saved = 0;
    GDHandle device{};
    GetGWorld(&saved, &device);
    PixMapHandle pixels = GetGWorldPixMap(world);
    LockPixels(pixels);
    SetGWorld(world, GDHandle{});
    ClipRect(&r);
    EraseRect(&r);
    if (RgnHandle clip = NewRgn()) {
        GetPortClipRegion(world, clip);
        SetPortVisibleRegion(world, clip);
        DisposeRgn(clip);
    }
    // Live controls are put down first so that their spots draw themselves into the picture, and again
    // afterwards for those the drawing brought up.
    putdowncontrols(list);
    // The spots draw into the world and into the picture at once: the picture holds their shapes, text
    // and bits, which pasting takes apart into objects again. While recording, every spot goes through
    // the output imaging, which draws what it can as shapes and images the rest.
    PicHandle picture = nilhandle;
    if (OpenPicture(&r) == noErr) {
        DrawPass& pass = mainglobals.rendering.pass;
        pass.capturerect = r;
        pass.capturing = 1;
        drawspot(list);
        pass.capturing = 0;
        pass.capturerect = Rect{0, 0, 0, 0};
        picture = ClosePicture();
    }
    putdowncontrols(list);
    UnlockPixels(pixels);
    SetGWorld(saved, device);
    DisposeGWorld(world);
    return picture;
}
