// Fuzzes the byte-stuffing decoder: any bytes, decoded whole and in pieces into a small output, never
// read or write outside their areas and agree; a frame that decodes encodes again to bytes that decode
// to the same message.
#include "platform/ipc/COBS.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the pieces' sizes.
    const size_t step = 1 + data[0] % 7;
    data++, size--;
    std::vector<uint8_t> whole(size * 16 + 16);
    const uint8_t* in = data;
    uint8_t* out = whole.data();
    uint16_t state = 0;
    const bool done = COBSDecode(&in, size, &out, whole.size(), &state);
    if (!in) return 0;
    whole.resize(size_t(out - whole.data()));

    std::vector<uint8_t> pieces(whole.size() + 16);
    const uint8_t* at = data;
    uint8_t* to = pieces.data();
    uint16_t carried = 0;
    bool ended = false;
    while (!ended && at && at < data + size) {
        const size_t n = std::min(step, size_t(data + size - at));
        const size_t room = std::min(step, size_t(pieces.data() + pieces.size() - to));
        ended = COBSDecode(&at, n, &to, room, &carried);
        if (room == 0) break;
    }
    if (!at) std::abort();
    pieces.resize(size_t(to - pieces.data()));
    if (done && (!ended || pieces != whole)) std::abort();

    if (done) {
        std::vector<uint8_t> frame(whole.size() * 2 + 4);
        uint8_t* cursor = frame.data();
        COBSEncode(whole.data(), whole.size(), &cursor, nullptr);
        *cursor++ = 0;
        std::vector<uint8_t> back(whole.size() + 4);
        const uint8_t* fin = frame.data();
        uint8_t* bout = back.data();
        uint16_t s = 0;
        if (!COBSDecode(&fin, size_t(cursor - frame.data()), &bout, back.size(), &s)) std::abort();
        back.resize(size_t(bout - back.data()));
        if (back != whole) std::abort();
    }
    return 0;
}
