// Fuzz target: any bytes as a stored paint bitmap. The first four bytes give the kind and the bounds
// (rows and width up to 255 and 1023), the rest is the coded stream, decoded into a bitmap of exactly
// its size. A stream that decodes is coded again and must decode to the same rows.
#include "platform/quickdraw/PaintCoding.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 1 << 20) return 0;
    const int16_t kind = data[0] & 1 ? kPaintColour : kPaintOneBit;
    const Rect bounds{0, 0, int16_t(data[1]), int16_t(((data[2] << 8) | data[3]) & 0x3FF)};
    PaintGeometry g;
    if (!PaintGeometryOf(&bounds, kind, &g)) return 0;
    const size_t bytes = size_t(g.rows) * size_t(g.rowbytes);
    std::vector<uint8_t> stream(data + 4, data + size);
    std::vector<uint8_t> bitmap(bytes);
    int32_t unknown;
    if (!PaintDecode(kind, g, stream.data(), stream.size(), bitmap.data(), &unknown)) return 0;
    if (kind == kPaintColour)
        clearquick(bitmap.data(), g.rowbytes, g.width, g.rows);
    else
        clearimage(bitmap.data(), g.rowbytes, g.width, g.rows);
    std::vector<uint8_t> coded(PaintCodedBound(g)), scratch(size_t(g.rowbytes));
    coded.resize(PaintEncode(kind, g, bitmap.data(), scratch.data(), coded.data()));
    std::vector<uint8_t> again(bytes);
    if (!PaintDecode(kind, g, coded.data(), coded.size(), again.data(), &unknown) || unknown ||
        again != bitmap)
        std::abort();
    return 0;
}
