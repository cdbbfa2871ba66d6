// Fuzz target: any bytes as a 'cicn' resource, decoded and plotted into a small world.
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/Icons_testkit.h"

static_assert(TV_ADDRESS_SANITIZER, "the handle pool does not see the sanitizer");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    IconImage image;
    if (DecodeColorIcon(data, int32_t(size), &image) != noErr) return 0;
    GWorldPtr world = 0;
    const Rect r{0, 0, 40, 40};
    if (NewGWorld(&world, 32, &r, nilhandle, 0, 0) != noErr) return 0;
    iconkit::plotinto(world, image, r, kTransformSelected);
    DisposeGWorld(world);
    return 0;
}
