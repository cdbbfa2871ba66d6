// Fuzzes the note scanner: any bytes, read as one note text or split into two, scan without a fault,
// and every event they give is a rest, a note or an extended note's two words.
#include "runtime/media/PtuneRT.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int32_t length = int32_t(size > 1 << 20 ? 1 << 20 : size);
    NoteScan scan;
    std::vector<uint32_t> events;
    scannotes(&scan, data, length / 2, &events);
    scannotes(&scan, data + length / 2, length - length / 2, &events);
    for (size_t i = 0; i < events.size(); i++) {
        const uint32_t top = events[i] >> 28;
        const bool tail = top == 8 && i > 0 && events[i - 1] >> 28 == 9;
        if (!(top == 0 || top == 2 || top == 3 || top == 9 || tail)) std::abort();
        if (top == 0 && (events[i] == 0 || events[i] > 32767)) std::abort();
    }
    if (scan.polyphony < 1) std::abort();
    return 0;
}
