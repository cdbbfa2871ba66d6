// Fuzz target: any bytes as a picture are read, then drawn into a small world.
#include "platform/quickdraw/Pictures.h"

static_assert(TV_ADDRESS_SANITIZER, "the handle pool does not see the sanitizer");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    PictHeaderInfo info;
    PictReadHeader(data, size, &info);
    CGrafPtr saved;
    GDHandle saveddev;
    GetGWorld(&saved, &saveddev);
    GWorldPtr world = 0;
    Rect r{0, 0, 48, 64};
    if (NewGWorld(&world, 32, &r, nilhandle, 0, 0) != noErr) return 0;
    SetGWorld(world, 0);
    PictDraw(data, size, &r);
    SetGWorld(saved, saveddev);
    DisposeGWorld(world);
    return 0;
}
