// Fuzz target: any bytes as an 'icns' resource: its size, and its image decoded at two sizes and
// plotted into an 8-bit world (made once: an 8-bit world's colour search tables are costly to build).
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/Icons_testkit.h"

static_assert(TV_ADDRESS_SANITIZER, "the handle pool does not see the sanitizer");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    int16_t natural;
    if (IconFamilySize(data, int32_t(size), &natural) != noErr) return 0;
    IconImage image;
    DecodeIconFamily(data, int32_t(size), 16, &image);
    if (DecodeIconFamily(data, int32_t(size), natural, &image) != noErr) return 0;
    static GWorldPtr world = 0;
    const Rect r{0, 0, 12, 12};  // small: copying into 8 bits searches the colour table per pixel
    if (!world && NewGWorld(&world, 8, &r, nilhandle, 0, 0) != noErr) return 0;
    iconkit::plotinto(world, image, r, kTransformDisabled);
    return 0;
}
