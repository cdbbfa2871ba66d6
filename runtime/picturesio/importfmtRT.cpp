// The image importers beside the platform's decoders (see importfmtRT.h).
#include "runtime/picturesio/importfmtRT.h"

#include "platform/quickdraw/Pictures.h"
#include "runtime/types/errors.h"

#include <algorithm>
#include <cstring>

namespace {

// Decodes BMP, Photoshop, Targa and MacPaint images into pixels of the form 0x00RRGGBB, top row
// first, and finds the image data inside a QuickTime image file. decodeotherimage picks the
// decoder, by signature where the format has one and by subtype otherwise. Each decoder checks its
// header, lets sized allocate the pixels and then fills them. A variant that is not handled gives
// kErrNoImageImporter, while damaged data gives kErrBadImage. The decoders share no state, but bmp
// and photoshop rely on isbmp and ispsd having checked the length of the header.
constexpr int32_t kMacPaintWidth = 576, kMacPaintHeight = 720, kMacPaintRow = 72;
constexpr size_t kMacPaintHeader = 512;
constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t le16(const uint8_t* p) {
    return uint32_t(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
    // Each byte is widened before its shift, since a byte of 80 hex or more moved up by 24 would
    // not fit a signed int. The caller must have checked that four bytes are there.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t be16(const uint8_t* p) {
    return uint32_t(p[0] << 8 | p[1]);
}
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool isbmp(const uint8_t* p, size_t n) {
    // 54 bytes are the 14-byte file header and the 40-byte info header, so bmp can read its fields
    // without further length checks.
    return n >= 54 && p[0] == 'B' && p[1] == 'M';
}
bool ispsd(const uint8_t* p, size_t n) {
    // The fixed header is 26 bytes long, which covers each field photoshop reads before its first
    // own check.
    return n >= 26 && std::memcmp(p, "8BPS", 4) == 0 && be16(p + 4) == 1;
}

// Room for the pixels of a width × height image: kErrNoMemory past the picture limit.
int16_t sized(int64_t w, int64_t h, std::vector<uint32_t>* px, int32_t* width, int32_t* height) {
    if (w <= 0 || h <= 0) return kErrBadImage;
    if (w * h > kPictMaxPixels) return kErrNoMemory;
    // The white fill matters to macpaint, which sets only the black pixels and may stop early.
    px->assign(size_t(w * h), kWhite);
    *width = int32_t(w), *height = int32_t(h);
    return 0;
}

int16_t bmp(const uint8_t* p, size_t n, std::vector<uint32_t>* px, int32_t* w, int32_t* h) {
    const uint32_t offset = le32(p + 10), header = le32(p + 14);
    // A smaller header has its fields in other places, so the offsets below would not fit it.
    if (header < 40) return kErrBadImage;
    const int32_t width = int32_t(le32(p + 18)), rawheight = int32_t(le32(p + 22));
    const uint32_t depth = le16(p + 28), compression = le32(p + 30);
    if ((depth != 24 && depth != 32) || (compression != 0 && compression != 3)) return kErrNoImageImporter;
    const bool topdown = rawheight < 0;
    // The height is widened before its sign is changed, because the lowest 32-bit value has no
    // positive counterpart in 32 bits.
    const int64_t height = topdown ? -int64_t(rawheight) : rawheight;
    if (int16_t err = sized(width, height, px, w, h)) return err;
    // Rows are padded to a multiple of four bytes: 5 pixels of 3 bytes take 15 bytes and are
    // stored in 16.
    const size_t bytes = depth / 8, stride = (size_t(width) * bytes + 3) & ~size_t(3);
    if (offset > n || stride * size_t(height) > n - offset) return kErrBadImage;
    for (int64_t y = 0; y < height; y++) {
        // Rows are normally stored from the bottom up, so output row 0 comes from the last stored
        // row. A negative height means that the top row comes first.
        const uint8_t* row = p + offset + stride * size_t(topdown ? y : height - 1 - y);
        for (int32_t x = 0; x < width; x++) {
            const uint8_t* q = row + size_t(x) * bytes;
            (*px)[size_t(y) * size_t(width) + size_t(x)] = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
        }
    }
    return 0;
}

int16_t targa(const uint8_t* p, size_t n, std::vector<uint32_t>* px, int32_t* w, int32_t* h) {
    if (n < 18) return kErrBadImage;
    const uint8_t idlength = p[0], maptype = p[1], kind = p[2], depth = p[16], descriptor = p[17];
    // Only true-colour images are taken, either plain (kind 2) or run-length coded (kind 10), and
    // without a colour map.
    if (maptype != 0 || (kind != 2 && kind != 10) || (depth != 24 && depth != 32)) return kErrNoImageImporter;
    const int32_t width = int32_t(le16(p + 12)), height = int32_t(le16(p + 14));
    if (int16_t err = sized(width, height, px, w, h)) return err;
    const size_t bytes = depth / 8, total = size_t(width) * size_t(height);
    size_t at = 18 + idlength, done = 0;
    auto put = [&](const uint8_t* q) {
        // The place follows from the number of pixels done so far, so a run may go on from one row
        // into the next.
        const size_t x = done % size_t(width), y = done / size_t(width);
        const size_t row = (descriptor & 0x20) ? y : size_t(height) - 1 - y;
        (*px)[row * size_t(width) + x] = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
        done++;
    };
    while (done < total) {
        if (kind == 2) {
            if (at + bytes > n) return kErrBadImage;
            put(p + at);
            at += bytes;
            continue;
        }
        if (at >= n) return kErrBadImage;
        const uint8_t code = p[at++];
        // The low seven bits hold the count less one: 83 hex repeats one pixel 4 times. A run
        // longer than the rest of the image is cut to fit.
        const size_t count = std::min<size_t>(size_t(code & 0x7F) + 1, total - done);
        if (code & 0x80) {
            if (at + bytes > n) return kErrBadImage;
            // A repeat packet stores a single pixel, so the position moves on once, after the
            // whole run.
            for (size_t i = 0; i < count; i++) put(p + at);
            at += bytes;
        } else {
            if (at + count * bytes > n) return kErrBadImage;
            for (size_t i = 0; i < count; i++, at += bytes) put(p + at);
        }
    }
    return 0;
}

// One PackBits run list into `out` (exactly `want` bytes); false when it runs past the data.
bool unpackbits(const uint8_t* p, size_t n, size_t* at, uint8_t* out, size_t want) {
    size_t got = 0;
    while (got < want) {
        if (*at >= n) return false;
        const int8_t code = int8_t(p[(*at)++]);
        // -128 stands for nothing and is skipped. A code of 2 copies the next 3 bytes, and -3
        // repeats the next byte 4 times.
        if (code == -128) continue;
        if (code >= 0) {
            const size_t count = size_t(code) + 1;
            // A run must end within the wanted bytes; one that would cross the end of the row
            // makes the whole call fail.
            if (*at + count > n || got + count > want) return false;
            std::memcpy(out + got, p + *at, count);
            *at += count, got += count;
        } else {
            const size_t count = size_t(1 - code);
            if (*at >= n || got + count > want) return false;
            std::memset(out + got, p[(*at)++], count);
            got += count;
        }
    }
    return true;
}

int16_t photoshop(const uint8_t* p, size_t n, std::vector<uint32_t>* px, int32_t* w, int32_t* h) {
    const uint32_t channels = be16(p + 12), height = be32(p + 14), width = be32(p + 18);
    const uint32_t depth = be16(p + 22), mode = be16(p + 24);
    constexpr uint32_t kRGBMode = 3;
    if (depth != 8 || mode != kRGBMode || channels < 3) return kErrNoImageImporter;
    if (int16_t err = sized(width, height, px, w, h)) return err;
    size_t at = 26;
    for (int section = 0; section < 3; section++) {  // colour mode data, resources, layers
        if (at + 4 > n) return kErrBadImage;
        const size_t length = be32(p + at);
        // The length is compared with what is left after its own four bytes, so a huge value
        // cannot wrap the sum.
        if (length > n - at - 4) return kErrBadImage;
        at += 4 + length;
    }
    if (at + 2 > n) return kErrBadImage;
    const uint32_t compression = be16(p + at);
    at += 2;
    const size_t plane = size_t(width) * size_t(height);
    std::vector<uint8_t> planes(plane * 3);
    if (compression == 0) {
        if (plane * 3 > n - at) return kErrBadImage;
        std::memcpy(planes.data(), p + at, plane * 3);
    } else if (compression == 1) {
        // The row byte counts of every channel, then the rows.
        at += size_t(height) * channels * 2;
        // The row counts were stepped over for all channels, but the rows are unpacked by width
        // alone. Only the first three channels are read; any further ones lie behind them and are
        // ignored.
        for (size_t row = 0; row < size_t(height) * 3; row++)
            if (!unpackbits(p, n, &at, planes.data() + row * width, width)) return kErrBadImage;
    } else {
        return kErrNoImageImporter;
    }
    // The planes lie one after another. With 2 pixels in all, pixel 1 takes its red from byte 1,
    // green from byte 3 and blue from byte 5.
    for (size_t i = 0; i < plane; i++)
        (*px)[i] = uint32_t(planes[i]) << 16 | uint32_t(planes[plane + i]) << 8 | planes[2 * plane + i];
    return 0;
}

int16_t macpaint(const uint8_t* p, size_t n, std::vector<uint32_t>* px, int32_t* w, int32_t* h) {
    if (n <= kMacPaintHeader) return kErrBadImage;
    if (int16_t err = sized(kMacPaintWidth, kMacPaintHeight, px, w, h)) return err;
    size_t at = kMacPaintHeader;
    uint8_t row[kMacPaintRow];
    for (int32_t y = 0; y < kMacPaintHeight; y++) {
        // A file cut short leaves the rest of the page white.
        if (at >= n || !unpackbits(p, n, &at, row, kMacPaintRow)) break;
        // A row is 576 / 8 = 72 bytes, with the leftmost pixel in the highest bit. Pixel 9 is bit
        // 40 hex of byte 1, and a set bit means black.
        for (int32_t x = 0; x < kMacPaintWidth; x++)
            if (row[x / 8] & (0x80 >> (x % 8))) (*px)[size_t(y) * kMacPaintWidth + size_t(x)] = 0;
    }
    return 0;
}

}  // namespace

// The image pointer refers into the caller's data, so that data must outlive its use. Both outputs
// are set only when true is returned.
bool qtifimage(const uint8_t* data, size_t size, const uint8_t** image, size_t* length) {
    if (size < 8 || std::memcmp(data + 4, "idsc", 4) != 0) return false;
    for (size_t at = 0; at + 8 <= size;) {
        const size_t atom = be32(data + at);
        // An atom's length includes its own 8-byte header. A smaller value, such as 0, would keep
        // the loop from moving on, and a larger one than the data left would lead past the end.
        if (atom < 8 || atom > size - at) return false;
        if (std::memcmp(data + at + 4, "idat", 4) == 0) {
            *image = data + at + 8, *length = atom - 8;
            return true;
        }
        at += atom;
    }
    return false;
}

bool otherimageformat(const uint8_t* data, size_t size, OSType subtype) {
    // These tests must match the ones in decodeotherimage, or a format would be accepted here and
    // then refused there.
    return isbmp(data, size) || ispsd(data, size) || subtype == kTargaSubtype || subtype == kMacPaintSubtype;
}

int16_t decodeotherimage(const uint8_t* data, size_t size, OSType subtype, std::vector<uint32_t>* pixels,
                         int32_t* width, int32_t* height) {
    // The signatures are tried before the subtype, so data that starts like a BMP is decoded as
    // one even when its subtype says Targa.
    if (isbmp(data, size)) return bmp(data, size, pixels, width, height);
    if (ispsd(data, size)) return photoshop(data, size, pixels, width, height);
    if (subtype == kTargaSubtype) return targa(data, size, pixels, width, height);
    if (subtype == kMacPaintSubtype) return macpaint(data, size, pixels, width, height);
    return kErrNoImageImporter;
}
