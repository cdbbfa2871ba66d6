// Fuzz target: any bytes as an 'ICON' resource, read and, when accepted, drawn as a one-bit icon.
#include "platform/quickdraw/Icons.h"

static_assert(TV_ADDRESS_SANITIZER, "the handle pool does not see the sanitizer");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    uint8_t bits[kBWIconBytes];
    if (ReadBWIcon(data, int32_t(size), bits) != noErr) return 0;
    uint8_t mask[kBWIconBytes];
    CalcMask(bits, mask, 4, 4, 32, 2);
    return 0;
}
