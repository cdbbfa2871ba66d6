// Fuzz target: any bytes as an external's code image go through the checks that precede linking (and
// are never linked: the checks decide only whether the dynamic loader is given the bytes at all).
#include "platform/loader/ObjectImage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const NSObjectFileImageReturnCode checked = CheckObjectFileImage(data, size);
    if (checked < NSObjectFileImageFailure || checked > NSObjectFileImageFormat) std::abort();
    return 0;
}
