// Byte order of classic resources (see endianswapMP_resources.h). Pure functions over byte blocks.
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/types/errors.h"

#include "runtime/recordstore/endianswapMP_walk.h"

#include <bit>

using namespace swapwalk;

namespace {

// A pixel map (50 bytes) and a bitmap (14 bytes).
constexpr Run kPixMapRuns[] = {{0, 1, 4},  {4, 1, 2},  {6, 4, 2}, {14, 2, 2},
                               {18, 3, 4}, {30, 4, 2}, {38, 3, 4}};
constexpr Run kBitMapRuns[] = {{0, 1, 4}, {4, 1, 2}, {6, 4, 2}};
// A colour icon header: its pixel map (0 to 49), mask bitmap (50) and icon bitmap (64), the data handle.
constexpr Run kCIconRuns[] = {{0, 1, 4},  {4, 1, 2},  {6, 4, 2},  {14, 2, 2}, {18, 3, 4}, {30, 4, 2},
                              {38, 3, 4}, {50, 1, 4}, {54, 5, 2}, {64, 1, 4}, {68, 5, 2}, {78, 1, 4}};
constexpr Run kSndCommandRuns[] = {{0, 2, 2}, {4, 1, 4}};
constexpr Run kSoundHeaderRuns[] = {{0, 5, 4}};
constexpr Run kExtSoundHeaderRuns[] = {{0, 5, 4}, {22, 1, 4}, {26, 5, 2}, {36, 3, 4}, {48, 2, 2}, {52, 3, 4}};
constexpr Run kCmpSoundHeaderRuns[] = {{0, 5, 4}, {22, 1, 4}, {26, 5, 2}, {36, 5, 4}, {56, 4, 2}};

constexpr uint32_t kCIconHeader = 82;
constexpr uint32_t kCursorSize = 68;
constexpr uint32_t kSoundHeaderSize = 22;     // a standard header
constexpr uint32_t kExtSoundHeaderSize = 64;  // an extended or compressed header
// The sample data begins right after its header: a standard header's 22 bytes, an extended or
// compressed header's 64.
constexpr uint32_t kSoundDataStart = kSoundHeaderSize;
constexpr uint32_t kExtSoundDataStart = kExtSoundHeaderSize;

enum : uint8_t { stdSH = 0x00, cmpSH = 0xFE, extSH = 0xFF };

uint8_t* bytes(void* p) {
    return static_cast<uint8_t*>(p);
}

}  // namespace

namespace swapwalk {

int16_t walkclut(uint8_t* p, uint32_t size, const Walk& w) {
    if (size < 8) return kErrDamagedRecord;
    int16_t k = int16_t(host16(p + 6, w));
    uint32_t entries = k >= 0 ? uint32_t(k) + 1 : 0;
    if (8 + 8ull * entries > size) return kErrDamagedRecord;
    if (!w.apply) return 0;
    flip32(p);
    flip16s(p + 4, 2);
    flip16s(p + 8, 4 * entries);  // per entry a value and an RGB
    return 0;
}

int16_t walkpolygon(uint8_t* p, uint32_t size, const Walk& w) {
    if (size == 0) return 0;
    if (size < 10) return kErrDamagedRecord;
    int16_t s = int16_t(host16(p, w));
    if (s > 0 && uint32_t(s) > size) return kErrDamagedRecord;
    uint32_t points = s >= 10 ? uint32_t(s - 10) / 4 : 0;
    if (!w.apply) return 0;
    flip16s(p, 5);
    flip16s(p + 10, 2 * points);
    return 0;
}

int16_t walkcicon(uint8_t* p, uint32_t size, const Walk& w) {
    if (size < kCIconHeader) return kErrDamagedRecord;
    int16_t maskrow = int16_t(host16(p + 54, w));
    int16_t bitsrow = int16_t(host16(p + 68, w));
    int16_t top = int16_t(host16(p + 56, w));
    int16_t bottom = int16_t(host16(p + 60, w));
    if (maskrow < 0 || bitsrow < 0 || bottom < top) return kErrDamagedRecord;
    // Header, mask bits and bitmap bits (both of the mask's height), then the colour table.
    uint64_t clut = kCIconHeader + uint64_t(maskrow + bitsrow) * uint64_t(bottom - top);
    if (clut > size) return kErrDamagedRecord;
    if (int16_t err = walkclut(p + clut, size - uint32_t(clut), w)) return err;
    if (w.apply) fliprun(p, kCIconRuns);
    return 0;
}

int16_t walksnd2(uint8_t* p, uint32_t size, const Walk& w) {
    if (size < 6) return kErrDamagedRecord;
    if (int16_t(host16(p, w)) != 2) return sndformaterr;
    int16_t commands = int16_t(host16(p + 4, w));
    if (commands < 0) return kErrDamagedRecord;
    uint64_t header = 6 + 8ull * uint32_t(commands);
    if (header + kSoundHeaderSize > size) return kErrDamagedRecord;
    uint8_t* h = p + header;
    uint64_t samplebits = 0;
    uint32_t datastart = 0;
    switch (h[20]) {
    case stdSH:
        samplebits = 8;
        datastart = kSoundDataStart;
        break;
    case extSH:
    case cmpSH:
        if (header + kExtSoundHeaderSize > size) return kErrDamagedRecord;
        // The sample size: the extended header's word at 48, the compressed header's at 58.
        samplebits = host16(h + (h[20] == extSH ? 48 : 58), w);
        datastart = kExtSoundDataStart;
        break;
    default:
        if (w.apply) flip16s(p, 3);
        return 0;
    }
    if (!w.apply) return 0;
    flip16s(p, 3);
    for (int16_t i = 0; i < commands; i++) fliprun(p + 6 + 8 * i, kSndCommandRuns);
    if (h[20] == stdSH)
        fliprun(h, kSoundHeaderRuns);
    else if (h[20] == extSH)
        fliprun(h, kExtSoundHeaderRuns);
    else
        fliprun(h, kCmpSoundHeaderRuns);
    // Each sample is converted on its own, in its own size, so that interleaved stereo channels keep
    // their order: turning a 16-bit stereo frame as one 32-bit unit would swap its left and right.
    // 8-bit sound is bytes.
    const uint64_t start = header + datastart;
    if (samplebits == 0 || start >= size) return 0;
    uint8_t* data = p + start;
    const uint32_t rest = size - uint32_t(start);
    if (samplebits % 32 == 0)
        flip32s(data, rest / 4);
    else if (samplebits % 16 == 0)
        flip16s(data, rest / 2);
    return 0;
}

}  // namespace swapwalk

