// Fuzz target: any bytes as a region handle go through every reader and a set operation.
#include "platform/quickdraw/Regions.h"

#include <cstring>

// Fuzz targets run under AddressSanitizer, and the handle pool must know it, so that overruns of pooled
// blocks and reads of disposed ones are seen here too.
static_assert(TV_ADDRESS_SANITIZER, "the handle pool does not see the sanitizer");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    RgnHandle r = NewHandle(Size(size));
    if (size) std::memcpy(HandlePtr(r), data, size);
    RgnHandle other = NewRgn(), out = NewRgn();
    SetRectRgn(other, -5, -5, 40, 40);
    Rect b;
    GetRegionBounds(r, &b);
    EmptyRgn(r);
    PtInRgn(Point{3, 3}, r);
    XorRgn(r, other, out);
    ForEachRgnSpan(
        out, [](void*, int32_t, int32_t, int32_t) { return true; }, nullptr);
    DisposeRgn(r);
    DisposeRgn(other);
    DisposeRgn(out);
    return 0;
}