int16_t endianswapclut(void* p, uint32_t size, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkclut(bytes(p), size, w); });
}

int16_t endianswapolygon(void* p, uint32_t size, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkpolygon(bytes(p), size, w); });
}

int16_t endianswapciconbytes(void* p, uint32_t size, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walkcicon(bytes(p), size, w); });
}

int16_t endianswapsnd2bytes(void* p, uint32_t size, int16_t dir) {
    return checkthenconvert(dir, [&](const Walk& w) { return walksnd2(bytes(p), size, w); });
}

int16_t endianswapimportedxresbytes(void* p, uint32_t size, OSType type, int16_t dir) {
    switch (type) {
    case FourCC("cicn"):
        return endianswapciconbytes(p, size, dir);
    case FourCC("clut"):
        return endianswapclut(p, size, dir);
    case FourCC("snd "):
        return endianswapsnd2bytes(p, size, dir);
    case FourCC("CURS"):
        if (size < kCursorSize) return kErrDamagedRecord;
        flip16s(bytes(p) + 64, 2);
        return 0;
    default:
        return 0;
    }
}

void endianswapbrushes(void* p) {
    flip16s(bytes(p), 16);
}
void endianswapixmap(void* p) {
    fliprun(bytes(p), kPixMapRuns);
}
void endianswapbitmap(void* p) {
    fliprun(bytes(p), kBitMapRuns);
}
void endianswapmatrix(void* p) {
    flip32s(bytes(p), 9);
}
void endianswapsndcommand(void* p) {
    fliprun(bytes(p), kSndCommandRuns);
}
void endianswapsoundheader(void* p) {
    fliprun(bytes(p), kSoundHeaderRuns);
}
void endianswapextsoundheader(void* p) {
    fliprun(bytes(p), kExtSoundHeaderRuns);
}
void endianswapcmpsoundheader(void* p) {
    fliprun(bytes(p), kCmpSoundHeaderRuns);
}

int32_t mySwapFixed(int32_t v) {
    return int32_t(__builtin_bswap32(uint32_t(v)));
}
float mySwapFloat(uint32_t pattern) {
    return std::bit_cast<float>(__builtin_bswap32(pattern));
}
float Float32HostToBig(float v) {
    return std::bit_cast<float>(__builtin_bswap32(std::bit_cast<uint32_t>(v)));
}
float Float32BigToHost(float v) {
    return Float32HostToBig(v);
}
void mySwapFloat80(void* p) {
    flip16s(bytes(p), 5);
}
